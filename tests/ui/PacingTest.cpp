// The pace of the animations, judged on a clock the test moves itself: a step lasts its time
// counted from its start, however long the events handled in it kept the thread; and the
// ratings log is not repainted while a move or a wipe runs.
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <algorithm>
#include <chrono>

#include "Pacing.h"
#include "Pacing_p.h"
#include "RatingsLog.h"
#include "UiTest.h"

using namespace plumpsel;
using namespace plumpsel::ui;
using namespace plumpsel::ui::test;

namespace {

using TimePoint = PaceClock::TimePoint;

const TimePoint kStart{std::chrono::hours(1)};
TimePoint fakeNow = kStart;
// What happened inside the steps, in order, each with the test clock's time in microseconds
// since kStart.
QStringList journal;

qint64 Us(TimePoint t) {
  return std::chrono::duration_cast<std::chrono::microseconds>(t - kStart).count();
}

TimePoint FakeNow() {
  return fakeNow;
}

// When a question (a screen reader's, say) arrives during a pause; none when past every step.
TimePoint questionAt = TimePoint::max();

// When input arrives during a pause, posted as a screen reader's bridge posts each key again
// once the reader has seen it; none when past every step.
TimePoint inputAt = TimePoint::max();
std::function<void()> postInput;

// Set where a step begins, so that its first sleep is not joined to the last step's.
bool stepBegins = true;

// The pause sleeps in short pieces, looking at the queue between them; pieces of one step that
// follow each other with nothing in between are one sleep in the journal.
void FakeSleepUntil(TimePoint end) {
  static const QRegularExpression sleep(QStringLiteral("^sleep at (\\d+) until (\\d+)$"));
  const QRegularExpressionMatch last =
      journal.isEmpty() ? QRegularExpressionMatch() : sleep.match(journal.last());
  const bool joined = !std::exchange(stepBegins, false) && last.hasMatch() &&
                      last.captured(2).toLongLong() == Us(fakeNow);
  if (joined) {
    journal.last() = QStringLiteral("sleep at %1 until %2").arg(last.captured(1)).arg(Us(end));
  } else {
    journal << QStringLiteral("sleep at %1 until %2").arg(Us(fakeNow)).arg(Us(end));
  }
  fakeNow = std::max(fakeNow, end);
  if (fakeNow >= inputAt) {
    inputAt = TimePoint::max();
    postInput();
  }
  if (fakeNow >= questionAt) {
    questionAt = TimePoint::max();
    QMetaObject::invokeMethod(
        qApp, [] { journal << QStringLiteral("question answered at %1").arg(Us(fakeNow)); },
        Qt::QueuedConnection);
  }
}

// An event that keeps the thread for costMs: a slow repaint, a handler that works a while, an
// X server that is slow to answer.
void PostSlowEvent(int costMs) {
  QMetaObject::invokeMethod(
      qApp,
      [costMs] {
        journal << QStringLiteral("event at %1").arg(Us(fakeNow));
        fakeNow += std::chrono::milliseconds(costMs);
      },
      Qt::QueuedConnection);
}

// The test clock in place for as long as it lives, started at kStart with an empty journal.
struct TestClock {
  TestClock() {
    fakeNow = kStart;
    questionAt = TimePoint::max();
    inputAt = TimePoint::max();
    stepBegins = true;
    journal.clear();
    SetPaceClock({FakeNow, FakeSleepUntil});
  }
  ~TestClock() { SetPaceClock({}); }
  TestClock(const TestClock&) = delete;
  TestClock& operator=(const TestClock&) = delete;
};

// The main window's actions that are animations.
enum class Animation { Wipe, Fall, ComputerMove };

// Starts the animation as the user does and runs it to its end, with a game running and player 1
// to move; false when the computer's move never came.
bool RunAnimation(TForm1& f, Animation animation) {
  switch (animation) {
    case Animation::Wipe:
      QTest::mouseClick(f.btnNeu, Qt::LeftButton);
      return true;
    case Animation::Fall:
      ClickBoard(f, HoleOf(4));
      return true;
    case Animation::ComputerMove:
      // The next idle call makes the move for the side just handed over.
      QTest::mouseClick(f.box1, Qt::LeftButton);
      return RunUntil([&] { return Discs(State(f)) == 1 && !MoveOrWipeRunning(f); });
  }
  return false;
}

}  // namespace

Q_DECLARE_METATYPE(Animation)

class PacingTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { SetPauseScale(1); }
  void cleanup() { SetPauseScale(1); }
  void stepLastsItsTimeFromItsStart_data();
  void stepLastsItsTimeFromItsStart();
  void questionsAreAnsweredDuringThePause();
  void inputWaitsForTheNextStep_data();
  void inputWaitsForTheNextStep();
  void animationsKeepTheirPaceWhileEventsAreSlow_data();
  void animationsKeepTheirPaceWhileEventsAreSlow();
  void logIsNotRepaintedWhileAnAnimationRuns_data();
  void logIsNotRepaintedWhileAnAnimationRuns();
  void logShowsWhileTheEndOfGameBoxWaits();
  void logOpenedOrClosedDuringAFall_data();
  void logOpenedOrClosedDuringAFall();
};

void PacingTest::stepLastsItsTimeFromItsStart_data() {
  QTest::addColumn<int>("milliseconds");
  QTest::addColumn<double>("scale");
  QTest::addColumn<int>("eventCost");  // -1: nothing pending
  QTest::addColumn<QStringList>("expected");
  QTest::addColumn<qint64>("endsAt");

  QTest::newRow("fall row, nothing pending")
      << 35 << 1.0 << -1 << QStringList{"sleep at 0 until 35000"} << qint64(35000);
  QTest::newRow("fall row, a slow repaint")
      << 35 << 1.0 << 20 << QStringList{"event at 0", "sleep at 20000 until 35000"}
      << qint64(35000);
  QTest::newRow("fall row, events longer than the row: no pause")
      << 35 << 1.0 << 50 << QStringList{"event at 0"} << qint64(50000);
  QTest::newRow("wiped cell, a slow repaint")
      << 5 << 1.0 << 3 << QStringList{"event at 0", "sleep at 3000 until 5000"} << qint64(5000);
  QTest::newRow("computer's pause, a slow handler")
      << 250 << 1.0 << 100 << QStringList{"event at 0", "sleep at 100000 until 250000"}
      << qint64(250000);
  QTest::newRow("scaled down for tests")
      << 35 << 0.02 << -1 << QStringList{"sleep at 0 until 700"} << qint64(700);
  QTest::newRow("scaled to nothing: events only")
      << 35 << 0.0 << 10 << QStringList{"event at 0"} << qint64(10000);
}

// A question that arrives in the middle of a pause is answered within 5 ms, not at the next
// step; the step still ends on time.
void PacingTest::questionsAreAnsweredDuringThePause() {
  QCoreApplication::processEvents();
  TestClock clock;
  questionAt = kStart + std::chrono::microseconds(12000);
  IdleCallCounter idle;
  ShowStep(35);
  QCOMPARE(journal, (QStringList{"sleep at 0 until 15000", "question answered at 15000",
                                 "sleep at 15000 until 35000"}));
  QCOMPARE(Us(fakeNow), qint64(35000));
  QCOMPARE(idle.count, std::uint64_t{0});
}

enum class Input { SpaceOnACheckBox, KeysTyped, Click };

void PacingTest::inputWaitsForTheNextStep_data() {
  QTest::addColumn<Input>("input");
  QTest::newRow("Space on a check box") << Input::SpaceOnACheckBox;
  QTest::newRow("three keys typed, in order") << Input::KeysTyped;
  QTest::newRow("a click") << Input::Click;
}

// Input posted during the pause, as a screen reader's bridge posts every key it held back, is
// not handled there: it waits for the next step's events, in the order it came, while a question
// that came with it is answered at once.
void PacingTest::inputWaitsForTheNextStep() {
  QFETCH(Input, input);
  QWidget window;
  auto* box = new QCheckBox(QStringLiteral("Spieler 1"), &window);
  auto* field = new QLineEdit(&window);
  field->move(0, 30);
  auto* button = new QPushButton(QStringLiteral("Computer"), &window);
  button->move(0, 60);
  int clicks = 0;
  connect(button, &QPushButton::clicked, [&] { ++clicks; });
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QCoreApplication::processEvents();
  const auto post = [](QWidget* to, QEvent::Type type, Qt::Key key, const QString& text = {}) {
    QCoreApplication::postEvent(to, new QKeyEvent(type, key, Qt::NoModifier, text));
  };
  const auto click = [](QWidget* to, QEvent::Type type) {
    const QPointF at(to->width() / 2.0, to->height() / 2.0);
    QCoreApplication::postEvent(
        to, new QMouseEvent(type, at, to->mapToGlobal(at), Qt::LeftButton,
                            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                            Qt::NoModifier));
  };
  // What the input does once handled.
  std::function<bool()> done;
  TestClock clock;
  inputAt = questionAt = kStart + std::chrono::microseconds(12000);
  switch (input) {
    case Input::SpaceOnACheckBox:
      postInput = [&] {
        post(box, QEvent::KeyPress, Qt::Key_Space, QStringLiteral(" "));
        post(box, QEvent::KeyRelease, Qt::Key_Space, QStringLiteral(" "));
      };
      done = [&] { return box->isChecked(); };
      break;
    case Input::KeysTyped:
      field->setFocus();
      postInput = [&] {
        for (const char c : {'a', 'b', 'c'}) {
          const auto key = static_cast<Qt::Key>(Qt::Key_A + (c - 'a'));
          post(field, QEvent::KeyPress, key, QString(QLatin1Char(c)));
          post(field, QEvent::KeyRelease, key, QString(QLatin1Char(c)));
        }
      };
      done = [&] { return field->text() == QStringLiteral("abc"); };
      break;
    case Input::Click:
      postInput = [&] {
        click(button, QEvent::MouseButtonPress);
        click(button, QEvent::MouseButtonRelease);
      };
      done = [&] { return clicks == 1; };
      break;
  }
  ShowStep(35);
  QVERIFY(journal.contains(QStringLiteral("question answered at 15000")));
  QCOMPARE(Us(fakeNow), qint64(35000));
  QVERIFY2(!box->isChecked() && field->text().isEmpty() && clicks == 0,
           "input handled inside the pause");
  // The next step handles it.
  ShowStep(35);
  QVERIFY(done());
  QCOMPARE(box->isChecked(), input == Input::SpaceOnACheckBox);
  QCOMPARE(clicks, input == Input::Click ? 1 : 0);
}

void PacingTest::stepLastsItsTimeFromItsStart() {
  QFETCH(int, milliseconds);
  QFETCH(double, scale);
  QFETCH(int, eventCost);
  QFETCH(QStringList, expected);
  QFETCH(qint64, endsAt);
  QCoreApplication::processEvents();  // nothing left over from before
  TestClock clock;
  SetPauseScale(scale);
  IdleCallCounter idle;
  if (eventCost >= 0) PostSlowEvent(eventCost);
  ShowStep(milliseconds);
  QCOMPARE(journal, expected);
  QCOMPARE(Us(fakeNow), endsAt);
  // The idle work that starts computer moves never runs inside a step.
  QCOMPARE(idle.count, std::uint64_t{0});
}

void PacingTest::animationsKeepTheirPaceWhileEventsAreSlow_data() {
  QTest::addColumn<Animation>("animation");
  QTest::addColumn<int>("eventCost");
  QTest::addColumn<std::vector<int>>("steps");

  for (const int cost : {0, 20}) {
    const QByteArray slow = cost > 0 ? " with slow events" : "";
    QTest::newRow("wipe" + slow) << Animation::Wipe << cost << std::vector<int>(49, 5);
    QTest::newRow("fall" + slow) << Animation::Fall << cost << std::vector<int>(6, 35);
    std::vector<int> computer{250};
    computer.insert(computer.end(), 6, 35);
    QTest::newRow("computer move" + slow) << Animation::ComputerMove << cost << computer;
  }
}

// The whole of an animation in the window: every step takes exactly its own time on the test
// clock, so the animation lasts the sum of its pauses, also when every step's events took 20 ms.
void PacingTest::animationsKeepTheirPaceWhileEventsAreSlow() {
  QFETCH(Animation, animation);
  QFETCH(int, eventCost);
  QFETCH(std::vector<int>, steps);
  SetPauseScale(0);
  Program<RecordingForm> program;
  QVERIFY(program.ready);
  RecordingForm& f = *program.form1;
  if (animation != Animation::Wipe) {
    f.btnNeuClick();
    QVERIFY(Settle(f));
  }
  SetPauseScale(1);
  TestClock clock;
  f.duringEvents = [eventCost] {
    stepBegins = true;
    if (eventCost > 0) PostSlowEvent(eventCost);
  };
  f.pauses.clear();
  QVERIFY(RunAnimation(f, animation));
  f.duringEvents = nullptr;
  QCOMPARE(f.pauses, steps);
  // Step by step: each ends where it began plus its own pause.
  QStringList expected;
  qint64 at = 0;
  for (const int pause : steps) {
    if (eventCost > 0) expected << QStringLiteral("event at %1").arg(at);
    // Events that took longer than the step end it late; nothing is waited for then.
    if (eventCost < pause) {
      expected << QStringLiteral("sleep at %1 until %2")
                      .arg(at + eventCost * 1000)
                      .arg(at + pause * 1000);
    }
    at += std::max(pause, eventCost) * 1000;
  }
  QCOMPARE(journal, expected);
  QCOMPARE(Us(fakeNow), at);
}

void PacingTest::logIsNotRepaintedWhileAnAnimationRuns_data() {
  QTest::addColumn<Animation>("animation");
  QTest::newRow("wipe") << Animation::Wipe;
  QTest::newRow("fall") << Animation::Fall;
  QTest::newRow("computer move") << Animation::ComputerMove;
}

// With a long log, repainting it between two rows held the fall; what changes in the log while a
// move or a wipe runs (the lines a computer move writes, a scroll by the user) shows once the
// action is over.
void PacingTest::logIsNotRepaintedWhileAnAnimationRuns() {
  QFETCH(Animation, animation);
  SetPauseScale(0);
  Program<RecordingForm> program;
  QVERIFY(program.ready);
  RecordingForm& f = *program.form1;
  TForm2& log = *program.form2;
  for (int i = 0; i < 100; ++i) log.AppendLine(QString::number(i));
  log.show();
  QVERIFY(QTest::qWaitForWindowExposed(&log));
  QScrollBar* bar = log.Memo1->verticalScrollBar();
  bar->setValue(bar->maximum() / 2);
  f.btnNeuClick();
  QVERIFY(Settle(f));

  int paints = 0;
  struct PaintCounter : QObject {
    int& paints;
    explicit PaintCounter(int& p) : paints(p) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++paints;
      return false;
    }
  } counter(paints);
  log.Memo1->viewport()->installEventFilter(&counter);
  std::vector<bool> repaintsDuringSteps;
  int paintsAtFirstStep = -1;
  int paintsAtLastStep = -1;
  f.duringEvents = [&] {
    repaintsDuringSteps.push_back(log.Memo1->updatesEnabled());
    if (paintsAtFirstStep < 0) paintsAtFirstStep = paints;
    // Whatever the log asked for in the step before has been processed by now.
    paintsAtLastStep = paints;
    // The reader scrolls the log while the animation runs.
    bar->setValue(bar->value() + (repaintsDuringSteps.size() % 2 == 0 ? 1 : -1));
  };
  const int linesBefore = static_cast<int>(log.Lines().size());
  QVERIFY(RunAnimation(f, animation));
  if (animation == Animation::ComputerMove) {
    QCOMPARE(static_cast<int>(log.Lines().size()), linesBefore + kRatingsLogLines);
  }
  f.duringEvents = nullptr;
  QVERIFY(repaintsDuringSteps.size() > 1);
  QVERIFY(std::none_of(repaintsDuringSteps.begin(), repaintsDuringSteps.end(),
                       [](bool repaints) { return repaints; }));
  QCOMPARE(paintsAtLastStep, paintsAtFirstStep);
  // Once the action is over the log shows what changed meanwhile.
  QVERIFY(log.Memo1->updatesEnabled());
  QVERIFY(RunUntil([&] { return paints > paintsAtLastStep; }));
}

// The box that tells the end of the game waits for the user, who may read the log meanwhile.
void PacingTest::logShowsWhileTheEndOfGameBoxWaits() {
  SetPauseScale(0);
  Program<RecordingForm> program;
  QVERIFY(program.ready);
  RecordingForm& f = *program.form1;
  TForm2& log = *program.form2;
  log.show();
  QVERIFY(QTest::qWaitForWindowExposed(&log));
  f.btnNeuClick();
  QVERIFY(Settle(f));
  // Player 1 to move completes the bottom row in column 4.
  for (int col = 1; col <= 3; ++col) {
    SetCell(f, col, 7, 1);
    SetCell(f, col, 6, -1);
  }
  BoxWatcher watcher;
  std::vector<bool> repaintsAtBox;
  watcher.onBox = [&](const SeenBox&) { repaintsAtBox.push_back(log.Memo1->updatesEnabled()); };
  ClickBoard(f, HoleOf(4));
  QVERIFY(RunUntil([&] { return !watcher.boxes.empty() && !MoveOrWipeRunning(f); }));
  QCOMPARE(watcher.boxes.front().text, QStringLiteral("Spieler 1 hat gewonnen"));
  QCOMPARE(repaintsAtBox, std::vector<bool>{true});
  QVERIFY(log.Memo1->updatesEnabled());
}

void PacingTest::logOpenedOrClosedDuringAFall_data() {
  QTest::addColumn<bool>("shownAtStart");
  QTest::newRow("opened during the fall") << false;
  QTest::newRow("closed during the fall") << true;
}

// "Bewertungen" and "Schließen" are taken while a disc falls: the log opened then waits for the
// landing like one that was open, and one closed then is whole again when it is next opened.
void PacingTest::logOpenedOrClosedDuringAFall() {
  QFETCH(bool, shownAtStart);
  SetPauseScale(0);
  Program<RecordingForm> program;
  QVERIFY(program.ready);
  RecordingForm& f = *program.form1;
  TForm2& log = *program.form2;
  for (int i = 0; i < 100; ++i) log.AppendLine(QString::number(i));
  if (shownAtStart) {
    QTest::mouseClick(f.Button1, Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(&log));
  }
  f.btnNeuClick();
  QVERIFY(Settle(f));
  std::vector<bool> repaintsDuringSteps;
  int step = 0;
  f.duringEvents = [&] {
    if (++step == 3) QTest::mouseClick(shownAtStart ? log.Button1 : f.Button1, Qt::LeftButton);
    repaintsDuringSteps.push_back(log.Memo1->updatesEnabled());
  };
  ClickBoard(f, HoleOf(4));
  f.duringEvents = nullptr;
  QCOMPARE(Discs(State(f)), 1);
  QCOMPARE(log.isVisible(), !shownAtStart);
  QCOMPARE(repaintsDuringSteps, std::vector<bool>(6, false));
  if (shownAtStart) QTest::mouseClick(f.Button1, Qt::LeftButton);
  QVERIFY(QTest::qWaitForWindowExposed(&log));
  QVERIFY(log.Memo1->updatesEnabled());
}

PLUMPSEL_UI_TEST_MAIN(PacingTest)
#include "PacingTest.moc"
