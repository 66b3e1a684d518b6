// The game: its state, the end tests, the move with its fall, the wipe of a new game and the
// computer's turn. It knows nothing of windows or sound; everything it needs from them goes
// through GameHost.
#pragma once

#include <array>
#include <cstdint>

#include "Board.h"
#include "GameHost.h"
#include "Random.h"

namespace plumpsel {

/// The game's pace, the same for the window and for anything that replays it.
/// Each row of the fall stays on screen this long, so the eye can follow the disc.
inline constexpr int kFallRowPauseMs = 35;
/// "Neues Spiel" empties the board cell by cell, this long each, so the wipe is seen.
inline constexpr int kWipeCellPauseMs = 5;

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

  /// The whole computer move (the "Computer" button's action): button guard, tables, 23 log
  /// lines, the drawn column through DropDisc, the button's state restored.
  void ComputerTurn();

 private:
  GameHost& host_;
  RandomSource random_;
};

}  // namespace plumpsel
