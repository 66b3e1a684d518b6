// The text of the ratings log: one block of 23 lines per computer move, the numbers of a board
// column standing under each other in a fixed-pitch font.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Board.h"
#include "Evaluation.h"

namespace plumpsel {

/// The lines one computer move writes into the ratings log: 12 counts, 9 deltas, the ratings
/// and an empty line.
inline constexpr int kRatingsLogLines = 23;

/// The decimal digits of value, padded on the left with blanks to width; never cut.
std::string IntToStrW(std::int32_t value, int width);

/// The 23 ratings-log lines of an evaluation made for the side `player` on a board `cols` wide.
std::vector<std::string> RatingsLog(const Evaluation& evaluation, Cell player, int cols);

}  // namespace plumpsel
