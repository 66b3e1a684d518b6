// The application object with its idle call and its error report, and the way every control
// reaches its handler.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace plumpsel::ui {

/// The application object. Besides what QApplication does it
/// - gives every window of the program the game's icon;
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
  /// What sees every key press and release before anything else does, the event filters and
  /// the toolkit's bridge to screen readers included; it returns true for a key it has taken.
  /// An empty function removes it.
  void SetKeyTaker(std::function<bool(QObject* receiver, QKeyEvent* key)> taker);
  /// The window the error reports belong to, so that window managers keep them over it; none
  /// (the default) leaves them on their own.
  void SetMainWindow(QWidget* window);
  /// Shows the error report for message once control is back in an event loop.
  void ReportError(const QString& message);
  /// From HoldInput to the matching ReleaseInput every input event (keys, the mouse, the wheel,
  /// touch), whoever sent or posted it, is kept instead of delivered; ReleaseInput posts them
  /// again to their receivers, in the order they came.
  void HoldInput();
  void ReleaseInput();

  bool notify(QObject* receiver, QEvent* event) override;

 signals:
  /// Emitted at every idle call, before the idle handler runs.
  void idleCallMade();

 private:
  void OnAboutToBlock();
  void ShowNextError();

  std::function<void()> idleHandler_;
  std::function<bool(QObject*, QKeyEvent*)> keyTaker_;
  QPointer<QWidget> mainWindow_;
  /// Counts delivered events; an idle call is due when it moved since the last one.
  std::uint64_t delivered_ = 0;
  std::uint64_t deliveredAtLastIdle_ = 0;
  int errorBoxDepth_ = 0;
  int inputHolds_ = 0;
  std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> heldInput_;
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

}  // namespace plumpsel::ui
