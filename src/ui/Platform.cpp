#include "Platform.h"

#include <QAbstractEventDispatcher>
#include <QCursor>
#include <QMessageBox>
#include <QMetaObject>
#include <chrono>
#include <cmath>
#include <exception>
#include <thread>

namespace plumpsel::ui {

namespace {

double pauseScale = 1.0;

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

}  // namespace

Application::Application(int& argc, char** argv, const QString& title) : QApplication(argc, argv) {
  setApplicationName(title);
  // One look on every desktop, and the one the layout was drawn for.
  setStyle(QStringLiteral("Fusion"));
  // The dispatcher exists once the application does. Without the GLib dispatcher aboutToBlock
  // comes after posted events have been sent, just before the thread sleeps: the idle moment.
  connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
          &Application::OnAboutToBlock, Qt::DirectConnection);
}

Application::~Application() = default;

Application* Application::Instance() {
  return qobject_cast<Application*>(QCoreApplication::instance());
}

void Application::SetIdleHandler(std::function<void()> handler) {
  idleHandler_ = std::move(handler);
}

bool Application::notify(QObject* receiver, QEvent* event) {
  ++delivered_;
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ReportError(MessageOf(std::current_exception()));
  }
  return false;
}

void Application::OnAboutToBlock() {
  // Nothing happened since the last idle call (or an error report is up): just wait.
  if (!idleHandler_ || errorBoxDepth_ > 0 || delivered_ == deliveredAtLastIdle_) return;
  const std::uint64_t before = delivered_;
  deliveredAtLastIdle_ = delivered_;
  ++idleCalls_;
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

void Application::ReportError(const QString& message) {
  // Never open the box right here: inside a paint or resize it would loop or warn about
  // recursive repaints. The loop opens it as soon as it gets control back.
  pendingErrors_.append(ErrorReportText(message));
  QMetaObject::invokeMethod(this, &Application::ShowNextError, Qt::QueuedConnection);
}

void Application::ShowNextError() {
  if (pendingErrors_.isEmpty()) return;
  const QString text = pendingErrors_.takeFirst();
  ++errorReports_;
  ++errorBoxDepth_;
  QMessageBox box(QMessageBox::Critical, applicationName(), text, QMessageBox::Ok);
  box.exec();
  --errorBoxDepth_;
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

void Pause(int milliseconds) {
  const auto duration = std::chrono::microseconds(std::llround(milliseconds * 1000.0 * pauseScale));
  if (duration.count() > 0) std::this_thread::sleep_for(duration);
}

void SetPauseScale(double scale) {
  pauseScale = scale;
}

void ProcessPendingEvents() {
  QCoreApplication::processEvents();
}

void ShowMessageBox(const QString& text, QWidget* parent) {
  QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), text, QMessageBox::Ok,
                  parent);
  box.exec();
}

BusyCursor::BusyCursor() {
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor() {
  QGuiApplication::restoreOverrideCursor();
}

}  // namespace plumpsel::ui
