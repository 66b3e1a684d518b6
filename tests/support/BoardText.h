// A position written as text, the one way every test sets up a board: seven rows, top row first,
// '.' empty, 'X' or 'R' player 1 (red), 'O' or 'Y' player 2 (yellow). The core's tests write the
// analysis tool's letters, the screen reader's tests the colours they hear.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Game.h"

namespace plumpsel::test {

/// The side a letter of a board text stands for; 0 for an empty cell.
constexpr Cell SideOf(char letter) {
  if (letter == 'X' || letter == 'R') return 1;
  if (letter == 'O' || letter == 'Y') return -1;
  return 0;
}

/// Calls put(col, row, side) for every cell of the rows, top row first and left to right, both
/// counted from 1; empty cells included, with side 0.
template <class Rows, class Put>
void ForEachCell(const Rows& rows, Put put) {
  for (int r = 1; r <= kMaxSize; ++r) {
    for (int c = 1; c <= kMaxSize; ++c) {
      put(c, r, SideOf(rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)]));
    }
  }
}

/// Writes the rows straight into the board: a position set up for a test draws nothing.
inline void SetBoard(Game& game, const std::vector<std::string>& rows) {
  ForEachCell(rows, [&game](int col, int row, Cell side) { game.Board[col][row] = side; });
}

}  // namespace plumpsel::test
