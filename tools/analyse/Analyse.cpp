/*
 * Turns command-line arguments into a board position and prints the computer's ratings for it. Run
 * reads the arguments, then fills one freshly initialised Game, either by dropping discs through
 * PlayMoves or by reading a board text with ReadInput and LoadBoard. Analyse evaluates that Game
 * and returns the report as one string. The parsing steps signal bad input by throwing InputError,
 * which Run alone catches and turns into a one-line message and status 2.
 */
#include "Analyse.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "Computer.h"
#include "NullHost.h"
#include "RatingsLog.h"

namespace plumpsel::analyse {

namespace {

// The column count 7 and the default seed 1 are spelled out by hand here, while the code takes
// them from game.Cols and kDefaultSeed, so they have to change together. Run does not know
// --version: main answers it when it is the sole argument.
constexpr std::string_view kUsage =
    "Usage: plumpsel-analyse [--seed N] MOVES\n"
    "       plumpsel-analyse [--seed N] --board FILE\n"
    "\n"
    "Prints the 23 lines that the computer writes into the ratings log for a position and the\n"
    "side to move, then the open columns with the best rating and the column it plays.\n"
    "\n"
    "  MOVES         column digits 1 to 7, played alternately from player 1 (X) on an empty\n"
    "                board; \"\" is the empty board\n"
    "  --board FILE  a position from FILE ('-' for standard input): seven lines of seven cells,\n"
    "                top row first, '.' empty, 'X' player 1, 'O' player 2, then one line 'X'\n"
    "                or 'O' naming the side to move\n"
    "  --seed N      seed of the draw among equally rated columns (default 1)\n"
    "  --help        this text\n"
    "  --version     the version of plumpsel-analyse\n"
    "\n"
    "Output: the 23 log lines, 'best: ' and the best open columns (or 'none'), 'move: ' and the\n"
    "column drawn with the seed (or 'none' when no column is open).\n"
    "Exit status: 0 on success, 2 for bad input (one line on standard error).\n";

/// A character that stands for itself on a terminal: ASCII from the blank to the tilde.
bool IsPrintable(char ch) {
  // Bytes from 0x80 up fail whether char is signed or not: 0xC3 is either below the blank or above
  // the tilde.
  return ch >= ' ' && ch <= '~';
}

/// The two hexadecimal digits of a byte, one for each half.
std::string HexDigits(char ch) {
  constexpr int kNibbleBits = 4;
  constexpr unsigned kNibbleMask = 0xf;
  static constexpr char kHex[] = "0123456789abcdef";
  // Widening a negative char directly would give a negative index into kHex. As an unsigned byte,
  // 0xC3 yields 12 and 3, hence "c3".
  const auto byte = static_cast<unsigned char>(ch);
  return {kHex[byte >> kNibbleBits], kHex[byte & kNibbleMask]};
}

/// A byte as the user can read it in a one-line message: control bytes as \xNN.
std::string Escaped(char ch) {
  return IsPrintable(ch) ? std::string(1, ch) : "\\x" + HexDigits(ch);
}

/// One character of the input, for the messages about a single digit or cell.
std::string Printable(char ch) {
  return IsPrintable(ch) ? std::string("'") + ch + "'" : "byte 0x" + HexDigits(ch);
}

/// Text given by the user, quoted and kept on one line; long text is shortened.
std::string Quoted(std::string_view text) {
  constexpr std::size_t kShown = 40;
  std::string quoted = "'";
  // The limit counts input bytes before escaping, so 40 control bytes still print as 160
  // characters.
  for (const char ch : text.substr(0, kShown)) quoted += Escaped(ch);
  quoted += text.size() > kShown ? "...'" : "'";
  return quoted;
}

/// Splits at newlines; a final newline ends the last line instead of starting an empty one, and
/// a carriage return before a newline belongs to the line ending.
std::vector<std::string_view> SplitLines(std::string_view text) {
  // The views point into the caller's text, which must outlive them. "a\n\nb" gives "a", "" and
  // "b"; "a\n" gives just "a"; empty text gives no lines.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Without a newline after it, a carriage return stays in the line, so a last line "X\r" is
    // later refused as a side to move.
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// from_chars accepts neither blanks nor a sign, reports overflow as an error, and stops at the
// first character that does not fit. Comparing end with last therefore refuses "12x" instead of
// reading it as 12.
std::uint64_t ParseSeed(const std::string& text) {
  std::uint64_t seed = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  const auto [end, error] = std::from_chars(first, last, seed);
  if (text.empty() || error != std::errc() || end != last) {
    throw InputError("--seed needs a whole number from 0 to 18446744073709551615, not " +
                     Quoted(text));
  }
  return seed;
}

std::string ReadInput(const std::string& file, std::istream& in) {
  std::ostringstream text;
  if (file == "-") {
    text << in.rdbuf();
    if (in.bad()) throw InputError("cannot read the board from standard input");
    return text.str();
  }
  // Cleared so that a failed opening is not explained by an error left from an earlier call.
  errno = 0;
  std::ifstream stream(file, std::ios::binary);
  if (!stream) {
    throw InputError("cannot read " + Quoted(file) + ": " +
                     (errno != 0 ? std::strerror(errno) : "cannot be opened"));
  }
  errno = 0;
  text << stream.rdbuf();
  // A directory opens but cannot be read; reading stops with an error then.
  if (stream.bad() || errno == EISDIR) {
    throw InputError("cannot read " + Quoted(file) + ": " +
                     (errno != 0 ? std::strerror(errno) : "read error"));
  }
  return text.str();
}

}  // namespace

// Discs are dropped while the string is still being checked, so moves before a bad one remain on
// the board when this throws.
void PlayMoves(Game& game, std::string_view moves) {
  for (std::size_t i = 0; i < moves.size(); ++i) {
    const std::string where = "move " + std::to_string(i + 1) + ": ";
    const char digit = moves[i];
    // With 7 columns the upper bound is '7', so '8' is refused here and the column passed on below
    // is always from 1 to Cols.
    if (digit < '1' || digit > '0' + game.Cols) {
      throw InputError(where + Printable(digit) + " is not a column digit 1 to " +
                       std::to_string(game.Cols));
    }
    const int column = digit - '0';
    // Checked before each drop, so the winning move itself is accepted as the last one and just a
    // further move is refused.
    if (game.HasFour()) throw InputError(where + "the game is already won");
    if (!game.IsOpenColumn(column)) {
      throw InputError(where + "column " + std::to_string(column) + " is full");
    }
    game.DropDisc(column);
  }
}

void LoadBoard(Game& game, std::string_view text) {
  const std::vector<std::string_view> lines = SplitLines(text);
  const auto rows = static_cast<std::size_t>(game.Rows);
  const auto cols = static_cast<std::size_t>(game.Cols);
  // Must come first: the indexing of lines below relies on this count. A blank line after the side
  // to move counts too and is refused.
  if (lines.size() != rows + 1) {
    throw InputError("board: expected " + std::to_string(rows) +
                     " rows and a line naming the side to move, found " +
                     std::to_string(lines.size()) + " lines");
  }
  for (std::size_t r = 0; r < rows; ++r) {
    const std::string where = "board line " + std::to_string(r + 1);
    if (lines[r].size() != cols) {
      throw InputError(where + ": expected " + std::to_string(cols) + " cells, found " +
                       std::to_string(lines[r].size()) + " characters");
    }
    for (std::size_t c = 0; c < cols; ++c) {
      const char ch = lines[r][c];
      Cell value = 0;
      if (ch == 'X') {
        value = 1;
      } else if (ch == 'O') {
        value = -1;
      } else if (ch != '.') {
        throw InputError(where + ", column " + std::to_string(c + 1) + ": " + Printable(ch) +
                         " is not one of '.', 'X', 'O'");
      }
      // Board is indexed column first, both from 1, with row 1 at the top: the fourth character of
      // the seventh line goes to Board[4][7]. Empty cells are written as 0, so nothing earlier
      // shows through.
      game.Board[c + 1][r + 1] = value;
    }
  }
  // Discs only come to rest on the bottom row or on another disc.
  for (int c = 1; c <= game.Cols; ++c) {
    // Stops one short of the bottom row, which needs no support, so r + 1 stays on the board.
    for (int r = 1; r < game.Rows; ++r) {
      if (game.GetCell(c, r) != 0 && game.GetCell(c, r + 1) == 0) {
        throw InputError("board column " + std::to_string(c) + ": the disc in line " +
                         std::to_string(r) + " has an empty cell below it");
      }
    }
  }
  const std::string_view side = lines[rows];
  if (side == "X") {
    game.Player = 1;
  } else if (side == "O") {
    game.Player = -1;
  } else {
    throw InputError("board line " + std::to_string(rows + 1) +
                     ": the side to move must be 'X' or 'O', found " + Quoted(side));
  }
}

// The log, the best columns and the drawn move all come from the same evaluation, so they cannot
// disagree.
std::string Analyse(Game& game, const RandomSource& random) {
  const Evaluation evaluation = Evaluate(game);
  std::string out;
  for (const std::string& line : RatingsLog(evaluation, game.Player, game.Cols)) {
    out += line;
    out += '\n';
  }
  std::string best;
  for (int c = 1; c <= game.Cols; ++c) {
    if (IsBestOpenColumn(game, evaluation, c))
      best += (best.empty() ? "" : " ") + std::to_string(c);
  }
  // Columns count from 1, which leaves 0 free to mean that no column is open.
  const int column = ChooseColumn(game, evaluation, random);
  out += "best: " + (best.empty() ? std::string("none") : best) + "\n";
  out += "move: " + (column == 0 ? std::string("none") : std::to_string(column)) + "\n";
  return out;
}

int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err) {
  try {
    std::uint64_t seed = kDefaultSeed;
    // Optional, because an empty MOVES string is valid and names the empty board, unlike one not
    // given.
    std::optional<std::string> moves;
    std::optional<std::string> boardFile;
    for (std::size_t i = 0; i < args.size(); ++i) {
      const std::string& arg = args[i];
      if (arg == "--help" || arg == "-h") {
        out << kUsage;
        return 0;
      }
      if (arg == "--seed" || arg == "--board") {
        if (i + 1 == args.size()) throw InputError(arg + " needs a value (see --help)");
        // Taking the value here keeps it from being read as an option, so "--board -" works
        // although a lone "-" is refused below. A repeated --seed replaces the earlier one.
        const std::string& value = args[++i];
        if (arg == "--seed") {
          seed = ParseSeed(value);
        } else if (boardFile) {
          throw InputError("--board given twice");
        } else {
          boardFile = value;
        }
      } else if (!arg.empty() && arg[0] == '-') {
        throw InputError("unknown option " + Quoted(arg) + " (see --help)");
      } else if (moves) {
        throw InputError("unexpected argument " + Quoted(arg) + ": give one MOVES string");
      } else {
        moves = arg;
      }
    }
    if (moves && boardFile) throw InputError("give either MOVES or --board FILE, not both");
    if (!moves && !boardFile) throw InputError("give MOVES or --board FILE (see --help)");

    NullHost host;
    Game game(host);
    game.Init();
    if (moves) {
      PlayMoves(game, *moves);
    } else {
      LoadBoard(game, ReadInput(*boardFile, in));
    }
    // The report is complete before out receives any of it, so input refused above leaves out
    // empty.
    out << Analyse(game, SeededRandom(seed));
    out.flush();
    return 0;
  } catch (const InputError& error) {
    err << "plumpsel-analyse: " << error.what() << '\n';
    return 2;
  }
}

}  // namespace plumpsel::analyse
