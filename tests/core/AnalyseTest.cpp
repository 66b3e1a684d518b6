// plumpsel-analyse: its input rules and messages in-process, and the real binary end to end.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Analyse.h"

namespace plumpsel::test {
namespace {

// Seven rows of seven cells, top row first, then the side to move. X has three discs in column 3
// and O three in column 4, so X can either win with 3 or only block with 4.
const char* const kWinBeforeBlock =
    ".......\n.......\n.......\n.......\n..XO...\n..XO...\n..XO...\nX\n";

struct ErrorCase {
  const char* name;
  std::vector<std::string> args;
  std::string input;    // standard input, for --board -
  std::string message;  // expected to be part of the one error line
};

// GoogleTest finds this overload through the argument's namespace and prints the case name when a
// test fails, instead of dumping the struct's bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) {
  *os << c.name;
}

class AnalyseErrorTest : public ::testing::TestWithParam<ErrorCase> {};

// Searching backwards from position 0 makes the first check a prefix test. Standard output must
// stay empty, so a caller reading it never takes an error for a report.
TEST_P(AnalyseErrorTest, OneLineOnStandardErrorAndStatusTwo) {
  std::istringstream in(GetParam().input);
  std::ostringstream out, err;
  EXPECT_EQ(analyse::Run(GetParam().args, in, out, err), 2);
  EXPECT_EQ(out.str(), "");
  const std::string text = err.str();
  EXPECT_EQ(text.rfind("plumpsel-analyse: ", 0), 0u) << text;
  EXPECT_NE(text.find(GetParam().message), std::string::npos) << text;
  // Guards the next check: for an empty text find gives npos, and size() - 1 wraps round to that
  // same value, so the two would compare equal. With text present, the first newline being the
  // last character means exactly one line.
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
}

// Every line gets its newline, the last one too, so an empty string at the end of the list becomes
// an empty line of its own.
std::string Board(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Only the rows, without the line for the side to move; a complete board needs Plus to add an
// eighth line.
const std::vector<std::string> kEmptyRows(7, ".......");

std::vector<std::string> With(std::vector<std::string> lines, std::size_t index, std::string line) {
  lines.at(index) = std::move(line);
  return lines;
}

std::vector<std::string> Plus(std::vector<std::string> lines, std::string line) {
  lines.push_back(std::move(line));
  return lines;
}

// Positions in the messages count from 1: in "4404" the 0 is move 3. "11111111" puts seven
// alternating discs in column 1, which fills it without a win, so move 8 has no room. In
// "12121212" the first player has four in column 1 after move 7, so move 8 comes too late. The
// newline in "5\n6" must come back as \x0a, or the message would break into two lines. Seven lines
// mean the side line is missing, while an empty eighth line counts as a bad side. The names become
// part of the test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Inputs, AnalyseErrorTest,
    ::testing::Values(
        ErrorCase{"NoPosition", {}, "", "give MOVES or --board FILE"},
        ErrorCase{"UnknownOption", {"--depth", "3"}, "", "unknown option '--depth'"},
        ErrorCase{"SeedNotANumber", {"--seed", "12a", "4"}, "", "--seed needs a whole number"},
        ErrorCase{"SeedNegative", {"--seed", "-1", "4"}, "", "--seed needs a whole number"},
        ErrorCase{"SeedWithoutValue", {"4", "--seed"}, "", "--seed needs a value"},
        ErrorCase{"MovesAndBoard", {"4", "--board", "-"}, "", "not both"},
        ErrorCase{"TwoMoveStrings", {"4", "5"}, "", "unexpected argument '5'"},
        ErrorCase{"NewlineInArgument", {"4", "5\n6"}, "", "unexpected argument '5\\x0a6'"},
        ErrorCase{"DigitZero", {"4404"}, "", "move 3: '0' is not a column digit 1 to 7"},
        ErrorCase{"DigitEight", {"8"}, "", "move 1: '8' is not a column digit"},
        ErrorCase{"NotADigit", {"4a"}, "", "move 2: 'a' is not a column digit"},
        ErrorCase{"ControlByte", {std::string("4\x01")}, "", "move 2: byte 0x01"},
        ErrorCase{"FullColumn", {"11111111"}, "", "move 8: column 1 is full"},
        ErrorCase{"AfterTheWin", {"12121212"}, "", "move 8: the game is already won"},
        ErrorCase{"MissingFile",
                  {"--board", "/nonexistent/board.txt"},
                  "",
                  "cannot read '/nonexistent/board.txt'"},
        ErrorCase{"Directory", {"--board", "/"}, "", "cannot read '/'"},
        ErrorCase{"EmptyBoardText", {"--board", "-"}, "", "found 0 lines"},
        ErrorCase{"SideLineMissing", {"--board", "-"}, Board(kEmptyRows), "found 7 lines"},
        ErrorCase{
            "ExtraLine", {"--board", "-"}, Board(Plus(Plus(kEmptyRows, "X"), "")), "found 9 lines"},
        ErrorCase{"ShortRow",
                  {"--board", "-"},
                  Board(Plus(With(kEmptyRows, 2, "......"), "X")),
                  "board line 3: expected 7 cells, found 6"},
        ErrorCase{"LongRow",
                  {"--board", "-"},
                  Board(Plus(With(kEmptyRows, 0, "........"), "X")),
                  "board line 1: expected 7 cells, found 8"},
        ErrorCase{"LowerCaseDisc",
                  {"--board", "-"},
                  Board(Plus(With(kEmptyRows, 6, "...x..."), "X")),
                  "board line 7, column 4: 'x' is not one of"},
        ErrorCase{"FloatingDisc",
                  {"--board", "-"},
                  Board(Plus(With(kEmptyRows, 5, "..X...."), "O")),
                  "board column 3: the disc in line 6 has an empty cell below it"},
        ErrorCase{"BadSide",
                  {"--board", "-"},
                  Board(Plus(kEmptyRows, "Y")),
                  "the side to move must be 'X' or 'O'"},
        ErrorCase{"SideMissingItsLetter",
                  {"--board", "-"},
                  Board(Plus(kEmptyRows, "")),
                  "the side to move must be 'X' or 'O'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Analyse, BoardTextAndMovesGiveTheSameReport) {
  // Columns 3 and 4 played alternately reach the winning-before-blocking position.
  std::istringstream in(kWinBeforeBlock);
  std::ostringstream boardOut, movesOut, err;
  EXPECT_EQ(analyse::Run({"--board", "-"}, in, boardOut, err), 0);
  EXPECT_EQ(analyse::Run({"343434"}, in, movesOut, err), 0);
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(boardOut.str(), movesOut.str());
  const std::string out = boardOut.str();
  // The weights stand in column order: 78 for winning in column 3 beats 36 for blocking in column
  // 4, so 3 is the single best move.
  EXPECT_NE(out.find("\nGewichtung:             1   0  78  36   1   2   1\n\nbest: 3\nmove: 3\n"),
            std::string::npos)
      << out;
}

TEST(Analyse, CarriageReturnsAndMissingFinalNewlineAreAccepted) {
  std::string text = kWinBeforeBlock;
  std::string crlf;
  for (const char ch : text) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  // Comes after crlf is built, so that text keeps its final line end and each input departs from
  // the plain form in one way only.
  text.pop_back();
  for (const std::string& input : {crlf, text}) {
    std::istringstream in(input);
    std::ostringstream out, err;
    EXPECT_EQ(analyse::Run({"--board", "-"}, in, out, err), 0) << err.str();
  }
}

// The rows alternate and shift so that no line holds more than two equal discs in a row: the board
// is full without a win. With 25 X and 24 O it is O's turn, hence the report for player 2. Having
// no move is an answer, not an error, so the status is 0.
TEST(Analyse, FullBoardHasNoMove) {
  std::istringstream in("XOXOXOX\nXOXOXOX\nOXOXOXO\nOXOXOXO\nXOXOXOX\nXOXOXOX\nOXOXOXO\nO\n");
  std::ostringstream out, err;
  ASSERT_EQ(analyse::Run({"--board", "-"}, in, out, err), 0);
  const std::string text = out.str();
  EXPECT_NE(text.find("Spieler 2: "), std::string::npos);
  EXPECT_NE(text.find("\n\nbest: none\nmove: none\n"), std::string::npos) << text;
}

// After a first disc in column 4, columns 3 and 5 tie. The list of best moves must be the same for
// every seed; only the move picked from it may change.
TEST(Analyse, SeedChoosesAmongTheBestOnly) {
  std::set<std::string> moves;
  for (int seed = 0; seed < 40; ++seed) {
    std::istringstream in;
    std::ostringstream out, err;
    ASSERT_EQ(analyse::Run({"--seed", std::to_string(seed), "4"}, in, out, err), 0);
    const std::string text = out.str();
    EXPECT_NE(text.find("best: 3 5\n"), std::string::npos);
    // Takes everything from the last "move: " to the end, so the comparison below also fails if
    // anything follows that line.
    moves.insert(text.substr(text.rfind("move: ")));
  }
  EXPECT_EQ(moves, (std::set<std::string>{"move: 3\n", "move: 5\n"}));
}

// ---- the real binary ----

struct Process {
  // The exit status, or -1 if the pipe could not be opened or the shell did not exit normally.
  int status;
  std::string out;
  std::string err;
};

/// Runs the tool through the shell with the given arguments (already quoted) and standard input.
Process RunTool(const std::string& arguments, const std::string& input) {
  const auto dir = std::filesystem::temp_directory_path();
  // The process id keeps test programs running at the same time apart. Calls within one process
  // share the same two files, so they must run one after the other.
  const std::string stem = "plumpsel-analyse-test-" + std::to_string(::getpid());
  const auto inPath = dir / (stem + ".in");
  const auto errPath = dir / (stem + ".err");
  // The temporary stream is closed at the end of this statement, so the input is completely
  // written before the shell opens it.
  std::ofstream(inPath) << input;
  // popen hands back only one stream, so standard error goes to a file. The arguments are pasted
  // in unquoted, which lets a caller write '' for an empty argument.
  const std::string command = std::string("'") + PLUMPSEL_ANALYSE_BINARY + "' " + arguments +
                              " <'" + inPath.string() + "' 2>'" + errPath.string() + "'";
  Process result{};
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return {-1, "", "popen failed"};
  std::array<char, 4096> buffer{};
  std::size_t n = 0;
  // Reads to the end before pclose waits; a tool with more output than the pipe holds would
  // otherwise block. Appending by count keeps zero bytes.
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    result.out.append(buffer.data(), n);
  // Waits for the shell to end, so the error file is complete when it is read below. The result is
  // a wait status, which has to be unpacked to get the exit code.
  const int status = ::pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream errFile(errPath);
  result.err.assign(std::istreambuf_iterator<char>(errFile), std::istreambuf_iterator<char>());
  std::filesystem::remove(inPath);
  std::filesystem::remove(errPath);
  return result;
}

TEST(AnalyseProcess, ReportsAPositionFromStandardInput) {
  const Process p = RunTool("--seed 7 --board -", kWinBeforeBlock);
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(p.err, "");
  std::istringstream lines(p.out);
  std::vector<std::string> all;
  for (std::string line; std::getline(lines, line);) all.push_back(line);
  // Stops here on a wrong count, since the checks below index up to 24. The seed cannot change the
  // move, as column 3 is the only best one.
  ASSERT_EQ(all.size(), 25u);
  EXPECT_EQ(all[0], "Spieler 1: 2er =    1   2   1   1   4   1   1   1");
  EXPECT_EQ(all[22], "");
  EXPECT_EQ(all[23], "best: 3");
  EXPECT_EQ(all[24], "move: 3");
}

TEST(AnalyseProcess, DefaultSeedIsReproducible) {
  // An empty move string is the empty board, unlike no argument at all, which is refused. All
  // seven columns tie there, so the chosen move depends on the seed and the output can show a
  // default other than 1.
  const Process first = RunTool("''", "");
  const Process second = RunTool("--seed 1 ''", "");
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.out, second.out);
  EXPECT_NE(first.out.find("best: 1 2 3 4 5 6 7\nmove: "), std::string::npos);
}

TEST(AnalyseProcess, HelpGoesToStandardOutput) {
  const Process p = RunTool("--help", "");
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(p.out.rfind("Usage: plumpsel-analyse", 0), 0u);
  EXPECT_NE(p.out.find("default 1"), std::string::npos);
  EXPECT_EQ(p.err, "");
}

TEST(AnalyseProcess, ErrorsExitWithStatusTwoAndOneLine) {
  // One bad move string, where the 9 is no column, one unreadable file and one unknown option:
  // each must reach the shell as status 2.
  for (const char* arguments : {"1239", "--board /nonexistent", "--frobnicate"}) {
    const Process p = RunTool(arguments, "");
    EXPECT_EQ(p.status, 2) << arguments;
    EXPECT_EQ(p.out, "") << arguments;
    ASSERT_FALSE(p.err.empty()) << arguments;
    EXPECT_EQ(p.err.find('\n'), p.err.size() - 1) << p.err;
  }
}

}  // namespace
}  // namespace plumpsel::test
