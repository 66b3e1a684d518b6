// The board in words: whose turn or how the game ended, then each column from the bottom up.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "BoardDescription.h"
#include "BoardText.h"
#include "NullHost.h"

namespace plumpsel::ui {
namespace {

// A board as seen from the front, top row first: R red, Y yellow, . empty.
using Picture = std::vector<std::string>;

struct Case {
  const char* name;
  bool started;
  Cell player;
  Picture board;
  std::string expected;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

const Picture kEmpty = {".......", ".......", ".......", ".......",
                        ".......", ".......", "......."};

const std::string kAllEmpty =
    " Spalte 1: leer. Spalte 2: leer. Spalte 3: leer. Spalte 4: leer. Spalte 5: leer. "
    "Spalte 6: leer. Spalte 7: leer.";

const std::vector<Case> kCases = {
    {"BeforeTheFirstGame", false, 1, kEmpty,
     "Das Titelbild wird gezeigt. „Neues Spiel“ beginnt ein Spiel; danach wirft die Taste 1 "
     "bis 7 einen Stein in diese Spalte."},
    {"EmptyBoardRedToMove", true, 1, kEmpty, "Rot ist am Zug." + kAllEmpty},
    {"EmptyBoardYellowToMove", true, -1, kEmpty, "Gelb ist am Zug." + kAllEmpty},
    {"ColumnsReadFromTheBottomUp",
     true,
     1,
     {".......", ".......", ".......", ".......", "Y......", "R.....Y", "YR....R"},
     "Rot ist am Zug. Spalte 1: Gelb, Rot, Gelb. Spalte 2: Rot. Spalte 3: leer. Spalte 4: leer. "
     "Spalte 5: leer. Spalte 6: leer. Spalte 7: Rot, Gelb."},
    {"RedWonAcross",
     true,
     1,
     {".......", ".......", ".......", ".......", ".......", "YYY....", "RRRR..."},
     "Spieler 1 (Rot) hat gewonnen. „Neues Spiel“ beginnt das nächste. Spalte 1: Rot, Gelb. "
     "Spalte 2: Rot, Gelb. Spalte 3: Rot, Gelb. Spalte 4: Rot. Spalte 5: leer. Spalte 6: leer. "
     "Spalte 7: leer."},
    {"YellowWonUpwards",
     true,
     -1,
     {".......", ".......", ".......", "Y......", "Y......", "YR.....", "YRR...."},
     "Spieler 2 (Gelb) hat gewonnen. „Neues Spiel“ beginnt das nächste. Spalte 1: Gelb, Gelb, "
     "Gelb, Gelb. Spalte 2: Rot, Rot. Spalte 3: Rot. Spalte 4: leer. Spalte 5: leer. "
     "Spalte 6: leer. Spalte 7: leer."},
    // No four anywhere: columns alternate in pairs of rows, shifted every other column pair.
    {"DrawOnAFullBoard",
     true,
     1,
     {"RRYYRRY", "YYRRYYR", "RRYYRRY", "YYRRYYR", "RRYYRRY", "YYRRYYR", "RRYYRRY"},
     "Unentschieden, das Brett ist voll. „Neues Spiel“ beginnt das nächste. "
     "Spalte 1: Rot, Gelb, Rot, Gelb, Rot, Gelb, Rot. Spalte 2: Rot, Gelb, Rot, Gelb, Rot, "
     "Gelb, Rot. Spalte 3: Gelb, Rot, Gelb, Rot, Gelb, Rot, Gelb. Spalte 4: Gelb, Rot, Gelb, "
     "Rot, Gelb, Rot, Gelb. Spalte 5: Rot, Gelb, Rot, Gelb, Rot, Gelb, Rot. Spalte 6: Rot, "
     "Gelb, Rot, Gelb, Rot, Gelb, Rot. Spalte 7: Gelb, Rot, Gelb, Rot, Gelb, Rot, Gelb."},
    // The last disc fills the board and completes red's top row from column 4 on: the end box
    // says "Unentschieden", and so do the words, though the turn stays with the side that moved.
    {"FullBoardWhoseLastDiscMakesFour",
     true,
     1,
     {"RYYRRRR", "YYRYYRY", "RYYYRRR", "YRRRYYY", "RRYYRRR", "RYRRRYY", "YRYYYRY"},
     "Unentschieden, das Brett ist voll. „Neues Spiel“ beginnt das nächste. "
     "Spalte 1: Gelb, Rot, Rot, Gelb, Rot, Gelb, Rot. Spalte 2: Rot, Gelb, Rot, Rot, Gelb, "
     "Gelb, Gelb. Spalte 3: Gelb, Rot, Gelb, Rot, Gelb, Rot, Gelb. Spalte 4: Gelb, Rot, Gelb, "
     "Rot, Gelb, Gelb, Rot. Spalte 5: Gelb, Rot, Rot, Gelb, Rot, Gelb, Rot. Spalte 6: Rot, "
     "Gelb, Rot, Gelb, Rot, Rot, Rot. Spalte 7: Gelb, Gelb, Rot, Gelb, Rot, Gelb, Rot."},
    // One cell free, at the top of the last column: the game goes on.
    {"OneCellLeft",
     true,
     1,
     {"RRRYYR.", "RYYRRYY", "YRYYYRY", "RYYRRYR", "YRRYYRY", "RYRRRYR", "YRYYRRY"},
     "Rot ist am Zug. Spalte 1: Gelb, Rot, Gelb, Rot, Gelb, Rot, Rot. Spalte 2: Rot, Gelb, Rot, "
     "Gelb, Rot, Gelb, Rot. Spalte 3: Gelb, Rot, Rot, Gelb, Gelb, Gelb, Rot. Spalte 4: Gelb, "
     "Rot, Gelb, Rot, Gelb, Rot, Gelb. Spalte 5: Rot, Rot, Gelb, Rot, Gelb, Rot, Gelb. Spalte 6: "
     "Rot, Gelb, Rot, Gelb, Rot, Gelb, Rot. Spalte 7: Gelb, Rot, Gelb, Rot, Gelb, Gelb."},
    // A yellow four on the last of all lines, down-left to the bottom of column 1.
    {"YellowWonOnTheLastDiagonal",
     true,
     -1,
     {".......", ".......", ".......", "...Y...", "R.YR...", "RYRY...", "YRRY..."},
     "Spieler 2 (Gelb) hat gewonnen. „Neues Spiel“ beginnt das nächste. Spalte 1: Gelb, Rot, "
     "Rot. Spalte 2: Rot, Gelb. Spalte 3: Rot, Rot, Gelb. Spalte 4: Gelb, Gelb, Rot, Gelb. "
     "Spalte 5: leer. Spalte 6: leer. Spalte 7: leer."},
};

class BoardDescriptionTest : public testing::TestWithParam<Case> {};

TEST_P(BoardDescriptionTest, SaysTheBoard) {
  const Case& c = GetParam();
  NullHost host;
  Game game(host, SeededRandom(1));
  game.Init();
  game.Player = c.player;
  test::ForEachCell(c.board, [&](int col, int row, Cell side) { game.Board[col][row] = side; });
  EXPECT_EQ(BoardDescription(game, c.started), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Boards, BoardDescriptionTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// One column as the keyboard's marker reads it: bottom up, then the free cells; full first.
struct ColumnCase {
  const char* name;
  std::string column;  // top row first, as in the pictures above
  std::string expected;
};

void PrintTo(const ColumnCase& c, std::ostream* os) {
  *os << c.name;
}

class ColumnWordsTest : public testing::TestWithParam<ColumnCase> {};

TEST_P(ColumnWordsTest, SaysTheColumn) {
  const ColumnCase& c = GetParam();
  NullHost host;
  Game game(host, SeededRandom(1));
  game.Init();
  // Column 3, between neighbours that must not be read with it.
  for (int row = 1; row <= game.Rows; ++row) {
    game.Board[3][row] = test::SideOf(c.column[static_cast<std::size_t>(row - 1)]);
    game.Board[2][row] = 1;
    game.Board[4][row] = -1;
  }
  EXPECT_EQ(ColumnWords(game, 3), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Columns, ColumnWordsTest,
    testing::Values(
        ColumnCase{"Empty", ".......", "Spalte 3: leer"},
        ColumnCase{"OneDisc", "......Y", "Spalte 3: Gelb, 6 frei"},
        ColumnCase{"BottomUp", ".....YR", "Spalte 3: Rot, Gelb, 5 frei"},
        ColumnCase{"OneCellFree", ".RRYRYY", "Spalte 3: Gelb, Gelb, Rot, Gelb, Rot, Rot, 1 frei"},
        ColumnCase{"Full", "YRYRYRR", "Spalte 3: voll, Rot, Rot, Gelb, Rot, Gelb, Rot, Gelb"},
        // A disc on its way down, with free cells below it, as read during a fall.
        ColumnCase{"FallingDisc", "..R....", "Spalte 3: Rot, 6 frei"}),
    [](const testing::TestParamInfo<ColumnCase>& info) { return info.param.name; });

TEST(FullColumnWords, NamesTheColumn) {
  EXPECT_EQ(FullColumnWords(4), "Spalte 4 ist voll");
  EXPECT_EQ(FullColumnWords(7), "Spalte 7 ist voll");
}

}  // namespace
}  // namespace plumpsel::ui
