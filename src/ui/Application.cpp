#include "Application.h"

#include <QAbstractEventDispatcher>
#include <QMessageBox>
#include <QMetaObject>
#include <exception>
#include <utility>

#include "Controls.h"
#include "FocusStyle.h"
#include "NoDisplayAbort.h"
#include "ScopeExit.h"

namespace plumpsel::ui {

namespace {

// The text for an error that is not one of ours; it cannot happen in the game, but the report
// must still say something.
QString MessageOf(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("Unbekannter Fehler");
  }
}

// Called in the base class initialiser, before QApplication connects to the display.
int& BeforeQApplication(int& argc) {
  // The idle call needs the plain dispatcher: it reports the idle moment after posted events
  // have been sent, just before the thread sleeps. The choice is read as the application object
  // is built, so it is made here and not left to every main.
  qputenv("QT_NO_GLIB", "1");
  detail::HoldPlatformMessages();
  return argc;
}

}  // namespace

Application::Application(int& argc, char** argv, const QString& title)
    : QApplication(BeforeQApplication(argc), argv) {
  detail::PassOnPlatformMessages();
  // QUnixEventDispatcherQPA, the plain dispatcher of every windowing platform, is one.
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  if (dispatcher == nullptr || !dispatcher->inherits("QEventDispatcherUNIX")) {
    qFatal(
        "plumpsel: the event loop runs on %s instead of Qt's plain event dispatcher; the "
        "computer's moves from idle calls need the plain one",
        dispatcher != nullptr ? dispatcher->metaObject()->className() : "no dispatcher");
  }
  setApplicationName(title);
  // The name under which desktops link the window to its launcher (the app id on Wayland).
  setDesktopFileName(QStringLiteral("de.plumpsel.Plumpsel"));
  // One look on every desktop, and the one the layout was drawn for.
  setStyle(new FocusStyle);
  // Every window's title bar, the message boxes' included.
  setWindowIcon(WindowIcon());
  // On the plain dispatcher aboutToBlock comes after posted events have been sent, just before
  // the thread sleeps: the idle moment.
  connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &Application::OnAboutToBlock,
          Qt::DirectConnection);
}

Application::~Application() = default;

Application* Application::Instance() {
  return qobject_cast<Application*>(QCoreApplication::instance());
}

void Application::SetIdleHandler(std::function<void()> handler) {
  idleHandler_ = std::move(handler);
}

void Application::SetKeyTaker(std::function<bool(QObject*, QKeyEvent*)> taker) {
  keyTaker_ = std::move(taker);
}

bool Application::notify(QObject* receiver, QEvent* event) {
  ++delivered_;
  if (inputHolds_ > 0 && event->isInputEvent()) {
    heldInput_.emplace_back(receiver, std::unique_ptr<QEvent>(event->clone()));
    return true;
  }
  try {
    if (keyTaker_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        keyTaker_(receiver, static_cast<QKeyEvent*>(event))) {
      return true;
    }
    return QApplication::notify(receiver, event);
  } catch (...) {
    ReportError(MessageOf(std::current_exception()));
  }
  return false;
}

void Application::HoldInput() {
  ++inputHolds_;
}

void Application::ReleaseInput() {
  if (--inputHolds_ > 0) return;
  for (auto& [receiver, event] : std::exchange(heldInput_, {})) {
    if (receiver != nullptr) postEvent(receiver, event.release());
  }
}

void Application::OnAboutToBlock() {
  // Nothing happened since the last idle call (or an error report is up): just wait.
  if (!idleHandler_ || errorBoxDepth_ > 0 || delivered_ == deliveredAtLastIdle_) return;
  const std::uint64_t before = delivered_;
  deliveredAtLastIdle_ = delivered_;
  emit idleCallMade();
  try {
    const auto handler = idleHandler_;  // the handler may replace itself
    handler();
  } catch (...) {
    ReportError(MessageOf(std::current_exception()));
    return;
  }
  // Events handled inside the idle work (a move processes its repaints itself) may have left
  // nothing in the queue to wake the loop, yet the next idle call is owed to them: a computer
  // side that is to move next must get its move without any input.
  if (delivered_ != before)
    QMetaObject::invokeMethod(
        this, [] {}, Qt::QueuedConnection);
}

void Application::SetMainWindow(QWidget* window) {
  mainWindow_ = window;
}

void Application::ReportError(const QString& message) {
  // Never open the box right here: inside a paint or resize it would loop or warn about
  // recursive repaints. The loop opens it as soon as it gets control back.
  pendingErrors_.append(ErrorReportText(message));
  QMetaObject::invokeMethod(this, &Application::ShowNextError, Qt::QueuedConnection);
}

void Application::ShowNextError() {
  if (pendingErrors_.isEmpty()) return;
  const QString text = pendingErrors_.takeFirst();
  const auto open = ScopedValue(errorBoxDepth_, errorBoxDepth_ + 1);
  QMessageBox box(QMessageBox::Critical, applicationName(), text, QMessageBox::Ok, mainWindow_);
  KeepCaptionVisible(box);
  box.exec();
}

QString ErrorReportText(const QString& message) {
  if (!message.isEmpty() && message.back() > QLatin1Char('.')) return message + QLatin1Char('.');
  return message;
}

void RunHandler(const std::function<void()>& handler) {
  try {
    handler();
  } catch (...) {
    if (Application* app = Application::Instance())
      app->ReportError(MessageOf(std::current_exception()));
  }
}

}  // namespace plumpsel::ui
