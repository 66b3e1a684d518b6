// The computer player: ratings and choice on known positions, the ratings log text, and the
// whole move behind the "Computer" button.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "Computer.h"
#include "RatingsLog.h"
#include "RecordingHost.h"

namespace plumpsel::test {
namespace {

using Rows = std::vector<std::string>;
using Ratings = std::array<int, 7>;

// The ratings array starts at index 0 for column 1, while best holds real column numbers. More
// than one entry in best means a tie that the draw has to settle.
struct RatingCase {
  const char* name;
  Rows rows;
  int player;
  Ratings ratings;
  std::set<int> best;
};

// Later tests pick cases from this table by index, 1, 2 and 3, so new cases belong at the end. In
// WinBeforeBlock column 3 completes X's own four and column 4 stops O's, and 78 must beat 36. In
// the fourth case O holds (4..6,7), so only (3,7) stops the row, while column 1 has just its top
// cell left.
const RatingCase kRatingCases[] = {
    {"EmptyBoard", Rows(7, "......."), 1, {0, 0, 0, 0, 0, 0, 0}, {1, 2, 3, 4, 5, 6, 7}},
    {"OneDiscInTheMiddle",
     {".......", ".......", ".......", ".......", ".......", ".......", "...X..."},
     -1,
     {1, 2, 3, 1, 3, 2, 1},
     {3, 5}},
    {"WinBeforeBlock",
     {".......", ".......", ".......", ".......", "..XO...", "..XO...", "..XO..."},
     1,
     {1, 0, 78, 36, 1, 2, 1},
     {3}},
    {"StopTheRowWhenColumnOneLandsOnTop",
     {".......", "O......", "X......", "O......", "X......", "O.....X", "XX.OOOX"},
     1,
     {2, 1, 26, 5, 4, 3, 3},
     {3}},
    // Column 7 is the only best column: a draw that never reaches it would never end.
    {"WinInColumnSevenBeforeBlockingColumnOne",
     {".......", ".......", ".......", ".......", "O.....X", "O.....X", "O.....X"},
     1,
     {33, 1, 1, 2, 1, 1, 75},
     {7}},
};

void PrintTo(const RatingCase& c, std::ostream* os) {
  *os << c.name;
}

// Each case runs on its own game and host, so nothing a case puts on the board reaches the next
// one.
class RatingTest : public ::testing::TestWithParam<RatingCase>, protected GameFixtureBase {};

// Rating a position has to leave no trace: the board must compare equal afterwards and the host
// must not have been called at all, so no trial disc may ever show in the window.
TEST_P(RatingTest, RatingsAndBoardUntouched) {
  const RatingCase& c = GetParam();
  SetBoard(game, c.rows);
  game.Player = c.player;
  const auto board = game.Board;
  const Evaluation evaluation = Evaluate(game);
  for (int col = 1; col <= 7; ++col) {
    // Evaluation counts columns from 1 and the expected array from 0, hence the shift.
    EXPECT_EQ(evaluation.Ratings[col], c.ratings[static_cast<std::size_t>(col - 1)])
        << "column " << col;
  }
  std::set<int> best;
  for (int col = 1; col <= 7; ++col) {
    if (IsBestOpenColumn(game, evaluation, col)) best.insert(col);
  }
  EXPECT_EQ(best, c.best);
  EXPECT_EQ(game.Board, board);
  EXPECT_TRUE(host.calls.empty());
}

// The seeded draw, cut off where a draw that cannot reach a best column would go on for ever.
RandomSource BoundedRandom(std::uint64_t seed) {
  // The lambda owns its generator and its counter, and needs mutable to count down. The first
  // 100000 requests are served and the next one throws, which turns an endless draw into a failed
  // test instead of a hanging one.
  return [inner = SeededRandom(seed), left = 100000](int n) mutable {
    if (--left < 0) throw std::runtime_error("the draw does not end");
    return inner(n);
  };
}

// Two checks work together: each drawn column must be among the best, and the union over all seeds
// must equal the best set, so a column that can never be drawn is noticed too. The seeds are fixed
// at 0 to 199, which makes the result repeatable.
TEST_P(RatingTest, DrawReachesEveryBestColumnAndNothingElse) {
  const RatingCase& c = GetParam();
  std::set<int> drawn;
  for (std::uint64_t seed = 0; seed < 200; ++seed) {
    RecordingHost seededHost;
    Game seeded(seededHost);
    seeded.Init();
    SetBoard(seeded, c.rows);
    seeded.Player = c.player;
    int column = 0;
    ASSERT_NO_THROW(column = ChooseColumn(seeded, Evaluate(seeded), BoundedRandom(seed)))
        << "seed " << seed;
    EXPECT_TRUE(c.best.contains(column)) << "seed " << seed << " chose " << column;
    drawn.insert(column);
  }
  EXPECT_EQ(drawn, c.best);
}

INSTANTIATE_TEST_SUITE_P(Positions, RatingTest, ::testing::ValuesIn(kRatingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Column 1 of this position has only row 1 free. A disc dropped there leaves no cell above it for
// the fourth trial, so its counts stay 0. Index 0 holds the count for the board as it stands, here
// 1 for length three, and the delta is trial minus that count: 0 - 1 = -1.
TEST(RatingDetails, ColumnLandingOnTopKeepsTrialFourAtZero) {
  GameFixtureBase f;
  SetBoard(f.game, kRatingCases[3].rows);
  f.game.Player = 1;
  const Evaluation e = Evaluate(f.game);
  for (int l = 2; l <= 4; ++l) EXPECT_EQ(e.LineCounts[4][l][1], 0) << "length " << l;
  // The opponent's open line of three on the board, seen as lost by the missing trial.
  EXPECT_EQ(e.LineCounts[4][3][0], 1);
  EXPECT_EQ(e.Deltas[4][3][1], -1);
}

// BestRating has to be taken over the open columns only. Column 1 reaches 30, but the best is 2,
// and column 4 is the single open column that has it. If the full column set the mark, no open
// column could match it.
TEST(RatingDetails, FullColumnIsRatedButNeverChosen) {
  // Column 1 is full; its negated baselines (player 2's two fours among them) rate it highest.
  const Rows rows = {"O......", "O......", "O......", "O......", "O......", "X......", "X......"};
  std::set<int> drawn;
  for (std::uint64_t seed = 0; seed < 100; ++seed) {
    RecordingHost host;
    Game game(host);
    game.Init();
    SetBoard(game, rows);
    const Evaluation e = Evaluate(game);
    ASSERT_EQ(e.Ratings[1], 30);
    ASSERT_EQ(e.BestRating, 2);
    drawn.insert(ChooseColumn(game, e, SeededRandom(seed)));
  }
  EXPECT_EQ(drawn, std::set<int>{4});
}

// The ratings are overwritten so that all seven columns tie at 0. Rating alone can then no longer
// rule out column 1, and only the check for a free cell keeps it from being chosen.
TEST(RatingDetails, DrawSkipsAFullColumnWithTheBestRating) {
  GameFixtureBase f;
  SetBoard(f.game, {"X......", "O......", "X......", "O......", "X......", "O......", "X......"});
  Evaluation e = Evaluate(f.game);
  for (int c = 1; c <= 7; ++c) e.Ratings[c] = 0;
  e.BestRating = 0;
  EXPECT_FALSE(IsBestOpenColumn(f.game, e, 1));
  const RandomSource random = SeededRandom(1);
  for (int i = 0; i < 100; ++i) EXPECT_NE(ChooseColumn(f.game, e, random), 1);
}

struct FieldCase {
  int value;
  const char* text;
};

// The width is a minimum: shorter numbers are padded on the left, the minus sign counts as a
// character, and -1000 keeps all five of its characters. The smallest int is written as a
// subtraction because 2147483648 by itself does not fit a 32-bit int.
TEST(IntToStrW, RightAlignedAndNeverCut) {
  const FieldCase cases[] = {
      {0, "   0"},    {7, "   7"},      {-3, "  -3"},     {-25, " -25"},
      {1234, "1234"}, {-1000, "-1000"}, {12345, "12345"}, {-2147483647 - 1, "-2147483648"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(IntToStrW(value, 4), text) << value;
}

// The log is 23 lines: 3 lengths with 4 count lines each, 3 lengths with 3 delta lines each, the
// weighting and an empty line. Count lines have eight fields, the first for the board as it stands
// and the rest for columns 1 to 7. Delta and weighting lines leave that first field blank so that
// the columns stay aligned.
TEST(RatingsLog, EmptyBoardPlayerOne) {
  GameFixtureBase f;
  const std::vector<std::string> log = RatingsLog(Evaluate(f.game), 1, 7);
  const std::vector<std::string> expected = {
      "Spieler 1: 2er =    0   0   0   0   0   0   0   0",
      "Spieler 1: 2er =    0   0   0   0   0   0   0   0",
      "Spieler 1: 2er =    0   0   0   0   0   0   0   0",
      "Spieler 1: 2er =    0   0   0   0   0   0   0   0",
      "Spieler 1: 3er =    0   0   0   0   0   0   0   0",
      "Spieler 1: 3er =    0   0   0   0   0   0   0   0",
      "Spieler 1: 3er =    0   0   0   0   0   0   0   0",
      "Spieler 1: 3er =    0   0   0   0   0   0   0   0",
      "Spieler 1: 4er =    0   0   0   0   0   0   0   0",
      "Spieler 1: 4er =    0   0   0   0   0   0   0   0",
      "Spieler 1: 4er =    0   0   0   0   0   0   0   0",
      "Spieler 1: 4er =    0   0   0   0   0   0   0   0",
      "D E L T A: 2er =        0   0   0   0   0   0   0",
      "D E L T A: 2er =        0   0   0   0   0   0   0",
      "D E L T A: 2er =        0   0   0   0   0   0   0",
      "D E L T A: 3er =        0   0   0   0   0   0   0",
      "D E L T A: 3er =        0   0   0   0   0   0   0",
      "D E L T A: 3er =        0   0   0   0   0   0   0",
      "D E L T A: 4er =        0   0   0   0   0   0   0",
      "D E L T A: 4er =        0   0   0   0   0   0   0",
      "D E L T A: 4er =        0   0   0   0   0   0   0",
      "Gewichtung:             0   0   0   0   0   0   0",
      "",
  };
  EXPECT_EQ(log, expected);
}

// An X on (3,7) beside the one on (4,7) shares the lines over columns 1-4, 2-5 and 3-6, which
// gives the 3 in the third count line; on (1,7) it shares only 1-4. The starting count is 0, so
// the third delta line repeats these numbers. The fourth count line, with its 1 at columns 3 and
// 5, has no delta line.
TEST(RatingsLog, OneDiscInTheMiddleForPlayerTwo) {
  GameFixtureBase f;
  SetBoard(f.game, kRatingCases[1].rows);
  f.game.Player = -1;
  const std::vector<std::string> log = RatingsLog(Evaluate(f.game), -1, 7);
  ASSERT_EQ(log.size(), 23u);
  const std::string zeros8 = "   0   0   0   0   0   0   0   0";
  const std::string zeros7 = "   0   0   0   0   0   0   0";
  const std::vector<std::string> expected = {
      "Spieler 2: 2er = " + zeros8,
      "Spieler 2: 2er = " + zeros8,
      "Spieler 2: 2er =    0   1   2   3   1   3   2   1",
      "Spieler 2: 2er =    0   0   0   1   0   1   0   0",
      "Spieler 2: 3er = " + zeros8,
      "Spieler 2: 3er = " + zeros8,
      "Spieler 2: 3er = " + zeros8,
      "Spieler 2: 3er = " + zeros8,
      "Spieler 2: 4er = " + zeros8,
      "Spieler 2: 4er = " + zeros8,
      "Spieler 2: 4er = " + zeros8,
      "Spieler 2: 4er = " + zeros8,
      "D E L T A: 2er =     " + zeros7,
      "D E L T A: 2er =     " + zeros7,
      "D E L T A: 2er =        1   2   3   1   3   2   1",
      "D E L T A: 3er =     " + zeros7,
      "D E L T A: 3er =     " + zeros7,
      "D E L T A: 3er =     " + zeros7,
      "D E L T A: 4er =     " + zeros7,
      "D E L T A: 4er =     " + zeros7,
      "D E L T A: 4er =     " + zeros7,
      "Gewichtung:             1   2   3   1   3   2   1",
      "",
  };
  EXPECT_EQ(log, expected);
}

TEST(RatingsLog, NegativeAndLongFields) {
  GameFixtureBase f;
  Evaluation e;
  e.Deltas[1][2][1] = -3;
  e.Deltas[1][2][2] = -25;
  e.Ratings[1] = -1000;
  e.Ratings[2] = 5;
  e.LineCounts[1][2][0] = 12345;
  const std::vector<std::string> log = RatingsLog(e, 1, 7);
  EXPECT_EQ(log[0], "Spieler 1: 2er = 12345   0   0   0   0   0   0   0");
  EXPECT_EQ(log[12], "D E L T A: 2er =       -3 -25   0   0   0   0   0");
  EXPECT_EQ(log[21], "Gewichtung:          -1000   5   0   0   0   0   0");
}

class ComputerTurnTest : public ::testing::Test, protected GameFixtureBase {};

// Column 3 is the only best column here, so the outcome does not depend on the random source. A
// won game switches the button off before the message, so the restore must come after the whole
// move for the last call to be "button on".
TEST_F(ComputerTurnTest, LogsTheBlockBeforeTheDiscFallsAndRestoresTheButton) {
  SetBoard(game, kRatingCases[2].rows);
  const auto board = game.Board;
  // Has to be taken before the turn, since the log describes the position without the new disc.
  const Evaluation e = Evaluate(game);
  host.button = true;
  game.ComputerTurn();

  EXPECT_EQ(host.log, RatingsLog(e, 1, 7));
  // Remembered and disabled first, the 23 lines next, then the move, then the restore.
  ASSERT_GE(host.calls.size(), 27u);
  EXPECT_EQ(host.calls[0], "button?");
  EXPECT_EQ(host.calls[1], "button off");
  for (std::size_t i = 2; i <= 24; ++i) EXPECT_EQ(host.calls[i], "log");
  EXPECT_EQ(host.calls[25], "sound");
  EXPECT_EQ(host.calls.back(), "button on");
  EXPECT_TRUE(host.button);

  // The winning move in column 3: the only change to the board is that disc.
  auto expected = board;
  // The board is indexed by column first. Column 3 is filled from row 5 down, so the disc rests on
  // row 4.
  expected[3][4] = 1;
  EXPECT_EQ(game.Board, expected);
  EXPECT_EQ(game.Player, 1);
  EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "message Spieler 1 hat gewonnen"),
            host.calls.end());
}

// A button found disabled must be set to disabled again, not switched on. The move on an empty
// board ends by turning the panel, so the last call can only be the restore. A new fixture for
// each round keeps the call indices counting from 0.
TEST_F(ComputerTurnTest, ButtonStateIsRestoredAsFound) {
  for (const bool enabled : {true, false}) {
    GameFixtureBase f;
    f.host.button = enabled;
    f.game.ComputerTurn();
    EXPECT_EQ(f.host.button, enabled);
    EXPECT_EQ(f.host.calls[1], "button off");
    EXPECT_EQ(f.host.calls.back(), enabled ? "button on" : "button off");
  }
}

// On its way to row 7 the disc is shown in the six rows above, and none of those may keep it.
// Exactly one changed cell proves both that and the removal of the trial discs.
TEST_F(ComputerTurnTest, BoardDiffersOnlyByTheDroppedDisc) {
  SetBoard(game, kRatingCases[3].rows);
  const auto before = game.Board;
  game.ComputerTurn();
  int changed = 0;
  for (int c = 1; c <= 7; ++c) {
    for (int r = 1; r <= 7; ++r) {
      if (game.Board[c][r] != before[c][r]) {
        ++changed;
        EXPECT_EQ(before[c][r], 0);
        EXPECT_EQ(game.Board[c][r], 1);
        EXPECT_EQ(c, 3);
      }
    }
  }
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(game.Player, -1);
}

// The sound is the first step of the move, so a failure there comes before any cell changes. The
// exception must reach the caller, and the button must still be restored while it passes through.
TEST_F(ComputerTurnTest, FailingSoundPassesOnWithButtonRestoredAndLogWritten) {
  host.failSound = true;
  const auto board = game.Board;
  EXPECT_THROW(game.ComputerTurn(), std::runtime_error);
  EXPECT_TRUE(host.button);
  EXPECT_EQ(host.calls.back(), "button on");
  EXPECT_EQ(host.log.size(), 23u);
  EXPECT_EQ(game.Board, board);
  EXPECT_EQ(game.Player, 1);
}

// With no open column there is no best rating, and ChooseColumn answers 0, which is not a column
// of the board. The turn must still write its log and restore the button, but play no sound.
TEST_F(ComputerTurnTest, FullBoardLogsButMakesNoMove) {
  SetBoard(game, {"XOXOXOX", "XOXOXOX", "OXOXOXO", "OXOXOXO", "XOXOXOX", "XOXOXOX", "OXOXOXO"});
  const auto board = game.Board;
  const Evaluation e = Evaluate(game);
  EXPECT_EQ(e.BestRating, kNoRating);
  EXPECT_EQ(ChooseColumn(game, e, SeededRandom(1)), 0);
  game.ComputerTurn();
  EXPECT_EQ(host.log.size(), 23u);
  std::vector<std::string> expected = {"button?", "button off"};
  expected.insert(expected.end(), 23, "log");
  expected.push_back("button on");
  EXPECT_EQ(host.calls, expected);
  EXPECT_EQ(game.Board, board);
}

// Columns are still open here, so a choice can be made as usual; it is DropDisc that refuses,
// because a four is already on the board. The log directly before the restore shows that no sound
// or draw came between them.
TEST_F(ComputerTurnTest, WonPositionIsLoggedAndTheMoveRefused) {
  SetBoard(game, {".......", ".......", ".......", ".......", ".......", ".......", "OOOO..."});
  const auto board = game.Board;
  game.ComputerTurn();
  EXPECT_EQ(host.log.size(), 23u);
  EXPECT_EQ(host.calls.back(), "button on");
  EXPECT_EQ(host.calls[host.calls.size() - 2], "log");
  EXPECT_EQ(game.Board, board);
}

}  // namespace
}  // namespace plumpsel::test
