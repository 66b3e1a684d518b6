// Keys as the platform delivers them to the real windows: each key event goes through its window
// to the focused control, so the main window's filter sees it as it sees a key from the display.
// Which keys play a column, and where; the keys of the focused board, its marker and the words
// each step tells; and which input lets the computer try again after its move failed, with the
// error report closed by a real key or click.
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include "SpokenNotice.h"
#include "UiTest.h"

using namespace plumpsel;
using namespace plumpsel::ui;
using namespace plumpsel::ui::test;

namespace {

// Where the keyboard focus is when the key is typed.
enum class Focus { Ende, NeuesSpiel, Spieler1, Musik, RatingsLog };

QWidget* FocusWidget(TForm1& f, TForm2& ratings, Focus focus) {
  switch (focus) {
    case Focus::Ende:
      return f.btnEnde;
    case Focus::NeuesSpiel:
      return f.btnNeu;
    case Focus::Spieler1:
      return f.box1;
    case Focus::Musik:
      return f.cbxMusik;
    case Focus::RatingsLog:
      return ratings.Memo1;
  }
  return nullptr;
}

// Gives the window that holds widget the keyboard focus, and widget the focus within it.
bool FocusOn(QWidget* widget) {
  QWidget* window = widget->window();
  window->show();
  window->activateWindow();
  widget->setFocus();
  return QTest::qWaitForWindowActive(window) && widget->hasFocus();
}

// The board as a string, bottom row first, one character per cell: R, Y or '.'.
QString BottomRows(const Game& g) {
  QString s;
  for (int row = g.Rows; row >= g.Rows - 1; --row) {
    for (int col = 1; col <= g.Cols; ++col) {
      const Cell c = g.GetCell(col, row);
      s += c == 1 ? 'R' : c == -1 ? 'Y' : '.';
    }
    if (row == g.Rows) s += '/';
  }
  return s;
}

// What happens before the key in keysPlayWhereAClickWould.
enum class Setup {
  NoGameYet,          // the title picture is shown
  GameOn,             // a new game, player 1 to move
  DuringAFall,        // typed while the disc of a click into column 1 falls
  DuringAWipe,        // typed while "Neues Spiel" wipes a board with one disc
  FullColumn,         // column 4 is full
  GameWon,            // player 1 has four in the bottom row
  ComputersSide,      // "Spieler 1" ticked: the computer plays the side to move
  OtherSideComputer,  // "Spieler 2" ticked: the user plays the side to move
};

// How the input after the error report reaches the program.
enum class After {
  Nothing,
  HeldReturn,      // the Return that closed the box is held: its repeats land in the main window
  KeyInMain,       // Shift, in the main window
  DigitInMain,     // a digit, in the main window (the side to move is the computer's)
  ClickInMain,     // a press on the side bar
  KeyInRatings,    // Shift, in the ratings window
  ClickInRatings,  // a press on the ratings log
};

}  // namespace

class KeyTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { SetPauseScale(0); }
  void digitKeys_data();
  void digitKeys();
  void keysPlayWhereAClickWould_data();
  void keysPlayWhereAClickWould();
  void boardKeys_data();
  void boardKeys();
  void inputAfterAFailedComputerMove_data();
  void inputAfterAFailedComputerMove();
};

void KeyTest::digitKeys_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<bool>("autoRepeat");
  QTest::addColumn<Focus>("focus");
  QTest::addColumn<int>("column");  // where the disc lands; 0: the key plays nothing
  const int none = Qt::NoModifier;
  const int pad = Qt::KeypadModifier;
  for (int col = 1; col <= 7; ++col)
    QTest::addRow("%d on the main row", col)
        << Qt::Key_0 + col << none << false << Focus::Ende << col;
  for (int col = 1; col <= 7; ++col)
    QTest::addRow("%d on the number pad, Num Lock on", col)
        << Qt::Key_0 + col << pad << false << Focus::Ende << col;
  // Layouts such as the French one type digits with Shift.
  QTest::newRow("Shift+6") << int(Qt::Key_6) << int(Qt::ShiftModifier) << false << Focus::Ende << 6;
  for (const int key : {Qt::Key_0, Qt::Key_8, Qt::Key_9}) {
    const int digit = key - Qt::Key_0;
    QTest::addRow("%d on the main row", digit) << key << none << false << Focus::Ende << 0;
    QTest::addRow("%d on the number pad", digit) << key << pad << false << Focus::Ende << 0;
  }
  // With Num Lock off the pad's keys move; screen readers take them for their own commands.
  const struct {
    Qt::Key key;
    const char* name;
  } movingPad[] = {{Qt::Key_Insert, "0"},   {Qt::Key_End, "1"},  {Qt::Key_Down, "2"},
                   {Qt::Key_PageDown, "3"}, {Qt::Key_Left, "4"}, {Qt::Key_Clear, "5"},
                   {Qt::Key_Right, "6"},    {Qt::Key_Home, "7"}, {Qt::Key_Up, "8"},
                   {Qt::Key_PageUp, "9"}};
  for (const auto& k : movingPad) {
    QTest::addRow("pad %s with Num Lock off", k.name)
        << int(k.key) << pad << false << Focus::Ende << 0;
  }
  // With Ctrl, Alt or Meta a digit is another command.
  QTest::newRow("Ctrl+3") << int(Qt::Key_3) << int(Qt::ControlModifier) << false << Focus::Ende
                          << 0;
  QTest::newRow("Alt+3") << int(Qt::Key_3) << int(Qt::AltModifier) << false << Focus::Ende << 0;
  QTest::newRow("Meta+3") << int(Qt::Key_3) << int(Qt::MetaModifier) << false << Focus::Ende << 0;
  QTest::newRow("Ctrl+3 on the number pad")
      << int(Qt::Key_3) << int(Qt::ControlModifier | Qt::KeypadModifier) << false << Focus::Ende
      << 0;
  QTest::newRow("Ctrl+Shift+3") << int(Qt::Key_3) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                << false << Focus::Ende << 0;
  // A held key repeats; only its first press counts, as a click counts once.
  QTest::newRow("2 repeating") << int(Qt::Key_2) << none << true << Focus::Ende << 0;
  // Wherever the focus is in the main window; not in the ratings window.
  QTest::newRow("5, focus on Neues Spiel")
      << int(Qt::Key_5) << none << false << Focus::NeuesSpiel << 5;
  QTest::newRow("5, focus on Spieler 1") << int(Qt::Key_5) << none << false << Focus::Spieler1 << 5;
  QTest::newRow("5, focus on Musik") << int(Qt::Key_5) << none << false << Focus::Musik << 5;
  QTest::newRow("5 in the ratings window")
      << int(Qt::Key_5) << none << false << Focus::RatingsLog << 0;
}

// One key event at a time, pressed and released as the display sends it, on a fresh game: the
// digit drops player 1's disc into its column and passes the turn, any other key does nothing.
// A repeat comes without a press of its own before it: the key went down in another window.
void KeyTest::digitKeys() {
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(bool, autoRepeat);
  QFETCH(Focus, focus);
  QFETCH(int, column);
  Program<> program;
  TForm1& f = *program.form1;
  ClickOn(f.btnNeu);
  QVERIFY(Settle(f));
  QWidget* target = FocusWidget(f, *program.form2, focus);
  QVERIFY(FocusOn(target));
  const auto k = Qt::Key(key);
  const auto m = Qt::KeyboardModifiers(modifiers);
  if (autoRepeat) {
    for (int i = 0; i < 3; ++i) {
      SendKey(target, QEvent::KeyPress, k, m, true);
      SendKey(target, QEvent::KeyRelease, k, m, true);
    }
    SendKey(target, QEvent::KeyRelease, k, m);
  } else {
    TypeKey(target, k, m);
  }
  QVERIFY(Settle(f));
  const Game& g = State(f);
  QString expected = QStringLiteral("......./.......");
  if (column != 0) expected[column - 1] = 'R';
  QCOMPARE(BottomRows(g), expected);
  QCOMPARE(g.Player, column != 0 ? -1 : 1);
}

void KeyTest::keysPlayWhereAClickWould_data() {
  QTest::addColumn<Setup>("setup");
  QTest::addColumn<int>("discs");   // on the board afterwards
  QTest::addColumn<int>("cell");    // in column 4's bottom cell afterwards; 2: the computer's
  QTest::addColumn<int>("player");  // the side to move afterwards
  QTest::newRow("before the first game") << Setup::NoGameYet << 0 << 0 << 1;
  QTest::newRow("game on") << Setup::GameOn << 1 << 1 << -1;
  // Dropped, not kept for later: the side that clicked moved once.
  QTest::newRow("during the fall of a click") << Setup::DuringAFall << 1 << 0 << -1;
  QTest::newRow("during a wipe") << Setup::DuringAWipe << 0 << 0 << -1;
  QTest::newRow("into a full column") << Setup::FullColumn << 7 << -1 << 1;
  QTest::newRow("after a win") << Setup::GameWon << 7 << 1 << 1;
  // The computer moves on the next idle call; the key adds nothing to that.
  QTest::newRow("the computer's side to move") << Setup::ComputersSide << 1 << 2 << -1;
  QTest::newRow("the other side the computer's") << Setup::OtherSideComputer << 2 << 1 << 1;
}

// The digit 4 typed in the main window plays exactly where a click into column 4 would.
void KeyTest::keysPlayWhereAClickWould() {
  QFETCH(Setup, setup);
  QFETCH(int, discs);
  QFETCH(int, cell);
  QFETCH(int, player);
  Program<RecordingForm> program;
  RecordingForm& f = *program.form1;
  BoxWatcher boxes;  // the end of the game, should a key wrongly play on
  QVERIFY(FocusOn(f.btnEnde));
  const auto four = [&f] { TypeKey(f.btnEnde, Qt::Key_4); };
  if (setup != Setup::NoGameYet) {
    ClickOn(f.btnNeu);
    QVERIFY(Settle(f));
  }
  Game& g = State(f);
  switch (setup) {
    case Setup::NoGameYet:
    case Setup::GameOn:
      four();
      break;
    case Setup::DuringAFall:
      f.onceDuringEvents = four;
      ClickBoard(f, HoleOf(1));
      break;
    case Setup::DuringAWipe:
      ClickBoard(f, HoleOf(2));
      f.onceDuringEvents = four;
      ClickOn(f.btnNeu);
      break;
    case Setup::FullColumn:
      for (int row = 1; row <= 7; ++row) SetCell(f, 4, row, row % 2 == 0 ? 1 : -1);
      four();
      break;
    case Setup::GameWon:
      for (int col : {1, 2, 3}) {
        SetCell(f, col, 7, 1);
        SetCell(f, col, 6, -1);
      }
      ClickBoard(f, HoleOf(4));
      QCOMPARE(boxes.boxes.size(), size_t{1});
      four();
      break;
    case Setup::ComputersSide:
      // Ticked without a click's events: the key is handled before the next idle call.
      f.box1->setChecked(true);
      four();
      QCOMPARE(Discs(g), 0);
      break;
    case Setup::OtherSideComputer:
      ClickOn(f.box2);
      four();
      break;
  }
  QVERIFY(Settle(f));
  QCOMPARE(Discs(g), discs);
  if (cell != 2) QCOMPARE(int(g.GetCell(4, 7)), cell);
  QCOMPARE(g.Player, player);
  QCOMPARE(boxes.boxes.size(), setup == Setup::GameWon ? size_t{1} : size_t{0});
}

// The keys typed on the focused board, by letter: L Left, R Right, H Home, E End, D Down,
// S Space, N Return, K Enter on the number pad, l, r and d those three held (a repeat, without a
// press of its own), C Ctrl+Right, A Alt+Down, P the number pad's Right with Num Lock off, and the
// digits 1 to 7.
void TypeOnBoard(TForm1& f, const QString& keys) {
  const struct {
    char letter;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool held;
  } kKeys[] = {{'L', Qt::Key_Left, {}, false},
               {'R', Qt::Key_Right, {}, false},
               {'H', Qt::Key_Home, {}, false},
               {'E', Qt::Key_End, {}, false},
               {'D', Qt::Key_Down, {}, false},
               {'S', Qt::Key_Space, {}, false},
               {'N', Qt::Key_Return, {}, false},
               {'K', Qt::Key_Enter, Qt::KeypadModifier, false},
               {'l', Qt::Key_Left, {}, true},
               {'r', Qt::Key_Right, {}, true},
               {'d', Qt::Key_Down, {}, true},
               {'C', Qt::Key_Right, Qt::ControlModifier, false},
               {'A', Qt::Key_Down, Qt::AltModifier, false},
               {'P', Qt::Key_Right, Qt::KeypadModifier, false}};
  for (const QChar c : keys) {
    if (c.isDigit()) {
      TypeKey(&f, Qt::Key(Qt::Key_0 + c.digitValue()));
      continue;
    }
    for (const auto& k : kKeys) {
      if (k.letter != c.toLatin1()) continue;
      if (k.held) {
        SendKey(&f, QEvent::KeyPress, k.key, k.modifiers, true);
        SendKey(&f, QEvent::KeyRelease, k.key, k.modifiers, true);
      } else {
        TypeKey(&f, k.key, k.modifiers);
      }
    }
  }
}

// The pixels of the board bitmap in the colour of the marker's outside.
int BitmapWhites(const TForm1& f) {
  int n = 0;
  for (int y = 0; y < f.Image1->height(); ++y) {
    for (int x = 0; x < f.Image1->width(); ++x) {
      const std::optional<Rgb> p = f.Image1->Picture().Pixel(x, y);
      n += p && p->r == 255 && p->g == 255 && p->b == 255;
    }
  }
  return n;
}

void KeyTest::boardKeys_data() {
  QTest::addColumn<Setup>("setup");
  QTest::addColumn<QString>("keys");
  QTest::addColumn<QString>("bottom");     // the two bottom rows afterwards, as in digitKeys
  QTest::addColumn<QStringList>("words");  // told while the keys were typed, in order
  QTest::addColumn<int>("marker");         // the marked column afterwards
  const auto red = [](int col) {
    return QStringLiteral("Rot: Spalte %1. Gelb ist am Zug.").arg(col);
  };
  const auto empty = [](int col) { return QStringLiteral("Spalte %1: leer").arg(col); };
  const QString none = QStringLiteral("......./.......");
  QTest::newRow("Right twice, Down")
      << Setup::GameOn << "RRD"
      << ".....R./......." << QStringList{empty(5), empty(6), red(6)} << 6;
  QTest::newRow("Space at the start: the middle column")
      << Setup::GameOn << "S"
      << "...R.../......." << QStringList{red(4)} << 4;
  QTest::newRow("Return") << Setup::GameOn << "LN"
                          << "..R..../......." << QStringList{empty(3), red(3)} << 3;
  QTest::newRow("Enter on the number pad") << Setup::GameOn << "K"
                                           << "...R.../......." << QStringList{red(4)} << 4;
  // The edges stop the marker; each new press there says the column again.
  QTest::newRow("Home, then Left at the edge")
      << Setup::GameOn << "HL" << none << QStringList{empty(1), empty(1)} << 1;
  QTest::newRow("End, then Right at the edge, Down")
      << Setup::GameOn << "ERD"
      << "......R/......." << QStringList{empty(7), empty(7), red(7)} << 7;
  QTest::newRow("held Right moves, then falls silent at the edge")
      << Setup::GameOn << "rrrrr" << none << QStringList{empty(5), empty(6), empty(7)} << 7;
  QTest::newRow("held Left") << Setup::GameOn << "l" << none << QStringList{empty(3)} << 3;
  QTest::newRow("held Down drops nothing") << Setup::GameOn << "d" << none << QStringList{} << 4;
  QTest::newRow("Ctrl+Right and Alt+Down are no board keys")
      << Setup::GameOn << "CA" << none << QStringList{} << 4;
  QTest::newRow("the number pad's Right with Num Lock off")
      << Setup::GameOn << "P" << none << QStringList{empty(5)} << 5;
  // A digit plays as anywhere and takes the marker along; the column is read bottom up.
  QTest::newRow("digits move the marker; a column read bottom up")
      << Setup::GameOn << "33LRD"
      << "..R..../..Y...."
      << QStringList{red(3), QStringLiteral("Gelb: Spalte 3. Rot ist am Zug."), empty(2),
                     QStringLiteral("Spalte 3: Rot, Gelb, 5 frei"),
                     QStringLiteral("Rot: Spalte 3. Gelb ist am Zug.")}
      << 3;
  QTest::newRow("a digit into the full column leaves the marker")
      << Setup::FullColumn << "L4"
      << "...Y.../...R..." << QStringList{empty(3)} << 3;
  QTest::newRow("a full column: read, refused and said")
      << Setup::FullColumn << "LRD"
      << "...Y.../...R..."
      << QStringList{empty(3),
                     QStringLiteral("Spalte 4: voll, Gelb, Rot, Gelb, Rot, Gelb, Rot, Gelb"),
                     QStringLiteral("Spalte 4 ist voll")}
      << 4;
  QTest::newRow("before the first game: the marker moves, Down plays nothing")
      << Setup::NoGameYet << "RD" << none << QStringList{empty(5)} << 5;
  // During another action the marker moves and tells, and a drop is ignored, not kept.
  QTest::newRow("during the fall of a click")
      << Setup::DuringAFall << "EDLD"
      << "R.....Y/......R"
      << QStringList{QStringLiteral("Spalte 7: voll, Gelb, Rot, Gelb, Rot, Gelb, Rot, Gelb"),
                     empty(6), red(1)}
      << 6;
  QTest::newRow("during a wipe") << Setup::DuringAWipe << "D" << none
                                 << QStringList{QStringLiteral("Neues Spiel. Gelb ist am Zug.")}
                                 << 4;
  QTest::newRow("after a win") << Setup::GameWon << "D"
                               << "RRRR.../YYY...." << QStringList{} << 4;
  QTest::newRow("the computer's side to move")
      << Setup::ComputersSide << "RD" << none << QStringList{empty(5)} << 5;
  QTest::newRow("the other side the computer's") << Setup::OtherSideComputer << "D"
                                                 << "...R.../......." << QStringList{red(4)} << 4;
}

// Keys typed on the focused board: the column played or none, the words told for each step, the
// marker on the screen where it stands and never in the bitmap that clicks read.
void KeyTest::boardKeys() {
  QFETCH(Setup, setup);
  QFETCH(QString, keys);
  QFETCH(QString, bottom);
  QFETCH(QStringList, words);
  QFETCH(int, marker);
  Program<RecordingForm> program;
  RecordingForm& f = *program.form1;
  BoxWatcher boxes;
  QVERIFY(FocusOn(f.btnEnde));
  if (setup != Setup::NoGameYet) {
    ClickOn(f.btnNeu);
    QVERIFY(Settle(f));
  }
  QVERIFY(FocusOn(f.Image1));
  QStringList told;
  connect(f.findChild<SpokenNotice*>(), &SpokenNotice::said, &f,
          [&told](const QString& w) { told << w; });
  const auto type = [&f, keys] { TypeOnBoard(f, keys); };
  switch (setup) {
    case Setup::NoGameYet:
    case Setup::GameOn:
      type();
      break;
    case Setup::DuringAFall:
      // Column 7 full: during another action even its refusal is not said.
      for (int row = 1; row <= 7; ++row) SetCell(f, 7, row, row % 2 == 0 ? 1 : -1);
      f.onceDuringEvents = type;
      ClickBoard(f, HoleOf(1));
      break;
    case Setup::DuringAWipe:
      ClickBoard(f, HoleOf(2));
      QVERIFY(Settle(f));
      told.clear();
      f.onceDuringEvents = type;
      f.btnNeuClick();
      break;
    case Setup::FullColumn:
      for (int row = 1; row <= 7; ++row) SetCell(f, 4, row, row % 2 == 0 ? 1 : -1);
      type();
      break;
    case Setup::GameWon:
      for (int col : {1, 2, 3}) {
        SetCell(f, col, 7, 1);
        SetCell(f, col, 6, -1);
      }
      f.FormKeyDown(4);
      QCOMPARE(boxes.boxes.size(), size_t{1});
      QVERIFY(FocusOn(f.Image1));  // back from the box
      told.clear();
      type();
      break;
    case Setup::ComputersSide:
      // Ticked without a click's events: the keys are handled before the next idle call.
      f.box1->setChecked(true);
      type();
      break;
    case Setup::OtherSideComputer:
      f.box2->setChecked(true);
      type();
      break;
  }
  // What the keys did, before the computer's next move on the next idle call.
  QCOMPARE(told, words);
  QCOMPARE(BottomRows(State(f)), bottom);
  QCOMPARE(f.Image1->MarkedColumn(), marker);
  QCOMPARE(boxes.boxes.size(), setup == Setup::GameWon ? size_t{1} : size_t{0});
  QVERIFY(Settle(f));
  if (setup == Setup::NoGameYet) QCOMPARE(Discs(State(f)), 0);
  // The marker on the screen, white outside and black inside, in the blue beside the column's
  // discs; never in the bitmap. Gone with the focus.
  QCOMPARE(QApplication::focusWidget(), f.Image1);
  const QRect box = f.Image1->MarkerBox();
  QCOMPARE(box.left(), (marker - 1) * kCellWidth);
  QCOMPARE(box.width(), kCellWidth);
  const int y = kCellHeight * 7 / 2;
  const QImage shown = f.Image1->grab().toImage();
  QCOMPARE(shown.pixel(box.left(), y), qRgb(255, 255, 255));
  QCOMPARE(shown.pixel(box.left() + 2, y), qRgb(0, 0, 0));
  QCOMPARE(shown.pixel(box.right(), y), qRgb(255, 255, 255));
  QCOMPARE(shown.pixel(box.center().x(), 0), qRgb(255, 255, 255));
  if (setup != Setup::NoGameYet) {
    QCOMPARE(BitmapWhites(f), 0);
    QCOMPARE(f.Image1->Picture().Pixel(box.left() + 1, y), std::optional<Rgb>(State(f).BoardColor));
  }
  QVERIFY(FocusOn(f.btnEnde));
  QVERIFY(f.Image1->MarkerBox().isNull());
  QVERIFY(f.Image1->grab().toImage().pixel(box.left(), y) != qRgb(255, 255, 255));
  // Elsewhere the arrows are the controls' own (on the buttons they move the focus as Tab does;
  // Left from "Ende" would come round to the board).
  told.clear();
  const QString before = BottomRows(State(f));
  TypeKey(&f, Qt::Key_Right);
  TypeKey(&f, Qt::Key_Down);
  QVERIFY(Settle(f));
  QCOMPARE(told.join("|"), QString());
  QCOMPARE(BottomRows(State(f)), before);
  QCOMPARE(f.Image1->MarkedColumn(), marker);
}

void KeyTest::inputAfterAFailedComputerMove_data() {
  QTest::addColumn<CloseBy>("closeBy");
  QTest::addColumn<int>("key");  // the key that closes the report, for CloseBy::Key
  QTest::addColumn<After>("after");
  QTest::addColumn<bool>("tries");  // whether the computer tries its move again
  const int ret = Qt::Key_Return;
  QTest::newRow("report closed by Return") << CloseBy::Key << ret << After::Nothing << false;
  QTest::newRow("report closed by Enter")
      << CloseBy::Key << int(Qt::Key_Enter) << After::Nothing << false;
  QTest::newRow("report closed by Space")
      << CloseBy::Key << int(Qt::Key_Space) << After::Nothing << false;
  QTest::newRow("report closed by Escape")
      << CloseBy::Key << int(Qt::Key_Escape) << After::Nothing << false;
  QTest::newRow("report closed by a click") << CloseBy::Mouse << ret << After::Nothing << false;
  QTest::newRow("Return held after closing the report")
      << CloseBy::Key << ret << After::HeldReturn << false;
  QTest::newRow("a key in the main window") << CloseBy::Key << ret << After::KeyInMain << true;
  QTest::newRow("a digit in the main window")
      << CloseBy::Mouse << ret << After::DigitInMain << true;
  QTest::newRow("a click in the main window") << CloseBy::Key << ret << After::ClickInMain << true;
  QTest::newRow("a key in the ratings window")
      << CloseBy::Mouse << ret << After::KeyInRatings << true;
  QTest::newRow("a click in the ratings window")
      << CloseBy::Key << ret << After::ClickInRatings << true;
}

// A computer side to move and no falling sound: the failed move is reported, and the computer
// tries again only after the user's next key or click in one of the game's windows. The key or
// click that closes the report is not such input: it would bring the same report straight back.
void KeyTest::inputAfterAFailedComputerMove() {
  QFETCH(CloseBy, closeBy);
  QFETCH(int, key);
  QFETCH(After, after);
  QFETCH(bool, tries);
  Program<> program;
  TForm1& f = *program.form1;
  TForm2& ratings = *program.form2;
  BoxWatcher boxes(closeBy, Qt::Key(key));
  ClickOn(f.btnNeu);
  QVERIFY(Settle(f));
  QVERIFY(program.folder.Remove("Fallen.WAV"));
  ClickOn(f.box1);
  QVERIFY(RunUntil([&] { return boxes.boxes.size() == 1; }));
  QVERIFY(Settle(f));
  QCOMPARE(boxes.boxes.size(), size_t{1});
  QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);
  switch (after) {
    case After::Nothing:
      break;
    case After::HeldReturn:
      for (int i = 0; i < 3; ++i) SendKey(&f, QEvent::KeyPress, Qt::Key_Return, {}, true);
      SendKey(&f, QEvent::KeyRelease, Qt::Key_Return);
      break;
    case After::KeyInMain:
      TypeKey(&f, Qt::Key_Shift);
      break;
    case After::DigitInMain:
      TypeKey(&f, Qt::Key_3);
      break;
    case After::ClickInMain:
      ClickOn(f.Panel3);
      break;
    case After::KeyInRatings:
      QVERIFY(FocusOn(ratings.Memo1));
      TypeKey(&ratings, Qt::Key_Shift);
      break;
    case After::ClickInRatings:
      ratings.show();
      QVERIFY(QTest::qWaitForWindowExposed(&ratings));
      ClickOn(ratings.Memo1);
      break;
  }
  QVERIFY(Settle(f));
  QCOMPARE(boxes.boxes.size(), tries ? size_t{2} : size_t{1});
  QCOMPARE(Discs(State(f)), 0);
  QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

PLUMPSEL_UI_TEST_MAIN(KeyTest)
#include "KeyTest.moc"
