// The computer player: the four trial placements, the weighted ratings and the draw among the
// best columns.
#include "Computer.h"

#include <cstdint>

namespace plumpsel {

namespace {

/// Weights[trial][length]; index 0 and lengths 0 and 1 are unused, so the table reads like the
/// other 1-based tables.
constexpr std::int32_t Weights[OppReply + 1][kLastLength + 1] = {
    {},
    // OwnAttack: own open lines the move makes; a line of four is the win itself.
    {0, 0, 1, 3, 75},
    // OwnBlock: opponent's open lines the own disc breaks.
    {0, 0, 2, 4, 15},
    // OppAttack: lines the opponent would make on this very cell, which the move denies it.
    {0, 0, 1, 3, 25},
    // OppReply: lines the opponent could make on the cell the move opens above; they count
    // against the column. Its lines of two are computed but carry no weight.
    {0, 0, 0, -2, -25},
};

void CountTrials(Game& game, Evaluation& evaluation) {
  auto& counts = evaluation.LineCounts;
  const Cell own = game.Player;
  for (int l = kFirstLength; l <= kLastLength; ++l) {
    counts[OwnAttack][l][0] = game.CountLines(l * own);
    counts[OwnBlock][l][0] = game.CountLines(-l * own);
    // The three opponent trials share the opponent's lines on the current board as baseline.
    counts[OppAttack][l][0] = counts[OwnBlock][l][0];
    counts[OppReply][l][0] = counts[OwnBlock][l][0];
  }

  for (int c = 1; c <= game.Cols; ++c) {
    int r = 0;
    // A full column gets no trial; its counts stay 0.
    if (!game.TryDrop(c, own, r)) continue;
    for (int l = kFirstLength; l <= kLastLength; ++l) {
      counts[OwnAttack][l][c] = game.CountLines(l * own);
      counts[OwnBlock][l][c] = game.CountLines(-l * own);
    }
    game.Board[c][r] = -own;
    for (int l = kFirstLength; l <= kLastLength; ++l) {
      counts[OppAttack][l][c] = game.CountLines(-l * own);
    }
    game.Board[c][r] = 0;
    // A landing cell in the top row opens no cell above it, so there is no reply to try.
    if (r > 1) {
      game.Board[c][r] = own;
      game.Board[c][r - 1] = -own;
      for (int l = kFirstLength; l <= kLastLength; ++l) {
        counts[OppReply][l][c] = game.CountLines(-l * own);
      }
      game.Board[c][r] = 0;
      game.Board[c][r - 1] = 0;
    }
  }
}

void ComputeDeltas(const Game& game, Evaluation& evaluation) {
  const auto& counts = evaluation.LineCounts;
  auto& deltas = evaluation.Deltas;
  for (int t = OwnAttack; t <= OppReply; ++t) {
    for (int l = kFirstLength; l <= kLastLength; ++l) {
      for (int c = 1; c <= game.Cols; ++c) {
        // Opponent's lines that the own disc breaks are a gain, so this one difference is
        // taken the other way round.
        deltas[t][l][c] =
            t == OwnBlock ? counts[t][l][0] - counts[t][l][c] : counts[t][l][c] - counts[t][l][0];
      }
    }
  }
}

void ComputeRatings(const Game& game, Evaluation& evaluation) {
  for (int c = 1; c <= game.Cols; ++c) {
    std::int32_t rating = 0;
    for (int t = OwnAttack; t <= OppReply; ++t) {
      for (int l = kFirstLength; l <= kLastLength; ++l) {
        rating += Weights[t][l] * evaluation.Deltas[t][l][c];
      }
    }
    evaluation.Ratings[c] = rating;
  }
  // A full column is rated and logged like the others, but only open columns can be played.
  evaluation.BestRating = kNoRating;
  for (int c = 1; c <= game.Cols; ++c) {
    if (game.IsOpenColumn(c) && evaluation.Ratings[c] > evaluation.BestRating) {
      evaluation.BestRating = evaluation.Ratings[c];
    }
  }
}

}  // namespace

Evaluation Evaluate(Game& game) {
  Evaluation evaluation;
  CountTrials(game, evaluation);
  ComputeDeltas(game, evaluation);
  ComputeRatings(game, evaluation);
  return evaluation;
}

int ChooseColumn(const Game& game, const Evaluation& evaluation, const RandomSource& random) {
  bool any = false;
  for (int c = 1; c <= game.Cols; ++c) any = any || IsBestOpenColumn(game, evaluation, c);
  // Without a best open column the draw below would never end.
  if (!any) return 0;
  int c = 0;
  do {
    c = random(game.Cols) + 1;
  } while (!IsBestOpenColumn(game, evaluation, c));
  return c;
}

}  // namespace plumpsel
