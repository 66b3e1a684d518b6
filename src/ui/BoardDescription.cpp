/*
 * Builds German sentences about a game from its result, its side to move and its cells.
 * BoardDescription joins BoardState's sentence with one sentence per column, while the remaining
 * functions each word a single move or column. Columns are read from row game.Rows, the bottom, up
 * to row 1, which puts the lowest disc first.
 */
#include "BoardDescription.h"

namespace plumpsel::ui {

namespace {

const std::string kNextGame = "„Neues Spiel“ beginnt das nächste.";

}  // namespace

std::string BoardState(const Game& game) {
  switch (game.Result()) {
    case Outcome::Draw:
      return "Unentschieden, das Brett ist voll. " + kNextGame;
    case Outcome::Won:
      // A winning move leaves the turn with the side that made it. The message box names the
      // side by its number, the board by its colour: both are said.
      return PlayerName(game.Player) + " (" + ColourName(game.Player) + ") hat gewonnen. " +
             kNextGame;
    case Outcome::Open:
      break;
  }
  return ColourName(game.Player) + " ist am Zug.";
}

std::string MoveWords(Cell side, int column, bool byComputer) {
  return ColourName(side) + (byComputer ? " (Computer)" : "") + ": Spalte " +
         std::to_string(column) + ".";
}

namespace {

std::string Column(const Game& game, int col) {
  // No space after the colon: the first disc or " leer." brings its own, giving "Spalte 3: Rot,
  // Gelb." or "Spalte 3: leer."
  std::string text = "Spalte " + std::to_string(col) + ":";
  bool empty = true;
  for (int row = game.Rows; row >= 1; --row) {
    const Cell cell = game.GetCell(col, row);
    if (cell == 0) continue;
    text += empty ? " " : ", ";
    text += ColourName(cell);
    empty = false;
  }
  return text + (empty ? " leer." : ".");
}

}  // namespace

std::string ColumnWords(const Game& game, int column) {
  std::string discs;
  int free = 0;
  for (int row = game.Rows; row >= 1; --row) {
    const Cell cell = game.GetCell(column, row);
    if (cell == 0) {
      // Counting goes on to row 1, so two discs in seven rows give "5 frei".
      ++free;
      continue;
    }
    discs += (discs.empty() ? "" : ", ") + ColourName(cell);
  }
  std::string text = "Spalte " + std::to_string(column) + ": ";
  // Tested before fullness, so a game with no rows, where free is 0 too, reads as empty and not as
  // full.
  if (discs.empty()) return text + "leer";
  if (free == 0) return text + "voll, " + discs;
  return text + discs + ", " + std::to_string(free) + " frei";
}

std::string FullColumnWords(int column) {
  return "Spalte " + std::to_string(column) + " ist voll";
}

std::string BoardDescription(const Game& game, bool gameStarted) {
  if (!gameStarted) {
    return "Das Titelbild wird gezeigt. „Neues Spiel“ beginnt ein Spiel; danach wirft die Taste "
           "1 bis 7 einen Stein in diese Spalte.";
  }
  std::string text = BoardState(game);
  for (int col = 1; col <= game.Cols; ++col) text += " " + Column(game, col);
  return text;
}

}  // namespace plumpsel::ui
