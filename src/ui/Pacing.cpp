#include "Pacing.h"

#include <QCoreApplication>
#include <chrono>
#include <cmath>
#include <thread>

#include "Pacing_p.h"
#include "Platform_p.h"

namespace plumpsel::ui {

namespace {

double pauseScale = 1.0;

PaceClock::TimePoint RealNow() {
  return std::chrono::steady_clock::now();
}

void RealSleepUntil(PaceClock::TimePoint end) {
  std::this_thread::sleep_until(end);
}

PaceClock paceClock{RealNow, RealSleepUntil};

}  // namespace

void ShowStep(int milliseconds) {
  // The step lasts its time however long the handling of the user's input, a repaint or the X
  // server kept the thread while events were processed.
  const auto began = paceClock.now();
  QCoreApplication::processEvents();
  const auto duration = std::chrono::microseconds(std::llround(milliseconds * 1000.0 * pauseScale));
  if (duration.count() > 0) paceClock.sleepUntil(began + duration);
}

void SetPaceClock(PaceClock clock) {
  paceClock = clock.now != nullptr && clock.sleepUntil != nullptr
                  ? clock
                  : PaceClock{RealNow, RealSleepUntil};
}

void SetPauseScale(double scale) {
  pauseScale = scale;
}

}  // namespace plumpsel::ui
