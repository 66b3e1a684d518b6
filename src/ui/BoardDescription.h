// The board in words, for screen readers: whose turn it is or how the game ended, then every
// column's discs from the bottom up. Plain text, no toolkit, so it can be read and tested alone.
#pragma once

#include <string>

#include "Game.h"

namespace plumpsel::ui {

/// The description of the board as the window shows it, in German, UTF-8. Before the first game
/// (gameStarted false) it tells that the title picture is shown and how a game starts.
std::string BoardDescription(const Game& game, bool gameStarted);

/// The first sentence of the description once a game runs: whose turn it is, or how the game
/// ended. Spoken after every change, so the listener never has to ask for the whole board.
std::string BoardState(const Game& game);

/// The words for a disc that has landed: the colour of the side that played it, and the column.
/// A move the computer made says so, so that a player who handed a side to it can tell.
std::string MoveWords(Cell side, int column, bool byComputer);

/// One column as the keyboard's marker comes to it, bottom up: "Spalte 3: Rot, Gelb, 5 frei",
/// "Spalte 5: leer", or for a full one "Spalte 1: voll, " and its seven discs. Fullness first,
/// since it decides whether a drop is worth trying; the free cells last, as they are above.
std::string ColumnWords(const Game& game, int column);

/// The words for a drop refused because the column is full.
std::string FullColumnWords(int column);

/// The words for the board just wiped by "Neues Spiel".
inline constexpr char kNewGameWords[] = "Neues Spiel.";

}  // namespace plumpsel::ui
