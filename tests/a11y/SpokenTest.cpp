// What a screen reader is given by the real window, in-process: the words said at each moment of
// play, the notifications they travel in, what the window lets through to assistive technology,
// the focus kept on "Computer" through its move, the number pad's digits taken before
// anything else sees them, the pause of a step that answers questions, and the board as the last
// focus stop with its frame on the screen only, and the marker's steps on it told as
// notifications. The slow layers (Orca itself, the bus) show the
// same from outside; here a fault shows at once and names its moment.
#include <QAccessible>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QWindow>
#include <map>

#include "BoardDescription.h"
#include "BoardText.h"
#include "Pacing.h"
#include "SpokenNotice.h"
#include "UiTest.h"

using namespace plumpsel;
using namespace plumpsel::ui;
using namespace plumpsel::ui::test;

namespace {

using Game1 = Program<RecordingForm>;

// What the toolkit told assistive technology, after the program's own filter: recorded by the
// handler the program's filter passes events on to, installed before the first window.
struct Told {
  QPointer<QObject> object;
  QAccessible::Event type;
};
std::vector<Told> told;

void RecordTold(QAccessibleEvent* event) {
  told.push_back({event->object(), event->type()});
}

bool IsNotification(const QObject* object) {
  const auto* widget = qobject_cast<const QWidget*>(object);
  if (widget == nullptr) return false;
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(widget));
  return iface != nullptr && iface->role() == QAccessible::Notification;
}

// Every line the window hands to screen readers, in order.
class Heard : public QObject {
 public:
  explicit Heard(TForm1& form) {
    auto* notice = form.findChild<SpokenNotice*>();
    if (notice != nullptr)
      connect(notice, &SpokenNotice::said, this, [this](const QString& w) { lines << w; });
  }
  QStringList lines;
};

// The discs of a board, column by column.
using Discs7 = std::array<std::array<Cell, 7>, 7>;
Discs7 Snapshot(const TForm1& f) {
  Discs7 b{};
  for (int c = 1; c <= 7; ++c) {
    for (int r = 1; r <= 7; ++r) b[c - 1][r - 1] = State(f).GetCell(c, r);
  }
  return b;
}
// The column of the one disc of side that is new since before; 0 when there is none.
int NewDiscOf(const TForm1& f, const Discs7& before, Cell side) {
  for (int c = 1; c <= 7; ++c) {
    for (int r = 1; r <= 7; ++r) {
      if (before[c - 1][r - 1] == 0 && State(f).GetCell(c, r) == side) return c;
    }
  }
  return 0;
}

// A full board without four in a row, top row first; the hole in column 4 of the top row is
// yellow's last move.
constexpr const char* kNearlyFull[7] = {"RRY.YRY", "RYYRRYY", "RRRYRYR", "YRYRYYY",
                                        "YRYRYRR", "RYRYRYY", "YYRRRYR"};

// A key typed as the player types it: to the control with the focus, or the window without one.
void Type(TForm1& f, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWidget* to = QApplication::focusWidget();
  QTest::keyClick(to != nullptr ? to : &f, key, mods);
}

const QString kNext = QStringLiteral("„Neues Spiel“ beginnt das nächste.");

}  // namespace

class SpokenTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init() {
    SetPauseScale(0);
    told.clear();
  }
  void wordsAtEachMoment_data();
  void wordsAtEachMoment();
  void eachLineANotificationOfItsOwn();
  void whatIsTold_data();
  void whatIsTold();
  void computerKeepsTheFocus_data();
  void computerKeepsTheFocus();
  void numberPadTakenFirst_data();
  void numberPadTakenFirst();
  void pauseAnswersQuestions();
  void boardIsLastStopFramedOnScreenOnly();
  void markerStepsAreNotifications();
};

void SpokenTest::initTestCase() {
  // Before the first window, whose filter then passes on to the recorder what it lets through.
  QAccessible::installUpdateHandler(RecordTold);
}

enum class Moment {
  KeyMove,
  ClickMoveOfYellow,
  ComputerButton,
  IdleComputerMove,
  NewGameAfterAMove,
  Win,
  WinResizedWhileItsBoxIsOpen,
  ComputerWinsForYellow,
  Draw,
  FullColumnRefused,
  ResizeDuringAFall,
  NewGameDuringAFall,
  ComputerButtonDuringAFall,
};

void SpokenTest::wordsAtEachMoment_data() {
  QTest::addColumn<Moment>("moment");
  // The lines said after the new game that every row begins with; %1 is the column of the
  // computer's new disc.
  QTest::addColumn<QStringList>("words");
  QTest::addColumn<int>("boxes");  // end-of-game boxes; the last line is said before it opens
  const QString red4 = QStringLiteral("Rot: Spalte 4. Gelb ist am Zug.");
  QTest::newRow("digit key") << Moment::KeyMove << QStringList{red4} << 0;
  QTest::newRow("click, yellow") << Moment::ClickMoveOfYellow
                                 << QStringList{red4,
                                                QStringLiteral("Gelb: Spalte 3. Rot ist am Zug.")}
                                 << 0;
  QTest::newRow("Computer") << Moment::ComputerButton
                            << QStringList{"Rot (Computer): Spalte %1. Gelb ist am Zug."} << 0;
  QTest::newRow("idle computer move")
      << Moment::IdleComputerMove
      << QStringList{red4, "Gelb (Computer): Spalte %1. Rot ist am Zug."} << 0;
  QTest::newRow("new game after a move")
      << Moment::NewGameAfterAMove
      << QStringList{red4, QStringLiteral("Neues Spiel. Gelb ist am Zug.")} << 0;
  const QString redWins = "Rot: Spalte 4. Spieler 1 (Rot) hat gewonnen. " + kNext;
  QTest::newRow("win") << Moment::Win << QStringList{redWins} << 1;
  QTest::newRow("win, resized while its box is open")
      << Moment::WinResizedWhileItsBoxIsOpen << QStringList{redWins} << 1;
  QTest::newRow("Computer wins for yellow")
      << Moment::ComputerWinsForYellow
      << QStringList{"Gelb (Computer): Spalte 4. Spieler 2 (Gelb) hat gewonnen. " + kNext} << 1;
  QTest::newRow("draw") << Moment::Draw
                        << QStringList{"Gelb: Spalte 4. Unentschieden, das Brett ist voll. " +
                                       kNext}
                        << 1;
  QTest::newRow("full column refused") << Moment::FullColumnRefused << QStringList{} << 0;
  QTest::newRow("resize during a fall")
      << Moment::ResizeDuringAFall << QStringList{QStringLiteral("Rot: Spalte 2. Gelb ist am Zug.")}
      << 0;
  QTest::newRow("Neues Spiel during a fall")
      << Moment::NewGameDuringAFall
      << QStringList{red4, QStringLiteral("Neues Spiel. Gelb ist am Zug.")} << 0;
  QTest::newRow("Computer during a fall, ignored")
      << Moment::ComputerButtonDuringAFall << QStringList{red4} << 0;
}

// Each change is said once, when it is complete, in the words of the side that made it, and the
// board's description then begins with the same words.
void SpokenTest::wordsAtEachMoment() {
  QFETCH(Moment, moment);
  QFETCH(QStringList, words);
  QFETCH(int, boxes);
  Game1 program;
  RecordingForm& f = *program.form1;
  f.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&f));
  Heard heard(f);
  QTest::mouseClick(f.btnNeu, Qt::LeftButton);
  QCOMPARE(heard.lines, QStringList{"Neues Spiel. Rot ist am Zug."});
  heard.lines.clear();

  BoxWatcher watcher;
  QList<int> saidAtBox;
  watcher.onBox = [&](const SeenBox&) {
    saidAtBox << static_cast<int>(heard.lines.size());
    if (moment == Moment::WinResizedWhileItsBoxIsOpen) f.resize(700, 640);
  };
  const auto put = [&](int col, int row, Cell side) { SetCell(f, col, row, side); };
  Cell computerSide = 0;
  Discs7 before{};
  switch (moment) {
    case Moment::KeyMove:
      Type(f, Qt::Key_4);
      break;
    case Moment::ClickMoveOfYellow:
      Type(f, Qt::Key_4);
      ClickBoard(f, HoleOf(3));
      break;
    case Moment::ComputerButton:
      computerSide = 1;
      before = Snapshot(f);
      QTest::mouseClick(f.btnAutomatik, Qt::LeftButton);
      break;
    case Moment::IdleComputerMove:
      computerSide = -1;
      QTest::mouseClick(f.box2, Qt::LeftButton);
      before = Snapshot(f);
      Type(f, Qt::Key_4);
      QVERIFY(RunUntil([&] { return Discs(State(f)) == 2; }));
      QVERIFY(Settle(f));
      break;
    case Moment::NewGameAfterAMove:
      Type(f, Qt::Key_4);
      QTest::mouseClick(f.btnNeu, Qt::LeftButton);
      break;
    case Moment::Win:
    case Moment::WinResizedWhileItsBoxIsOpen:
      for (int col : {1, 2, 3}) put(col, 7, 1);
      for (int col : {1, 2, 3}) put(col, 6, -1);
      Type(f, Qt::Key_4);
      break;
    case Moment::ComputerWinsForYellow:
      for (int col : {1, 2, 3}) put(col, 7, -1);
      for (int col : {1, 2}) put(col, 6, 1);
      put(6, 7, 1);
      State(f).Player = -1;
      QTest::mouseClick(f.btnAutomatik, Qt::LeftButton);
      break;
    case Moment::Draw:
      plumpsel::test::ForEachCell(kNearlyFull, [&](int col, int row, Cell side) {
        if (side != 0) put(col, row, side);
      });
      State(f).Player = -1;
      Type(f, Qt::Key_4);
      break;
    case Moment::FullColumnRefused:
      for (int row = 1; row <= 7; ++row) put(1, row, row % 2 == 0 ? 1 : -1);
      Type(f, Qt::Key_1);
      break;
    case Moment::ResizeDuringAFall: {
      // A yellow disc further right, which a redraw of the whole board draws after the falling
      // one; the resize comes at every step of the fall.
      put(6, 7, -1);
      QSize size = f.size();
      f.duringEvents = [&] {
        size += QSize(4, 4);
        f.resize(size);
      };
      Type(f, Qt::Key_2);
      f.duringEvents = nullptr;
      break;
    }
    case Moment::NewGameDuringAFall:
      f.onceDuringEvents = [&] { QTest::mouseClick(f.btnNeu, Qt::LeftButton); };
      Type(f, Qt::Key_4);
      QVERIFY(RunUntil([&] { return !NewGamePending(f); }));
      break;
    case Moment::ComputerButtonDuringAFall:
      f.onceDuringEvents = [&] { QTest::mouseClick(f.btnAutomatik, Qt::LeftButton); };
      Type(f, Qt::Key_4);
      break;
  }
  QVERIFY(Settle(f));
  if (computerSide != 0) {
    const int column = NewDiscOf(f, before, computerSide);
    QVERIFY(column != 0);
    for (QString& line : words) {
      if (line.contains("%1")) line = line.arg(column);
    }
  }
  QCOMPARE(heard.lines, words);
  QCOMPARE(saidAtBox.size(), boxes);
  if (boxes > 0) QCOMPARE(saidAtBox.front(), words.size());
  // Asked for, the board says the same first, then its columns.
  const QString lastWords = words.isEmpty() ? "Neues Spiel. Rot ist am Zug." : words.back();
  QVERIFY2(f.Image1->accessibleDescription().startsWith(lastWords + " Spalte 1:"),
           qPrintable(f.Image1->accessibleDescription()));
}

// A screen reader may come to a notification a few lines late: each of the last lines appears
// in a notification of its own, hidden before and shown with its words, and keeps them; the one
// before them gives its widget to the newest line.
void SpokenTest::eachLineANotificationOfItsOwn() {
  Game1 program;
  RecordingForm& f = *program.form1;
  auto* notice = f.findChild<SpokenNotice*>();
  QVERIFY(notice != nullptr);
  const int kept = SpokenNotice::kKept;
  std::vector<QWidget*> notifications;
  for (QWidget* w : f.findChildren<QWidget*>()) {
    if (IsNotification(w)) notifications.push_back(w);
  }
  QCOMPARE(int(notifications.size()), kept);

  class ShowWatch : public QObject {
   public:
    std::vector<std::pair<QWidget*, QString>> shown;  // a notification and its words as it shows

   protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Show) {
        auto* w = static_cast<QWidget*>(watched);
        shown.emplace_back(w, w->accessibleName());
      }
      return QObject::eventFilter(watched, event);
    }
  } watch;
  for (QWidget* w : notifications) {
    w->installEventFilter(&watch);
    // No room, no focus, no clicks: nothing of them is seen or in the way.
    QVERIFY(w->size().isEmpty());
    QCOMPARE(w->focusPolicy(), Qt::NoFocus);
    QVERIFY(w->testAttribute(Qt::WA_TransparentForMouseEvents));
  }
  std::vector<QWidget*> shownFor;  // the notification each line appeared in
  for (int i = 0; i < kept + 3; ++i) {
    watch.shown.clear();
    const QString words = QStringLiteral("Zeile %1").arg(i);
    notice->Say(words);
    QCOMPARE(int(watch.shown.size()), 1);
    QCOMPARE(watch.shown[0].second, words);
    shownFor.push_back(watch.shown[0].first);
  }
  for (int i = 0; i < kept + 3; ++i) {
    for (int j = std::max(0, i - kept + 1); j < i; ++j) {
      QVERIFY2(shownFor[size_t(i)] != shownFor[size_t(j)],
               qPrintable(QStringLiteral("lines %1 and %2 share a notification").arg(j).arg(i)));
    }
    if (i >= kept) QCOMPARE(shownFor[size_t(i)], shownFor[size_t(i - kept)]);
  }
  // The last kept lines can still be read where they appeared, by a reader that comes to them
  // late; only the last one still shows.
  for (int i = 3; i < kept + 3; ++i) {
    QCOMPARE(shownFor[size_t(i)]->isVisible(), i == kept + 2);
    QCOMPARE(shownFor[size_t(i)]->accessibleName(), QStringLiteral("Zeile %1").arg(i));
  }
}

enum class Widget { RatingsLog, LogScrollBar, Notification, Board, Button, HiddenPlayer };

void SpokenTest::whatIsTold_data() {
  QTest::addColumn<Widget>("widget");
  QTest::addColumn<bool>("shown");  // the ratings window shown, or the notification
  QTest::addColumn<int>("event");
  QTest::addColumn<bool>("tell");
  const auto row = [](const char* name, Widget w, bool shown, QAccessible::Event e, bool tell) {
    QTest::newRow(name) << w << shown << int(e) << tell;
  };
  row("hidden log: line inserted", Widget::RatingsLog, false, QAccessible::TextInserted, false);
  row("hidden log: text updated", Widget::RatingsLog, false, QAccessible::TextUpdated, false);
  row("hidden log: caret moved", Widget::RatingsLog, false, QAccessible::TextCaretMoved, false);
  row("hidden log: scrolled", Widget::LogScrollBar, false, QAccessible::ValueChanged, false);
  row("hidden log: renamed", Widget::RatingsLog, false, QAccessible::NameChanged, false);
  row("shown log: line inserted", Widget::RatingsLog, true, QAccessible::TextInserted, true);
  row("shown log: scrolled", Widget::LogScrollBar, true, QAccessible::ValueChanged, true);
  row("shown log: renamed", Widget::RatingsLog, true, QAccessible::NameChanged, true);
  row("hidden notification: renamed", Widget::Notification, false, QAccessible::NameChanged, false);
  row("hidden notification: described", Widget::Notification, false,
      QAccessible::DescriptionChanged, false);
  row("notification appears", Widget::Notification, true, QAccessible::ObjectShow, true);
  row("notification goes away", Widget::Notification, true, QAccessible::ObjectHide, false);
  row("board described", Widget::Board, true, QAccessible::DescriptionChanged, true);
  row("board hidden for its redraw", Widget::Board, true, QAccessible::ObjectHide, true);
  row("button hidden", Widget::Button, true, QAccessible::ObjectHide, true);
  row("button renamed", Widget::Button, true, QAccessible::NameChanged, true);
  row("hidden player: state", Widget::HiddenPlayer, false, QAccessible::StateChanged, true);
}

// What the program lets through to assistive technology: what cannot be seen tells nothing of
// its text, value, name or description, a notification nothing of going away; all else passes.
void SpokenTest::whatIsTold() {
  QFETCH(Widget, widget);
  QFETCH(bool, shown);
  QFETCH(int, event);
  QFETCH(bool, tell);
  Game1 program;
  RecordingForm& f = *program.form1;
  // The program's filter, which passes on to what was installed before it: the recorder.
  const QAccessible::UpdateHandler filter = QAccessible::installUpdateHandler(RecordTold);
  QAccessible::installUpdateHandler(filter);
  QVERIFY2(filter != RecordTold, "the program filters what it tells");
  if (shown && (widget == Widget::RatingsLog || widget == Widget::LogScrollBar)) {
    QTest::mouseClick(f.Button1, Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(program.form2.get()));
  }
  QWidget* notification = nullptr;
  for (QWidget* w : f.findChildren<QWidget*>()) {
    if (IsNotification(w) && w->isVisible() == shown) notification = w;
  }
  if (widget == Widget::Notification && shown && notification == nullptr) {
    f.findChild<SpokenNotice*>()->Say(QStringLiteral("Neues Spiel."));
    for (QWidget* w : f.findChildren<QWidget*>()) {
      if (IsNotification(w) && w->isVisible()) notification = w;
    }
  }
  QObject* object = nullptr;
  switch (widget) {
    case Widget::RatingsLog:
      object = program.form2->Memo1;
      break;
    case Widget::LogScrollBar:
      object = program.form2->Memo1->verticalScrollBar();
      break;
    case Widget::Notification:
      object = notification;
      break;
    case Widget::Board:
      object = f.Image1;
      break;
    case Widget::Button:
      object = f.Button1;
      break;
    case Widget::HiddenPlayer:
      object = f.MP1;
      break;
  }
  QVERIFY(object != nullptr);
  QCOMPARE(qobject_cast<QWidget*>(object)->isVisible(),
           shown || widget == Widget::Board || widget == Widget::Button);
  told.clear();
  const auto type = QAccessible::Event(event);
  if (type == QAccessible::TextInserted) {
    QAccessibleTextInsertEvent e(object, 0, QStringLiteral("Zeile"));
    filter(&e);
  } else if (type == QAccessible::TextUpdated) {
    QAccessibleTextUpdateEvent e(object, 0, QStringLiteral("a"), QStringLiteral("b"));
    filter(&e);
  } else if (type == QAccessible::TextCaretMoved) {
    QAccessibleTextCursorEvent e(object, 3);
    filter(&e);
  } else if (type == QAccessible::ValueChanged) {
    QAccessibleValueChangeEvent e(object, 10);
    filter(&e);
  } else if (type == QAccessible::StateChanged) {
    QAccessible::State changed;
    changed.disabled = true;
    QAccessibleStateChangeEvent e(object, changed);
    filter(&e);
  } else {
    QAccessibleEvent e(object, type);
    filter(&e);
  }
  QCOMPARE(told.size(), size_t(tell ? 1 : 0));
}

enum class FocusMove { None, TabDuringTheMove };

void SpokenTest::computerKeepsTheFocus_data() {
  QTest::addColumn<FocusMove>("move");
  QTest::newRow("Space, Space") << FocusMove::None;
  QTest::newRow("Tab during the move") << FocusMove::TabDuringTheMove;
}

// "Computer" disabled for its own move keeps the focus: a second Space makes a second move, and
// never a new game on the control the toolkit would pass the focus to. Where the player moves
// the focus during the move, it stays there.
void SpokenTest::computerKeepsTheFocus() {
  QFETCH(FocusMove, move);
  Game1 program;
  RecordingForm& f = *program.form1;
  f.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&f));
  QTest::mouseClick(f.btnNeu, Qt::LeftButton);
  f.btnAutomatik->setFocus(Qt::TabFocusReason);
  QCOMPARE(QApplication::focusWidget(), f.btnAutomatik);
  Heard heard(f);
  QWidget* tabbedTo = nullptr;
  if (move == FocusMove::TabDuringTheMove) {
    f.onceDuringEvents = [&] {
      QVERIFY(!f.btnAutomatik->isEnabled());
      Type(f, Qt::Key_Tab);
      tabbedTo = QApplication::focusWidget();
    };
  }
  Type(f, Qt::Key_Space);
  QVERIFY(Settle(f));
  QCOMPARE(Discs(State(f)), 1);
  QVERIFY(f.btnAutomatik->isEnabled());
  if (move == FocusMove::TabDuringTheMove) {
    QVERIFY(tabbedTo != nullptr && tabbedTo != f.btnAutomatik);
    QCOMPARE(QApplication::focusWidget(), tabbedTo);
    return;
  }
  QCOMPARE(QApplication::focusWidget(), f.btnAutomatik);
  Type(f, Qt::Key_Space);
  QVERIFY(Settle(f));
  QCOMPARE(Discs(State(f)), 2);
  QCOMPARE(QApplication::focusWidget(), f.btnAutomatik);
  QCOMPARE(heard.lines.size(), 2);
  QVERIFY2(heard.lines[0].startsWith("Rot (Computer): ") &&
               heard.lines[1].startsWith("Gelb (Computer): "),
           qPrintable(heard.lines.join(" | ")));
}

enum class Sent { ToFocus, ToPlatformWindow, ToRatingsLog, HeldDown };

void SpokenTest::numberPadTakenFirst_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<Qt::KeyboardModifiers>("mods");
  QTest::addColumn<Sent>("sent");
  QTest::addColumn<bool>("othersSeeIt");  // a filter installed after the window
  QTest::addColumn<int>("column");        // the move it makes; 0 none
  const auto pad = Qt::KeyboardModifiers(Qt::KeypadModifier);
  QTest::newRow("pad 4") << int(Qt::Key_4) << pad << Sent::ToFocus << false << 4;
  QTest::newRow("pad 1") << int(Qt::Key_1) << pad << Sent::ToFocus << false << 1;
  QTest::newRow("pad 7") << int(Qt::Key_7) << pad << Sent::ToFocus << false << 7;
  QTest::newRow("pad 4 at the platform window")
      << int(Qt::Key_4) << pad << Sent::ToPlatformWindow << false << 4;
  QTest::newRow("pad 4 held down") << int(Qt::Key_4) << pad << Sent::HeldDown << false << 4;
  QTest::newRow("pad 8") << int(Qt::Key_8) << pad << Sent::ToFocus << true << 0;
  QTest::newRow("pad 0") << int(Qt::Key_0) << pad << Sent::ToFocus << true << 0;
  QTest::newRow("pad 4 without Num Lock") << int(Qt::Key_Left) << pad << Sent::ToFocus << true << 0;
  QTest::newRow("main row 4") << int(Qt::Key_4) << Qt::KeyboardModifiers() << Sent::ToFocus << true
                              << 4;
  QTest::newRow("main row 4 at the platform window")
      << int(Qt::Key_4) << Qt::KeyboardModifiers() << Sent::ToPlatformWindow << true << 4;
  QTest::newRow("Ctrl+pad 4") << int(Qt::Key_4) << (pad | Qt::ControlModifier) << Sent::ToFocus
                              << true << 0;
  QTest::newRow("Alt+pad 4") << int(Qt::Key_4) << (pad | Qt::AltModifier) << Sent::ToFocus << true
                             << 0;
  QTest::newRow("Meta+pad 4") << int(Qt::Key_4) << (pad | Qt::MetaModifier) << Sent::ToFocus << true
                              << 0;
  QTest::newRow("pad 4 in the ratings log")
      << int(Qt::Key_4) << pad << Sent::ToRatingsLog << true << 0;
}

// The number pad's digits with Num Lock on are taken before any other filter (and the toolkit's
// bridge to screen readers) sees them, press, release and repeats alike, and play once; every
// other key passes on as before.
void SpokenTest::numberPadTakenFirst() {
  QFETCH(int, key);
  QFETCH(Qt::KeyboardModifiers, mods);
  QFETCH(Sent, sent);
  QFETCH(bool, othersSeeIt);
  QFETCH(int, column);
  Game1 program;
  RecordingForm& f = *program.form1;
  f.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&f));
  f.btnNeuClick();
  QVERIFY(Settle(f));

  class Spy : public QObject {
   public:
    explicit Spy(int key) : key_(key) { qApp->installEventFilter(this); }
    ~Spy() override { qApp->removeEventFilter(this); }
    std::map<QEvent::Type, int> seen;

   protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
      if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
          static_cast<QKeyEvent*>(event)->key() == key_) {
        ++seen[event->type()];
      }
      return QObject::eventFilter(watched, event);
    }

   private:
    int key_;
  } spy(key);

  const auto k = Qt::Key(key);
  switch (sent) {
    case Sent::ToFocus:
      Type(f, k, mods);
      break;
    case Sent::ToPlatformWindow:
      QTest::keyClick(f.windowHandle(), k, mods);
      break;
    case Sent::HeldDown: {
      QWidget* to = QApplication::focusWidget();
      QVERIFY(to != nullptr);
      QTest::keyPress(to, k, mods);
      for (int i = 0; i < 3; ++i) {
        QKeyEvent repeat(QEvent::KeyPress, k, mods, QString(), true);
        QApplication::sendEvent(to, &repeat);
      }
      QTest::keyRelease(to, k, mods);
      break;
    }
    case Sent::ToRatingsLog: {
      QTest::mouseClick(f.Button1, Qt::LeftButton);
      QVERIFY(QTest::qWaitForWindowExposed(program.form2.get()));
      program.form2->Memo1->setFocus();
      QTest::keyClick(program.form2->Memo1, k, mods);
      break;
    }
  }
  QVERIFY(Settle(f));
  const int seenPresses = spy.seen[QEvent::KeyPress];
  const int seenReleases = spy.seen[QEvent::KeyRelease];
  if (othersSeeIt) {
    QVERIFY2(seenPresses >= 1, "the filter saw the key");
  } else {
    QCOMPARE(seenPresses, 0);
    QCOMPARE(seenReleases, 0);
  }
  QCOMPARE(Discs(State(f)), column == 0 ? 0 : 1);
  if (column != 0) QCOMPARE(State(f).GetCell(column, 7), Cell{1});
}

// A step's pause answers what is asked of the window meanwhile (a screen reader asks one thing
// after the other), makes no idle call, and keeps its length.
void SpokenTest::pauseAnswersQuestions() {
  Game1 program;
  RecordingForm& f = *program.form1;
  f.btnNeuClick();
  QVERIFY(Settle(f));
  SetPauseScale(1);
  IdleCallCounter idle;
  // A question asked while the step shows its events; its answer asks the next one, which only
  // a look at the queue after the step's own round of events can answer.
  int asked = 0;
  int answeredInThePause = 0;
  bool stepRunning = false;
  QObject asker;
  std::function<void()> ask = [&] {
    ++asked;
    if (asked > 1 && stepRunning) ++answeredInThePause;
    if (stepRunning && asked < 5) {
      QMetaObject::invokeMethod(
          &asker, [&] { ask(); }, Qt::QueuedConnection);
    }
  };
  QMetaObject::invokeMethod(
      &asker, [&] { ask(); }, Qt::QueuedConnection);
  constexpr int kStepMs = 600;
  QElapsedTimer clock;
  clock.start();
  stepRunning = true;
  ui::ShowStep(kStepMs);
  stepRunning = false;
  const qint64 took = clock.elapsed();
  SetPauseScale(0);
  QVERIFY2(answeredInThePause >= 1, "questions answered during the pause");
  QCOMPARE(idle.count, std::uint64_t{0});
  QVERIFY2(took >= kStepMs, qPrintable(QStringLiteral("the step took %1 ms").arg(took)));
}

// The board is the last focus stop, reached by Tab after "Musik" and by Shift+Tab from "Ende";
// its focus frame is painted on the screen only, never into the bitmap that clicks read.
void SpokenTest::boardIsLastStopFramedOnScreenOnly() {
  Game1 program;
  RecordingForm& f = *program.form1;
  f.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&f));
  QTest::mouseClick(f.btnNeu, Qt::LeftButton);
  QVERIFY(Settle(f));
  const auto whites = [](const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == qRgb(255, 255, 255);
    }
    return n;
  };
  const auto bitmapWhites = [&] {
    int n = 0;
    const BoardBitmap& bitmap = f.Image1->Picture();
    for (int y = 0; y < f.Image1->height(); ++y) {
      for (int x = 0; x < f.Image1->width(); ++x) {
        const std::optional<Rgb> p = bitmap.Pixel(x, y);
        n += p && p->r == 255 && p->g == 255 && p->b == 255;
      }
    }
    return n;
  };
  QCOMPARE(whites(f.Image1->grab().toImage()), 0);
  f.cbxMusik->setFocus(Qt::TabFocusReason);
  Type(f, Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), f.Image1);
  Type(f, Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), f.btnEnde);
  Type(f, Qt::Key_Backtab, Qt::ShiftModifier);
  QCOMPARE(QApplication::focusWidget(), f.Image1);
  const QImage shown = f.Image1->grab().toImage();
  QVERIFY2(whites(shown) > 2 * (f.Image1->width() + f.Image1->height()) / 2,
           "a frame around the board");
  QCOMPARE(shown.pixel(f.Image1->width() / 2, f.Image1->height() / 2),
           qRgb(0, 0, 0));  // inside a hole: the frame is at the edge only
  QCOMPARE(bitmapWhites(), 0);
  // A move with the board focused: the frame stays off the bitmap.
  Type(f, Qt::Key_4);
  QVERIFY(Settle(f));
  QCOMPARE(Discs(State(f)), 1);
  QCOMPARE(bitmapWhites(), 0);
  QCOMPARE(QApplication::focusWidget(), f.Image1);
}

// A step of the board's marker and a refused drop, with the board focused, each appear as one
// notification with the words, and change nothing else a screen reader reads: the board's name
// and description stay as they are (Orca 43 fails on the changed description of the element it
// is on, which Qt 6.4 sends without its text).
void SpokenTest::markerStepsAreNotifications() {
  Game1 program;
  RecordingForm& f = *program.form1;
  f.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&f));
  QTest::mouseClick(f.btnNeu, Qt::LeftButton);
  QVERIFY(Settle(f));
  for (int row = 1; row <= 7; ++row) SetCell(f, 4, row, row % 2 == 0 ? 1 : -1);
  f.btnEnde->setFocus(Qt::TabFocusReason);
  Type(f, Qt::Key_Backtab, Qt::ShiftModifier);
  QCOMPARE(QApplication::focusWidget(), f.Image1);
  QVERIFY(Settle(f));
  class ShowWatch : public QObject {
   public:
    QStringList shown;  // the words of each notification as it appears

   protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Show) shown << static_cast<QWidget*>(watched)->accessibleName();
      return QObject::eventFilter(watched, event);
    }
  } watch;
  for (QWidget* w : f.findChildren<QWidget*>()) {
    if (IsNotification(w)) w->installEventFilter(&watch);
  }
  const QString name = f.Image1->accessibleName();
  const QString description = f.Image1->accessibleDescription();
  const struct {
    Qt::Key key;
    QString words;
  } steps[] = {
      {Qt::Key_Right, QStringLiteral("Spalte 5: leer")},
      {Qt::Key_Left, QStringLiteral("Spalte 4: voll, Gelb, Rot, Gelb, Rot, Gelb, Rot, Gelb")},
      {Qt::Key_Down, QStringLiteral("Spalte 4 ist voll")}};
  for (const auto& step : steps) {
    watch.shown.clear();
    Type(f, step.key);
    QVERIFY(Settle(f));
    QCOMPARE(watch.shown, QStringList{step.words});
    QCOMPARE(f.Image1->accessibleName(), name);
    QCOMPARE(f.Image1->accessibleDescription(), description);
    QCOMPARE(QApplication::focusWidget(), f.Image1);
  }
  QCOMPARE(Discs(State(f)), 7);
}

PLUMPSEL_UI_TEST_MAIN(SpokenTest)

#include "SpokenTest.moc"
