// The tables of one computer move: what the trial discs counted, how that differs from the
// board as it stands, and the rating of every column.
#pragma once

#include <cstdint>

#include "Board.h"

namespace plumpsel {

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

/// Indices are 1-based like the board: trial 1..4, length 2..4, column 0..Cols (column 0 of
/// LineCounts is the baseline).
struct Evaluation {
  std::int32_t LineCounts[OppReply + 1][kLastLength + 1][kMaxSize + 1] = {};
  std::int32_t Deltas[OppReply + 1][kLastLength + 1][kMaxSize + 1] = {};
  std::int32_t Ratings[kMaxSize + 1] = {};
  /// The highest rating of an open column; kNoRating when no column is open.
  std::int32_t BestRating = kNoRating;
};

}  // namespace plumpsel
