// The game state, the end tests, the move with its fall and the wipe of a new game.
#include "Game.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "Lines.h"

namespace plumpsel {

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

std::string PlayerName(Cell side) {
  return side == 1 ? "Spieler 1" : "Spieler 2";
}

std::string ColourName(Cell side) {
  return side == 1 ? "Rot" : "Gelb";
}

bool Game::DropDisc(int column) {
  if (HasFour()) return false;
  // A column outside the board is refused like a full one, so no caller can write past the grid.
  if (column < 1 || column > Cols) return false;
  if (!IsOpenColumn(column)) return false;

  // The sound starts with the fall; if it cannot be opened, the move has not touched anything yet.
  host_.PlayFallingSound();

  for (int i = 1;; ++i) {
    SetCell(column, i, Player);
    // The bottom row is tested first, so the cell below the board is never read.
    if (i == Rows) break;
    if (GetCell(column, i + 1) != 0) break;
    // Let the window paint the disc in this row and stay responsive during the fall.
    host_.ShowStep(kFallRowPauseMs);
    SetCell(column, i, 0);
  }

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

}  // namespace plumpsel
