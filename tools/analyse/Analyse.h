// plumpsel-analyse: the computer's view of one position, as the ratings log would show it, and
// the columns it may play. The parsing and printing live here so that tests and the fuzz target
// can call them without starting a process.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Game.h"
#include "Random.h"

namespace plumpsel::analyse {

/// Input that names no valid position or no valid command; its message is one line for the user.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The seed used when none is given, so that the same position always gives the same move.
inline constexpr std::uint64_t kDefaultSeed = 1;

/// Plays column digits 1..7 alternately from the side to move of a freshly initialised game,
/// through the real move rules. Throws InputError for a bad digit, a full column or a move after
/// the game has been won.
void PlayMoves(Game& game, std::string_view moves);

/// Loads a board text: seven rows top row first ('.' empty, 'X' player 1, 'O' player 2), then a
/// line 'X' or 'O' naming the side to move. A final newline and carriage returns before the
/// newlines are accepted. Throws InputError for anything else, floating discs included.
void LoadBoard(Game& game, std::string_view text);

/// The 23 ratings-log lines for the side to move, then "best: " with the open columns that carry
/// the best rating, then "move: " with the column drawn from random.
std::string Analyse(Game& game, const RandomSource& random);

/// The whole command: arguments without the program name. Returns the exit status: 0, or 2 for
/// bad input with one line on err and nothing on out.
int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err);

}  // namespace plumpsel::analyse
