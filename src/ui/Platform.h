// The small platform layer the windows stand on: the application object with its idle call and
// its error report, pauses, event processing, the busy cursor and the plain message box.
#pragma once

#include <QApplication>
#include <QString>
#include <cstdint>
#include <functional>

namespace plumpsel::ui {

/// The application object. Besides what QApplication does it
/// - makes one idle call each time the event loop (or a modal message box's loop) is about to
///   wait after events have been delivered; never from processEvents, never in a busy loop;
/// - catches an error that escapes the handling of an event and reports it in a message box,
///   after which the program goes on.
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
  /// True while an error report is on screen (idle calls are held back then).
  bool ErrorReportOpen() const { return errorBoxDepth_ > 0; }

  /// How many idle calls have been made so far; for tests and measurements.
  std::uint64_t IdleCalls() const { return idleCalls_; }
  /// How many error reports have been shown so far.
  std::uint64_t ErrorReports() const { return errorReports_; }

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  void OnAboutToBlock();
  void ShowNextError();

  std::function<void()> idleHandler_;
  /// Counts delivered events; an idle call is due when it moved since the last one.
  std::uint64_t delivered_ = 0;
  std::uint64_t deliveredAtLastIdle_ = 0;
  std::uint64_t idleCalls_ = 0;
  std::uint64_t errorReports_ = 0;
  int errorBoxDepth_ = 0;
  QStringList pendingErrors_;
};

/// The text of an error report: the message, with "." added when its last character sorts
/// after ".".
QString ErrorReportText(const QString& message);

/// Runs an event handler and reports an error that escapes it instead of letting it unwind
/// through the toolkit.
void RunHandler(const std::function<void()>& handler);

/// Blocks the thread for milliseconds times the pause scale; no events are processed. Right after
/// ProcessPendingEvents the time counts from the start of that processing, so that a step of an
/// animation (process events, pause) keeps its length whatever the processing cost.
void Pause(int milliseconds);
/// Tests that play many moves shrink the game's pauses with this; 1 is real time.
void SetPauseScale(double scale);

/// Dispatches every pending event, repaints included, and returns; makes no idle call.
void ProcessPendingEvents();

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
