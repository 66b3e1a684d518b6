// What tests may change of the pace of the game: the length of its pauses and the clock they are
// measured on. Only tests include this.
#pragma once

#include <chrono>

namespace plumpsel::ui {

/// Tests that play many moves shrink the game's pauses with this; 1 is real time.
void SetPauseScale(double scale);

/// Where ShowStep reads the time and waits for the end of a step: the steady clock and a real
/// sleep, unless a test puts its own in place, so that how long a step lasts can be judged
/// without any clock at all.
struct PaceClock {
  using TimePoint = std::chrono::steady_clock::time_point;
  TimePoint (*now)() = nullptr;
  void (*sleepUntil)(TimePoint) = nullptr;
};

/// Every later step reads and waits through clock; a clock with either part missing puts the
/// real one back.
void SetPaceClock(PaceClock clock);

}  // namespace plumpsel::ui
