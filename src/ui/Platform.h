// The small platform layer the windows stand on: the application object with its idle call and
// its error report, pauses, event processing, the busy cursor and the plain message box.
#pragma once

#include <QApplication>
#include <QFont>
#include <QObject>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>

class QFrame;
class QPushButton;

namespace plumpsel::ui {

/// The application object. Besides what QApplication does it
/// - makes one idle call each time the event loop (or a modal message box's loop) is about to
///   wait after events have been delivered; never from processEvents, never in a busy loop;
/// - catches an error that escapes the handling of an event and reports it in a message box,
///   after which the program goes on.
/// The idle calls rest on Qt's plain event dispatcher, which it chooses itself; it stops the
/// program with a message when it does not get it.
class Application : public QApplication {
  Q_OBJECT
 public:
  /// title is the application title: the caption of every message box.
  Application(int& argc, char** argv, const QString& title);
  ~Application() override;

  static Application* Instance();

  /// The idle handler; an empty function removes it.
  void SetIdleHandler(std::function<void()> handler);
  /// Shows the error report for message once control is back in an event loop.
  void ReportError(const QString& message);

  bool notify(QObject* receiver, QEvent* event) override;

 signals:
  /// Emitted at every idle call, before the idle handler runs.
  void idleCallMade();

 private:
  void OnAboutToBlock();
  void ShowNextError();

  std::function<void()> idleHandler_;
  /// Counts delivered events; an idle call is due when it moved since the last one.
  std::uint64_t delivered_ = 0;
  std::uint64_t deliveredAtLastIdle_ = 0;
  int errorBoxDepth_ = 0;
  QStringList pendingErrors_;
};

/// The text of an error report: the message, with "." added when its last character sorts
/// after ".".
QString ErrorReportText(const QString& message);

/// Runs an event handler and reports an error that escapes it instead of letting it unwind
/// through the toolkit.
void RunHandler(const std::function<void()>& handler);

/// Connects a control's signal to a handler of receiver that runs through RunHandler, the way
/// every control of the windows reaches its handler.
template <class Sender, class Signal, class Receiver>
QMetaObject::Connection ConnectHandled(Sender* sender, Signal signal, Receiver* receiver,
                                       void (Receiver::*handler)()) {
  return QObject::connect(sender, signal, receiver, [receiver, handler] {
    RunHandler([receiver, handler] { (receiver->*handler)(); });
  });
}

/// One step of an animation: dispatches every pending event, repaints included, without an idle
/// call, then blocks until milliseconds times the pause scale have passed since the call began.
void ShowStep(int milliseconds);

/// A push button as both windows lay it out: 75 x 25, in a bar of buttons
/// along the window's bottom edge that is 41 high.
inline constexpr QSize kButtonSize(75, 25);
inline constexpr int kButtonBarHeight = 41;
/// A push button of kButtonSize at `at` in parent; Enter clicks it while it has the focus, as
/// Space does.
QPushButton* MakeButton(QWidget* parent, const QString& caption, QPoint at);

/// A raised panel with a bevel `bevel` pixels wide that paints its own background.
QFrame* MakePanel(QWidget* parent, int bevel);

/// The windows' font, standing in for "MS Sans Serif", 8 points (11 pixels high).
QFont WindowFont();

/// A modal message box with an OK button, captioned with the application title.
void ShowMessageBox(const QString& text, QWidget* parent = nullptr);

/// Shows the busy cursor over all of the program's windows while it lives.
class BusyCursor {
 public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace plumpsel::ui
