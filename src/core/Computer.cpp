// The computer player: line counting, the four trial placements, the weighted ratings and the
// draw among the best columns.
#include <cstdint>
#include <string>
#include <vector>

#include "Game.h"
#include "Lines.h"
#include "ScopeExit.h"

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

int Game::CountLines(int target) const {
  // Only non-zero targets are meaningful; zero would divide by zero below.
  if (target == 0) return 0;
  int result = 0;
  for (const Line& line : LinesOf(Cols, Rows)) {
    Accumulate accumulate{target};
    for (const LineCell& cell : line) {
      if (!accumulate(GetCell(cell.col, cell.row))) break;
    }
    if (accumulate.sum == target) result += accumulate.sum;
  }
  // Every addition was exactly the target, so this is the number of lines.
  return result / target;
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

void Game::CountTrials(Evaluation& evaluation) {
  auto& counts = evaluation.LineCounts;
  const Cell own = Player;
  for (int l = kFirstLength; l <= kLastLength; ++l) {
    counts[OwnAttack][l][0] = CountLines(l * own);
    counts[OwnBlock][l][0] = CountLines(-l * own);
    // The three opponent trials share the opponent's lines on the current board as baseline.
    counts[OppAttack][l][0] = counts[OwnBlock][l][0];
    counts[OppReply][l][0] = counts[OwnBlock][l][0];
  }

  for (int c = 1; c <= Cols; ++c) {
    int r = 0;
    // A full column gets no trial; its counts stay 0.
    if (!TryDrop(c, own, r)) continue;
    for (int l = kFirstLength; l <= kLastLength; ++l) {
      counts[OwnAttack][l][c] = CountLines(l * own);
      counts[OwnBlock][l][c] = CountLines(-l * own);
    }
    Board[c][r] = -own;
    for (int l = kFirstLength; l <= kLastLength; ++l) {
      counts[OppAttack][l][c] = CountLines(-l * own);
    }
    Board[c][r] = 0;
    // A landing cell in the top row opens no cell above it, so there is no reply to try.
    if (r > 1) {
      Board[c][r] = own;
      Board[c][r - 1] = -own;
      for (int l = kFirstLength; l <= kLastLength; ++l) {
        counts[OppReply][l][c] = CountLines(-l * own);
      }
      Board[c][r] = 0;
      Board[c][r - 1] = 0;
    }
  }
}

void Game::ComputeDeltas(Evaluation& evaluation) const {
  const auto& counts = evaluation.LineCounts;
  auto& deltas = evaluation.Deltas;
  for (int t = OwnAttack; t <= OppReply; ++t) {
    for (int l = kFirstLength; l <= kLastLength; ++l) {
      for (int c = 1; c <= Cols; ++c) {
        // Opponent's lines that the own disc breaks are a gain, so this one difference is
        // taken the other way round.
        deltas[t][l][c] =
            t == OwnBlock ? counts[t][l][0] - counts[t][l][c] : counts[t][l][c] - counts[t][l][0];
      }
    }
  }
}

void Game::ComputeRatings(Evaluation& evaluation) const {
  for (int c = 1; c <= Cols; ++c) {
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
  for (int c = 1; c <= Cols; ++c) {
    if (IsOpenColumn(c) && evaluation.Ratings[c] > evaluation.BestRating) {
      evaluation.BestRating = evaluation.Ratings[c];
    }
  }
}

Evaluation Game::Evaluate() {
  Evaluation evaluation;
  CountTrials(evaluation);
  ComputeDeltas(evaluation);
  ComputeRatings(evaluation);
  return evaluation;
}

int Game::ChooseColumn(const Evaluation& evaluation) {
  bool any = false;
  for (int c = 1; c <= Cols; ++c) any = any || IsBestOpenColumn(evaluation, c);
  // Without a best open column the draw below would never end.
  if (!any) return 0;
  int c = 0;
  do {
    c = random_(Cols) + 1;
  } while (!IsBestOpenColumn(evaluation, c));
  return c;
}

void Game::ComputerTurn() {
  // The button must not start a second move during the fall, and a move that ends the game
  // (which disables it) must not leave it disabled: its state is set back however the move ends.
  const bool buttonEnabled = host_.ComputerButtonEnabled();
  host_.SetComputerButtonEnabled(false);
  const ScopeExit restoreButton(
      [this, buttonEnabled] { host_.SetComputerButtonEnabled(buttonEnabled); });

  const Evaluation evaluation = Evaluate();
  // The whole block is in the log before the disc starts to fall.
  for (const std::string& line : RatingsLog(evaluation, Player)) host_.AppendLogLine(line);

  // On a full board no column can be chosen. The move is still rated and logged, because the log
  // is meant to explain every press of the button, and then it ends without a move.
  const int column = ChooseColumn(evaluation);
  if (column != 0) DropDisc(column);
}

}  // namespace plumpsel
