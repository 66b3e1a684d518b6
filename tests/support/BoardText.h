// A position written as text, the one way every test sets up a board: seven rows, top row first,
// '.' empty, 'X' player 1 (red), 'O' player 2 (yellow).
#pragma once

#include <string>
#include <vector>

#include "Game.h"

namespace plumpsel::test {

/// Writes the rows straight into the board: a position set up for a test draws nothing.
inline void SetBoard(Game& game, const std::vector<std::string>& rows) {
  for (int r = 1; r <= kMaxSize; ++r) {
    for (int c = 1; c <= kMaxSize; ++c) {
      const char ch = rows.at(static_cast<std::size_t>(r - 1)).at(static_cast<std::size_t>(c - 1));
      game.Board[c][r] = ch == 'X' ? 1 : (ch == 'O' ? -1 : 0);
    }
  }
}

}  // namespace plumpsel::test
