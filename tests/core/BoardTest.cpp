// Start-up values, the cell accessors, the line order, the end tests and the line counter.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Lines.h"
#include "RecordingHost.h"

namespace plumpsel::test {
namespace {

using Rows = std::vector<std::string>;

// The strings run from the top of the board down: the first is row 1, the last is row 7, where
// discs come to rest. The character at index i belongs to column i + 1.
const Rows kEmpty = {".......", ".......", ".......", ".......", ".......", ".......", "......."};

TEST(GameState, StartUpValuesAndPanel) {
  RecordingHost host;
  Game game(host, SeededRandom(1));
  game.Init();
  EXPECT_EQ(game.Cols, 7);
  EXPECT_EQ(game.Rows, 7);
  EXPECT_EQ(game.Player, 1);
  EXPECT_EQ(game.EmptyColor, kBlack);
  EXPECT_EQ(game.BoardColor, kBlue);
  EXPECT_EQ(game.Player1Color, kRed);
  EXPECT_EQ(game.Player2Color, kYellow);
  for (int c = 1; c <= 7; ++c) {
    for (int r = 1; r <= 7; ++r) EXPECT_EQ(game.GetCell(c, r), 0);
  }
  // The board is not drawn at start-up; only the bar shows the side to move.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"panel red"}));
}

// The values map to colours as 1 to red, -1 to yellow and 0 to black. The call list is compared
// whole and in order, so a skipped or doubled draw fails just as a wrong colour does.
TEST(GameState, SetCellStoresAndDrawsInTheValuesColour) {
  GameFixtureBase f;
  f.game.SetCell(2, 3, 1);
  f.game.SetCell(7, 7, -1);
  f.game.SetCell(2, 3, 0);
  f.game.SetCell(1, 1, 0);  // unchanged empty cell: drawn all the same
  EXPECT_EQ(f.game.GetCell(2, 3), 0);
  EXPECT_EQ(f.game.GetCell(7, 7), -1);
  EXPECT_EQ(f.host.calls, (std::vector<std::string>{"draw 2,3 red", "draw 7,7 yellow",
                                                    "draw 2,3 black", "draw 1,1 black"}));
}

struct LineCheckpoint {
  int number;  // 1-based place in the line order
  Line cells;
};

// The order has four blocks: 28 rows (7 rows with 4 starts each), 28 columns, 16 diagonals down to
// the right and 16 down to the left. The checkpoints sit at the block edges and at the first step
// to the next row or column. Number 33, for example, is 28 + 4 + 1, the first line of column 2.
TEST(LineOrder, CheckpointsOnTheSevenBySevenBoard) {
  const LineCheckpoint checkpoints[] = {
      {1, {{{1, 1}, {2, 1}, {3, 1}, {4, 1}}}},  {2, {{{2, 1}, {3, 1}, {4, 1}, {5, 1}}}},
      {5, {{{1, 2}, {2, 2}, {3, 2}, {4, 2}}}},  {28, {{{4, 7}, {5, 7}, {6, 7}, {7, 7}}}},
      {29, {{{1, 1}, {1, 2}, {1, 3}, {1, 4}}}}, {33, {{{2, 1}, {2, 2}, {2, 3}, {2, 4}}}},
      {56, {{{7, 4}, {7, 5}, {7, 6}, {7, 7}}}}, {57, {{{1, 1}, {2, 2}, {3, 3}, {4, 4}}}},
      {60, {{{4, 1}, {5, 2}, {6, 3}, {7, 4}}}}, {61, {{{1, 2}, {2, 3}, {3, 4}, {4, 5}}}},
      {72, {{{4, 4}, {5, 5}, {6, 6}, {7, 7}}}}, {73, {{{7, 1}, {6, 2}, {5, 3}, {4, 4}}}},
      {76, {{{4, 1}, {3, 2}, {2, 3}, {1, 4}}}}, {77, {{{7, 2}, {6, 3}, {5, 4}, {4, 5}}}},
      {88, {{{4, 4}, {3, 5}, {2, 6}, {1, 7}}}},
  };
  const LineTable& table = LinesOf(7, 7);
  // This has to stop the test on failure, because the loop below indexes the table up to place 88.
  ASSERT_EQ(table.count, 88);
  for (const auto& [number, cells] : checkpoints) {
    SCOPED_TRACE("line " + std::to_string(number));
    EXPECT_EQ(table.lines[static_cast<std::size_t>(number - 1)], cells);
  }
}

TEST(LineOrder, EveryLineOnceAndInsideTheBoard) {
  // Keyed by the two end cells, which are enough to identify a straight line of four.
  std::set<std::pair<std::pair<int, int>, std::pair<int, int>>> seen;
  for (const Line& line : LinesOf(7, 7)) {
    for (const LineCell& cell : line) {
      EXPECT_TRUE(cell.col >= 1 && cell.col <= 7 && cell.row >= 1 && cell.row <= 7);
    }
    // A line is the same line whichever end it is written from.
    auto a = std::pair{line[0].col, line[0].row};
    auto b = std::pair{line[3].col, line[3].row};
    if (b < a) std::swap(a, b);
    EXPECT_TRUE(seen.insert({a, b}).second);
  }
  // Together with the refused duplicates this shows that no line is missing: 28 + 28 + 16 + 16 =
  // 88.
  EXPECT_EQ(seen.size(), 88u);
}

// DropDiscTest.cpp has a different struct of this name; the unnamed namespace keeps the two apart.
struct EndCase {
  const char* name;
  Rows rows;
  bool hasFour;
  bool full;
};

// GoogleTest finds this overload through the argument's namespace, so it must stay beside the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const EndCase& c, std::ostream* os) {
  *os << c.name;
}

class EndTests : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndTests, HasFourAndBoardFull) {
  GameFixtureBase f;
  SetBoard(f.game, GetParam().rows);
  EXPECT_EQ(f.game.HasFour(), GetParam().hasFour);
  EXPECT_EQ(f.game.BoardFull(), GetParam().full);
  // A full board is a draw, even with a line of four on it.
  const Outcome expected = GetParam().full      ? Outcome::Draw
                           : GetParam().hasFour ? Outcome::Won
                                                : Outcome::Open;
  EXPECT_EQ(f.game.Result(), expected);
  // Asking about the end of the game must not draw, announce or touch the button.
  EXPECT_TRUE(f.host.calls.empty());
}

// A full board without four: columns alternate in pairs of rows so that no line of four forms.
const Rows kFullNoFour = {"XOXOXOX", "XOXOXOX", "OXOXOXO", "OXOXOXO",
                          "XOXOXOX", "XOXOXOX", "OXOXOXO"};

INSTANTIATE_TEST_SUITE_P(
    Positions, EndTests,
    ::testing::Values(
        EndCase{"Empty", kEmpty, false, false},
        EndCase{"LastLineInOrder",
                {".......", ".......", ".......", "...O...", "..OX...", ".OXX...", "OXXX..."},
                true,
                false},
        EndCase{"RowSevenRightEnd",
                {".......", ".......", ".......", ".......", ".......", ".......", "...XXXX"},
                true,
                false},
        EndCase{"RowSevenBroken",
                {".......", ".......", ".......", ".......", ".......", ".......", "...XXOX"},
                false,
                false},
        EndCase{"NoWrapPastTheRightEdge",
                {".......", ".......", ".......", ".......", ".......", "....XXX", "X...OOO"},
                false,
                false},
        EndCase{"FullWithoutFour", kFullNoFour, false, true},
        EndCase{"FullWithFour",
                {"XXXXOXO", "XOXOXOX", "OXOXOXO", "OXOXOXO", "XOXOXOX", "XOXOXOX", "OXOXOXO"},
                true,
                true},
        EndCase{"OneTopCellFree",
                {"XOXOXO.", "XOXOXOX", "OXOXOXO", "OXOXOXO", "XOXOXOX", "XOXOXOX", "OXOXOXO"},
                false,
                false},
        EndCase{"VerticalOfPlayerTwo",
                {".......", ".......", ".......", "......O", "......O", "......O", "X.X.X.O"},
                true,
                false}),
    [](const auto& info) { return std::string(info.param.name); });

// CountLines is used instead of HasFour so that the guard does not lean on the method the table
// checks.
TEST(EndTests, FullBoardPatternReallyHasNoFour) {
  // Guards the table above: every line of the full pattern mixes both sides.
  GameFixtureBase f;
  SetBoard(f.game, kFullNoFour);
  EXPECT_EQ(f.game.CountLines(4), 0);
  EXPECT_EQ(f.game.CountLines(-4), 0);
}

struct CountCase {
  const char* name;
  Rows rows;
  std::vector<std::pair<int, int>> targetAndCount;
};

void PrintTo(const CountCase& c, std::ostream* os) {
  *os << c.name;
}

class CountLinesTest : public ::testing::TestWithParam<CountCase> {};

// The sign of the target picks the side and its size the number of discs. A line holding a disc of
// the other side does not count for either.
TEST_P(CountLinesTest, OpenLines) {
  GameFixtureBase f;
  SetBoard(f.game, GetParam().rows);
  const auto before = f.game.Board;
  for (const auto& [target, count] : GetParam().targetAndCount) {
    EXPECT_EQ(f.game.CountLines(target), count) << "target " << target;
  }
  EXPECT_EQ(f.game.Board, before);
  EXPECT_TRUE(f.host.calls.empty());
}

// Puts the given row under six empty ones, so a case needs to spell out only row 7.
Rows Bottom(const std::string& row7) {
  Rows rows(6, ".......");
  rows.push_back(row7);
  return rows;
}

// In TwoAdjacent the discs on columns 3 and 4 share the lines over columns 1-4, 2-5 and 3-6, hence
// 3; an O on column 5 leaves only 1-4. In VerticalAndDiagonal the three is (1,4) to (1,7), and the
// twos are (1,3) to (1,6), (1,6) to (4,6) and (1,7) to (4,4). The discs on (1,5), (2,6) and (3,7)
// add nothing, as that diagonal is too short for four.
INSTANTIATE_TEST_SUITE_P(
    Positions, CountLinesTest,
    ::testing::Values(
        CountCase{"Empty", kEmpty, {{2, 0}, {3, 0}, {4, 0}, {-2, 0}, {-3, 0}, {-4, 0}}},
        CountCase{"TwoAdjacent", Bottom("..XX..."), {{2, 3}, {3, 0}, {-2, 0}}},
        CountCase{"TwoAdjacentOneBlocked", Bottom("..XXO.."), {{2, 1}}},
        CountCase{"GapDoesNotMatter", Bottom("X.X...."), {{2, 1}}},
        CountCase{"FourCountsOnceForEachLength", Bottom("XXXX..."), {{2, 1}, {3, 1}, {4, 1}}},
        CountCase{"NegativeTargetCountsPlayerTwo", Bottom("OOOO..."), {{-4, 1}, {4, 0}}},
        // The other side's disc first in the line resets the sum even after own discs.
        CountCase{"OtherSideAfterOwnDiscs", Bottom("XXO...."), {{2, 0}, {-2, 0}}},
        CountCase{"VerticalAndDiagonal",
                  {".......", ".......", ".......", ".......", "X......", "XX.....", "XOX...."},
                  {{3, 1}, {2, 3}, {-2, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace plumpsel::test
