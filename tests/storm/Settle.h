// Waiting for the program to come to rest: shared by the storm, the long run and the fault tests.
#pragma once

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <cstdint>
#include <fstream>
#include <string>

#include "Platform.h"
#include "Unit1_p.h"

namespace plumpsel::ui::test {

/// Counts every event the application delivers.
class EventCounter : public QObject {
 public:
  EventCounter() { qApp->installEventFilter(this); }
  ~EventCounter() override { qApp->removeEventFilter(this); }
  std::uint64_t count = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    ++count;
    return QObject::eventFilter(watched, event);
  }
};

/// Runs the event loop until the program is at rest: no action running, no modal box open, and
/// twice in a row the loop was about to wait with nothing delivered but the wake-up this sends,
/// so the idle call it brought started nothing. False when that takes longer than timeoutMs.
inline bool Settle(const TForm1& form, int timeoutMs = 120000) {
  EventCounter events;
  QEventLoop loop;
  bool settled = false;
  int quiet = 0;
  std::uint64_t seen = 0;
  const auto wake = [&loop] {
    QMetaObject::invokeMethod(
        &loop, [] {}, Qt::QueuedConnection);
  };
  // The program's own idle call is made first at this moment, so whatever it started has been
  // delivered and counted by the time this runs.
  auto check = QObject::connect(
      QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
        if (settled) return;
        const std::uint64_t delivered = events.count - seen;
        seen = events.count;
        if (MoveOrWipeRunning(form) || QApplication::activeModalWidget() != nullptr) return;
        quiet = delivered <= 1 ? quiet + 1 : 0;
        if (quiet >= 2) {
          settled = true;
          loop.quit();
          return;
        }
        wake();
      });
  QTimer::singleShot(timeoutMs, &loop, [&] { loop.quit(); });
  wake();
  loop.exec();
  QObject::disconnect(check);
  return settled;
}

/// The resident set size of this process in KiB, from /proc/self/status; 0 when unknown.
inline long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      long kib = 0;
      status >> kib;
      return kib;
    }
    status.ignore(4096, '\n');
  }
  return 0;
}

}  // namespace plumpsel::ui::test
