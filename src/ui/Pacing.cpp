#include "Pacing.h"

#include <QCoreApplication>
#include <chrono>
#include <cmath>
#include <thread>

#include "Platform_p.h"

namespace plumpsel::ui {

namespace {

double pauseScale = 1.0;

}  // namespace

void ShowStep(int milliseconds) {
  // The step lasts its time however long the handling of the user's input, a repaint or the X
  // server kept the thread while events were processed.
  const auto began = std::chrono::steady_clock::now();
  QCoreApplication::processEvents();
  const auto duration = std::chrono::microseconds(std::llround(milliseconds * 1000.0 * pauseScale));
  if (duration.count() > 0) std::this_thread::sleep_until(began + duration);
}

void SetPauseScale(double scale) {
  pauseScale = scale;
}

}  // namespace plumpsel::ui
