// The game core: board, rules, the move with its fall, the line counter and the computer player.
// It knows nothing of windows or sound; everything it needs from them goes through GameHost.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plumpsel {

/// A cell value or a side: +1 player 1 (red), -1 player 2 (yellow), 0 empty.
using Cell = std::int32_t;

/// The one place a side's words are made. Its name in the message box, the ratings log and
/// what the board says: "Spieler 1" (+1) or "Spieler 2".
std::string PlayerName(Cell side);
/// The colour of its discs, as the board is described in words: "Rot" (+1) or "Gelb".
std::string ColourName(Cell side);

/// How a game stands after a move.
enum class Outcome {
  Open,  // no line of four, a column still open: the game goes on
  Won,   // a line of four; the side that made it is Player, whose turn it stays
  Draw,  // the board is full, even when its last disc also completed a line
};

/// An RGB colour exactly as it must appear on screen.
struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend constexpr bool operator==(Rgb, Rgb) = default;
};

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kBlue{0, 0, 255};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kYellow{255, 255, 0};

/// The board can never be larger than this; Cols and Rows bound every loop.
inline constexpr int kMaxSize = 7;
/// The cells of one line; a side with this many discs in a line has won.
inline constexpr int kLineLength = 4;

/// The game's pace, the same for the window and for anything that replays it.
/// Each row of the fall stays on screen this long, so the eye can follow the disc.
inline constexpr int kFallRowPauseMs = 35;
/// "Neues Spiel" empties the board cell by cell, this long each, so the wipe is seen.
inline constexpr int kWipeCellPauseMs = 5;
/// Before a computer move the window shows the busy cursor this long, so a move of a computer
/// side that follows a human move at once is still seen as the other side's.
inline constexpr int kComputerMovePauseMs = 250;

/// Everything the core needs from the window, the sound and the platform.
/// The main window implements it; the core tests implement it as a recorder, and NullHost.h
/// has one that does nothing, for the tools.
class GameHost {
 public:
  virtual ~GameHost() = default;
  /// The drawing half of SetCell: one cell in one colour.
  virtual void DrawCell(int col, int row, Rgb color) = 0;
  /// The bottom bar that shows the side to move.
  virtual void SetPanelColor(Rgb color) = 0;
  /// Opens and starts the falling sound; returns at once. May throw, before anything changed.
  virtual void PlayFallingSound() = 0;
  /// One step of an animation: shows what was drawn and paces it. Dispatches every pending
  /// window event (never the idle work), then blocks until milliseconds have passed since the
  /// call began, so a step keeps its length whatever the handling of the events cost.
  virtual void ShowStep(int milliseconds) = 0;
  /// A modal message box captioned with the application title; returns when it is closed.
  virtual void ShowMessage(const std::string& text) = 0;
  virtual bool ComputerButtonEnabled() const = 0;
  virtual void SetComputerButtonEnabled(bool enabled) = 0;
  /// Appends one line at the end of the ratings log.
  virtual void AppendLogLine(const std::string& line) = 0;
};

/// Draws a whole number from 0 to n - 1, each equally likely.
using RandomSource = std::function<int(int n)>;

/// A random source seeded from the clock, for the game itself.
RandomSource ClockSeededRandom();
/// A reproducible random source, for tests and the analysis tool.
RandomSource SeededRandom(std::uint64_t seed);

/// The four trial placements of a computer move, numbered like the first index of its tables.
enum Trial : int {
  OwnAttack = 1,  // own disc in the landing cell; own lines counted
  OwnBlock = 2,   // own disc in the landing cell; opponent's lines counted
  OppAttack = 3,  // opponent's disc in the landing cell instead; opponent's lines counted
  OppReply = 4,   // own disc in the landing cell, opponent's disc above it; opponent's lines
};

/// The lengths of the open lines the computer counts: pairs, threes and complete lines.
inline constexpr int kFirstLength = 2;
inline constexpr int kLastLength = kLineLength;

/// The best rating while no open column has been rated: below anything a column can score, so
/// the first open column always replaces it, and left standing when no column is open.
inline constexpr std::int32_t kNoRating = -10000;

/// The lines one computer move writes into the ratings log: 12 counts, 9 deltas, the ratings
/// and an empty line.
inline constexpr int kRatingsLogLines = 23;

/// The tables of one computer move. Indices are 1-based like the board:
/// trial 1..4, length 2..4, column 0..Cols (column 0 of LineCounts is the baseline).
struct Evaluation {
  std::int32_t LineCounts[OppReply + 1][kLastLength + 1][kMaxSize + 1] = {};
  std::int32_t Deltas[OppReply + 1][kLastLength + 1][kMaxSize + 1] = {};
  std::int32_t Ratings[kMaxSize + 1] = {};
  /// The highest rating of an open column; kNoRating when no column is open.
  std::int32_t BestRating = kNoRating;
};

/// The decimal digits of value, padded on the left with blanks to width; never cut.
std::string IntToStrW(std::int32_t value, int width);

/// The game state and its operations. Field names and order follow the main window's game state;
/// what belongs to the window alone (whether a game was started, the pointer, the click's
/// move) stays in the window.
class Game {
 public:
  explicit Game(GameHost& host, RandomSource random = ClockSeededRandom());

  std::int32_t Cols = 0;
  std::int32_t Rows = 0;
  /// Board[column][row], both 1-based; index 0 is unused.
  std::array<std::array<Cell, kMaxSize + 1>, kMaxSize + 1> Board{};
  Rgb EmptyColor{};
  Rgb BoardColor{};
  std::int32_t Player = 0;
  Rgb Player1Color{};
  Rgb Player2Color{};

  /// The start-up values: dimensions, colours, Player, ShowPlayer. (The random source is seeded
  /// by whoever made it.)
  void Init();

  Cell GetCell(int col, int row) const { return Board[col][row]; }
  /// Stores the value, then draws the cell in the value's colour (also when it did not change).
  void SetCell(int col, int row, Cell value);
  /// The colour a cell value is drawn in.
  Rgb ColorOf(Cell value) const;

  bool HasFour() const;
  bool BoardFull() const;
  /// How the game stands: the one answer the end-of-game box, the board's words and the
  /// computer's stop all read.
  Outcome Result() const;
  /// A column with an empty top cell, the only kind a disc can be dropped into.
  bool IsOpenColumn(int col) const { return GetCell(col, 1) == 0; }

  /// One move for Player in column 1..Cols: refusals, falling sound, fall, end test, turn.
  /// Returns false for a refused move (game won, column full, or column outside 1..Cols).
  /// Errors of the falling sound pass through unchanged state.
  bool DropDisc(int column);
  /// The wipe of "Neues Spiel": every cell emptied and drawn, the top row first and left to
  /// right within a row, each shown for a moment. Player and the bar stay as they are.
  void WipeBoard();
  void ShowPlayer();

  /// Number of open lines of |target| discs of the side sign(target). target != 0.
  int CountLines(int target) const;
  /// Silently stores value in the lowest empty cell of col; false for a full column.
  bool TryDrop(int col, Cell value, int& row);

  /// The computer's tables for the side to move, with trial discs written and removed again.
  Evaluation Evaluate();
  /// The 23 ratings-log lines of an evaluation made for the side `player`.
  std::vector<std::string> RatingsLog(const Evaluation& evaluation, std::int32_t player) const;
  /// An open column carrying the best rating: the columns the computer draws among.
  bool IsBestOpenColumn(const Evaluation& evaluation, int col) const {
    return IsOpenColumn(col) && evaluation.Ratings[col] == evaluation.BestRating;
  }
  /// Draws a column among the best open columns; 0 when there is none.
  int ChooseColumn(const Evaluation& evaluation);

  /// The whole computer move (the "Computer" button's action): button guard, tables, 23 log
  /// lines, the drawn column through DropDisc, the button's state restored.
  void ComputerTurn();

 private:
  // The three stages of Evaluate.
  void CountTrials(Evaluation& evaluation);
  void ComputeDeltas(Evaluation& evaluation) const;
  void ComputeRatings(Evaluation& evaluation) const;

  GameHost& host_;
  RandomSource random_;
};

}  // namespace plumpsel
