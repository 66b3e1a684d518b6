// The random sources of the computer's draw among equally rated columns.
#include "Random.h"

#include <chrono>
#include <cstdint>
#include <random>

namespace plumpsel {

namespace {

/// A number from 0 to n - 1, each equally likely. Drawn from the raw 64-bit output by rejection
/// rather than through std::uniform_int_distribution, whose algorithm differs between standard
/// libraries: a seed then gives the same moves everywhere.
int Draw(std::mt19937_64& engine, int n) {
  if (n <= 0) return 0;
  const auto range = static_cast<std::uint64_t>(n);
  // Outputs below this are a partial run of 0..n-1; dropping them keeps every result equally
  // likely.
  const std::uint64_t threshold = (0 - range) % range;
  std::uint64_t x = engine();
  while (x < threshold) x = engine();
  return static_cast<int>(x % range);
}

RandomSource MakeSource(std::uint64_t seed) {
  return [engine = std::mt19937_64(seed)](int n) mutable { return Draw(engine, n); };
}

}  // namespace

RandomSource ClockSeededRandom() {
  return MakeSource(
      static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}

RandomSource SeededRandom(std::uint64_t seed) {
  return MakeSource(seed);
}

}  // namespace plumpsel
