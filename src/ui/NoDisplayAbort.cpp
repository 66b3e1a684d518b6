#include "NoDisplayAbort.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

namespace plumpsel::ui::detail {

namespace {

struct Held {
  QtMsgType type;
  QByteArray category, file, function;
  int line;
  QString text;
};

// Threads that Qt starts on the way may have something to say as well.
std::mutex heldLock;
std::vector<Held> held;
QtMessageHandler previous = nullptr;

void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    // Qt aborts when this returns. While the platform is being connected that means it found no
    // display it could connect to.
    std::fputs(
        "plumpsel: keine grafische Anzeige erreichbar (weder X11 noch Wayland); "
        "das Spiel braucht eine Desktop-Sitzung.\n",
        stderr);
    std::fflush(stderr);
    std::_Exit(1);
  }
  const std::lock_guard<std::mutex> lock(heldLock);
  held.push_back({type, context.category, context.file, context.function, context.line, text});
}

}  // namespace

void HoldPlatformMessages() {
  held.clear();
  previous = qInstallMessageHandler(&Hold);
}

void PassOnPlatformMessages() {
  qInstallMessageHandler(previous);
  std::vector<Held> passOn;
  {
    const std::lock_guard<std::mutex> lock(heldLock);
    passOn = std::exchange(held, {});
  }
  for (const Held& m : passOn) {
    const QMessageLogContext context(m.file.isEmpty() ? nullptr : m.file.constData(), m.line,
                                     m.function.isEmpty() ? nullptr : m.function.constData(),
                                     m.category.isEmpty() ? nullptr : m.category.constData());
    qt_message_output(m.type, context, m.text);
  }
}

}  // namespace plumpsel::ui::detail
