// The move: refusals, the fall as the window sees it, the end of the game and the change of turn;
// and the wipe that empties the board for the next game.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "RecordingHost.h"

namespace plumpsel::test {
namespace {

using Calls = std::vector<std::string>;

// A fall as the window sees it: every row but the last drawn, shown for a step and emptied again,
// then the landing cell drawn and the bar turned to the other side.
struct FallCase {
  const char* name;
  std::vector<std::string> rows;
  int player;
  int column;
  int landingRow;
  Calls calls;
};

void PrintTo(const FallCase& c, std::ostream* os) {
  *os << c.name;
}

class FallTest : public ::testing::TestWithParam<FallCase>, protected GameFixtureBase {};

TEST_P(FallTest, RowsShownThenTheDiscRestsAndTheTurnChanges) {
  const FallCase& c = GetParam();
  SetBoard(game, c.rows);
  game.Player = c.player;
  auto expectedBoard = game.Board;
  expectedBoard[c.column][c.landingRow] = c.player;
  EXPECT_TRUE(game.DropDisc(c.column));
  EXPECT_EQ(host.calls, c.calls);
  EXPECT_EQ(game.Board, expectedBoard);
  EXPECT_EQ(game.Player, -c.player);
}

const std::vector<std::string> kEmpty = {".......", ".......", ".......", ".......",
                                         ".......", ".......", "......."};

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Moves, FallTest,
    ::testing::Values(
        FallCase{"ThroughAnEmptyColumn", kEmpty, 1, 3, 7,
                 {"sound",
                   "draw 3,1 red", "step 35", "draw 3,1 black",
                   "draw 3,2 red", "step 35", "draw 3,2 black",
                   "draw 3,3 red", "step 35", "draw 3,3 black",
                   "draw 3,4 red", "step 35", "draw 3,4 black",
                   "draw 3,5 red", "step 35", "draw 3,5 black",
                   "draw 3,6 red", "step 35", "draw 3,6 black",
                   "draw 3,7 red", "landed 3,7 red", "panel yellow"}},
        FallCase{"RestsOnTheDiscBelow",
                 {".......", ".......", ".......", ".......", ".......", ".......", "O......"},
                 -1, 1, 6,
                 {"sound",
                   "draw 1,1 yellow", "step 35", "draw 1,1 black",
                   "draw 1,2 yellow", "step 35", "draw 1,2 black",
                   "draw 1,3 yellow", "step 35", "draw 1,3 black",
                   "draw 1,4 yellow", "step 35", "draw 1,4 black",
                   "draw 1,5 yellow", "step 35", "draw 1,5 black",
                   "draw 1,6 yellow", "landed 1,6 yellow", "panel red"}},
        // Only the top cell free: the disc lands at once, without a step.
        FallCase{"IntoTheTopCellWithoutAStep",
                 {".......", "..O....", "..X....", "..O....", "..X....", "..O....", "..X...."},
                 1, 3, 1,
                 {"sound", "draw 3,1 red", "landed 3,1 red", "panel yellow"}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

class DropDiscTest : public ::testing::Test, protected GameFixtureBase {};

struct RefusalCase {
  const char* name;
  std::vector<std::string> rows;
  int column;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.name;
}

class RefusalTest : public ::testing::TestWithParam<RefusalCase>, protected GameFixtureBase {};

// A refusal comes before the sound, so the host hears nothing of it and the same player stays on
// turn.
TEST_P(RefusalTest, NothingHappensAtAll) {
  SetBoard(game, GetParam().rows);
  const auto board = game.Board;
  EXPECT_FALSE(game.DropDisc(GetParam().column));
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(game.Board, board);
  EXPECT_EQ(game.Player, 1);
}

// In the won position column 6 is open, so the four alone causes the refusal, even though it
// belongs to player 2 and player 1 is to move. Columns 0 and 8 are the first values outside the
// range 1 to 7.
INSTANTIATE_TEST_SUITE_P(
    Moves, RefusalTest,
    ::testing::Values(
        RefusalCase{"FullColumn",
                    {"X......", "O......", "X......", "O......", "X......", "O......", "X......"},
                    1},
        RefusalCase{"GameAlreadyWon",
                    {".......", ".......", ".......", ".......", ".......", ".......", "OOOO..."},
                    6},
        RefusalCase{"ColumnLeftOfTheBoard",
                    {".......", ".......", ".......", ".......", ".......", ".......", "......."},
                    0},
        RefusalCase{"ColumnRightOfTheBoard",
                    {".......", ".......", ".......", ".......", ".......", ".......", "......."},
                    8}),
    [](const auto& info) { return std::string(info.param.name); });

struct EndCase {
  const char* name;
  std::vector<std::string> rows;
  int player;
  int column;
  const char* message;
};

void PrintTo(const EndCase& c, std::ostream* os) {
  *os << c.name;
}

class EndOfGameTest : public ::testing::TestWithParam<EndCase>, protected GameFixtureBase {};

// The end of a game hands no turn over: Player stays with the side that made the last move, and
// the panel keeps its colour.
TEST_P(EndOfGameTest, AnnouncedWithPlayerUnchanged) {
  const EndCase& c = GetParam();
  SetBoard(game, c.rows);
  game.Player = c.player;
  EXPECT_TRUE(game.DropDisc(c.column));
  // The size is unsigned, so size() - 2 would wrap round on a shorter list; the assert stops the
  // test first.
  ASSERT_GE(host.calls.size(), 2u);
  // The button is disabled before the box opens, and nothing follows the box.
  EXPECT_EQ(host.calls[host.calls.size() - 2], "button off");
  EXPECT_EQ(host.calls.back(), std::string("message ") + c.message);
  EXPECT_EQ(game.Player, c.player);
  // With position 0, rfind looks at the start of the text alone and returns 0 just for calls that
  // begin with "panel".
  for (const std::string& call : host.calls) EXPECT_NE(call.rfind("panel", 0), 0u) << call;
}

// Full but for (7,1); every line of it mixes both sides.
const std::vector<std::string> kAlmostFull = {"XOXOXO.", "XOXOXOX", "OXOXOXO", "OXOXOXO",
                                              "XOXOXOX", "XOXOXOX", "OXOXOXO"};
// Full but for (4,1); an X there completes the row (1..4,1) while filling the board.
const std::vector<std::string> kLastCellMakesFour = {"XXX.OXO", "OOOXXXO", "XXXOOOX", "OOOXXXO",
                                                     "XXXOOOX", "OOOXXXO", "XXXOOOX"};

// The wins cover a column and a row: player 2 lands in row 4 on three discs of their own, player 1
// in row 7 beside three. The last entry fixes the order of the checks: a full board is announced
// as a draw even when its last disc completes four.
INSTANTIATE_TEST_SUITE_P(
    Moves, EndOfGameTest,
    ::testing::Values(
        EndCase{"PlayerTwoWins",
                {".......", ".......", ".......", ".......", "...O...", "...O...", "X..OXX."},
                -1,
                4,
                "Spieler 2 hat gewonnen"},
        EndCase{"PlayerOneWins",
                {".......", ".......", ".......", ".......", ".......", "OOO....", "XXX...."},
                1,
                4,
                "Spieler 1 hat gewonnen"},
        EndCase{"LastCellDraw", kAlmostFull, 1, 7, "Unentschieden"},
        EndCase{"LastCellCompletesFourIsADraw", kLastCellMakesFour, 1, 4, "Unentschieden"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DropDiscTest, EndTablesReallyAreWhatTheyClaim) {
  // Guards the positions above: before the last disc neither side has four.
  for (const auto& rows : {kAlmostFull, kLastCellMakesFour}) {
    SetBoard(game, rows);
    EXPECT_FALSE(game.HasFour());
    EXPECT_FALSE(game.BoardFull());
  }
  SetBoard(game, kLastCellMakesFour);
  // Stored directly, so that HasFour is asked without the rest of a move.
  game.Board[4][1] = 1;
  EXPECT_TRUE(game.HasFour());
}

// The sound is asked for before anything changes, so a failure needs no undoing: no draw follows
// it and player 2 stays on turn.
TEST_F(DropDiscTest, SoundFailureLeavesEverythingAsItWas) {
  SetBoard(game, {".......", ".......", ".......", ".......", ".......", ".......", "..X...."});
  game.Player = -1;
  host.failSound = true;
  const auto board = game.Board;
  EXPECT_THROW(game.DropDisc(3), std::runtime_error);
  EXPECT_EQ(host.calls, (Calls{"sound"}));
  EXPECT_EQ(game.Board, board);
  EXPECT_EQ(game.Player, -1);
  EXPECT_TRUE(host.button);
}

// Rows form the outer loop, so the wipe crosses row 1 from left to right before it reaches row 2.
// A draw and a step for each of 49 cells make 98 calls.
TEST_F(DropDiscTest, WipeEmptiesEveryCellTopRowFirst) {
  SetBoard(game, {"X......", "O......", "X......", "O......", "X......", "O......", "XOXOXOX"});
  game.Player = -1;
  game.WipeBoard();
  Calls expected;
  for (int row = 1; row <= 7; ++row) {
    for (int col = 1; col <= 7; ++col) {
      expected.insert(
          expected.end(),
          {"draw " + std::to_string(col) + "," + std::to_string(row) + " black", "step 5"});
    }
  }
  // Every cell is shown, the empty ones too, and the side to move keeps its turn and its bar.
  EXPECT_EQ(host.calls, expected);
  for (int row = 1; row <= 7; ++row) {
    for (int col = 1; col <= 7; ++col) EXPECT_EQ(game.GetCell(col, row), 0);
  }
  EXPECT_EQ(game.Player, -1);
}

// Player 2 makes the second, fourth, sixth and eighth drop, which stack four discs in column 2. A
// drop is refused while a four stands, so the success of the next one also shows that the wipe
// removed it.
TEST_F(DropDiscTest, WinnerOpensTheNextGame) {
  // Player 2 wins; clearing the board for a new game leaves Player and the bar alone.
  for (const int column : {1, 2, 1, 2, 1, 2, 3, 2}) game.DropDisc(column);
  EXPECT_TRUE(game.HasFour());
  EXPECT_EQ(game.Player, -1);
  host.calls.clear();
  game.WipeBoard();
  EXPECT_TRUE(game.DropDisc(4));
  EXPECT_EQ(game.GetCell(4, 7), -1);
  EXPECT_EQ(host.calls.back(), "panel red");
}

}  // namespace
}  // namespace plumpsel::test
