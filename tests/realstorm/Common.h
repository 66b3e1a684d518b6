// What every part of the real-window storm shares: one clock for its timings, and the shell
// commands through which it finds the game's windows and asks the debugger about the program.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace plumpsel::realstorm {

using Clock = std::chrono::steady_clock;

/// Milliseconds since the first call: the one time line of the falls, rows and turns measured.
double Ms(Clock::time_point t);

/// What a shell command prints on standard output; empty when it could not be started.
std::string Run(const std::string& command);

/// The visible windows titled exactly name, as xdotool's ids.
std::vector<std::string> Windows(const char* name);

}  // namespace plumpsel::realstorm
