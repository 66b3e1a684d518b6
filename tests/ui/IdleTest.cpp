// The idle cycle driven by the real event loop: the first idle call, computer moves with no
// input, the end-of-game box, and how sound errors are reported through it.
#include <QCheckBox>
#include <QPushButton>

#include "UiTest.h"

using namespace plumpsel;
using namespace plumpsel::ui;
using namespace plumpsel::ui::test;

namespace {

int LogLines(const TForm2& f) {
  return static_cast<int>(f.Lines().size());
}

}  // namespace

class IdleTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { SetPauseScale(0.02); }
  void firstIdleCallStartsTheSound_data();
  void firstIdleCallStartsTheSound();
  void quietWhenNothingHappens();
  void bothSidesPlayToTheEnd_data();
  void bothSidesPlayToTheEnd();
  void tickingTheSideToMoveMakesItMove();
  void missingMusic();
  void missingFallingSoundWithAComputerSide();
  void newGameDuringTwoComputerSides();
  void focusKeptWhileAnotherWindowIsActive_data();
  void focusKeptWhileAnotherWindowIsActive();
  void focusMovedByThePlayerStays();
};

void IdleTest::firstIdleCallStartsTheSound_data() {
  QTest::addColumn<QStringList>("sounds");
  QTest::addColumn<bool>("startSound");  // whether the start sound can be opened
  QTest::newRow("all sounds") << kAllSounds << true;
  QTest::newRow("no start sound") << QStringList{"Fallen.WAV", "Start.mid"} << false;
}

// Building the window only names the start sound; the first idle call opens and plays it, then
// opens the music, which waits for "Musik". A start sound that fails is no reason for a box.
void IdleTest::firstIdleCallStartsTheSound() {
  QFETCH(QStringList, sounds);
  QFETCH(bool, startSound);
  SoundFolder folder(sounds);
  SoundJournal journal;
  BoxWatcher boxes;
  StderrCapture stderrLines;
  RatingsLink ratings;
  TForm1 f(ratings, folder.Path("Start.wav"), TitleJpeg(), SeededRandom(7));
  TForm2 form2(ratings);
  QCOMPARE(journal.lines, QStringList());
  QCOMPARE(QString::fromStdString(MediaControlPrivate::FileName(*f.MP1)), folder.Path("Start.wav"));
  QVERIFY(f.MP1->isHidden() && !f.MP2->isHidden());
  f.show();
  QVERIFY(RunUntil([&] { return f.MP2->isHidden(); }));
  RunFor(50);
  const QString start = "MP1 open " + folder.Path("Start.wav");
  const QString error = journal.lines.filter("MP1 error ").value(0).mid(10);
  const QStringList expected = startSound
                                   ? QStringList{start, "MP1 play", "MP2 open Start.mid"}
                                   : QStringList{start, "MP1 error " + error, "MP2 open Start.mid"};
  QCOMPARE(journal.lines, expected);
  QCOMPARE(stderrLines.Lines(), startSound ? QStringList() : QStringList{"plumpsel: " + error});
  QVERIFY(boxes.boxes.empty());
  QCOMPARE(QString::fromStdString(MediaControlPrivate::FileName(*f.MP2)),
           QStringLiteral("Start.mid"));
  QVERIFY(MediaControlPrivate::IsOpen(*f.MP2));
  QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
  QCOMPARE(Discs(State(f)), 0);
  QVERIFY(!IdleBusy(f));
}

// After start-up the loop sleeps: one timer event brings at most one idle call of its own.
void IdleTest::quietWhenNothingHappens() {
  Program<> program;
  RunFor(50);
  IdleCallCounter idle;
  RunFor(200);
  QVERIFY(idle.count <= 1);
}

void IdleTest::bothSidesPlayToTheEnd_data() {
  QTest::addColumn<int>("seed");  // the computer's draws, so each way a game ends is played
  QTest::addColumn<QString>("box");
  QTest::addColumn<int>("discs");
  QTest::addColumn<bool>("four");  // a line of four on the final board
  // A win leaves free cells, on which a computer that missed the four would go on moving.
  QTest::newRow("red wins") << 1 << "Spieler 1 hat gewonnen" << 41 << true;
  QTest::newRow("yellow wins") << 6 << "Spieler 2 hat gewonnen" << 32 << true;
  QTest::newRow("draw") << 7 << "Unentschieden" << 49 << false;
  QTest::newRow("the last disc fills the board and makes four")
      << 14 << "Unentschieden" << 49 << true;
}

// Both boxes ticked: the event loop alone plays the game to its end, 23 log lines per move, and
// while the end-of-game box is open no further move starts.
void IdleTest::bothSidesPlayToTheEnd() {
  QFETCH(int, seed);
  QFETCH(QString, box);
  QFETCH(int, discs);
  QFETCH(bool, four);
  Program<> program(kAllSounds, TitleJpeg(), static_cast<std::uint64_t>(seed));
  TForm1& f = *program.form1;
  BoxWatcher boxes;
  int discsAtBox = -1;
  bool idleBusyAtBox = false;
  boxes.onBox = [&](const SeenBox&) {
    discsAtBox = Discs(State(f));
    idleBusyAtBox = IdleBusy(f);
  };
  f.btnNeuClick();
  QTest::mouseClick(f.box1, Qt::LeftButton);
  QTest::mouseClick(f.box2, Qt::LeftButton);
  QVERIFY(!f.btnAutomatik->isEnabled());
  QVERIFY(RunUntil([&] { return !boxes.boxes.empty(); }, 120000));
  // A few more rounds of the loop after the box: still no move.
  RunUntil([&] { return !IdleBusy(f); });
  RunFor(100);
  const Game& g = State(f);
  QCOMPARE(Discs(g), discs);
  QCOMPARE(discsAtBox, discs);
  QCOMPARE(g.HasFour(), four);
  QVERIFY(idleBusyAtBox);
  QCOMPARE(boxes.boxes.size(), size_t{1});
  const QString expected =
      g.BoardFull() ? QStringLiteral("Unentschieden")
                    : QStringLiteral("Spieler %1 hat gewonnen").arg(g.Player == -1 ? 2 : 1);
  QVERIFY(g.HasFour() || g.BoardFull());
  QCOMPARE(boxes.boxes[0].text, expected);
  QCOMPARE(boxes.boxes[0].text, box);
  QCOMPARE(LogLines(*program.form2), 1 + 23 * discs);
  QCOMPARE(program.form2->Lines().at(23), QString());
}

void IdleTest::tickingTheSideToMoveMakesItMove() {
  Program<> program;
  TForm1& f = *program.form1;
  f.btnNeuClick();
  QTest::mouseClick(f.box1, Qt::LeftButton);
  QVERIFY(RunUntil([&] { return Discs(State(f)) == 1; }));
  // Player 2 is the human: nothing more happens on its own.
  RunFor(100);
  QCOMPARE(Discs(State(f)), 1);
  QCOMPARE(State(f).Player, -1);
  QCOMPARE(LogLines(*program.form2), 24);
  QVERIFY(f.btnAutomatik->isEnabled());
  QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void IdleTest::missingMusic() {
  BoxWatcher boxes;
  SoundJournal journal;
  Program<> program({"Start.wav", "Fallen.WAV"});
  TForm1& f = *program.form1;
  QVERIFY(RunUntil([&] { return !boxes.boxes.empty(); }));
  RunFor(50);
  QCOMPARE(boxes.boxes.size(), size_t{1});
  const QString error = journal.lines.filter("MP2 error ").value(0).mid(10);
  QCOMPARE(boxes.boxes[0].text, ErrorReportText(error));
  QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);
  for (bool checked : {true, false}) {
    QTest::mouseClick(f.cbxMusik, Qt::LeftButton);
    QVERIFY(RunUntil([&] { return boxes.boxes.size() == (checked ? 2u : 3u); }));
    QCOMPARE(boxes.boxes.back().text, QStringLiteral("Kein MCI-Gerät geöffnet."));
    QCOMPARE(f.cbxMusik->isChecked(), checked);
  }
  // The game goes on.
  f.btnNeuClick();
  QTest::mouseClick(f.box1, Qt::LeftButton);
  QVERIFY(RunUntil([&] { return Discs(State(f)) == 1; }));
}

// A computer side to move and no falling sound: one report per user action, never a flood, and
// the computer plays again once the file is back.
void IdleTest::missingFallingSoundWithAComputerSide() {
  Program<> program;
  TForm1& f = *program.form1;
  BoxWatcher boxes;
  f.btnNeuClick();
  QVERIFY(program.folder.Remove("Fallen.WAV"));
  QTest::mouseClick(f.box1, Qt::LeftButton);
  QVERIFY(RunUntil([&] { return boxes.boxes.size() == 1; }));
  RunFor(200);
  QCOMPARE(boxes.boxes.size(), size_t{1});
  QVERIFY(!IdleBusy(f));
  QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
  QCOMPARE(Discs(State(f)), 0);
  // A key press in the main window is a new user action: one more attempt, one more report.
  QTest::keyClick(f.btnEnde, Qt::Key_Shift);
  QVERIFY(RunUntil([&] { return boxes.boxes.size() == 2; }));
  RunFor(200);
  QCOMPARE(boxes.boxes.size(), size_t{2});
  QVERIFY(program.folder.Restore("Fallen.WAV"));
  QTest::mousePress(f.Panel3, Qt::LeftButton);
  QVERIFY(RunUntil([&] { return Discs(State(f)) == 1; }));
  QCOMPARE(boxes.boxes.size(), size_t{2});
}

// "Neues Spiel" pressed while the computer plays both sides is kept for the end of the running
// move: the board is wiped right after it, before the computer moves again, and the game starts
// over on the empty board.
void IdleTest::newGameDuringTwoComputerSides() {
  Program<RecordingForm> program;
  RecordingForm& f = *program.form1;
  BoxWatcher boxes;  // a game that runs to its end, should the new game not come
  struct Step {
    TForm1::Action kind;
    bool begins;
    int discs;
  };
  std::vector<Step> steps;
  int moves = 0;
  ActionWatch watch(f, [&](TForm1::Action kind, bool begins) {
    steps.push_back({kind, begins, Discs(State(f))});
    if (kind == TForm1::Action::ComputerMove && begins) ++moves;
  });
  f.btnNeuClick();
  QTest::mouseClick(f.box1, Qt::LeftButton);
  QTest::mouseClick(f.box2, Qt::LeftButton);
  // Pressed twice in the fourth computer move, during its pause and during its fall.
  int presses = 0;
  f.duringEvents = [&] {
    if (moves == 4 && presses < 2) {
      ++presses;
      QTest::mouseClick(f.btnNeu, Qt::LeftButton);
    }
  };
  const auto wipes = [&] {
    return std::count_if(steps.begin(), steps.end(),
                         [](const Step& s) { return s.kind == TForm1::Action::Wipe && !s.begins; });
  };
  // Two more computer moves after the one that was running: they open the new game.
  QVERIFY(RunUntil([&] { return wipes() >= 2 && Discs(State(f)) >= 2; }));
  watch.Stop();
  f.duringEvents = nullptr;
  QTest::mouseClick(f.box1, Qt::LeftButton);
  QTest::mouseClick(f.box2, Qt::LeftButton);
  QCOMPARE(presses, 2);
  QCOMPARE(wipes(), 2);  // the first "Neues Spiel" and the one kept for later
  const auto pressed = std::find_if(steps.begin(), steps.end(), [](const Step& s) {
    return s.discs == 3 && s.kind == TForm1::Action::ComputerMove && s.begins;
  });
  QVERIFY(pressed != steps.end());
  // The move that was running, then at once the wipe, then the computer on an empty board.
  QVERIFY(steps.end() - pressed >= 5);
  QVERIFY(!pressed[1].begins && pressed[1].kind == TForm1::Action::ComputerMove);
  QCOMPARE(pressed[1].discs, 4);
  QVERIFY(pressed[2].begins && pressed[2].kind == TForm1::Action::Wipe);
  QVERIFY(!pressed[3].begins && pressed[3].kind == TForm1::Action::Wipe);
  QCOMPARE(pressed[3].discs, 0);
  QVERIFY(pressed[4].begins && pressed[4].kind == TForm1::Action::ComputerMove);
  QCOMPARE(pressed[4].discs, 0);
  QVERIFY(!NewGamePending(f));
  // The ratings log goes on across the new game: 23 lines for every computer move.
  QCOMPARE(LogLines(*program.form2) % 23, 1);
}

void IdleTest::focusKeptWhileAnotherWindowIsActive_data() {
  // The steps of red's move at which the player goes to the ratings window and back by turns.
  QTest::addColumn<QList<int>>("turns");
  QTest::newRow("away during the move") << QList<int>{1};
  QTest::newRow("away and back during the move") << QList<int>{1, 3};
  QTest::newRow("away, back and away again") << QList<int>{1, 3, 5};
}

// Space on "Computer" with the computer playing yellow, and the ratings window activated during
// red's move: yellow's idle move then runs in an inactive main window and disables "Computer"
// under that window's focus. The focus stays with "Computer", also where the player comes back
// in the middle of the move and the toolkit gives the window its first control.
void IdleTest::focusKeptWhileAnotherWindowIsActive() {
  QFETCH(QList<int>, turns);
  Program<RecordingForm> program;
  RecordingForm& f = *program.form1;
  TForm2& log = *program.form2;
  f.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&f));
  f.btnNeuClick();
  QTest::mouseClick(f.box2, Qt::LeftButton);
  QVERIFY(Settle(f));
  f.btnAutomatik->setFocus(Qt::TabFocusReason);
  int step = 0;
  QWidget* active = &f;
  f.duringEvents = [&] {
    if (!turns.contains(++step)) return;
    active = active == &f ? static_cast<QWidget*>(&log) : &f;
    active->show();
    active->activateWindow();
  };
  TypeKey(&f, Qt::Key_Space);
  QVERIFY(Settle(f));
  f.duringEvents = nullptr;
  QCOMPARE(Discs(State(f)), 2);
  QCOMPARE(QApplication::activeWindow(), active);
  QCOMPARE(f.focusWidget(), f.btnAutomatik);
  f.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&f));
  QCOMPARE(QApplication::focusWidget(), f.btnAutomatik);
  TypeKey(&f, Qt::Key_Space);
  QVERIFY(Settle(f));
  QCOMPARE(Discs(State(f)), 4);
}

// Where the player moves the focus during the move, it stays there, also on a control the toolkit
// gave the focus to when the player came back to the window before the move.
void IdleTest::focusMovedByThePlayerStays() {
  Program<RecordingForm> program;
  RecordingForm& f = *program.form1;
  TForm2& log = *program.form2;
  f.btnNeuClick();
  QTest::mouseClick(f.box2, Qt::LeftButton);
  QVERIFY(Settle(f));
  f.btnEnde->setFocus(Qt::TabFocusReason);
  log.show();
  log.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&log));
  f.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&f));
  QCOMPARE(QApplication::focusWidget(), f.btnEnde);
  f.btnAutomatik->setFocus(Qt::TabFocusReason);
  // The player's choice, by the keyboard's focus moves.
  f.onceDuringEvents = [&] { f.btnEnde->setFocus(Qt::BacktabFocusReason); };
  TypeKey(&f, Qt::Key_Space);
  QVERIFY(Settle(f));
  QCOMPARE(Discs(State(f)), 2);
  QCOMPARE(QApplication::focusWidget(), f.btnEnde);
}

PLUMPSEL_UI_TEST_MAIN(IdleTest)
#include "IdleTest.moc"
