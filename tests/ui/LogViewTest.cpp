// The ratings log's own text area: editing as in any text area, wrapping at the width, the
// caret and the view after "Löschen", the input method, the mouse, its German context menu, and
// what a screen reader is told and can ask of it.
#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTranslator>
#include <vector>

#include "UiTest.h"

using namespace plumpsel;
using namespace plumpsel::ui;
using namespace plumpsel::ui::test;

using Pos = LogView::Pos;
Q_DECLARE_METATYPE(Pos)

namespace plumpsel::ui {
char* toString(const LogView::Pos& p) {
  return QTest::toString(QStringLiteral("(%1, %2)").arg(p.line).arg(p.col));
}
}  // namespace plumpsel::ui

namespace {

// "Zeile 0" ... "Zeile n-1".
QStringList Numbered(int n, int from = 0) {
  QStringList lines;
  for (int i = from; i < from + n; ++i) lines << QStringLiteral("Zeile %1").arg(i);
  return lines;
}

// A line of words far longer than any row.
QString LongLine() {
  QString line;
  for (int i = 0; line.size() < 200; ++i) line += QStringLiteral("wort%1 ").arg(i);
  return line.trimmed();
}

// A log with exactly these lines, as the program writes them.
void Fill(TForm2& f, const QStringList& lines) {
  f.btnLoeClick();
  for (const QString& line : lines) f.AppendLine(line);
}

// Typed as a keyboard types it: a key with its text, umlauts included (Qt Test's own typing
// knows ASCII only).
void Type(QWidget* w, const QString& text) {
  for (QChar c : text) {
    const int key = c.toUpper().unicode();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &release);
  }
}

Pos ParsePos(QStringView text) {
  const auto parts = text.split(QLatin1Char(','));
  return {parts[0].toLongLong(), parts[1].toLongLong()};
}

// The keys of the editing table by name.
void Key(QWidget* w, const QString& name) {
  static const std::map<QString, QKeySequence::StandardKey> standard{
      {"Undo", QKeySequence::Undo},
      {"Redo", QKeySequence::Redo},
      {"Copy", QKeySequence::Copy},
      {"Cut", QKeySequence::Cut},
      {"Paste", QKeySequence::Paste},
      {"SelectAll", QKeySequence::SelectAll},
      {"ShiftDown", QKeySequence::SelectNextLine},
      {"ShiftUp", QKeySequence::SelectPreviousLine},
      {"ShiftCtrlEnd", QKeySequence::SelectEndOfDocument},
  };
  static const std::map<QString, Qt::Key> plain{
      {"Return", Qt::Key_Return}, {"Backspace", Qt::Key_Backspace},
      {"Delete", Qt::Key_Delete}, {"Home", Qt::Key_Home},
      {"End", Qt::Key_End},
  };
  if (const auto it = standard.find(name); it != standard.end()) {
    QTest::keySequence(w, it->second);
  } else {
    QVERIFY2(plain.count(name) == 1, qPrintable(name));
    QTest::keyClick(w, plain.at(name));
  }
}

}  // namespace

class LogViewTest : public QObject {
  Q_OBJECT
 private slots:
  void editing_data();
  void editing();
  void caretKeys_data();
  void caretKeys();
  void rowStarts_data();
  void rowStarts();
  void wrapsAtTheWidth();
  void pagesAndFollowing();
  void caretAndViewAfterLoeschen();
  void mouse();
  void inputMethod();
  void germanContextMenu();
  void screenReader();
  void storeTable_data();
  void storeTable();
};

void LogViewTest::editing_data() {
  // Each step: "@L,C" puts the caret at line L, character C; "^L,C" moves it there with Shift
  // held; "tTEXT" types TEXT; "kNAME" presses a key, "kNAME*N" N times; "+N" appends N lines of
  // the program's.
  QTest::addColumn<QStringList>("log");
  QTest::addColumn<QStringList>("steps");
  QTest::addColumn<QStringList>("lines");
  QTest::addColumn<QString>("clipboard");  // null: not looked at
  const QString longLine = LongLine();
  const QStringList abc{"ab", "cd", "ef"};
  QTest::newRow("typing into the middle of a long line")
      << QStringList{"x", longLine} << QStringList{"@1,100", "tXYZ"}
      << QStringList{"x", longLine.left(100) + "XYZ" + longLine.mid(100)} << QString();
  QTest::newRow("Enter in the middle of the log")
      << abc << QStringList{"@1,1", "kReturn"} << QStringList{"ab", "c", "d", "ef"} << QString();
  QTest::newRow("Backspace at a line's start joins two lines")
      << abc << QStringList{"@2,0", "kBackspace"} << QStringList{"ab", "cdef"} << QString();
  QTest::newRow("Delete at a line's end joins two lines")
      << abc << QStringList{"@0,2", "kDelete"} << QStringList{"abcd", "ef"} << QString();
  QTest::newRow("Backspace at the log's start does nothing")
      << abc << QStringList{"@0,0", "kBackspace"} << abc << QString();
  QTest::newRow("a selection over lines deleted")
      << abc << QStringList{"@0,1", "^2,1", "kBackspace"} << QStringList{"af"} << QString();
  const QStringList five = Numbered(500);
  QString copied = five[3].mid(2);
  for (int i = 4; i < 401; ++i) copied += '\n' + five[i];
  copied += '\n' + five[401].left(4);
  QTest::newRow("a selection across hundreds of lines copied whole")
      << five << QStringList{"@3,2", "^401,4", "kCopy"} << five << copied;
  QTest::newRow("selected with Shift+Down across hundreds of lines")
      << five << QStringList{"@3,2", "kShiftDown*398", "kCopy"} << five
      << copied.left(copied.size() - 4) + five[401].left(2);
  QTest::newRow("Shift+Up") << QStringList{"abc", "def"} << QStringList{"@1,2", "kShiftUp", "kCopy"}
                            << QStringList{"abc", "def"} << "c\nde";
  QTest::newRow("undo of typing after the computer appended lines")
      << QStringList{"a", "b"} << QStringList{"@0,1", "txy", "+23", "kUndo"}
      << QStringList{"a", "b"} + Numbered(23) << QString();
  QTest::newRow("redo after the computer appended lines")
      << QStringList{"a", "b"} << QStringList{"@0,1", "txy", "kUndo", "+23", "kRedo"}
      << QStringList{"axy", "b"} + Numbered(23) << QString();
  QTest::newRow("undo of Enter and Backspace in the middle")
      << abc << QStringList{"@1,1", "kReturn", "tx", "@0,0", "@3,0", "kBackspace", "kUndo*3"} << abc
      << QString();
  QTest::newRow("typing after Enter is a step of its own")
      << QStringList{"ab"} << QStringList{"@0,1", "kReturn", "tx", "kUndo"} << QStringList{"a", "b"}
      << QString();
  QTest::newRow("typing that leaves nothing leaves no line")
      << QStringList{} << QStringList{"tx", "kBackspace", "+1"} << QStringList{"Zeile 0"}
      << QString();
  QTest::newRow("what was typed goes back in one step")
      << QStringList{"a"} << QStringList{"@0,1", "txyz", "kUndo"} << QStringList{"a"} << QString();
  QTest::newRow("typing after an undo leaves nothing to redo")
      << QStringList{"a"} << QStringList{"@0,1", "tx", "kUndo", "ty", "kRedo"} << QStringList{"ay"}
      << QString();
  QTest::newRow("what was undone is gone from the history after new typing")
      << QStringList{"abc"} << QStringList{"@0,1", "tx", "kUndo", "@0,3", "ty", "kUndo", "kUndo"}
      << QStringList{"abc"} << QString();
  QTest::newRow("undo puts the caret back where the typing began")
      << QStringList{"abc"} << QStringList{"@0,1", "tx", "@0,3", "kUndo", "tz"}
      << QStringList{"azbc"} << QString();
  QTest::newRow("cut and paste move text")
      << QStringList{"abc def"} << QStringList{"@0,0", "^0,4", "kCut", "kEnd", "kPaste"}
      << QStringList{"defabc "} << "abc ";
  QTest::newRow("pasted lines become lines")
      << QStringList{"ab"}
      << QStringList{"@0,0", "kReturn", "@0,0", "tq", "kSelectAll", "kCopy", "@1,2", "kPaste"}
      << QStringList{"q", "abq", "ab"} << "q\nab";
  QTest::newRow("everything selected and typed over")
      << Numbered(100) << QStringList{"kSelectAll", "tq"} << QStringList{"q"} << QString();
  QTest::newRow("to the end with Shift and deleted")
      << QStringList{"ab", "cd"} << QStringList{"@0,1", "kShiftCtrlEnd", "kDelete"}
      << QStringList{"a"} << QString();
  QTest::newRow("umlauts typed") << QStringList{"a"} << QStringList{"@0,1", "täöüß"}
                                 << QStringList{"aäöüß"} << QString();
}

// Edits as the user makes them, with the keys; the log's lines afterwards.
void LogViewTest::editing() {
  QFETCH(QStringList, log);
  QFETCH(QStringList, steps);
  QFETCH(QStringList, lines);
  QFETCH(QString, clipboard);
  TForm2 f;
  Fill(f, log);
  LogView* v = f.Memo1;
  QGuiApplication::clipboard()->clear();
  int appended = 0;
  for (const QString& step : steps) {
    const QChar kind = step[0];
    const QString arg = step.mid(1);
    if (kind == '@') {
      v->SetCaret(ParsePos(arg));
    } else if (kind == '^') {
      v->SetCaret(ParsePos(arg), true);
    } else if (kind == 't') {
      Type(v, arg);
    } else if (kind == '+') {
      for (const QString& line : Numbered(arg.toInt(), appended)) f.AppendLine(line);
      appended += arg.toInt();
    } else if (kind == 'k') {
      const auto parts = arg.split('*');
      const int times = parts.size() > 1 ? parts[1].toInt() : 1;
      for (int i = 0; i < times; ++i) Key(v, parts[0]);
    }
  }
  QCOMPARE(f.Lines(), lines);
  if (!clipboard.isNull()) QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
}

void LogViewTest::caretKeys_data() {
  QTest::addColumn<Pos>("from");
  QTest::addColumn<QKeySequence>("keys");
  QTest::addColumn<Pos>("caret");
  QTest::addColumn<Pos>("anchor");
  // The log: "abc def", "g", "hijklm".
  QTest::newRow("Right at a line's end")
      << Pos{0, 7} << QKeySequence(Qt::Key_Right) << Pos{1, 0} << Pos{1, 0};
  QTest::newRow("Left at a line's start")
      << Pos{1, 0} << QKeySequence(Qt::Key_Left) << Pos{0, 7} << Pos{0, 7};
  QTest::newRow("Ctrl+Right") << Pos{0, 0} << QKeySequence(Qt::CTRL | Qt::Key_Right) << Pos{0, 4}
                              << Pos{0, 4};
  QTest::newRow("Ctrl+Left") << Pos{0, 6} << QKeySequence(Qt::CTRL | Qt::Key_Left) << Pos{0, 4}
                             << Pos{0, 4};
  QTest::newRow("Home") << Pos{2, 3} << QKeySequence(Qt::Key_Home) << Pos{2, 0} << Pos{2, 0};
  QTest::newRow("End") << Pos{2, 3} << QKeySequence(Qt::Key_End) << Pos{2, 6} << Pos{2, 6};
  QTest::newRow("Shift+End") << Pos{2, 3} << QKeySequence(Qt::SHIFT | Qt::Key_End) << Pos{2, 6}
                             << Pos{2, 3};
  QTest::newRow("Ctrl+Home") << Pos{2, 3} << QKeySequence(Qt::CTRL | Qt::Key_Home) << Pos{0, 0}
                             << Pos{0, 0};
  QTest::newRow("Ctrl+End") << Pos{0, 3} << QKeySequence(Qt::CTRL | Qt::Key_End) << Pos{2, 6}
                            << Pos{2, 6};
  QTest::newRow("Down keeps the column over a short line")
      << Pos{0, 4} << QKeySequence(Qt::Key_Down, Qt::Key_Down) << Pos{2, 4} << Pos{2, 4};
  QTest::newRow("Up from the first line")
      << Pos{0, 4} << QKeySequence(Qt::Key_Up) << Pos{0, 0} << Pos{0, 0};
  QTest::newRow("Down from the last line")
      << Pos{2, 1} << QKeySequence(Qt::Key_Down) << Pos{2, 6} << Pos{2, 6};
  QTest::newRow("Shift+Right twice over the line break")
      << Pos{0, 6} << QKeySequence(Qt::SHIFT | Qt::Key_Right, Qt::SHIFT | Qt::Key_Right)
      << Pos{1, 0} << Pos{0, 6};
  QTest::newRow("Left ends a selection at its start")
      << Pos{0, 2} << QKeySequence(Qt::SHIFT | Qt::Key_Right, QKeyCombination(Qt::Key_Left))
      << Pos{0, 2} << Pos{0, 2};
  QTest::newRow("Ctrl+A") << Pos{1, 0} << QKeySequence(Qt::CTRL | Qt::Key_A) << Pos{2, 6}
                          << Pos{0, 0};
  QTest::newRow("Escape stays in the text")
      << Pos{1, 1} << QKeySequence(Qt::Key_Escape) << Pos{1, 1} << Pos{1, 1};
}

void LogViewTest::caretKeys() {
  QFETCH(Pos, from);
  QFETCH(QKeySequence, keys);
  QFETCH(Pos, caret);
  QFETCH(Pos, anchor);
  TForm2 f;
  Fill(f, {"abc def", "g", "hijklm"});
  f.Memo1->SetCaret(from);
  QTest::keySequence(f.Memo1, keys);
  QCOMPARE(f.Memo1->Caret(), caret);
  QCOMPARE(f.Memo1->Anchor(), anchor);
  QCOMPARE(f.Lines(), QStringList({"abc def", "g", "hijklm"}));
}

void LogViewTest::rowStarts_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<int>("columns");
  QTest::addColumn<std::vector<int>>("starts");
  QTest::newRow("shorter than the row") << "abc" << 10 << std::vector<int>{0};
  QTest::newRow("as long as the row") << "abcdefghij" << 10 << std::vector<int>{0};
  QTest::newRow("empty") << "" << 10 << std::vector<int>{0};
  QTest::newRow("at the last blank in reach") << "aaa bbb ccc" << 8 << std::vector<int>{0, 8};
  QTest::newRow("at a blank just past the row") << "aaaa bbbb" << 4 << std::vector<int>{0, 5};
  QTest::newRow("a word longer than the row is cut")
      << "abcdefghijkl" << 5 << std::vector<int>{0, 5, 10};
  QTest::newRow("blanks hang at the row's end") << "ab     cd" << 4 << std::vector<int>{0, 7};
  QTest::newRow("blanks at the end make no row") << "abc   " << 3 << std::vector<int>{0};
  QTest::newRow("a program's line at a narrow width")
      << "Spieler 1: 2er =   12" << 12 << std::vector<int>{0, 11};
  QTest::newRow("no width") << "abc" << 0 << std::vector<int>{0, 1, 2};
}

// Where the rows of a line begin: lines wrap at the last blank that fits, like text areas do.
void LogViewTest::rowStarts() {
  QFETCH(QString, line);
  QFETCH(int, columns);
  QFETCH(std::vector<int>, starts);
  QCOMPARE(LogView::RowStarts(line, columns), starts);
}

// A line longer than the width wraps within it, also once the window is narrower; the view at
// the bottom stays at the bottom.
void LogViewTest::wrapsAtTheWidth() {
  TForm2 f;
  f.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  LogView* v = f.Memo1;
  Fill(f, Numbered(200));
  const QString longLine = LongLine() + ' ' + LongLine();
  f.AppendLine(longLine);
  for (int width : {475, 250, 600}) {
    f.resize(width, f.height());
    QApplication::processEvents();
    QVERIFY(v->Columns() > 10);
    QVERIFY(v->Columns() * QFontMetricsF(v->font()).horizontalAdvance('0') <=
            v->viewport()->width());
    const auto rows = LogView::RowStarts(longLine, v->Columns());
    QVERIFY(rows.size() >= static_cast<std::size_t>(longLine.size() / v->Columns()));
    // Every character that is not a blank is drawn inside the view, the last line's end in sight.
    for (qsizetype c = 0; c < longLine.size(); ++c) {
      if (longLine[c] == ' ') continue;
      const QRect r = v->CharRect({200, c});
      QVERIFY2(r.right() < v->viewport()->width(), qPrintable(QString::number(c)));
    }
    // At the bottom the view is full: no room for another row below the end.
    const QRect end = v->CharRect({200, longLine.size()});
    QVERIFY2(end.bottom() < v->viewport()->height(), qPrintable(QString::number(width)));
    QVERIFY2(end.bottom() + end.height() >= v->viewport()->height() - 4,
             qPrintable(QString::number(width)));
    QCOMPARE(v->verticalScrollBar()->value(), v->verticalScrollBar()->maximum());
  }
}

// Page Down and Up move the caret and the view by a page; the view follows new lines only from
// the bottom, also after the caret moved it; a drag past the top scrolls.
void LogViewTest::pagesAndFollowing() {
  TForm2 f;
  f.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  LogView* v = f.Memo1;
  Fill(f, Numbered(1000));
  v->setFocus();
  QTest::keySequence(v, QKeySequence::MoveToStartOfDocument);
  QCOMPARE(v->verticalScrollBar()->value(), 0);
  QTest::keyClick(v, Qt::Key_PageDown);
  const qsizetype page = v->Caret().line;
  QVERIFY(page > 10);
  QVERIFY(v->TopLine() > 0);
  QVERIFY(v->CharRect(v->Caret()).bottom() < v->viewport()->height());
  QTest::keyClick(v, Qt::Key_PageUp);
  QCOMPARE(v->Caret().line, 0);
  QCOMPARE(v->TopLine(), 0);
  f.AppendLine("neu");
  QCOMPARE(v->verticalScrollBar()->value(), 0);
  QTest::keySequence(v, QKeySequence::MoveToEndOfDocument);
  QCOMPARE(v->verticalScrollBar()->value(), v->verticalScrollBar()->maximum());
  f.AppendLine("neuer");
  QCOMPARE(v->verticalScrollBar()->value(), v->verticalScrollBar()->maximum());
  // At the bottom the newest line is in sight, the view full: no room for a row below it.
  const QRect newest = v->CharRect({1001, 0});
  QVERIFY(newest.bottom() < v->viewport()->height());
  QVERIFY(newest.bottom() + newest.height() >= v->viewport()->height() - 4);

  // A selection dragged past the top of the view scrolls it up, a row a move.
  v->verticalScrollBar()->setValue(500);
  QWidget* port = v->viewport();
  QTest::mousePress(port, Qt::LeftButton, {}, QPoint(10, 10));
  for (int i = 0; i < 2; ++i) {
    QMouseEvent drag(QEvent::MouseMove, QPointF(10, -5), port->mapToGlobal(QPointF(10, -5)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(port, &drag);
  }
  QTest::mouseRelease(port, Qt::LeftButton, {}, QPoint(10, -5));
  QCOMPARE(v->Caret().line, 498);
  QCOMPARE(v->TopLine(), 498);
  QCOMPARE(v->Anchor().line, 500);
}

// "Löschen" takes the caret, the selection, the history and the view back to the start.
void LogViewTest::caretAndViewAfterLoeschen() {
  TForm2 f;
  f.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  LogView* v = f.Memo1;
  Fill(f, Numbered(1000));
  v->SetCaret({500, 3});
  QTest::keyClicks(v, "x");
  v->SetCaret({600, 0}, true);
  v->verticalScrollBar()->setValue(300);
  QTest::mouseClick(f.btnLoe, Qt::LeftButton);
  QCOMPARE(f.Lines(), QStringList());
  QCOMPARE(v->Caret(), Pos{});
  QCOMPARE(v->Anchor(), Pos{});
  QCOMPARE(v->verticalScrollBar()->value(), 0);
  QCOMPARE(v->verticalScrollBar()->maximum(), 0);
  QCOMPARE(v->TopLine(), 0);
  QCOMPARE(v->UndoSteps(), 0);
  v->repaint();
  QTest::keySequence(v, QKeySequence::Undo);
  QCOMPARE(f.Lines(), QStringList());
  QTest::keyClicks(v, "y");
  QCOMPARE(f.Lines(), QStringList({"y"}));
  f.AppendLine("a");
  QCOMPARE(f.Lines(), QStringList({"y", "a"}));
}

// Press and drag selects, a double click selects a word, a third click the line, Shift with a
// click extends.
void LogViewTest::mouse() {
  TForm2 f;
  f.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  LogView* v = f.Memo1;
  Fill(f, {"eins zwei drei", "vier fünf"});
  QWidget* port = v->viewport();
  // The left edge of a character, where a click puts the caret before it.
  const auto at = [&](Pos p) {
    const QRect r = v->CharRect(p);
    return QPoint(r.left() + 1, r.center().y());
  };
  QTest::mousePress(port, Qt::LeftButton, {}, at({0, 5}));
  QTest::mouseMove(port, at({1, 4}));
  {
    // Qt Test's move carries no button; the drag is sent as the toolkit sends it.
    QMouseEvent drag(QEvent::MouseMove, at({1, 4}), port->mapToGlobal(at({1, 4})), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(port, &drag);
  }
  QTest::mouseRelease(port, Qt::LeftButton, {}, at({1, 4}));
  QCOMPARE(v->SelectedText(), QStringLiteral("zwei drei\nvier"));
  QTest::mouseDClick(port, Qt::LeftButton, {}, at({1, 6}));
  QCOMPARE(v->SelectedText(), QStringLiteral("fünf"));
  QTest::mouseClick(port, Qt::LeftButton, {}, at({1, 6}));  // the third click: the line
  QCOMPARE(v->SelectedText(), QStringLiteral("vier fünf"));
  QTest::mouseClick(port, Qt::LeftButton, {}, at({0, 10}));
  QTest::mouseClick(port, Qt::LeftButton, Qt::ShiftModifier, at({1, 2}));
  QCOMPARE(v->SelectedText(), QStringLiteral("drei\nvi"));
  QCOMPARE(v->Anchor(), (Pos{0, 10}));
}

// What an input method composes is shown at the caret and goes into the text once committed:
// a dead key followed by a letter, an umlaut.
void LogViewTest::inputMethod() {
  TForm2 f;
  Fill(f, {"ab"});
  LogView* v = f.Memo1;
  v->SetCaret({0, 1});
  QVERIFY(v->testAttribute(Qt::WA_InputMethodEnabled));
  QVERIFY(v->inputMethodQuery(Qt::ImEnabled).toBool());
  QInputMethodEvent dead(QStringLiteral("´"), {});
  QApplication::sendEvent(v, &dead);
  QCOMPARE(f.Lines(), QStringList({"ab"}));
  QInputMethodEvent composed;
  composed.setCommitString(QStringLiteral("é"));
  QApplication::sendEvent(v, &composed);
  QInputMethodEvent umlaut;
  umlaut.setCommitString(QStringLiteral("ä"));
  QApplication::sendEvent(v, &umlaut);
  QCOMPARE(f.Lines(), QStringList({"aéäb"}));
  QCOMPARE(v->inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("aéäb"));
  QCOMPARE(v->inputMethodQuery(Qt::ImCursorPosition).toInt(), 3);
  QTest::keySequence(v, QKeySequence::Undo);
  QCOMPARE(f.Lines(), QStringList({"ab"}));
}

// The context menu speaks the toolkit's words, German with its German translation.
void LogViewTest::germanContextMenu() {
  QTranslator german;
  QVERIFY(german.load(QStringLiteral("/usr/share/qt6/translations/qtbase_de.qm")));
  QCoreApplication::installTranslator(&german);
  TForm2 f;
  Fill(f, {"abc"});
  LogView* v = f.Memo1;
  QGuiApplication::clipboard()->clear();
  std::unique_ptr<QMenu> menu(v->MakeContextMenu());
  QStringList texts;
  QList<bool> enabled;
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) continue;
    texts << a->text();
    enabled << a->isEnabled();
  }
  QCoreApplication::removeTranslator(&german);
  QCOMPARE(texts, QStringList({"&Rückgängig", "Wieder&herstellen", "&Ausschneiden", "&Kopieren",
                               "Einf&ügen", "Löschen", "Alles auswählen"}));
  QCOMPARE(enabled, QList<bool>({false, false, false, false, false, false, true}));
  v->SetCaret({0, 1});
  v->SetCaret({0, 3}, true);
  menu.reset(v->MakeContextMenu());
  const QList<QAction*> actions = menu->actions();
  QAction* copy = actions[4];
  QVERIFY(copy->isEnabled());
  copy->trigger();
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("bc"));
  actions[6]->trigger();  // "Delete"
  QCOMPARE(f.Lines(), QStringList({"a"}));
  menu.reset(v->MakeContextMenu());
  QVERIFY(menu->actions()[0]->isEnabled());
  menu->actions()[0]->trigger();
  QCOMPARE(f.Lines(), QStringList({"abc"}));
}

// What a screen reader asks of the log: the line at the caret, the words and characters around
// it, the selection, what was typed; and what it sets. (That it is told of each change, and of
// none while the window is hidden, needs a real accessibility bus: the Orca test.)
void LogViewTest::screenReader() {
  TForm2 f;
  f.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  LogView* v = f.Memo1;
  Fill(f, {"Spieler 1: 2er =   12   3", "D E L T A: 2er =      1", "Gewichtung:      7"});
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(v);
  QVERIFY(iface != nullptr);
  QCOMPARE(iface->role(), QAccessible::EditableText);
  QVERIFY(iface->state().multiLine);
  QVERIFY(iface->state().editable);
  QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Bewertungen"));
  QAccessibleTextInterface* text = iface->textInterface();
  QVERIFY(text != nullptr);
  QVERIFY(iface->editableTextInterface() != nullptr);
  QCOMPARE(text->characterCount(), f.Memo1->toPlainText().size());
  QCOMPARE(text->text(0, text->characterCount()), f.Memo1->toPlainText());

  v->setFocus();
  v->SetCaret({0, 4});
  QTest::keyClick(v, Qt::Key_Down);
  QCOMPARE(text->cursorPosition(), 30);
  int start = -1;
  int end = -1;
  QCOMPARE(text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end),
           QStringLiteral("D E L T A: 2er =      1\n"));
  QCOMPARE(start, 26);
  QCOMPARE(end, 50);
  QCOMPARE(text->textAtOffset(60, QAccessible::LineBoundary, &start, &end),
           QStringLiteral("Gewichtung:      7"));
  QCOMPARE(text->textBeforeOffset(30, QAccessible::LineBoundary, &start, &end),
           QStringLiteral("Spieler 1: 2er =   12   3\n"));
  QCOMPARE(text->textAfterOffset(30, QAccessible::LineBoundary, &start, &end),
           QStringLiteral("Gewichtung:      7"));
  QCOMPARE(text->textAtOffset(2, QAccessible::WordBoundary, &start, &end),
           QStringLiteral("Spieler "));
  QCOMPARE(text->textAtOffset(2, QAccessible::CharBoundary, &start, &end), QStringLiteral("i"));

  QTest::keyClick(v, Qt::Key_Right, Qt::ShiftModifier);
  QCOMPARE(text->selectionCount(), 1);
  text->selection(0, &start, &end);
  QCOMPARE(text->text(start, end), QStringLiteral("L"));

  Type(v, "ä");
  QCOMPARE(text->cursorPosition(), 31);
  QCOMPARE(f.Lines()[1], QStringLiteral("D E ä T A: 2er =      1"));

  // Editing through the interface, as a reader's own commands do.
  iface->editableTextInterface()->insertText(0, QStringLiteral(">"));
  QCOMPARE(f.Lines()[0], QStringLiteral(">Spieler 1: 2er =   12   3"));

  // Set by a reader's own commands: the caret and a selection.
  text->setSelection(0, 2, 5);
  QCOMPARE(v->SelectedText(), QStringLiteral("pie"));
  text->setCursorPosition(51);
  QCOMPARE(v->Caret(), (Pos{2, 0}));
  QCOMPARE(text->selectionCount(), 0);
}

void LogViewTest::storeTable_data() {
  // Lines replaced in a store of lines "Zeile 0" ... : the first, how many, the new lines; then
  // line samples afterwards.
  QTest::addColumn<int>("size");
  QTest::addColumn<int>("first");
  QTest::addColumn<int>("count");
  QTest::addColumn<QStringList>("with");
  QTest::newRow("within a block") << 1000 << 10 << 2 << QStringList{"a"};
  QTest::newRow("across blocks") << 1000 << 200 << 400 << QStringList{"a", "b", "c"};
  QTest::newRow("a block's first line") << 1000 << 256 << 1 << QStringList{"a", "b"};
  QTest::newRow("the last line") << 1000 << 999 << 1 << QStringList{"x", "y"};
  QTest::newRow("everything") << 1000 << 0 << 1000 << QStringList{""};
  QTest::newRow("many lines into one block") << 300 << 5 << 1 << Numbered(700, 5000);
  QTest::newRow("inserted, nothing replaced") << 600 << 300 << 0 << QStringList{"neu"};
  QTest::newRow("other text") << 10 << 3 << 1 << QStringList{"Grüße 🙂", "ÿ"};
}

// The store keeps its index right as lines are replaced anywhere: lines, lengths, offsets.
void LogViewTest::storeTable() {
  QFETCH(int, size);
  QFETCH(int, first);
  QFETCH(int, count);
  QFETCH(QStringList, with);
  LogStore store;
  QStringList model = Numbered(size);
  for (const QString& line : model) store.Append(line);
  store.Replace(first, count, with);
  model = model.mid(0, first) + with + model.mid(first + count);
  QCOMPARE(store.LineCount(), model.size());
  const QString whole = model.join('\n');
  QCOMPARE(store.CharCount(), whole.size());
  qsizetype offset = 0;
  for (qsizetype l = 0; l < model.size(); ++l) {
    QCOMPARE(store.Line(l), model[l]);
    QCOMPARE(store.LineLength(l), model[l].size());
    QCOMPARE(store.LineOffset(l), offset);
    QCOMPARE(store.LineAt(offset), l);
    QCOMPARE(store.LineAt(offset + model[l].size()), l);  // its line break
    offset += model[l].size() + 1;
  }
  // Appending goes on after a replacement.
  store.Append(QStringLiteral("zuletzt"));
  QCOMPARE(store.Line(store.LineCount() - 1), QStringLiteral("zuletzt"));
}

PLUMPSEL_UI_TEST_MAIN(LogViewTest)
#include "LogViewTest.moc"
