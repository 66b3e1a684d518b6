// Game control through the window: the wipe, board clicks, the guards against a second move or
// wipe inside a running one, end-of-game and error messages, the sounds asked for, and one
// real-time fall as it reaches the screen.
#include <QCheckBox>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPushButton>
#include <set>
#include <utility>

#include "UiTest.h"

using namespace plumpsel;
using namespace plumpsel::ui;
using namespace plumpsel::ui::test;

namespace {

using Game1 = Program<RecordingForm>;

// The hole of column 1, row 1, at the stored size.
constexpr QPoint kHole11 = CellCentre(1, 1);

QStringList Opened(const QStringList& journal) {
  QStringList out;
  for (const QString& line : journal) {
    if (line.contains(" open ") || line.endsWith(" play")) out << line;
  }
  return out;
}

}  // namespace

class PlayTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { SetPauseScale(0); }
  void firstNewGameDrawsAndWipes();
  void boardClicks_data();
  void boardClicks();
  void doubleClickDropsOneDisc();
  void noSecondActionInsideARunningOne_data();
  void noSecondActionInsideARunningOne();
  void newGameAfterAFailedMove();
  void winMessageAndClicksAfterIt();
  void missingFallingSoundIsReported();
  void soundsAskedFor();
  void realFallReachesTheScreen();
  void turnsLeaveTheBarButtonsAlone();
};

void PlayTest::firstNewGameDrawsAndWipes() {
  Game1 program;
  RecordingForm& f = *program.form1;
  SetCell(f, 1, 1, 1);  // a value the wipe must clear (drawn nowhere yet: no bitmap)
  f.cells.clear();
  QTest::mouseClick(f.btnNeu, Qt::LeftButton);
  QVERIFY(GameStarted(f));
  QVERIFY(f.box1->isEnabled() && f.box2->isEnabled() && f.btnAutomatik->isEnabled());
  QCOMPARE(f.cells.size(), size_t{98});  // DrawBoard's 49, then the wipe's 49
  // The redraw happens while the board is hidden, so only that it draws every cell once can be
  // seen; the wipe is watched cell by cell, the top row first and left to right.
  std::set<std::pair<int, int>> drawn;
  for (int i = 0; i < 49; ++i) {
    const auto& draw = f.cells[static_cast<size_t>(i)];
    drawn.insert({draw.col, draw.row});
    const auto& wipe = f.cells[static_cast<size_t>(49 + i)];
    QCOMPARE(std::pair(wipe.col, wipe.row), std::pair(i % 7 + 1, i / 7 + 1));
    QVERIFY(wipe.color == kBlack);
  }
  QCOMPARE(drawn.size(), size_t{49});
  QCOMPARE(f.pauses, std::vector<int>(49, 5));
  QCOMPARE(Discs(State(f)), 0);
  // Later presses only wipe; with both boxes ticked "Computer" ends disabled.
  f.box1->setChecked(true);
  f.box2->setChecked(true);
  f.cells.clear();
  f.btnNeuClick();
  QCOMPARE(f.cells.size(), size_t{49});
  QVERIFY(!f.btnAutomatik->isEnabled());
}

enum class Before { Nothing, NewGame, FullColumn1, Player1Computer, Width511, Width513 };

void PlayTest::boardClicks_data() {
  QTest::addColumn<Before>("before");
  QTest::addColumn<QPoint>("at");
  QTest::addColumn<int>("column");  // 0: the click is ignored
  QTest::newRow("before the first game") << Before::Nothing << kHole11 << 0;
  QTest::newRow("hole") << Before::NewGame << kHole11 << 1;
  QTest::newRow("blue ground between discs") << Before::NewGame << QPoint(72, 37) << 0;
  QTest::newRow("outline of a hole") << Before::NewGame << QPoint(149, 37) << 3;
  QTest::newRow("left border line") << Before::NewGame << QPoint(0, 300) << 1;
  QTest::newRow("bottom border line") << Before::NewGame << QPoint(300, 527) << 5;
  QTest::newRow("bottom strip") << Before::NewGame << QPoint(300, 526) << 0;
  QTest::newRow("right border line") << Before::NewGame << QPoint(511, 300) << 0;
  QTest::newRow("full column") << Before::FullColumn1 << kHole11 << 0;
  QTest::newRow("computer's side to move") << Before::Player1Computer << kHole11 << 0;
  QTest::newRow("511 wide: border inside column 7") << Before::Width511 << QPoint(510, 300) << 7;
  QTest::newRow("513 wide: border column") << Before::Width513 << QPoint(512, 300) << 0;
  QTest::newRow("513 wide: strip") << Before::Width513 << QPoint(511, 300) << 0;
}

void PlayTest::boardClicks() {
  QFETCH(Before, before);
  QFETCH(QPoint, at);
  QFETCH(int, column);
  Game1 program;
  RecordingForm& f = *program.form1;
  if (before != Before::Nothing) f.btnNeuClick();
  if (before == Before::FullColumn1) {
    for (int row = 1; row <= 7; ++row) SetCell(f, 1, row, row % 2 == 0 ? 1 : -1);
  }
  if (before == Before::Player1Computer) f.box1->click();
  if (before == Before::Width511) f.resize(635, 571);
  if (before == Before::Width513) f.resize(637, 571);
  const int discsBefore = Discs(State(f));
  SoundJournal journal;
  // Busy marks the click's own move while its disc falls, and nothing else.
  bool busyInFall = false;
  f.duringEvents = [&] { busyInFall = busyInFall || Busy(f); };
  ClickBoard(f, at.x(), at.y());
  f.duringEvents = nullptr;
  QVERIFY(!Busy(f) && !MoveOrWipeRunning(f));
  QCOMPARE(busyInFall, column != 0);
  if (column == 0) {
    QCOMPARE(Discs(State(f)), discsBefore);
    QCOMPARE(State(f).Player, 1);
    QVERIFY(journal.lines.isEmpty());
    return;
  }
  QCOMPARE(State(f).GetCell(column, 7), 1);
  QCOMPARE(Discs(State(f)), discsBefore + 1);
  QCOMPARE(State(f).Player, -1);
  QCOMPARE(f.Panel2->palette().color(QPalette::Window), QColor(255, 255, 0));
  QCOMPARE(journal.Count("MP1 open Fallen.WAV"), 1);
}

void PlayTest::doubleClickDropsOneDisc() {
  Game1 program;
  RecordingForm& f = *program.form1;
  f.btnNeuClick();
  QTest::mouseMove(f.Image1, kHole11);
  // What a fast double click delivers: press, release, press, double click, release.
  const auto send = [&](QEvent::Type type) {
    QMouseEvent e(type, QPointF(kHole11), f.Image1->mapToGlobal(QPointF(kHole11)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(f.Image1, &e);
  };
  for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                    QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
    send(type);
  }
  QCOMPARE(Discs(State(f)), 1);
  // A press on the board that is released outside it is no click either.
  QTest::mousePress(f.Image1, Qt::LeftButton, {}, HoleOf(2));
  QTest::mouseRelease(f.Image1, Qt::LeftButton, {}, QPoint(-5, 700));
  QCOMPARE(Discs(State(f)), 1);
}

enum class Running { HumanFall, ComputerButtonFall, Wipe, ComputerMovePause };
enum class Input { NewGame, NewGameTwice, ComputerButton, BoardClick, UntickAndClick };

void PlayTest::noSecondActionInsideARunningOne_data() {
  QTest::addColumn<Running>("running");
  QTest::addColumn<Input>("input");
  QTest::addColumn<int>("wipesAfter");  // wipes that follow the running action
  QTest::newRow("Neues Spiel during a fall") << Running::HumanFall << Input::NewGame << 1;
  QTest::newRow("Neues Spiel twice during a fall")
      << Running::HumanFall << Input::NewGameTwice << 1;
  QTest::newRow("Computer during a human's fall")
      << Running::HumanFall << Input::ComputerButton << 0;
  QTest::newRow("board click during a human's fall")
      << Running::HumanFall << Input::BoardClick << 0;
  QTest::newRow("board click during Computer's fall")
      << Running::ComputerButtonFall << Input::BoardClick << 0;
  QTest::newRow("Neues Spiel during Computer's fall")
      << Running::ComputerButtonFall << Input::NewGame << 1;
  QTest::newRow("Computer during a wipe") << Running::Wipe << Input::ComputerButton << 0;
  QTest::newRow("board click during a wipe") << Running::Wipe << Input::BoardClick << 0;
  QTest::newRow("Neues Spiel during a wipe") << Running::Wipe << Input::NewGame << 1;
  QTest::newRow("untick and click in the computer's pause")
      << Running::ComputerMovePause << Input::UntickAndClick << 0;
  QTest::newRow("Neues Spiel in the computer's pause")
      << Running::ComputerMovePause << Input::NewGame << 1;
}

// A move or a wipe never starts inside a running one: "Computer" and board clicks are ignored
// there, "Neues Spiel" is kept and runs once, right after the running action.
void PlayTest::noSecondActionInsideARunningOne() {
  QFETCH(Running, running);
  QFETCH(Input, input);
  QFETCH(int, wipesAfter);
  Game1 program;
  RecordingForm& f = *program.form1;
  f.btnNeuClick();
  if (running == Running::Wipe) {
    ClickBoard(f, HoleOf(4));
  } else {
    SetCell(f, 6, 7, -1);  // a disc a wipe would take away
  }
  SoundJournal journal;
  bool ran = false;
  f.onceDuringEvents = [&] {
    ran = true;
    QVERIFY(MoveOrWipeRunning(f));
    switch (input) {
      case Input::NewGameTwice:
        QTest::mouseClick(f.btnNeu, Qt::LeftButton);
        [[fallthrough]];
      case Input::NewGame:
        QTest::mouseClick(f.btnNeu, Qt::LeftButton);
        break;
      case Input::ComputerButton:
        QTest::mouseClick(f.btnAutomatik, Qt::LeftButton);
        break;
      case Input::BoardClick:
        ClickBoard(f, HoleOf(2));
        break;
      case Input::UntickAndClick:
        QTest::mouseClick(f.box1, Qt::LeftButton);
        ClickBoard(f, HoleOf(2));
        break;
    }
  };
  const long wipeSteps = 49;
  const auto wipePauses = [&] { return std::count(f.pauses.begin(), f.pauses.end(), 5); };
  // The idle calls made before each wipe began.
  IdleCallCounter idle;
  QList<std::uint64_t> idleAtWipe;
  const auto wipeStarts = QObject::connect(&f, &TForm1::actionStarted, [&](TForm1::Action kind) {
    if (kind == TForm1::Action::Wipe) idleAtWipe << idle.count;
  });
  f.pauses.clear();
  switch (running) {
    case Running::HumanFall:
      ClickBoard(f, HoleOf(4));
      break;
    case Running::ComputerButtonFall:
      QTest::mouseClick(f.btnAutomatik, Qt::LeftButton);
      break;
    case Running::Wipe:
      QTest::mouseClick(f.btnNeu, Qt::LeftButton);
      break;
    case Running::ComputerMovePause:
      f.box1->click();
      f.ComputerMove();
      break;
  }
  QVERIFY(ran);
  QVERIFY(!MoveOrWipeRunning(f) && !Busy(f));
  const long ownWipes = running == Running::Wipe ? 1 : 0;
  QCOMPARE(wipePauses(), wipeSteps * ownWipes);
  QCOMPARE(NewGamePending(f), wipesAfter > 0);
  // What was kept runs as soon as the loop gets control back, before its next idle call.
  const auto idleBefore = idle.count;
  QVERIFY(RunUntil([&] { return !NewGamePending(f); }));
  RunFor(20);
  QObject::disconnect(wipeStarts);
  QCOMPARE(wipePauses(), wipeSteps * (ownWipes + wipesAfter));
  QCOMPARE(idleAtWipe.size(), ownWipes + wipesAfter);
  if (wipesAfter > 0) QCOMPARE(idleAtWipe.back(), idleBefore);
  if (running == Running::Wipe || wipesAfter > 0) {
    QCOMPARE(Discs(State(f)), 0);
  } else {
    QCOMPARE(Discs(State(f)), 2);
    QCOMPARE(State(f).GetCell(6, 7), -1);
  }
  // The side that moved has passed the turn; a new game keeps it.
  QCOMPARE(State(f).Player, -1);
  QCOMPARE(journal.Count("MP1 open Fallen.WAV"), running == Running::Wipe ? 0 : 1);
  QVERIFY(!MoveOrWipeRunning(f) && !Busy(f));
}

// The move that "Neues Spiel" waits for fails (no falling sound): the new game still comes, and
// the failure is reported once.
void PlayTest::newGameAfterAFailedMove() {
  Game1 program;
  RecordingForm& f = *program.form1;
  BoxWatcher boxes;
  f.btnNeuClick();
  SetCell(f, 6, 7, -1);
  QVERIFY(program.folder.Remove("Fallen.WAV"));
  f.box1->click();
  f.onceDuringEvents = [&] { QTest::mouseClick(f.btnNeu, Qt::LeftButton); };
  f.pauses.clear();
  RunHandler([&] { f.ComputerMove(); });
  const bool kept = NewGamePending(f);
  f.box1->click();  // no further computer move after the report
  // The report is always taken off the screen before anything is checked.
  QVERIFY(RunUntil([&] { return !NewGamePending(f) && boxes.boxes.size() == 1; }));
  QVERIFY(kept);
  RunFor(50);
  QCOMPARE(std::count(f.pauses.begin(), f.pauses.end(), 5), 49);
  QCOMPARE(Discs(State(f)), 0);
  QCOMPARE(State(f).Player, 1);
  QCOMPARE(boxes.boxes.size(), size_t{1});
  QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);
}

void PlayTest::winMessageAndClicksAfterIt() {
  Game1 program;
  RecordingForm& f = *program.form1;
  BoxWatcher boxes;
  f.btnNeuClick();
  // Player 2 to move with three in column 1.
  for (int row : {5, 6, 7}) SetCell(f, 1, row, -1);
  for (int col : {2, 3, 4}) SetCell(f, col, 7, 1);
  State(f).Player = -1;
  State(f).ShowPlayer();
  ClickBoard(f, kHole11);
  QCOMPARE(boxes.boxes.size(), size_t{1});
  QCOMPARE(boxes.boxes[0].text, QStringLiteral("Spieler 2 hat gewonnen"));
  QCOMPARE(boxes.boxes[0].title, QStringLiteral("Plumpsel"));
  QCOMPARE(boxes.boxes[0].icon, QMessageBox::NoIcon);
  QVERIFY(!f.btnAutomatik->isEnabled());
  QCOMPARE(State(f).Player, -1);
  QCOMPARE(f.Panel2->palette().color(QPalette::Window), QColor(255, 255, 0));
  // Clicks reach DropDisc, which refuses them.
  SoundJournal journal;
  ClickBoard(f, HoleOf(6));
  QCOMPARE(State(f).GetCell(6, 7), 0);
  QVERIFY(journal.lines.isEmpty());
  // The winner opens the next game.
  f.btnNeuClick();
  ClickBoard(f, HoleOf(6));
  QCOMPARE(State(f).GetCell(6, 7), -1);
}

void PlayTest::missingFallingSoundIsReported() {
  Game1 program;
  RecordingForm& f = *program.form1;
  BoxWatcher boxes;
  f.btnNeuClick();
  QVERIFY(program.folder.Remove("Fallen.WAV"));
  SoundJournal journal;
  const int cellsBefore = static_cast<int>(f.cells.size());
  ClickBoard(f, kHole11);
  QVERIFY(RunUntil([&] { return !boxes.boxes.empty(); }));
  const QString error = journal.lines.filter("MP1 error ").value(0).mid(10);
  QVERIFY(!error.isEmpty());
  QCOMPARE(boxes.boxes[0].text, ErrorReportText(error));
  QVERIFY(boxes.boxes[0].text.endsWith('.'));
  QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);
  QCOMPARE(boxes.boxes[0].title, QStringLiteral("Plumpsel"));
  QCOMPARE(static_cast<int>(f.cells.size()), cellsBefore);
  QCOMPARE(Discs(State(f)), 0);
  QCOMPARE(State(f).Player, 1);
  QCOMPARE(f.Panel2->palette().color(QPalette::Window), QColor(255, 0, 0));
  QVERIFY(!Busy(f) && !MoveOrWipeRunning(f));
  // The file back in place, the next click is taken.
  QVERIFY(program.folder.Restore("Fallen.WAV"));
  ClickBoard(f, kHole11);
  QCOMPARE(State(f).GetCell(1, 7), 1);
}

void PlayTest::soundsAskedFor() {
  SoundJournal journal;
  Game1 program;
  RecordingForm& f = *program.form1;
  const QString start = program.folder.Path("Start.wav");
  QCOMPARE(Opened(journal.lines),
           QStringList({"MP1 open " + start, "MP1 play", "MP2 open Start.mid"}));
  f.btnNeuClick();
  ClickBoard(f, HoleOf(1));
  for (int i = 0; i < 7; ++i) ClickBoard(f, HoleOf(3));  // the 8th is refused
  QCOMPARE(Opened(journal.lines).mid(3).count("MP1 open Fallen.WAV"), 8);
  QCOMPARE(Opened(journal.lines).mid(3).count("MP1 play"), 8);
  QCOMPARE(journal.lines.filter("MP2 play").size(), 0);
  QTest::mouseClick(f.cbxMusik, Qt::LeftButton);
  QTest::mouseClick(f.cbxMusik, Qt::LeftButton);
  QCOMPARE(journal.lines.mid(journal.lines.size() - 2), QStringList({"MP2 play", "MP2 stop"}));
}

// The real pauses: every row of the fall is on screen at a paint, in order.
void PlayTest::realFallReachesTheScreen() {
  SetPauseScale(1);
  Game1 program;
  RecordingForm& f = *program.form1;
  f.btnNeuClick();
  QList<int> shownRows;
  const auto paints = QObject::connect(f.Image1, &BoardImage::painted, [&](const QImage& shown) {
    for (int row = 1; row <= 7; ++row) {
      if (shown.pixel(CellCentre(4, row)) == qRgb(255, 0, 0)) {
        if (shownRows.isEmpty() || shownRows.back() != row) shownRows << row;
      }
    }
  });
  f.pauses.clear();
  QElapsedTimer clock;
  clock.start();
  ClickBoard(f, HoleOf(4));
  const qint64 took = clock.elapsed();
  RunUntil([&] { return shownRows.contains(7); });
  QObject::disconnect(paints);
  QCOMPARE(f.pauses, std::vector<int>(6, 35));
  QVERIFY(took >= 6 * 35);
  QCOMPARE(shownRows, QList<int>({1, 2, 3, 4, 5, 6, 7}));
}

// The bar takes the colour of the side to move; its buttons keep their palette. The style keeps
// a button's painted face in the pixmap cache under its palette's key, so a new palette at every
// turn left a new face there for every button and every move, about 10 MB over an evening.
void PlayTest::turnsLeaveTheBarButtonsAlone() {
  Game1 program;
  RecordingForm& f = *program.form1;
  f.btnNeuClick();
  const std::vector<QPushButton*> buttons{f.btnNeu, f.btnAutomatik, f.Button1, f.btnEnde};
  std::vector<qint64> keys;
  for (QPushButton* button : buttons) keys.push_back(button->palette().cacheKey());
  for (int move = 1; move <= 4; ++move) {
    ClickBoard(f, kHole11.x(), kHole11.y());
    QCOMPARE(Discs(State(f)), move);
    QCOMPARE(f.Panel2->palette().color(QPalette::Window),
             move % 2 == 1 ? QColor(255, 255, 0) : QColor(255, 0, 0));
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      QVERIFY2(buttons[i]->palette().cacheKey() == keys[i], qPrintable(buttons[i]->text()));
    }
  }
}

PLUMPSEL_UI_TEST_MAIN(PlayTest)
#include "PlayTest.moc"
