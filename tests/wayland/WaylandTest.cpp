// The real windows on a Wayland compositor (run by run.sh under a headless weston): the idle
// model that drives the computer player must hold on the native Wayland platform as on X11.
// Computer sides play from idle calls alone, a board click drops a disc, the program sleeps
// while nothing happens, and "Ende" ends the event loop with exit code 0.
#include <dlfcn.h>
#include <link.h>

#include <QCheckBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QTimer>
#include <string>
#include <vector>

#include "UiTest.h"

using namespace plumpsel;
using namespace plumpsel::ui;
using namespace plumpsel::ui::test;

namespace {

// CPU time used so far, in clock ticks: by the event thread, or by the whole process with the
// threads of the sound library and the Wayland connection.
long CpuTicks(const char* of = "/proc/thread-self/stat") {
  QFile stat(QString::fromLatin1(of));
  if (!stat.open(QIODevice::ReadOnly)) return -1;
  const QByteArray line = stat.readAll();
  // After the command name: state, then 10 fields, then user and system time.
  const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
  return fields.size() > 12 ? fields[11].toLong() + fields[12].toLong() : -1;
}

// What the loop did while it was left alone for a while: idle calls and CPU ticks from the
// moment it first went to sleep (after the idle call its entry brings) until the wait is over.
struct Rest {
  std::uint64_t idleCalls;
  long ticks;
  long processTicks;
};
Rest RestFor(int milliseconds) {
  IdleCallCounter idle;
  std::uint64_t calls = 0;
  long ticks = 0;
  long processTicks = 0;
  bool asleep = false;
  RunLoop(
      [&] {
        if (!asleep) {
          asleep = true;
          calls = idle.count;
          ticks = CpuTicks();
          processTicks = CpuTicks("/proc/self/stat");
        }
        return false;
      },
      milliseconds);
  return {idle.count - calls, CpuTicks() - ticks, CpuTicks("/proc/self/stat") - processTicks};
}

// A rest of two seconds, once the one-off events of what went before have passed (the end of a
// sound is one): the first quiet stretch among a few. A loop that never rests has none.
Rest QuietRest() {
  Rest rest{};
  for (int i = 0; i < 5; ++i) {
    rest = RestFor(2000);
    if (rest.idleCalls == 0 && rest.ticks == 0 && rest.processTicks == 0) break;
  }
  return rest;
}

}  // namespace

// Mesa's DRI driver, which Qt's Wayland platform loads for EGL, is unloaded when the platform is
// torn down at exit while it still holds a block of its own (128 bytes with Debian's Mesa
// 22.3.6-1+deb12u2). LeakSanitizer then reports that block as allocated from an unknown module,
// which no suppression can name. Kept loaded, the block stays reachable from the driver, and a
// leak of the program's own still shows.
void KeepGraphicsDriversLoaded() {
  std::vector<std::string> drivers;
  // Collected first: dlopen must not run while the loader's list is being walked.
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* out) {
        const std::string path = info->dlpi_name != nullptr ? info->dlpi_name : "";
        if (path.find("/dri/") != std::string::npos)
          static_cast<std::vector<std::string>*>(out)->push_back(path);
        return 0;
      },
      &drivers);
  for (const std::string& path : drivers)
    dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

class WaylandTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { SetPauseScale(0.02); }
  void cleanupTestCase() { KeepGraphicsDriversLoaded(); }
  void runsOnWayland();
  void boardClickDropsADisc();
  void bothComputerSidesPlayToTheEnd();
  void restsWhileNothingHappens();
  void endeEndsTheLoopWithExitCode0();
};

// Without the platform plugin Qt would fall back to another platform or abort; neither may
// pass for a Wayland run.
void WaylandTest::runsOnWayland() {
  QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
  Program<> program;
  QVERIFY(program.form1->isVisible());
  QVERIFY(program.form1->MP2->isHidden());
}

void WaylandTest::boardClickDropsADisc() {
  Program<> program;
  TForm1& f = *program.form1;
  f.btnNeuClick();
  QVERIFY(RunUntil([&] { return !MoveOrWipeRunning(f); }));
  // Through the window system interface, as the platform plugin delivers input; a Wayland
  // client cannot move the pointer itself, so the widget-level helpers would not get there.
  const QPoint at = f.Image1->mapTo(&f, HoleOf(4));
  QTest::mouseMove(f.windowHandle(), at);
  QTest::mouseClick(f.windowHandle(), Qt::LeftButton, {}, at);
  QVERIFY(RunUntil([&] { return Discs(State(f)) == 1; }));
  QCOMPARE(State(f).GetCell(4, 7), 1);
  QCOMPARE(State(f).Player, -1);
}

void WaylandTest::bothComputerSidesPlayToTheEnd() {
  Program<> program;
  TForm1& f = *program.form1;
  BoxWatcher boxes;
  f.btnNeuClick();
  QTest::mouseClick(f.box1, Qt::LeftButton);
  QTest::mouseClick(f.box2, Qt::LeftButton);
  IdleCallCounter idle;
  QVERIFY(RunUntil([&] { return !boxes.boxes.empty(); }, 120000));
  const Game& g = State(f);
  QVERIFY(g.HasFour() || g.BoardFull());
  QCOMPARE(boxes.boxes.size(), size_t{1});
  // Every move came from an idle call of its own.
  QVERIFY(idle.count >= static_cast<unsigned>(Discs(g)));
  QCOMPARE(static_cast<int>(program.form2->Lines().size()), 1 + 23 * Discs(g));
}

// The event loop sleeps: no idle call and no CPU time on its thread while nothing happens, once the
// window is up and after a game has been played by the computer.
void WaylandTest::restsWhileNothingHappens() {
  Program<> program;
  TForm1& f = *program.form1;
  Rest rest = QuietRest();
  qInfo("after start: %llu idle calls, %ld CPU ticks (%ld for the process) in 2 s",
        static_cast<unsigned long long>(rest.idleCalls), rest.ticks, rest.processTicks);
  QCOMPARE(rest.idleCalls, std::uint64_t{0});
  QCOMPARE(rest.ticks, 0L);
  QCOMPARE(rest.processTicks, 0L);

  BoxWatcher boxes;
  f.btnNeuClick();
  QTest::mouseClick(f.box1, Qt::LeftButton);
  QVERIFY(RunUntil([&] { return Discs(State(f)) == 1; }));
  QVERIFY(RunUntil([&] { return !IdleBusy(f); }));
  rest = QuietRest();
  qInfo("with a human to move: %llu idle calls, %ld CPU ticks (%ld for the process) in 2 s",
        static_cast<unsigned long long>(rest.idleCalls), rest.ticks, rest.processTicks);
  QCOMPARE(rest.idleCalls, std::uint64_t{0});
  QCOMPARE(rest.ticks, 0L);
  QCOMPARE(rest.processTicks, 0L);
}

// "Ende" closes the main window, which ends the event loop as the program's main runs it.
void WaylandTest::endeEndsTheLoopWithExitCode0() {
  Program<> program;
  TForm1& f = *program.form1;
  f.Button1Click();  // the ratings window shown as well: it goes with the main window
  QVERIFY(QTest::qWaitForWindowExposed(program.form2.get()));
  QTimer::singleShot(0, &f, [&f] { QTest::mouseClick(f.btnEnde, Qt::LeftButton); });
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  watchdog.start(20000);
  QCOMPARE(QApplication::exec(), 0);
  QVERIFY(!f.isVisible());
}

PLUMPSEL_UI_TEST_MAIN(WaylandTest)
#include "WaylandTest.moc"
