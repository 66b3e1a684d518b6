// The game state, the end tests, the move with its fall, the wipe of a new game, the line
// counter and the computer's turn.
#include "Game.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "Computer.h"
#include "Lines.h"
#include "RatingsLog.h"
#include "ScopeExit.h"

namespace plumpsel {

namespace {

/// The per-cell step of CountLines: keeps the running sum of one line for one side and tells
/// whether the line is still open for that side.
struct Accumulate {
  int target;
  int sum = 0;

  /// Adds an empty cell or a disc of the side counted; a disc of the other side closes the line.
  bool operator()(Cell cell) {
    // A cell fits when it is empty or has the target's sign, which is a non-negative product.
    if (cell * target < 0) {
      sum = 0;
      return false;
    }
    sum += cell;
    return true;
  }
};

}  // namespace

Game::Game(GameHost& host, RandomSource random) : host_(host), random_(std::move(random)) {}

void Game::Init() {
  // The game is played on the whole of the board's storage.
  Cols = kMaxSize;
  Rows = kMaxSize;
  EmptyColor = kBlack;
  Player = 1;
  Player1Color = kRed;
  Player2Color = kYellow;
  BoardColor = kBlue;
  ShowPlayer();
}

void Game::SetCell(int col, int row, Cell value) {
  Board[col][row] = value;
  host_.DrawCell(col, row, ColorOf(value));
}

Rgb Game::ColorOf(Cell value) const {
  if (value == 1) return Player1Color;
  if (value == -1) return Player2Color;
  return EmptyColor;
}

bool Game::HasFour() const {
  // Every line is summed even after a four has been found: the walk is the same on every call.
  bool found = false;
  for (const Line& line : LinesOf(Cols, Rows)) {
    int sum = 0;
    for (const LineCell& cell : line) sum += GetCell(cell.col, cell.row);
    if (std::abs(sum) == kLineLength) found = true;
  }
  return found;
}

bool Game::BoardFull() const {
  // Discs only enter a column by falling, so an occupied top cell means a full column.
  for (int c = 1; c <= Cols; ++c) {
    if (IsOpenColumn(c)) return false;
  }
  return true;
}

Outcome Game::Result() const {
  // A last disc that completes a line and fills the board at once ends the game as a draw.
  if (BoardFull()) return Outcome::Draw;
  if (HasFour()) return Outcome::Won;
  return Outcome::Open;
}

bool Game::DropDisc(int column) {
  if (HasFour()) return false;
  // A column outside the board is refused like a full one, so no caller can write past the grid.
  if (column < 1 || column > Cols) return false;
  if (!IsOpenColumn(column)) return false;

  // The sound starts with the fall; if it cannot be opened, the move has not touched anything yet.
  host_.PlayFallingSound();

  int row = 1;
  for (;; ++row) {
    SetCell(column, row, Player);
    // The bottom row is tested first, so the cell below the board is never read.
    if (row == Rows) break;
    if (GetCell(column, row + 1) != 0) break;
    // Let the window paint the disc in this row and stay responsive during the fall.
    host_.ShowStep(kFallRowPauseMs);
    SetCell(column, row, 0);
  }
  host_.DiscLanded(column, row, Player);

  if (const Outcome outcome = Result(); outcome != Outcome::Open) {
    host_.SetComputerButtonEnabled(false);
    host_.ShowMessage(outcome == Outcome::Draw ? "Unentschieden"
                                               : PlayerName(Player) + " hat gewonnen");
    // Player stays with the side that made the last move: it opens the next game.
    return true;
  }

  Player = -Player;
  ShowPlayer();
  return true;
}

void Game::WipeBoard() {
  for (int row = 1; row <= Rows; ++row) {
    for (int col = 1; col <= Cols; ++col) {
      SetCell(col, row, 0);
      // Let the window paint the hole and stay responsive during the wipe.
      host_.ShowStep(kWipeCellPauseMs);
    }
  }
}

void Game::ShowPlayer() {
  host_.SetPanelColor(Player == 1 ? Player1Color : Player2Color);
}

int Game::CountLines(int target) const {
  // Zero is no side: every empty line would count.
  if (target == 0) return 0;
  int result = 0;
  for (const Line& line : LinesOf(Cols, Rows)) {
    Accumulate accumulate{target};
    for (const LineCell& cell : line) {
      if (!accumulate(GetCell(cell.col, cell.row))) break;
    }
    if (accumulate.sum == target) ++result;
  }
  return result;
}

bool Game::TryDrop(int col, Cell value, int& row) {
  int lowest = 0;
  for (int r = 1; r <= Rows; ++r) {
    if (GetCell(col, r) == 0) lowest = r;
  }
  if (lowest == 0) return false;
  // Straight into the board: a trial disc is never drawn.
  Board[col][lowest] = value;
  row = lowest;
  return true;
}

void Game::ComputerTurn() {
  // The button must not start a second move during the fall, and a move that ends the game
  // (which disables it) must not leave it disabled: its state is set back however the move ends.
  const bool buttonEnabled = host_.ComputerButtonEnabled();
  host_.SetComputerButtonEnabled(false);
  const ScopeExit restoreButton(
      [this, buttonEnabled] { host_.SetComputerButtonEnabled(buttonEnabled); });

  const Evaluation evaluation = Evaluate(*this);
  // The whole block is in the log before the disc starts to fall.
  for (const std::string& line : RatingsLog(evaluation, Player, Cols)) host_.AppendLogLine(line);

  // On a full board no column can be chosen. The move is still rated and logged, because the log
  // is meant to explain every press of the button, and then it ends without a move.
  const int column = ChooseColumn(*this, evaluation, random_);
  if (column != 0) DropDisc(column);
}

}  // namespace plumpsel
