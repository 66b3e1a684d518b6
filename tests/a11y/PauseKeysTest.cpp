// Space typed at "Spieler 1" with real keys while the computer plays both sides and a screen
// reader listens on the accessibility bus. The toolkit's bridge holds every key back until the
// reader has seen it and then posts it again, which is mostly while a step pauses; no key may be
// handled inside a pause. Run on an X server with the bus and a listener by pause-keys.sh.
#include <QAccessible>
#include <QCheckBox>
#include <QKeyEvent>
#include <QProcess>
#include <chrono>
#include <thread>

#include "Pacing_p.h"
#include "ScopeExit.h"
#include "UiTest.h"

using namespace plumpsel;
using namespace plumpsel::ui;
using namespace plumpsel::ui::test;

namespace {

// Inside a step of an animation, and there past its events, in its pause.
bool inStep = false;
bool inPause = false;

PaceClock::TimePoint Now() {
  return std::chrono::steady_clock::now();
}

// The pause sleeps only once the step's events are done.
void SleepUntil(PaceClock::TimePoint end) {
  inPause = inStep;
  std::this_thread::sleep_until(end);
}

class PauseForm : public RecordingForm {
 public:
  using RecordingForm::RecordingForm;
  void ShowStep(int milliseconds) override {
    inStep = true;
    RecordingForm::ShowStep(milliseconds);
    inStep = inPause = false;
  }
};

// Where the key presses reached "Spieler 1".
struct Seen {
  int presses = 0;      // Space
  int inPauses = 0;     // of them, inside a step's pause
  int inSteps = 0;      // of them, at a step's events: during a move, where they belong
  int spontaneous = 0;  // of them, straight from the X server, not through the bridge
  int probes = 0;       // Shift, typed until one comes through the bridge
  bool probeSpontaneous = true;
};

class KeyWatch : public QObject {
 public:
  explicit KeyWatch(Seen& seen) : seen_(seen) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->isAutoRepeat()) return false;
    if (key->key() == Qt::Key_Space) {
      ++seen_.presses;
      seen_.inPauses += inPause ? 1 : 0;
      seen_.inSteps += inStep && !inPause ? 1 : 0;
      seen_.spontaneous += event->spontaneous() ? 1 : 0;
    } else if (key->key() == Qt::Key_Shift) {
      ++seen_.probes;
      seen_.probeSpontaneous = event->spontaneous();
    }
    return false;
  }

 private:
  Seen& seen_;
};

// xdotool run to its end while the event loop runs.
bool Xdotool(const QStringList& args) {
  QProcess xdotool;
  xdotool.start(QStringLiteral("xdotool"), args);
  RunUntil([&] { return xdotool.state() == QProcess::NotRunning; }, 60000);
  return xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

constexpr int kPresses = 12;

}  // namespace

class PauseKeysTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { SetPauseScale(1); }
  void keysWaitForTheNextStep();
};

void PauseKeysTest::keysWaitForTheNextStep() {
  SetPaceClock({Now, SleepUntil});
  const auto restore = ScopeExit([] { SetPaceClock({}); });
  Program<PauseForm> program;
  QVERIFY(program.ready);
  PauseForm& f = *program.form1;
  QVERIFY2(RunUntil([] { return QAccessible::isActive(); }), "no screen reader on the bus");
  BoxWatcher boxes;
  f.btnNeuClick();
  QVERIFY(Settle(f));
  Seen seen;
  KeyWatch watch(seen);
  f.box1->installEventFilter(&watch);
  f.box1->setFocus(Qt::TabFocusReason);
  const QString window = QString::number(f.winId());
  // The bridge sends keys to the bus once it has heard of the listener.
  for (int i = 0; i < 100 && seen.probeSpontaneous; ++i) {
    const int before = seen.probes;
    QVERIFY(Xdotool({"windowfocus", "--sync", window, "key", "shift"}));
    QVERIFY(RunUntil([&] { return seen.probes > before; }, 20000));
  }
  QVERIFY2(!seen.probeSpontaneous, "no key went through the screen reader's bridge");

  // Both sides to the computer, then Space on "Spieler 1" every 130 ms: it hands red to the user
  // and back by turns while the game runs.
  f.box2->click();
  f.box1->click();
  QVERIFY(f.box1->hasFocus());
  QStringList typing{"windowfocus", "--sync", window};
  for (int i = 0; i < kPresses; ++i)
    typing << "key"
           << "space"
           << "sleep"
           << "0.13";
  const std::size_t pausesBefore = f.pauses.size();
  QVERIFY(Xdotool(typing));
  QVERIFY(RunUntil([&] { return seen.presses >= kPresses; }));
  f.box1->setChecked(false);
  f.box2->setChecked(false);
  QVERIFY(Settle(f));
  qInfo(
      "%d of %d Space presses handled inside a pause, %d at a step's events, %d came straight "
      "from the X server; %zu steps meanwhile",
      seen.inPauses, seen.presses, seen.inSteps, seen.spontaneous, f.pauses.size() - pausesBefore);
  QCOMPARE(seen.presses, kPresses);
  QCOMPARE(seen.spontaneous, 0);
  QVERIFY2(seen.inSteps > 0, "no key came during a move");
  QCOMPARE(seen.inPauses, 0);
}

PLUMPSEL_UI_TEST_MAIN(PauseKeysTest)
#include "PauseKeysTest.moc"
