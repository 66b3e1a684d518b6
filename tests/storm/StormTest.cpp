// The event storm: a seeded random run of user actions on the real windows, some of them fired
// from inside a running fall, wipe or computer pause, with the game's invariants checked every
// time the program has come to rest. "Neues Spiel" fired inside a running action must run once
// that action has ended, before anything else begins. And the long run: the computer against
// itself, game after game, watching memory against the growth of the ratings log.
//
// PLUMPSEL_STORM_ACTIONS (default 20000) is the number of actions over all seeds,
// PLUMPSEL_STORM_SEEDS (default "1,2,3,4") the seeds; a failing run prints its seed and actions,
// and PLUMPSEL_STORM_SEEDS=<seed> replays just that one. PLUMPSEL_LONGRUN_GAMES (default 200).
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "ScopeExit.h"
#include "StormActions.h"
#include "UiTest.h"

using namespace plumpsel;
using namespace plumpsel::ui;
using namespace plumpsel::ui::test;

namespace {

int EnvInt(const char* name, int fallback) {
  bool ok = false;
  const int value = qEnvironmentVariableIntValue(name, &ok);
  return ok ? value : fallback;
}

QList<std::uint64_t> EnvSeeds() {
  QList<std::uint64_t> seeds;
  for (const QString& part : qEnvironmentVariable("PLUMPSEL_STORM_SEEDS", "1,2,3,4").split(',')) {
    bool ok = false;
    const std::uint64_t seed = part.trimmed().toULongLong(&ok);
    if (ok) seeds << seed;
  }
  return seeds;
}

// The resident set size of this process in KiB, from /proc/self/status; 0 when unknown.
long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      long kib = 0;
      status >> kib;
      return kib;
    }
    status.ignore(4096, '\n');
  }
  return 0;
}

// The main window with everything the storm checks watched from outside the game's own guards:
// the moves the sound was asked for, the actions that began and ended, pauses and moves that
// would start while a running action hands out events, and every change that input handled
// there makes to the board.
class StormForm : public TForm1 {
 public:
  StormForm(RatingsLink& ratings, const QString& startSound, const QByteArray& title,
            RandomSource random)
      : TForm1(ratings, startSound, title, std::move(random)) {
    connect(this, &TForm1::actionStarted, this, [this](Action kind) { OnAction(kind, true); });
    connect(this, &TForm1::actionEnded, this, [this](Action kind) { OnAction(kind, false); });
    for (QCheckBox* box : {box1, box2}) {
      // Connected after the window's own handler, so this runs once the handler has run.
      connect(box, &QCheckBox::clicked, this, [this] {
        if (!inTurn_) expectedComputer = !(box1->isChecked() && box2->isChecked());
      });
    }
  }

  QStringList violations;
  std::function<void()> inject;  // input to hand in where a running action processes events
  int accepted = 0;              // moves accepted since the last finished wipe
  long totalAccepted = 0;
  long gamesEnded = 0;
  int depth = 0;  // actions running, as told by actionStarted and actionEnded
  bool expectedComputer = false;
  // "Neues Spiel" pressed while an action ran and not yet followed by its wipe.
  bool newGameOwed = false;
  // "Neues Spiel" pressed with nothing running: its wipe runs inside the click.
  bool newGameNow = false;
  long deferredNewGames = 0;
  // Input is being handled with nothing running; a user's move may begin only then. A click or
  // a key handled inside a running action is dropped, not kept for later.
  bool inputAtRest = false;

  void Violation(const QString& what) {
    if (!violations.contains(what)) violations << what;
  }

  void PlayFallingSound() override {
    if (dispatching_ > 0) Violation("a move started inside a running action");
    TForm1::PlayFallingSound();
    ++accepted;
    ++totalAccepted;
  }
  void ShowStep(int milliseconds) override {
    if (dispatching_ > 0)
      Violation(QString("a %1 ms pause ran inside a running action").arg(milliseconds));
    const auto board = State(*this).Board;
    const int player = State(*this).Player;
    ++dispatching_;
    const auto running = ScopedValue(inputAtRest, false);
    if (inject) inject();
    TForm1::ShowStep(milliseconds);
    --dispatching_;
    if (State(*this).Board != board || State(*this).Player != player)
      Violation("input handled inside a running action changed the board or Player");
  }
  bool ComputerButtonEnabled() const override {
    // The computer's action reads the state it will restore: the start of its turn.
    const bool enabled = TForm1::ComputerButtonEnabled();
    auto* self = const_cast<StormForm*>(this);
    if (dispatching_ > 0) self->Violation("a computer turn started inside a running action");
    if (enabled != expectedComputer)
      self->Violation(QString("Computer found %1 at the start of a computer turn, expected %2")
                          .arg(enabled)
                          .arg(expectedComputer));
    self->inTurn_ = true;
    self->found_ = expectedComputer;
    return enabled;
  }
  void ShowMessage(const std::string& text) override {
    const Game& g = State(*this);
    const std::string expected =
        g.BoardFull() ? "Unentschieden"
        : g.HasFour() ? "Spieler " + std::to_string(g.Player == -1 ? 2 : 1) + " hat gewonnen"
                      : "(no end of game)";
    if (text != expected)
      Violation(QString("end-of-game message \"%1\", expected \"%2\"")
                    .arg(QString::fromStdString(text), QString::fromStdString(expected)));
    ++gamesEnded;
    if (!inTurn_) expectedComputer = false;
    TForm1::ShowMessage(text);
  }

 private:
  void OnAction(Action kind, bool begins) {
    if (begins) {
      if (depth > 0) Violation("an action began inside another");
      if (depth == 0 && kind == Action::Move && !inputAtRest)
        Violation("a move began that no input at rest asked for");
      if (depth == 0 && kind == Action::Wipe) {
        if (newGameNow) {
          newGameNow = false;
        } else if (newGameOwed) {
          newGameOwed = false;
          ++deferredNewGames;
        } else {
          Violation("a new game ran that nobody asked for");
        }
      } else if (depth == 0 && newGameOwed) {
        Violation(QString("%1 began before the new game pressed during the last action")
                      .arg(kind == Action::Move       ? "a move"
                           : kind == Action::Computer ? "the Computer button's move"
                                                      : "a computer move"));
      }
      ++depth;
      if (kind == Action::Wipe && !plumpsel::ui::GameStarted(*this)) expectedComputer = true;
      return;
    }
    --depth;
    // Whoever hears of the end may start the next action at once.
    if (MoveOrWipeRunning(*this)) Violation("the end of an action was reported while it still ran");
    if (kind == Action::Wipe) {
      accepted = 0;
      expectedComputer = !(box1->isChecked() && box2->isChecked());
      if (Discs(State(*this)) != 0) Violation("discs left on the board after the wipe");
    }
    if ((kind == Action::Computer || kind == Action::ComputerMove) && inTurn_) {
      expectedComputer = found_;
      inTurn_ = false;
    }
  }

  int dispatching_ = 0;
  bool inTurn_ = false;
  bool found_ = false;
};

struct Step {
  StormAction kind;
  int x = 0, y = 0;
};

QString Describe(const Step& s) {
  QString text = QString::fromUtf8(StormActionName(s.kind));
  if (s.kind == StormAction::Click || s.kind == StormAction::DoubleClick ||
      s.kind == StormAction::PressOutside || s.kind == StormAction::Resize)
    text += QString(" %1,%2").arg(s.x).arg(s.y);
  if (s.kind == StormAction::Digit || s.kind == StormAction::KeypadDigit)
    text += QString(" %1").arg(s.x);
  return text;
}

// The headless platform warns at every raise() and size hint; thousands of such lines would
// bury what matters, so they are dropped for as long as this lives.
class QuietPlatform {
 public:
  QuietPlatform() { previous_ = qInstallMessageHandler(&Filter); }
  ~QuietPlatform() { qInstallMessageHandler(previous_); }
  QuietPlatform(const QuietPlatform&) = delete;
  QuietPlatform& operator=(const QuietPlatform&) = delete;

 private:
  static void Filter(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text.startsWith("This plugin does not support")) return;
    if (previous_ != nullptr) previous_(type, context, text);
  }
  static inline QtMessageHandler previous_ = nullptr;
};

// One seeded storm on a fresh pair of windows.
class Storm {
 public:
  Storm(std::uint64_t seed, int actions)
      : seed_(seed),
        actions_(actions),
        rng_(seed),
        program_(kAllSounds, TitleJpeg(), seed, Ready::AtRest),
        form_(program_.form1.get()),
        form2_(program_.form2.get()) {
    boxes_.onBox = [this](const SeenBox& box) {
      if (box.icon == QMessageBox::Critical) form_->Violation("error report: " + box.text);
    };
    // "Ende" must not end the test: the main window's close is recorded and refused.
    closeFilter_.onClose = [this] { ++closeRequests; };
    form_->installEventFilter(&closeFilter_);
    form_->inject = [this] { Inject(); };
  }
  ~Storm() { form_->inject = nullptr; }

  int closeRequests = 0;
  int injected = 0;

  QString Summary() const {
    return QString(
               "seed %1: %2 actions (%3 inside a running action), %4 moves, %5 games ended, "
               "%6 new games kept for the end of an action, %7 closes refused, %8 moves by key")
        .arg(seed_)
        .arg(done_)
        .arg(injected)
        .arg(form_->totalAccepted)
        .arg(form_->gamesEnded)
        .arg(form_->deferredNewGames)
        .arg(closeRequests)
        .arg(keyMoves_);
  }

  /// Runs every action; the empty string or the first violation with what reproduces it.
  QString Run() {
    while (done_ < actions_) {
      Perform(Next());
      // Now and then the next input comes before the program has had its idle call, as fast
      // input does: a key typed right after a click that handed the side to move to the
      // computer must not play for it.
      if (done_ < actions_ && Roll(8) == 0) Perform(Next());
      if (!Settle(*form_)) form_->Violation("the program did not come to rest");
      Check();
      if (!form_->violations.isEmpty()) return Report();
    }
    return {};
  }

 private:
  struct CloseFilter : QObject {
    std::function<void()> onClose;
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Close) {
        onClose();
        event->ignore();
        return true;
      }
      return QObject::eventFilter(watched, event);
    }
  };

  int Roll(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }

  Step Next() {
    Step step{DrawStormAction([this](int n) { return Roll(n); }, true)};
    const int w = form_->Image1->width();
    const int h = form_->Image1->height();
    switch (step.kind) {
      case StormAction::Click:
      case StormAction::DoubleClick:
      case StormAction::PressOutside:
        switch (Roll(8)) {
          case 0:  // the border lines and just past them
            step.x = std::array{0, w - 1, w}[static_cast<size_t>(Roll(3))];
            step.y = Roll(std::max(1, h));
            break;
          case 1:
            step.x = Roll(std::max(1, w));
            step.y = std::array{0, h - 1, h}[static_cast<size_t>(Roll(3))];
            break;
          case 2:  // outside the picture
            step.x = Roll(2) == 0 ? -1 - Roll(40) : w + Roll(40);
            step.y = Roll(std::max(1, h + 40)) - 20;
            break;
          default:
            step.x = Roll(std::max(1, w));
            step.y = Roll(std::max(1, h));
        }
        break;
      case StormAction::Resize:
        // Both extremes, and mostly sizes a user would pick: a board of a few thousand pixels
        // a side costs its drawing time at every later step.
        switch (Roll(10)) {
          case 0:
          case 1:
          case 2:
            step.x = step.y = 0;
            break;
          case 3:
            step.x = step.y = 2000;
            break;
          case 4:
          case 5:
          case 6:
            step.x = Roll(1001);
            step.y = Roll(1001);
            break;
          default:
            step.x = 636;
            step.y = 571;
        }
        break;
      case StormAction::Digit:
      case StormAction::KeypadDigit:
        step.x = Roll(10);  // 0, 8 and 9 are no column
        break;
      default:
        break;
    }
    return step;
  }

  // Hands the next action in where a running action processes events, now and then.
  void Inject() {
    if (injecting_ || done_ >= actions_ || Roll(100) >= 15) return;
    injecting_ = true;
    ++injected;
    Perform(Next());
    injecting_ = false;
  }

  void Perform(const Step& step) {
    ++done_;
    // Input handed in at rest may start a move at once; none handed in later may.
    const auto atRest = ScopedValue(form_->inputAtRest, !injecting_);
    steps_ << (injecting_ ? "  inside: " : "") + Describe(step);
    StormForm& f = *form_;
    const QPoint at(step.x, step.y);
    const auto click = [](QWidget* widget) {
      if (widget->isVisible()) QTest::mouseClick(widget, Qt::LeftButton);
    };
    switch (step.kind) {
      case StormAction::Click:
        ClickBoard(f, step.x, step.y);
        break;
      case StormAction::DoubleClick: {
        const long before = f.totalAccepted;
        QTest::mouseMove(f.Image1, at);
        QTest::mouseDClick(f.Image1, Qt::LeftButton, {}, at);
        if (f.totalAccepted - before > 1) f.Violation("a double click dropped two discs");
        break;
      }
      case StormAction::PressOutside:
        QTest::mousePress(f.Image1, Qt::LeftButton, {}, at);
        QTest::mouseRelease(f.Image1, Qt::LeftButton, {}, QPoint(-5, f.Image1->height() + 50));
        break;
      case StormAction::NewGame:
        PressNewGame([&] { click(f.btnNeu); });
        break;
      case StormAction::Computer:
        click(f.btnAutomatik);
        break;
      case StormAction::Ratings:
        click(f.Button1);
        break;
      case StormAction::End:
        click(f.btnEnde);
        break;
      case StormAction::Box1:
        click(f.box1);
        break;
      case StormAction::Box2:
        click(f.box2);
        break;
      case StormAction::Music:
        click(f.cbxMusik);
        break;
      case StormAction::Resize:
        f.resize(step.x, step.y);
        break;
      case StormAction::Escape:
      case StormAction::Enter: {
        QWidget* target = QApplication::focusWidget();
        const auto press = [&] {
          QTest::keyClick(target != nullptr ? target : &f,
                          step.kind == StormAction::Escape ? Qt::Key_Escape : Qt::Key_Return);
        };
        if (target == f.btnNeu && step.kind == StormAction::Enter) {
          PressNewGame(press);
        } else {
          press();
        }
        break;
      }
      case StormAction::Clear:
        click(form2_->btnLoe);
        break;
      case StormAction::Close:
        click(form2_->Button1);
        break;
      case StormAction::Digit:
      case StormAction::KeypadDigit:
        TypeDigit(step);
        break;
      case StormAction::NumLock:
        // The lock itself reaches the program as a key of its own, and does nothing there.
        numLock_ = !numLock_;
        QTest::keyClick(KeyTarget(), Qt::Key_NumLock);
        break;
      case StormAction::Tab:
        QTest::keyClick(KeyTarget(), Qt::Key_Tab);
        break;
      case StormAction::Space: {
        QWidget* target = KeyTarget();
        const auto press = [target] { QTest::keyClick(target, Qt::Key_Space); };
        if (target == f.btnNeu) {
          PressNewGame(press);
        } else {
          press();
        }
        break;
      }
    }
  }

  // Keys go where the platform sends them: to the focused control of the active window.
  QWidget* KeyTarget() const {
    QWidget* target = QApplication::focusWidget();
    return target != nullptr ? target : form_;
  }

  // A digit as the keyboard sends it: from the number pad a digit only while Num Lock is on, a
  // cursor key otherwise. Typed at rest into the main window, it must move exactly when a click
  // into that column would, as its only effect; typed inside a running action, never.
  void TypeDigit(const Step& step) {
    StormForm& f = *form_;
    static constexpr Qt::Key kPadWithoutNumLock[10] = {
        Qt::Key_Insert, Qt::Key_End,   Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Left,
        Qt::Key_Clear,  Qt::Key_Right, Qt::Key_Home, Qt::Key_Up,       Qt::Key_PageUp};
    const bool pad = step.kind == StormAction::KeypadDigit;
    const bool digit = !pad || numLock_;
    const Qt::Key key =
        digit ? static_cast<Qt::Key>(Qt::Key_0 + step.x) : kPadWithoutNumLock[step.x];
    const Qt::KeyboardModifiers modifiers = pad ? Qt::KeypadModifier : Qt::NoModifier;
    QWidget* target = KeyTarget();
    const Game& g = State(f);
    const int column = digit ? step.x : 0;
    const bool computerSide = g.Player == 1 ? f.box1->isChecked() : f.box2->isChecked();
    const bool playable = !injecting_ && f.depth == 0 && target->window() == &f && GameStarted(f) &&
                          column >= 1 && column <= g.Cols && !g.HasFour() &&
                          g.GetCell(column, 1) == 0 && !computerSide;
    const long before = f.totalAccepted;
    const auto cells = g.Board;
    if (Roll(4) == 0) {
      // Held down: the keyboard repeats the press, which plays no more than one click does.
      const QString text = digit ? QString::number(step.x) : QString();
      for (const bool repeat : {false, true, true}) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text, repeat);
        QApplication::sendEvent(target, &press);
      }
      QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
      QApplication::sendEvent(target, &release);
    } else {
      QTest::keyClick(target, key, modifiers);
    }
    if (injecting_) return;
    if (f.totalAccepted - before != (playable ? 1 : 0))
      f.Violation(QString("%1 dropped %2 discs where a click would have dropped %3")
                      .arg(Describe(step))
                      .arg(f.totalAccepted - before)
                      .arg(playable ? 1 : 0));
    else if (playable && !DroppedInto(cells, g, column))
      f.Violation(QString("%1 played another column").arg(Describe(step)));
    keyMoves_ += playable;
  }

  // The one disc that came onto the board since `before` lies in this column.
  static bool DroppedInto(const decltype(Game::Board)& before, const Game& after, int column) {
    for (int col = 1; col <= after.Cols; ++col)
      for (int row = 1; row <= after.Rows; ++row) {
        const bool added = after.GetCell(col, row) != 0 && before[col][row] == 0;
        if (added && col != column) return false;
      }
    return true;
  }

  // "Neues Spiel", by mouse or key. Pressed inside a running action it is owed for that
  // action's end; otherwise it is carried out within the press.
  void PressNewGame(const std::function<void()>& press) {
    StormForm& f = *form_;
    if (f.depth > 0) {
      f.newGameOwed = true;
      press();
      return;
    }
    f.newGameNow = true;
    press();
    if (f.newGameNow) f.Violation("Neues Spiel pressed at rest started no new game");
    f.newGameNow = false;
  }

  void Check() {
    StormForm& f = *form_;
    const Game& g = State(f);
    for (int col = 1; col <= g.Cols; ++col) {
      // From the top: empty cells, then discs down to the bottom row.
      int row = 1;
      while (row <= g.Rows && g.GetCell(col, row) == 0) ++row;
      for (; row <= g.Rows; ++row) {
        if (g.GetCell(col, row) == 0)
          f.Violation(QString("column %1 has a hole under a disc in row %2").arg(col).arg(row));
      }
    }
    if (Discs(g) != f.accepted)
      f.Violation(QString("%1 discs on the board, %2 moves accepted since the last Neues Spiel")
                      .arg(Discs(g))
                      .arg(f.accepted));
    const int fallingSounds = journal_.Count("MP1 open Fallen.WAV");
    if (fallingSounds != f.totalAccepted)
      f.Violation(
          QString("%1 falling sounds for %2 moves").arg(fallingSounds).arg(f.totalAccepted));
    if (g.Player != 1 && g.Player != -1) f.Violation(QString("Player is %1").arg(g.Player));
    const QColor panel = f.Panel2->palette().color(QPalette::Window);
    if (panel != (g.Player == 1 ? QColor(255, 0, 0) : QColor(255, 255, 0)))
      f.Violation("Panel2 shows " + panel.name() + QString(" for Player %1").arg(g.Player));
    if (f.btnAutomatik->isEnabled() != f.expectedComputer)
      f.Violation(QString("Computer is %1, expected %2")
                      .arg(f.btnAutomatik->isEnabled() ? "enabled" : "disabled",
                           f.expectedComputer ? "enabled" : "disabled"));
    if (Busy(f) || MoveOrWipeRunning(f) || f.depth != 0)
      f.Violation("an action is still marked as running at rest");
    if (f.newGameOwed || NewGamePending(f))
      f.Violation("Neues Spiel pressed during an action has not run at rest");
    if (!GameStarted(f) && (f.Image1->HasBitmap() || Discs(g) != 0))
      f.Violation("the board left the title picture before the first game");
  }

  QString Report() const {
    QString text = QString("storm seed %1 failed after %2 actions: %3\n")
                       .arg(seed_)
                       .arg(done_)
                       .arg(form_->violations.join("; "));
    text += QString("replay with PLUMPSEL_STORM_SEEDS=%1 PLUMPSEL_STORM_ACTIONS=%2; actions:\n")
                .arg(seed_)
                .arg(done_);
    for (int i = 0; i < steps_.size(); ++i) text += QString("%1 %2\n").arg(i + 1).arg(steps_[i]);
    return text;
  }

  std::uint64_t seed_;
  int actions_;
  int done_ = 0;
  bool injecting_ = false;
  bool numLock_ = false;  // as an X server starts: the number pad moves the cursor
  int keyMoves_ = 0;
  std::mt19937_64 rng_;
  BoxWatcher boxes_;
  CloseFilter closeFilter_;
  QStringList steps_;
  Program<StormForm> program_;
  SoundJournal journal_;  // from the start settled on; gone before the windows
  StormForm* form_;
  TForm2* form2_;
};

}  // namespace

class StormTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { SetPauseScale(0); }
  void storm();
  void longRun();
};

void StormTest::storm() {
  QuietPlatform quiet;
  const QList<std::uint64_t> seeds = EnvSeeds();
  QVERIFY(!seeds.isEmpty());
  const int total = EnvInt("PLUMPSEL_STORM_ACTIONS", 20000);
  QElapsedTimer clock;
  clock.start();
  int closes = 0;
  for (int i = 0; i < seeds.size(); ++i) {
    // The actions are shared out over the seeds; the first ones take the remainder.
    const int actions = total / static_cast<int>(seeds.size()) +
                        (i < total % static_cast<int>(seeds.size()) ? 1 : 0);
    Storm storm(seeds[i], actions);
    const QString failure = storm.Run();
    if (!failure.isEmpty()) {
      std::fputs(failure.toUtf8().constData(), stderr);
      QFAIL(
          qPrintable(QString("storm seed %1 failed; its actions are printed above").arg(seeds[i])));
    }
    closes += storm.closeRequests;
    std::printf("storm %s\n", qPrintable(storm.Summary()));
  }
  std::printf("storm: %d actions over %d seeds in %.1f s\n", total, static_cast<int>(seeds.size()),
              static_cast<double>(clock.elapsed()) / 1000.0);
  // "Ende" asked the main window to close; the storm refused it so the run could go on.
  if (total >= 1000) QVERIFY(closes > 0);
}

void StormTest::longRun() {
  QuietPlatform quiet;
  const int games = EnvInt("PLUMPSEL_LONGRUN_GAMES", 200);
  BoxWatcher boxes;
  Program<StormForm> program(kAllSounds, TitleJpeg(), 2024, Ready::AtRest);
  QVERIFY(program.ready);
  StormForm& f = *program.form1;
  TForm2& form2 = *program.form2;
  f.newGameNow = true;
  QTest::mouseClick(f.btnNeu, Qt::LeftButton);
  QTest::mouseClick(f.box1, Qt::LeftButton);
  QVERIFY(Settle(f));  // player 1's first move, then player 2 is to move by hand
  QTest::mouseClick(f.box2, Qt::LeftButton);
  QVERIFY(Settle(f));
  QCOMPARE(f.gamesEnded, 1);
  // Plays games to their end, each after "Neues Spiel"; clearing the log after each when asked.
  const auto play = [&](int count, bool clearLog) {
    for (int i = 0; i < count; ++i) {
      const long before = f.gamesEnded;
      f.newGameNow = true;
      QTest::mouseClick(f.btnNeu, Qt::LeftButton);
      if (!Settle(f)) return false;
      if (f.gamesEnded != before + 1 || !f.violations.isEmpty() || f.btnAutomatik->isEnabled())
        return false;
      if (clearLog) form2.btnLoeClick();
    }
    return true;
  };
  // The games themselves: the log is kept, as the user would keep it.
  const long rssBefore = ResidentKiB();
  QElapsedTimer clock;
  clock.start();
  QVERIFY2(play(games - 1, false), qPrintable(f.violations.join("; ")));
  const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
  const long moves = f.totalAccepted;
  const long rssAfter = ResidentKiB();
  const QStringList log = form2.Lines();
  const qsizetype logBytes = form2.Memo1->toPlainText().toUtf8().size();
  QCOMPARE(log.size() % 23, 1);  // the one empty line the log starts with, then 23 a turn
  // The same games again with the log cleared after each: what grows besides the log.
  const int control = std::max(1, games / 4);
  form2.btnLoeClick();
  const long rssControlBefore = ResidentKiB();
  QVERIFY2(play(control, true), qPrintable(f.violations.join("; ")));
  const long rssControlAfter = ResidentKiB();
  for (const SeenBox& box : boxes.boxes) QVERIFY(box.icon != QMessageBox::Critical);
  std::printf(
      "long run: %d games, %ld moves in %.1f s; rss %.1f -> %.1f MiB, growth %.1f MiB "
      "(%.0f KiB a game); log %lld lines / %lld KiB\n"
      "long run, log cleared after each game: %d games, rss growth %.1f MiB (%.1f KiB a game)\n",
      games, moves, seconds, static_cast<double>(rssBefore) / 1024.0,
      static_cast<double>(rssAfter) / 1024.0, static_cast<double>(rssAfter - rssBefore) / 1024.0,
      static_cast<double>(rssAfter - rssBefore) / std::max(1, games - 1),
      static_cast<long long>(log.size()), static_cast<long long>(logBytes / 1024), control,
      static_cast<double>(rssControlAfter - rssControlBefore) / 1024.0,
      static_cast<double>(rssControlAfter - rssControlBefore) / control);
  // Generous bounds: a game's log is some 30 turns of 23 short lines; without it, the games
  // leave next to nothing behind.
  QVERIFY2(rssAfter - rssBefore < 8192L * games, "memory grows far faster than the ratings log");
  QVERIFY2(rssControlAfter - rssControlBefore < 512L * control,
           "memory grows while the ratings log is cleared");
}

PLUMPSEL_UI_TEST_MAIN(StormTest)
#include "StormTest.moc"
