#include "UiTest.h"

#include <unistd.h>

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <iostream>

#include "MediaPlayer_p.h"

namespace plumpsel::ui::test {

SoundFolder::SoundFolder(const QStringList& files) : previous_(QDir::currentPath()) {
  for (const QString& name : files) {
    QFile::copy(QStringLiteral(PLUMPSEL_ASSETS_DIR "/sounds/") + name, Path(name));
  }
  QDir::setCurrent(dir_.path());
}

SoundFolder::~SoundFolder() {
  QDir::setCurrent(previous_);
}

bool SoundFolder::Restore(const QString& name) const {
  return QFile::copy(QStringLiteral(PLUMPSEL_ASSETS_DIR "/sounds/") + name, Path(name));
}

SoundJournal::SoundJournal() {
  sound::SetJournal(
      [this](const std::string& line) { lines.append(QString::fromStdString(line)); });
}

SoundJournal::~SoundJournal() {
  sound::SetJournal({});
}

BoxWatcher::BoxWatcher(CloseBy closeBy, Qt::Key key) : closeBy(closeBy), key(key) {
  qApp->installEventFilter(this);
}

BoxWatcher::~BoxWatcher() {
  qApp->removeEventFilter(this);
}

bool BoxWatcher::eventFilter(QObject* watched, QEvent* event) {
  auto* box = qobject_cast<QMessageBox*>(watched);
  if (box == nullptr) return QObject::eventFilter(watched, event);
  if (event->type() == QEvent::Show) {
    boxes.push_back({box->icon(), box->windowTitle(), box->text()});
    if (onBox) onBox(boxes.back());
    if (closeBy == CloseBy::Click) {
      QMetaObject::invokeMethod(
          box, [box] { box->button(QMessageBox::Ok)->click(); }, Qt::QueuedConnection);
    }
  } else if (event->type() == QEvent::WindowActivate && closeBy != CloseBy::Click) {
    // A user answers a box once it has come up with the keyboard focus, the key and the pointer
    // then go where the display sends them. Posted, so that the box has finished coming up.
    QMetaObject::invokeMethod(
        box,
        [box, closeBy = closeBy, key = key] {
          if (closeBy == CloseBy::Key) {
            TypeKey(box, key);
          } else {
            ClickOn(box->button(QMessageBox::Ok));
          }
        },
        Qt::QueuedConnection);
  }
  return QObject::eventFilter(watched, event);
}

StderrCapture::StderrCapture() {
  if (!file_.open()) return;
  std::fflush(stderr);
  std::cerr.flush();
  saved_ = dup(STDERR_FILENO);
  dup2(file_.handle(), STDERR_FILENO);
}

StderrCapture::~StderrCapture() {
  if (saved_ < 0) return;
  std::fflush(stderr);
  std::cerr.flush();
  dup2(saved_, STDERR_FILENO);
  close(saved_);
  // Passed on, so that the test's log still shows what the program said.
  for (const QString& line : Lines()) std::fprintf(stderr, "%s\n", qPrintable(line));
}

QStringList StderrCapture::Lines() const {
  std::fflush(stderr);
  std::cerr.flush();
  QFile read(file_.fileName());
  if (!read.open(QIODevice::ReadOnly)) return {};
  QStringList lines = QString::fromUtf8(read.readAll()).split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  return lines;
}

IdleCallCounter::IdleCallCounter() {
  connect(Application::Instance(), &Application::idleCallMade, this, [this] { ++count; });
}

ActionWatch::ActionWatch(TForm1& form,
                         const std::function<void(TForm1::Action kind, bool begins)>& told)
    : form_(form) {
  connect(&form, &TForm1::actionStarted, this, [told](TForm1::Action kind) { told(kind, true); });
  connect(&form, &TForm1::actionEnded, this, [told](TForm1::Action kind) { told(kind, false); });
}

bool RunLoop(const std::function<bool()>& stop, int timeoutMs) {
  QEventLoop loop;
  bool stopped = false;
  // Connected after the application's own idle hook, so it runs right after the idle call.
  auto check = QObject::connect(QAbstractEventDispatcher::instance(),
                                &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
                                  if (!stopped && stop()) {
                                    stopped = true;
                                    loop.quit();
                                  }
                                });
  QTimer::singleShot(timeoutMs, &loop, [&] { loop.quit(); });
  loop.exec();
  QObject::disconnect(check);
  return stopped;
}

bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
  if (done()) return true;
  return RunLoop(done, timeoutMs) || done();
}

void RunFor(int milliseconds) {
  RunLoop([] { return false; }, milliseconds);
}

namespace {

// Counts every event the application delivers.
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

}  // namespace

bool Settle(const TForm1& form, int timeoutMs) {
  EventCounter events;
  int quiet = 0;
  std::uint64_t seen = 0;
  // An event of its own, so the loop comes round again to look; one still queued when this
  // returns goes with the waker.
  QObject waker;
  const auto wake = [&waker] {
    QMetaObject::invokeMethod(
        &waker, [] {}, Qt::QueuedConnection);
  };
  wake();
  return RunLoop(
      [&] {
        // The program's own idle call is made first at this moment, so whatever it started has
        // been delivered and counted by the time this runs.
        const std::uint64_t delivered = events.count - seen;
        seen = events.count;
        if (MoveOrWipeRunning(form) || QApplication::activeModalWidget() != nullptr) return false;
        quiet = delivered <= 1 ? quiet + 1 : 0;
        if (quiet >= 2) return true;
        wake();
        return false;
      },
      timeoutMs);
}

namespace {

// The text a key types, as the display gives it along with the key.
QString TextOf(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return {};
  if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde) return QString(QChar(key));
  if (key == Qt::Key_Return || key == Qt::Key_Enter) return QStringLiteral("\r");
  if (key == Qt::Key_Escape) return QStringLiteral("\x1b");
  return {};
}

QWindow* HandleOf(QWidget* widget) {
  return widget != nullptr ? widget->window()->windowHandle() : nullptr;
}

}  // namespace

void SendKey(QWidget* window, QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers,
             bool autoRepeat) {
  qt_handleKeyEvent(HandleOf(window), type, key, modifiers, TextOf(key, modifiers), autoRepeat);
}

void TypeKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  // The modifier keys go down and up around the key, each reported with what is held before it.
  const std::pair<Qt::KeyboardModifier, Qt::Key> held[] = {{Qt::ShiftModifier, Qt::Key_Shift},
                                                           {Qt::ControlModifier, Qt::Key_Control},
                                                           {Qt::AltModifier, Qt::Key_Alt},
                                                           {Qt::MetaModifier, Qt::Key_Meta}};
  Qt::KeyboardModifiers down = modifiers & Qt::KeypadModifier;
  for (const auto& [modifier, modifierKey] : held) {
    if (!(modifiers & modifier)) continue;
    SendKey(window, QEvent::KeyPress, modifierKey, down);
    down |= modifier;
  }
  SendKey(window, QEvent::KeyPress, key, modifiers);
  // Released where the focus is now: a key that closed a box lets go over the window beneath.
  SendKey(nullptr, QEvent::KeyRelease, key, modifiers);
  for (auto it = std::rbegin(held); it != std::rend(held); ++it) {
    if (!(modifiers & it->first)) continue;
    SendKey(nullptr, QEvent::KeyRelease, it->second, down);
    down &= ~it->first;
  }
}

void ClickOn(QWidget* widget) {
  QWidget* window = widget->window();
  const QPoint at = widget->mapTo(window, widget->rect().center());
  QTest::mouseMove(window->windowHandle(), at);
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
}

void ClickBoard(TForm1& form, int x, int y) {
  const QPoint p(x, y);
  // By way of another spot: a pointer already standing at p would report no movement to a new
  // window, which then clicks at its stored position instead.
  QTest::mouseMove(form.Image1, p == QPoint(1, 1) ? QPoint(2, 2) : QPoint(1, 1));
  QTest::mouseMove(form.Image1, p);
  QTest::mouseClick(form.Image1, Qt::LeftButton, {}, p);
}

int Discs(const Game& game) {
  int n = 0;
  for (int c = 1; c <= game.Cols; ++c) {
    for (int r = 1; r <= game.Rows; ++r) n += game.GetCell(c, r) != 0 ? 1 : 0;
  }
  return n;
}

}  // namespace plumpsel::ui::test
