#include "Platform.h"

#include <QAbstractEventDispatcher>
#include <QCursor>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "FocusStyle.h"
#include "Platform_p.h"
#include "ScopeExit.h"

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

// Qt's messages while the windowing platform is being connected. Without any display Qt writes
// four lines of its own about plugins and then aborts with a core dump; the user is better
// served by one line that says what is missing. Held, not dropped: once the platform is up they
// are passed on as if nothing had been in between.
namespace platform_start {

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

// Called in the base class initialiser, before QApplication connects to the display.
int& Begin(int& argc) {
  // The idle call needs the plain dispatcher: it reports the idle moment after posted events
  // have been sent, just before the thread sleeps. The choice is read as the application object
  // is built, so it is made here and not left to every main.
  qputenv("QT_NO_GLIB", "1");
  held.clear();
  previous = qInstallMessageHandler(&Hold);
  return argc;
}

void End() {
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

}  // namespace platform_start

// A message box sizes itself to its text, and for a short one ("Unentschieden") that is too
// narrow for the window manager to show the caption "Plumpsel" beside its buttons: it cuts the
// caption to "P…". The room asked for is the caption in a bold face a third larger than the
// window font, as title bars use, plus room for a title bar's icon and three buttons.
void KeepCaptionVisible(QMessageBox& box) {
  QFont titleFont = box.font();
  titleFont.setBold(true);
  if (titleFont.pixelSize() > 0) {
    titleFont.setPixelSize(titleFont.pixelSize() * 4 / 3);
  } else {
    titleFont.setPointSizeF(titleFont.pointSizeF() * 4 / 3);
  }
  const QFontMetrics metrics(titleFont);
  const int buttons = 4 * metrics.height() * 2;  // the icon and three buttons, each two lines high
  const int width = metrics.horizontalAdvance(box.windowTitle()) + buttons;
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
}

}  // namespace

Application::Application(int& argc, char** argv, const QString& title)
    : QApplication(platform_start::Begin(argc), argv) {
  platform_start::End();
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
  QMessageBox box(QMessageBox::Critical, applicationName(), text, QMessageBox::Ok);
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

QPushButton* MakeButton(QWidget* parent, const QString& caption, QPoint at) {
  auto* button = new QPushButton(caption, parent);
  button->setGeometry(QRect(at, kButtonSize));
  button->setAutoDefault(true);
  return button;
}

QFrame* MakePanel(QWidget* parent, int bevel) {
  auto* panel = new QFrame(parent);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setLineWidth(bevel);
  panel->setAutoFillBackground(true);
  return panel;
}

QFont WindowFont() {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(11);
  return font;
}

void ShowMessageBox(const QString& text, QWidget* parent) {
  QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), text, QMessageBox::Ok,
                  parent);
  KeepCaptionVisible(box);
  box.exec();
}

BusyCursor::BusyCursor() {
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor() {
  QGuiApplication::restoreOverrideCursor();
}

}  // namespace plumpsel::ui
