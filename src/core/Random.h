// The random sources of the computer's draw among equally rated columns.
#pragma once

#include <cstdint>
#include <functional>

namespace plumpsel {

/// Draws a whole number from 0 to n - 1, each equally likely.
using RandomSource = std::function<int(int n)>;

/// A random source seeded from the clock, for the game itself.
RandomSource ClockSeededRandom();
/// A reproducible random source, for tests and the analysis tool.
RandomSource SeededRandom(std::uint64_t seed);

}  // namespace plumpsel
