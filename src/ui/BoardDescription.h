// The board in words, for screen readers: whose turn it is or how the game ended, then every
// column's discs from the bottom up. Plain text, no toolkit, so it can be read and tested alone.
#pragma once

#include <string>

#include "Game.h"

namespace plumpsel::ui {

/// The description of the board as the window shows it, in German, UTF-8. Before the first game
/// it tells that the title picture is shown and how a game starts.
std::string BoardDescription(const Game& game);

}  // namespace plumpsel::ui
