// The kit of the tests on the real windows: a working folder with the sound files, the sound
// journal, a watcher that reads and closes message boxes, the one waiter on the event loop, the
// window fixture, the cell centres of the board, and the Qt Test main on the program's own
// application object.
#pragma once

#include <QDir>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Layout.h"
#include "MediaControl_p.h"
#include "Pacing_p.h"
#include "Platform.h"
#include "Unit1.h"
#include "Unit1_p.h"
#include "Unit2.h"

namespace plumpsel::ui::test {

/// The sound files the program comes with.
inline const QStringList kAllSounds{"Start.wav", "Fallen.WAV", "Start.mid"};

/// A temporary working folder holding copies of the named sound files.
class SoundFolder {
 public:
  explicit SoundFolder(const QStringList& files = kAllSounds);
  ~SoundFolder();
  QString Path(const QString& name) const { return dir_.filePath(name); }
  bool Remove(const QString& name) const { return QFile::remove(Path(name)); }
  bool Restore(const QString& name) const;

 private:
  QTemporaryDir dir_;
  QString previous_;
};

/// Records the sound journal for as long as it lives.
class SoundJournal {
 public:
  SoundJournal();
  ~SoundJournal();
  QStringList lines;
  int Count(const QString& line) const { return static_cast<int>(lines.count(line)); }
};

/// A message box as the user saw it.
struct SeenBox {
  QMessageBox::Icon icon;
  QString title;
  QString text;
};

/// How a box watcher closes a box. A click() on its button carries no input event, so the
/// program cannot tell it from nothing; where the input that closes a box matters, it is real.
enum class CloseBy {
  Click,  // the OK button's click(), no input event
  Key,    // the watcher's key typed in the box, as the platform delivers it
  Mouse,  // a left click on the OK button, through the box's window
};

/// Reads every message box that opens and closes it with OK right after it is shown.
class BoxWatcher : public QObject {
 public:
  /// key: the key that closes the box for CloseBy::Key (Return, Enter, Space or Escape).
  explicit BoxWatcher(CloseBy closeBy = CloseBy::Click, Qt::Key key = Qt::Key_Return);
  ~BoxWatcher() override;
  std::vector<SeenBox> boxes;
  /// Called with each box as it opens, before it is closed.
  std::function<void(const SeenBox&)> onBox;
  CloseBy closeBy;
  Qt::Key key;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

/// Catches what the program writes to standard error (file descriptor 2) while it lives.
class StderrCapture {
 public:
  StderrCapture();
  ~StderrCapture();
  /// The lines written so far.
  QStringList Lines() const;

 private:
  QTemporaryFile file_;
  int saved_ = -1;
};

/// Counts the application's idle calls from its creation on.
class IdleCallCounter : public QObject {
 public:
  IdleCallCounter();
  std::uint64_t count = 0;
};

/// Tells told(kind, true) as an action of the main window begins and told(kind, false) as it
/// ends, until Stop() or the end of its life.
class ActionWatch : public QObject {
 public:
  ActionWatch(TForm1& form, const std::function<void(TForm1::Action kind, bool begins)>& told);
  void Stop() { form_.disconnect(this); }

 private:
  TForm1& form_;
};

/// The one waiter: runs the event loop, idle calls included, and asks stop() each time the loop
/// is about to wait, which is right after the program's idle call; returns true once stop()
/// says so, false when timeoutMs pass first.
bool RunLoop(const std::function<bool()>& stop, int timeoutMs);
/// Runs the event loop until done() holds; false on timeout. Also true when done() holds before
/// or right after the run.
bool RunUntil(const std::function<bool()>& done, int timeoutMs = 30000);
/// Runs the event loop for a while; for tests that check that nothing more happens.
void RunFor(int milliseconds);
/// Runs the event loop until the program is at rest: no action running, no modal box open, and
/// twice in a row the loop was about to wait with nothing delivered but the wake-up this sends,
/// so the idle call it brought started nothing. False when that takes longer than timeoutMs.
bool Settle(const TForm1& form, int timeoutMs = 120000);

/// The main window with what it draws and pauses recorded, and input handed in where a running
/// action processes pending events: duringEvents at every such point, onceDuringEvents at the
/// next one only.
class RecordingForm : public TForm1 {
 public:
  using TForm1::TForm1;
  struct Drawn {
    int col, row;
    Rgb color;
  };
  std::vector<Drawn> cells;
  std::vector<int> pauses;
  std::function<void()> duringEvents;
  std::function<void()> onceDuringEvents;

  void DrawCell(int col, int row, Rgb color) override {
    cells.push_back({col, row, color});
    TForm1::DrawCell(col, row, color);
  }
  void ShowStep(int milliseconds) override {
    if (auto input = std::exchange(onceDuringEvents, nullptr)) input();
    if (duringEvents) duringEvents();
    TForm1::ShowStep(milliseconds);
    pauses.push_back(milliseconds);
  }
};

/// What a window fixture waits for once the main window is shown.
enum class Ready {
  FirstIdleCall,  // the first idle call has opened the music
  AtRest          // Settle: everything the start brings has run
};

/// The two windows as the program builds them, in a folder with the sound files, shown and
/// ready. Form is TForm1 or a test subclass of it; seed fixes the computer's draws.
template <class Form = TForm1>
class Program {
 public:
  /// In a folder of its own that holds the named sound files.
  explicit Program(const QStringList& sounds = kAllSounds, const QByteArray& title = TitleJpeg(),
                   std::uint64_t seed = 7, Ready ready = Ready::FirstIdleCall)
      : ownFolder_(std::make_unique<SoundFolder>(sounds)), folder(*ownFolder_) {
    Start(title, seed, ready);
  }
  /// In the given folder, which outlives the fixture.
  explicit Program(const SoundFolder& soundFolder, const QByteArray& title = TitleJpeg(),
                   std::uint64_t seed = 7, Ready ready = Ready::AtRest)
      : folder(soundFolder) {
    Start(title, seed, ready);
  }
  ~Program() {
    form1.reset();
    form2.reset();
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

 private:
  std::unique_ptr<SoundFolder> ownFolder_;

 public:
  const SoundFolder& folder;
  /// Where the main window finds the ratings window; outlives both, as in the program.
  RatingsLink ratings;
  std::unique_ptr<Form> form1;
  std::unique_ptr<TForm2> form2;
  /// Whether the main window was exposed and got ready before the waiter's time ran out.
  bool ready = false;

 private:
  void Start(const QByteArray& title, std::uint64_t seed, Ready readiness) {
    form1 = std::make_unique<Form>(ratings, folder.Path("Start.wav"), title, SeededRandom(seed));
    form2 = std::make_unique<TForm2>(ratings);
    form1->show();
    const bool exposed = QTest::qWaitForWindowExposed(form1.get());
    if (!exposed) qWarning("main window not exposed");
    const bool waited = readiness == Ready::AtRest
                            ? Settle(*form1)
                            : RunUntil([this] { return form1->MP2->isHidden(); });
    ready = exposed && waited;
  }
};

/// The board image's cells at the window's first size.
inline constexpr int kCellWidth = layout::kCellWidth;
inline constexpr int kCellHeight = layout::kCellHeight;
/// The centre of cell (col, row) at the window's first size.
constexpr QPoint CellCentre(int col, int row) {
  return {(col - 1) * kCellWidth + kCellWidth / 2, (row - 1) * kCellHeight + kCellHeight / 2};
}
/// A point in a column's hole in row 4: a click there drops a disc into the column.
constexpr QPoint HoleOf(int col) {
  return CellCentre(col, 4);
}

/// One key event as the platform delivers it: to the given window, or with none to the window
/// that has the keyboard focus, and there to its focused control, or dropped while a modal box
/// blocks that window. autoRepeat marks the repeats of a held key.
void SendKey(QWidget* window, QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers = {},
             bool autoRepeat = false);
/// A key typed in the window that holds window: the modifier keys held, the key pressed, then
/// everything released, each release where the keyboard focus is by then (the key may have
/// closed the window).
void TypeKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = {});
/// A left click on widget as the platform delivers it: pressed and released at its centre,
/// through its window.
void ClickOn(QWidget* widget);

/// Moves the pointer to (x, y) of the board image, from another spot so that the move is seen,
/// and clicks there.
void ClickBoard(TForm1& form, int x, int y);
inline void ClickBoard(TForm1& form, QPoint at) {
  ClickBoard(form, at.x(), at.y());
}
/// The number of discs on the board.
int Discs(const Game& game);

}  // namespace plumpsel::ui::test

/// A Qt Test main on the program's own application object.
#define PLUMPSEL_UI_TEST_MAIN(TestClass)                                   \
  int main(int argc, char** argv) {                                        \
    plumpsel::ui::Application app(argc, argv, QStringLiteral("Plumpsel")); \
    TestClass test;                                                        \
    return QTest::qExec(&test, argc, argv);                                \
  }
