// Shared pieces of the window tests: the application, a working folder with the sound files,
// the sound journal, a watcher that reads and closes message boxes, and a loop that runs until
// a state is reached.
#pragma once

#include <QDir>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "MediaControl_p.h"
#include "Platform.h"
#include "Unit1.h"
#include "Unit1_p.h"
#include "Unit2.h"

namespace plumpsel::ui::test {

/// A temporary working folder holding copies of the named sound files.
class SoundFolder {
 public:
  explicit SoundFolder(const QStringList& files = {"Start.wav", "Fallen.WAV", "Start.mid"});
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

/// Reads every message box that opens and closes it with OK right after it is shown.
class BoxWatcher : public QObject {
 public:
  BoxWatcher();
  ~BoxWatcher() override;
  std::vector<SeenBox> boxes;
  /// Called with each box as it opens, before it is closed.
  std::function<void(const SeenBox&)> onBox;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

/// Catches what the program writes to standard error (file descriptor 2) while it lives.
class StderrCapture {
 public:
  StderrCapture();
  ~StderrCapture();
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;
  /// The lines written so far.
  QStringList Lines() const;

 private:
  QTemporaryFile file_;
  int saved_ = -1;
};

/// Counts the application's idle calls from its creation on.
class IdleCallCounter {
 public:
  IdleCallCounter();
  ~IdleCallCounter();
  IdleCallCounter(const IdleCallCounter&) = delete;
  IdleCallCounter& operator=(const IdleCallCounter&) = delete;
  std::uint64_t count = 0;

 private:
  QMetaObject::Connection connection_;
};

/// Tells told(kind, true) as an action of the main window begins and told(kind, false) as it
/// ends, until Stop() or the end of its life.
class ActionWatch {
 public:
  ActionWatch(TForm1& form, std::function<void(TForm1::Action kind, bool begins)> told);
  ~ActionWatch() { Stop(); }
  ActionWatch(const ActionWatch&) = delete;
  ActionWatch& operator=(const ActionWatch&) = delete;
  void Stop();

 private:
  QMetaObject::Connection started_, ended_;
};

/// Runs the event loop (with its idle calls) until done() holds; false on timeout.
bool RunUntil(const std::function<bool()>& done, int timeoutMs = 30000);
/// Runs the event loop for a while; for tests that check that nothing more happens.
void RunFor(int milliseconds);

/// The two windows as the program builds them, in a sound folder, shown and past the first idle
/// call. Form is TForm1 or a test subclass of it.
template <class Form = TForm1>
struct Program {
  explicit Program(const QStringList& sounds = {"Start.wav", "Fallen.WAV", "Start.mid"},
                   QByteArray title = TitleJpeg())
      : folder(sounds) {
    form1 = std::make_unique<Form>(folder.Path("Start.wav"), title, SeededRandom(7));
    form2 = std::make_unique<TForm2>();
    form1->show();
    if (!QTest::qWaitForWindowExposed(form1.get())) qWarning("main window not exposed");
    RunUntil([this] { return form1->MP2->isHidden(); });
  }
  ~Program() {
    form1.reset();
    form2.reset();
  }
  SoundFolder folder;
  std::unique_ptr<Form> form1;
  std::unique_ptr<TForm2> form2;
};

/// Moves the pointer to (x, y) of the board image and clicks there.
void ClickBoard(TForm1& form, int x, int y);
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
