// The computer player: the four trial placements on a game, the weighted ratings and the draw
// among the best columns. The move itself, with its log and its button, is Game::ComputerTurn.
#pragma once

#include "Evaluation.h"
#include "Game.h"
#include "Random.h"

namespace plumpsel {

/// The computer's tables for the side to move. Trial discs are written into the game's board
/// and removed again, never drawn; the board is as before when it returns.
Evaluation Evaluate(Game& game);

/// An open column carrying the best rating: the columns the computer draws among.
inline bool IsBestOpenColumn(const Game& game, const Evaluation& evaluation, int col) {
  return game.IsOpenColumn(col) && evaluation.Ratings[col] == evaluation.BestRating;
}

/// Draws a column among the best open columns with random; 0 when there is none.
int ChooseColumn(const Game& game, const Evaluation& evaluation, const RandomSource& random);

}  // namespace plumpsel
