#include "Pacing.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "Application.h"
#include "Pacing_p.h"

namespace plumpsel::ui {

namespace {

double pauseScale = 1.0;

// How long the pause of a step sleeps at most before it looks at the queue again.
constexpr auto kAnswerWithin = std::chrono::milliseconds(5);

PaceClock::TimePoint RealNow() {
  return std::chrono::steady_clock::now();
}

void RealSleepUntil(PaceClock::TimePoint end) {
  std::this_thread::sleep_until(end);
}

PaceClock paceClock{RealNow, RealSleepUntil};

// The user's input waits for the next step while it lives, also input that is posted rather
// than read from the window system, which the pause's event processing leaves out on its own:
// the screen readers' bridge holds every key back until the reader has seen it and then posts
// it again, mostly while the step pauses.
class InputHold {
 public:
  InputHold() : app_(Application::Instance()) {
    if (app_ != nullptr) app_->HoldInput();
  }
  ~InputHold() {
    if (app_ != nullptr) app_->ReleaseInput();
  }
  InputHold(const InputHold&) = delete;
  InputHold& operator=(const InputHold&) = delete;

 private:
  Application* app_;
};

}  // namespace

void ShowStep(int milliseconds) {
  // The step lasts its time however long the handling of the user's input, a repaint or the X
  // server kept the thread while events were processed.
  const auto began = paceClock.now();
  QCoreApplication::processEvents();
  const auto duration = std::chrono::microseconds(std::llround(milliseconds * 1000.0 * pauseScale));
  const auto end = began + duration;
  // The user's input waits for the next step, but a screen reader's questions are answered
  // during the pause: it asks the window one question after the other, and answered only once
  // a step, it falls seconds behind a game that is always in a step. Nothing here makes an idle
  // call: the queue is only looked at, never waited on.
  const InputHold input;
  while (paceClock.now() < end) {
    paceClock.sleepUntil(std::min(end, paceClock.now() + kAnswerWithin));
    if (paceClock.now() >= end) break;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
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
