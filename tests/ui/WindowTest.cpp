// The two windows as built: layout, colours, captions, states, tab order, focus, resizing, and
// the ratings window's behaviour.
#include <QCheckBox>
#include <QImageReader>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "BoardImage_p.h"
#include "FocusStyle.h"
#include "RatingsLog.h"
#include "ScopeExit.h"
#include "UiTest.h"

using namespace plumpsel;
using namespace plumpsel::ui;
using namespace plumpsel::ui::test;

namespace {

struct Placed {
  const char* name;
  QWidget* widget;
  QWidget* parent;
  QRect atStart;      // client 636 x 571
  QRect afterResize;  // client 800 x 700
};

std::vector<Placed> MainWindowTable(TForm1& f) {
  return {
      {"Panel1", f.Panel1, &f, {0, 0, 514, 530}, {0, 0, 678, 659}},
      {"Image1", f.Image1, f.Panel1, {1, 1, 512, 528}, {1, 1, 676, 657}},
      {"Panel2", f.Panel2, &f, {0, 530, 636, 41}, {0, 659, 800, 41}},
      {"btnEnde", f.btnEnde, f.Panel2, {540, 8, 75, 25}, {704, 8, 75, 25}},
      {"btnAutomatik", f.btnAutomatik, f.Panel2, {88, 8, 75, 25}, {88, 8, 75, 25}},
      {"btnNeu", f.btnNeu, f.Panel2, {8, 8, 75, 25}, {8, 8, 75, 25}},
      {"Button1", f.Button1, f.Panel2, {168, 8, 75, 25}, {168, 8, 75, 25}},
      {"Panel3", f.Panel3, &f, {514, 0, 122, 530}, {678, 0, 122, 659}},
      {"cbxMusik", f.cbxMusik, f.Panel3, {15, 16, 95, 17}, {15, 16, 95, 17}},
      {"box1", f.box1, f.Panel3, {15, 40, 95, 17}, {15, 40, 95, 17}},
      {"box2", f.box2, f.Panel3, {15, 64, 95, 17}, {15, 64, 95, 17}},
      {"MP1", f.MP1, f.Panel3, {88, 488, 29, 30}, {88, 488, 29, 30}},
      {"MP2", f.MP2, f.Panel3, {48, 488, 29, 30}, {48, 488, 29, 30}},
  };
}

QColor Back(QWidget* w) {
  return w->palette().color(QPalette::Window);
}

// What reaches the screen of a check box's caption: the strongest contrast of a pixel right of
// the indicator against the box's ground, which its last pixel must show.
double CaptionContrast(QCheckBox& box, const QColor& back) {
  const QImage shot = box.grab().toImage();
  if (shot.pixelColor(shot.width() - 1, shot.height() - 1) != back) return 0;
  double best = 1;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = shot.width() / 4; x < shot.width(); ++x)
      best = std::max(best, ContrastRatio(shot.pixelColor(x, y), back));
  }
  return best;
}

// A desktop with a dark theme: light text on dark grounds.
QPalette DarkPalette() {
  QPalette p(QColor(0x35, 0x35, 0x35), QColor(0x2b, 0x2b, 0x2b));
  const QColor light(0xee, 0xee, 0xee);
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                          QPalette::BrightText, QPalette::HighlightedText}) {
    p.setColor(role, light);
  }
  p.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
  p.setColor(QPalette::Highlight, QColor(0x35, 0x84, 0xe4));
  return p;
}

// The keyboard focus order through the controls that can take focus now.
QStringList FocusOrder(QWidget* window, const QList<QPair<QWidget*, QString>>& names) {
  QStringList order;
  QWidget* w = window;
  for (int i = 0; i < 40; ++i) {
    w = w->nextInFocusChain();
    if (w == window) break;
    if (!w->isVisibleTo(window) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)) continue;
    for (const auto& [widget, name] : names) {
      if (widget == w || widget->focusProxy() == w) order << name;
    }
  }
  return order;
}

}  // namespace

class WindowTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { SetPauseScale(0); }
  void mainWindowLayout();
  void mainWindowLooks();
  void focusAndTabOrder();
  void bewertungenShowsOneWindow();
  void ratingsWindowJoinsAndLeaves();
  void endeClosesTheProgram();
  void ratingsWindowLayout();
  void ratingsLogLines();
  void ratingsLogAppend_data();
  void ratingsLogAppend();
  void ratingsLogFollows_data();
  void ratingsLogFollows();
  void ratingsLogUndo();
  void ratingsWindowEscapeAndFocus();
  void ratingsWindowClosesToHidden();
  void ratingsButtons_data();
  void ratingsButtons();
  void tabLeavesTheLog_data();
  void tabLeavesTheLog();
  void disabledCaptionsReadable_data();
  void disabledCaptionsReadable();
  void captionsReadableOnAnyDesktop_data();
  void captionsReadableOnAnyDesktop();
  void desktopFileName();
};

void WindowTest::mainWindowLayout() {
  Program<> program;
  TForm1& f = *program.form1;
  QCOMPARE(f.geometry(), QRect(281, 113, 636, 571));
  QCOMPARE(f.frameGeometry().topLeft(), QPoint(281, 113));
  QCOMPARE(f.minimumSize(), QSize(0, 0));
  for (const Placed& p : MainWindowTable(f)) {
    QVERIFY2(p.widget->parentWidget() == p.parent, p.name);
    QVERIFY2(p.widget->geometry() == p.atStart, p.name);
  }
  f.resize(800, 700);
  for (const Placed& p : MainWindowTable(f))
    QVERIFY2(p.widget->geometry() == p.afterResize, p.name);
  // Narrower than 339 pixels "Ende" overlaps "Bewertungen"; nothing refuses the size.
  f.resize(300, 100);
  QCOMPARE(f.btnEnde->x(), 300 - 21 - 75);
  QCOMPARE(f.Image1->size(), QSize(176, 57));
  f.resize(0, 0);
  QCOMPARE(f.Image1->size(), QSize(0, 0));
}

void WindowTest::mainWindowLooks() {
  Program<> program;
  TForm1& f = *program.form1;
  QCOMPARE(f.windowTitle(), QStringLiteral("Plumpsel"));
  QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Plumpsel"));
  const QList<QSize> iconSizes = f.windowIcon().availableSizes();
  QVERIFY(iconSizes.contains(QSize(16, 16)) && iconSizes.contains(QSize(32, 32)));
  // The title bar shows, pixel for pixel, the two images of few colours of the program file's
  // icon, unsmoothed, each ring with its closed black border; the desktop's are the smooth ones.
  QImageReader ico(QStringLiteral(PLUMPSEL_ASSETS_DIR "/icons/plumpsel.ico"));
  QList<QImage> icoImages;
  for (QImage image = ico.read(); !image.isNull(); image = ico.read()) {
    icoImages.append(image.convertToFormat(QImage::Format_ARGB32));
    if (!ico.jumpToNextImage()) break;
  }
  for (const int size : {16, 32}) {
    const QImage shown =
        f.windowIcon().pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
    const auto same = std::find_if(icoImages.begin(), icoImages.end(), [&](const QImage& image) {
      return image.size() == shown.size();
    });
    QVERIFY2(same != icoImages.end(), "the icon file has an image of this size");
    QCOMPARE(shown, *same);
  }
  QCOMPARE(f.font().family(), QStringLiteral("DejaVu Sans"));
  QCOMPARE(f.font().pixelSize(), 11);

  struct Button {
    QPushButton* button;
    const char* caption;
    bool enabled;
  };
  for (const Button& b : {Button{f.btnEnde, "Ende", true},
                          {f.btnAutomatik, "Computer", false},
                          {f.btnNeu, "Neues Spiel", true},
                          {f.Button1, "Bewertungen", true}}) {
    QCOMPARE(b.button->text(), QString::fromUtf8(b.caption));
    QCOMPARE(b.button->isEnabled(), b.enabled);
    QVERIFY(b.button->autoDefault());
  }
  struct Box {
    QCheckBox* box;
    const char* caption;
    QColor back;
    bool enabled;
  };
  for (const Box& b : {Box{f.cbxMusik, "Musik", Qt::black, true},
                       {f.box1, "Spieler 1", QColor(255, 0, 0), false},
                       {f.box2, "Spieler 2", QColor(255, 255, 0), false}}) {
    QCOMPARE(b.box->text(), QString::fromUtf8(b.caption));
    QCOMPARE(Back(b.box), b.back);
    QCOMPARE(b.box->isEnabled(), b.enabled);
    QVERIFY(!b.box->isChecked());
  }
  QCOMPARE(f.cbxMusik->palette().color(QPalette::WindowText), QColor(255, 255, 0));
  QCOMPARE(Back(f.Panel3), QColor(0, 0, 255));
  QCOMPARE(Back(f.Panel2), QColor(255, 0, 0));
  QVERIFY(f.MP1->isHidden() && f.MP2->isHidden());
  QVERIFY(!TitlePicture(*f.Image1).isNull());

  // What reaches the screen: the title picture unscaled from the top-left corner, the panels.
  const QImage shot = f.grab().toImage();
  const QImage title = TitlePicture(*f.Image1);
  QCOMPARE(shot.pixelColor(1 + 100, 1 + 200), title.pixelColor(100, 200));
  QCOMPARE(shot.pixelColor(600, 300), QColor(0, 0, 255));
  QCOMPARE(shot.pixelColor(400, 560), QColor(255, 0, 0));
}

void WindowTest::focusAndTabOrder() {
  Program<> program;
  TForm1& f = *program.form1;
  f.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&f));
  QCOMPARE(QApplication::focusWidget(), f.btnEnde);
  const QList<QPair<QWidget*, QString>> names = {{f.btnEnde, "Ende"},
                                                 {f.btnAutomatik, "Computer"},
                                                 {f.btnNeu, "Neues Spiel"},
                                                 {f.Button1, "Bewertungen"},
                                                 {f.box1, "Spieler 1"},
                                                 {f.box2, "Spieler 2"},
                                                 {f.MP1, "MP1"},
                                                 {f.MP2, "MP2"},
                                                 {f.cbxMusik, "Musik"}};
  QCOMPARE(FocusOrder(&f, names), QStringList({"Ende", "Neues Spiel", "Bewertungen", "Musik"}));
  f.btnNeuClick();
  QCOMPARE(FocusOrder(&f, names), QStringList({"Ende", "Computer", "Neues Spiel", "Bewertungen",
                                               "Spieler 1", "Spieler 2", "Musik"}));
  // Enter clicks the focused button like Space does.
  f.Button1->setFocus();
  QTest::keyClick(f.Button1, Qt::Key_Return);
  QVERIFY(program.form2->isVisible());
}

void WindowTest::bewertungenShowsOneWindow() {
  Program<> program;
  QTest::mouseClick(program.form1->Button1, Qt::LeftButton);
  QTest::mouseClick(program.form1->Button1, Qt::LeftButton);
  QVERIFY(program.form2->isVisible());
  int shown = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    shown += qobject_cast<TForm2*>(w) != nullptr && w->isVisible() ? 1 : 0;
  }
  QCOMPARE(shown, 1);
}

void WindowTest::ratingsWindowJoinsAndLeaves() {
  Program<> program;
  TForm1& f = *program.form1;
  QCOMPARE(program.ratings.Window(), program.form2.get());
  {
    // A ratings window on its own joins nothing, and takes nothing from the one that joined.
    const TForm2 alone;
    QCOMPARE(program.ratings.Window(), program.form2.get());
  }
  f.btnNeuClick();
  const qsizetype before = program.form2->Lines().size();
  f.btnAutomatikClick();
  QCOMPARE(program.form2->Lines().size(), before + kRatingsLogLines);
  // Gone before the main window: the game goes on, writing nowhere, and "Bewertungen" shows
  // nothing.
  program.form2.reset();
  QCOMPARE(program.ratings.Window(), nullptr);
  const int discs = Discs(State(f));
  f.btnAutomatikClick();
  QCOMPARE(Discs(State(f)), discs + 1);
  f.Button1->click();
  for (QWidget* w : QApplication::topLevelWidgets()) QVERIFY(qobject_cast<TForm2*>(w) == nullptr);
}

void WindowTest::endeClosesTheProgram() {
  Program<> program;
  QTest::mouseClick(program.form1->Button1, Qt::LeftButton);
  // The loop that "Ende" ends is the program's; here a local one stands in for it.
  QTimer::singleShot(0, program.form1->btnEnde, [&] { program.form1->btnEnde->click(); });
  QCOMPARE(QCoreApplication::exec(), 0);
  QVERIFY(!program.form1->isVisible());
}

void WindowTest::ratingsWindowLayout() {
  TForm2 f;
  QCOMPARE(f.windowTitle(), QStringLiteral("Bewertungen"));
  QCOMPARE(f.geometry(), QRect(629, 164, 475, 574));
  QVERIFY(f.isHidden());
  QCOMPARE(f.Panel1->geometry(), QRect(0, 533, 475, 41));
  QCOMPARE(f.Panel2->geometry(), QRect(0, 0, 475, 533));
  QCOMPARE(f.Memo1->geometry(), QRect(1, 1, 473, 531));
  QCOMPARE(f.btnLoe->geometry(), QRect(8, 8, 75, 25));
  QCOMPARE(f.Button1->geometry(), QRect(392, 8, 75, 25));
  QCOMPARE(f.btnLoe->text(), QStringLiteral("Löschen"));
  QCOMPARE(f.Button1->text(), QStringLiteral("Schließen"));
  QCOMPARE(f.Memo1->font().family(), QStringLiteral("DejaVu Sans Mono"));
  QCOMPARE(f.Memo1->font().pixelSize(), 12);
  QVERIFY(!f.Memo1->isReadOnly());
  QCOMPARE(f.Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  QCOMPARE(f.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  f.show();
  f.resize(600, 300);
  QCOMPARE(f.Button1->geometry(), QRect(517, 8, 75, 25));
  QCOMPARE(f.Memo1->geometry(), QRect(1, 1, 598, 257));
}

void WindowTest::ratingsLogLines() {
  TForm2 f;
  QCOMPARE(f.Lines(), QStringList({""}));
  f.AppendLine("a");
  f.AppendLine("b");
  QCOMPARE(f.Lines(), QStringList({"", "a", "b"}));
  f.btnLoeClick();
  QCOMPARE(f.Lines(), QStringList());
  f.btnLoeClick();
  QCOMPARE(f.Lines(), QStringList());
  f.AppendLine("c");
  f.AppendLine("");
  QCOMPARE(f.Lines(), QStringList({"c", ""}));
  // Typed text is a line like any other.
  f.Memo1->moveCursor(QTextCursor::End);
  QTest::keyClicks(f.Memo1, "x");
  f.AppendLine("d");
  QCOMPARE(f.Lines(), QStringList({"c", "x", "d"}));

  // The view follows the newest line while it is at the bottom, and stays where the reader
  // scrolled to otherwise.
  f.show();
  for (int i = 0; i < 200; ++i) f.AppendLine(QString::number(i));
  QScrollBar* bar = f.Memo1->verticalScrollBar();
  QCOMPARE(bar->value(), bar->maximum());
  bar->setValue(0);
  f.AppendLine("more");
  QCOMPARE(bar->value(), 0);
}

void WindowTest::ratingsLogAppend_data() {
  // Each step: "+TEXT" appends the line TEXT, "L" clicks "Löschen", "tTEXT" types TEXT at the
  // end of the log.
  QTest::addColumn<QStringList>("steps");
  QTest::addColumn<QStringList>("lines");
  QTest::newRow("fresh") << QStringList() << QStringList({""});
  QTest::newRow("an empty line after the initial one")
      << QStringList({"+"}) << QStringList({"", ""});
  QTest::newRow("cleared") << QStringList({"L"}) << QStringList();
  QTest::newRow("cleared, then an empty line") << QStringList({"L", "+"}) << QStringList({""});
  QTest::newRow("cleared, then an empty line and a line")
      << QStringList({"L", "+", "+a"}) << QStringList({"", "a"});
  QTest::newRow("cleared, then a line and an empty line")
      << QStringList({"L", "+a", "+"}) << QStringList({"a", ""});
  QTest::newRow("cleared twice between lines")
      << QStringList({"+a", "L", "+b", "L", "+c"}) << QStringList({"c"});
  // Typed into the initial empty line, the text is that line.
  QTest::newRow("typed into the fresh log, then a line")
      << QStringList({"tx", "+a"}) << QStringList({"x", "a"});
  QTest::newRow("typed into the cleared log, then a line")
      << QStringList({"L", "tx", "+a"}) << QStringList({"x", "a"});
  QTest::newRow("typed after a line, then a line")
      << QStringList({"+a", "tx", "+b"}) << QStringList({"", "ax", "b"});
}

// The log's lines after appends, clearings and typing, as the user would count them.
void WindowTest::ratingsLogAppend() {
  QFETCH(QStringList, steps);
  QFETCH(QStringList, lines);
  TForm2 f;
  for (const QString& step : steps) {
    if (step == "L") {
      QTest::mouseClick(f.btnLoe, Qt::LeftButton);
    } else if (step.startsWith('t')) {
      f.Memo1->moveCursor(QTextCursor::End);
      QTest::keyClicks(f.Memo1, step.mid(1));
    } else {
      f.AppendLine(step.mid(1));
    }
  }
  QCOMPARE(f.Lines(), lines);
}

void WindowTest::ratingsLogFollows_data() {
  QTest::addColumn<bool>("shown");  // while the lines are appended
  QTest::addColumn<int>("above");   // how far the reader scrolled up from the bottom, in steps
  QTest::addColumn<bool>("follows");
  QTest::newRow("shown, at the bottom") << true << 0 << true;
  QTest::newRow("shown, one step up") << true << 1 << false;
  QTest::newRow("shown, at the top") << true << -1 << false;
  QTest::newRow("hidden, then shown") << false << 0 << true;
}

// The view follows a new line only while it shows the newest one.
void WindowTest::ratingsLogFollows() {
  QFETCH(bool, shown);
  QFETCH(int, above);
  QFETCH(bool, follows);
  TForm2 f;
  f.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  for (int i = 0; i < 100; ++i) f.AppendLine(QString::number(i));
  QScrollBar* bar = f.Memo1->verticalScrollBar();
  QVERIFY(bar->maximum() > 0);
  QCOMPARE(bar->value(), bar->maximum());
  bar->setValue(above < 0 ? 0 : bar->maximum() - above * bar->singleStep());
  const int before = bar->value();
  if (!shown) f.hide();
  for (int i = 0; i < 23; ++i) f.AppendLine(QStringLiteral("more"));
  if (!shown) {
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
  }
  if (follows) {
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(bar->value() > before);
  } else {
    QCOMPARE(bar->value(), before);
  }
}

// Undo in the log takes back what the user typed, never a line the program wrote.
void WindowTest::ratingsLogUndo() {
  TForm2 f;
  f.AppendLine("a");
  f.Memo1->moveCursor(QTextCursor::End);
  QTest::keyClicks(f.Memo1, "x");
  QCOMPARE(f.Lines(), QStringList({"", "ax"}));
  QTest::keySequence(f.Memo1, QKeySequence::Undo);
  QCOMPARE(f.Lines(), QStringList({"", "a"}));
  f.AppendLine("b");
  QTest::keySequence(f.Memo1, QKeySequence::Undo);
  QCOMPARE(f.Lines(), QStringList({"", "a", "b"}));
  f.Memo1->moveCursor(QTextCursor::End);
  QTest::keyClicks(f.Memo1, "y");
  QTest::keySequence(f.Memo1, QKeySequence::Undo);
  QCOMPARE(f.Lines(), QStringList({"", "a", "b"}));
}

void WindowTest::ratingsWindowEscapeAndFocus() {
  TForm2 f;
  f.show();
  f.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&f));
  QCOMPARE(f.focusWidget(), f.btnLoe);
  QTest::keyClick(&f, Qt::Key_Escape);  // to the focused "Löschen"
  QVERIFY(f.isHidden());

  f.show();
  f.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&f));
  f.Memo1->setFocus();
  QTest::keyClick(f.Memo1, Qt::Key_Escape);
  QVERIFY(f.isVisible());
  f.hide();
  f.show();  // later activations come back to the control that had the focus
  f.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&f));
  QCOMPARE(f.focusWidget(), f.Memo1);
  f.Button1->setFocus();
  QTest::keyClick(f.Button1, Qt::Key_Escape);
  QVERIFY(f.isHidden());
}

void WindowTest::ratingsWindowClosesToHidden() {
  Program<> program;
  TForm2& f = *program.form2;
  program.form1->Button1Click();
  f.AppendLine("kept");
  QTest::mouseClick(f.Button1, Qt::LeftButton);
  QVERIFY(f.isHidden());
  f.AppendLine("while hidden");
  f.show();
  f.close();  // the close box does the same
  QVERIFY(f.isHidden());
  QVERIFY(program.form1->isVisible());
  program.form1->Button1Click();
  QCOMPARE(f.Lines(), QStringList({"", "kept", "while hidden"}));
}

void WindowTest::ratingsButtons_data() {
  QTest::addColumn<QStringList>("appended");  // lines appended before the window is shown
  QTest::addColumn<QString>("button");
  QTest::addColumn<QStringList>("lines");  // the log afterwards
  QTest::addColumn<bool>("shown");         // the window afterwards
  QTest::addColumn<bool>("computerMove");  // then a computer move appends its lines
  const QStringList ab{"a", "b"};
  QTest::newRow("Löschen") << ab << "Löschen" << QStringList() << true << false;
  QTest::newRow("Schließen") << ab << "Schließen" << QStringList({"", "a", "b"}) << false << false;
  // The move's first line is the log's first line: nothing is left of the initial empty line.
  QTest::newRow("Löschen on a fresh window, then a computer move")
      << QStringList() << "Löschen" << QStringList() << true << true;
  // Without the clearing the initial empty line stays first.
  QTest::newRow("Schließen on a fresh window, then a computer move")
      << QStringList() << "Schließen" << QStringList({""}) << false << true;
}

// The buttons as the user clicks them, so that their wiring is what is tried.
void WindowTest::ratingsButtons() {
  QFETCH(QStringList, appended);
  QFETCH(QString, button);
  QFETCH(QStringList, lines);
  QFETCH(bool, shown);
  QFETCH(bool, computerMove);
  Program<> program;
  TForm2& f = *program.form2;
  for (const QString& line : appended) f.AppendLine(line);
  QTest::mouseClick(program.form1->Button1, Qt::LeftButton);
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  QPushButton* target = button == f.btnLoe->text() ? f.btnLoe : f.Button1;
  QCOMPARE(target->text(), button);
  QTest::mouseClick(target, Qt::LeftButton);
  QCOMPARE(f.Lines(), lines);
  QCOMPARE(f.isVisible(), shown);
  QVERIFY(program.form1->isVisible());
  if (!computerMove) return;

  program.form1->btnNeuClick();
  program.form1->btnAutomatikClick();
  const QStringList log = f.Lines();
  QCOMPARE(log.size(), lines.size() + 23);
  QCOMPARE(log.mid(0, lines.size()), lines);
  QVERIFY2(log[lines.size()].startsWith(QStringLiteral("Spieler 1: 2er = ")),
           qPrintable(log[lines.size()]));
  QCOMPARE(log.back(), QString());
}

void WindowTest::tabLeavesTheLog_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("next");  // the control that has the focus afterwards
  QTest::newRow("Tab") << int(Qt::Key_Tab) << "Löschen";
  QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << "Schließen";
}

// The text area keeps Escape and Enter for itself, but Tab moves the focus on.
void WindowTest::tabLeavesTheLog() {
  QFETCH(int, key);
  QFETCH(QString, next);
  TForm2 f;
  f.AppendLine("a");
  f.show();
  f.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&f));
  f.Memo1->setFocus();
  f.Memo1->moveCursor(QTextCursor::End);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                  key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
  auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
  QVERIFY(focused != nullptr);
  QCOMPARE(focused->text(), next);
  QCOMPARE(f.Lines(), QStringList({"", "a"}));
  // From the button Tab goes round to the log again.
  f.Button1->setFocus();
  QTest::keyClick(f.Button1, Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), f.Memo1);
  QTest::keyClick(f.Memo1, Qt::Key_Return);
  QCOMPARE(QApplication::focusWidget(), f.Memo1);
  QCOMPARE(f.Lines(), QStringList({"", "a", ""}));
}

void WindowTest::disabledCaptionsReadable_data() {
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QColor>("back");
  QTest::newRow("Spieler 1") << "Spieler 1" << QColor(255, 0, 0);
  QTest::newRow("Spieler 2") << "Spieler 2" << QColor(255, 255, 0);
}

// Before the first game the player boxes are disabled; their captions must still be readable on
// the red and the yellow ground (at least 3:1), look dimmed, and be stronger once enabled.
void WindowTest::disabledCaptionsReadable() {
  QFETCH(QString, caption);
  QFETCH(QColor, back);
  Program<> program;
  TForm1& f = *program.form1;
  QCheckBox* box = caption == f.box1->text() ? f.box1 : f.box2;
  QCOMPARE(box->text(), caption);
  QVERIFY(!box->isEnabled());
  const QColor disabled = box->palette().color(QPalette::Disabled, QPalette::WindowText);
  QVERIFY2(ContrastRatio(disabled, back) >= 3.0, qPrintable(disabled.name()));
  const double shownDisabled = CaptionContrast(*box, back);
  QVERIFY2(shownDisabled >= 3.0, qPrintable(QString::number(shownDisabled)));
  QCOMPARE(Back(box), back);
  f.btnNeuClick();
  QVERIFY(box->isEnabled());
  // Enabled, the caption is stronger still: the disabled one is told apart.
  QVERIFY(CaptionContrast(*box, back) > shownDisabled);
}

void WindowTest::captionsReadableOnAnyDesktop_data() {
  QTest::addColumn<bool>("dark");
  QTest::newRow("light desktop") << false;
  QTest::newRow("dark desktop") << true;
}

// The boxes on colours of their own keep captions that can be read (4.5:1 enabled, 3:1 dimmed)
// whatever the desktop's colours, as they reach the screen; everything else follows the desktop.
void WindowTest::captionsReadableOnAnyDesktop() {
  QFETCH(bool, dark);
  const QPalette before = QApplication::palette();
  const auto restore = ScopeExit([&] { QApplication::setPalette(before); });
  if (dark) QApplication::setPalette(DarkPalette());
  const QPalette desktop = QApplication::palette();
  Program<> program;
  TForm1& f = *program.form1;
  // Disabled before the first game, dimmed but readable.
  QVERIFY(CaptionContrast(*f.box1, QColor(255, 0, 0)) >= 3.0);
  QVERIFY(CaptionContrast(*f.box2, QColor(255, 255, 0)) >= 3.0);
  f.btnNeuClick();
  QVERIFY(Settle(f));
  struct Box {
    QCheckBox* box;
    QColor back;
  };
  QStringList unreadable;
  // In the active window and behind another one, where the desktop may have other colours.
  for (QWidget* active : {static_cast<QWidget*>(&f), static_cast<QWidget*>(program.form2.get())}) {
    active->show();
    active->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(active));
    for (const Box& b : {Box{f.cbxMusik, Qt::black}, Box{f.box1, QColor(255, 0, 0)},
                         Box{f.box2, QColor(255, 255, 0)}}) {
      QCOMPARE(Back(b.box), b.back);
      const double shown = CaptionContrast(*b.box, b.back);
      const QString where = active == &f ? QStringLiteral("active") : QStringLiteral("inactive");
      qInfo("%s, %s: %.2f:1", qPrintable(b.box->text()), qPrintable(where), shown);
      if (shown < 4.5) {
        unreadable
            << QStringLiteral("%1 (%2) %3:1").arg(b.box->text(), where).arg(shown, 0, 'f', 2);
      }
    }
  }
  QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral(", "))));
  for (QPushButton* button : {f.btnEnde, f.btnAutomatik, f.btnNeu, f.Button1}) {
    QCOMPARE(button->palette().color(QPalette::ButtonText), desktop.color(QPalette::ButtonText));
    QCOMPARE(button->palette().color(QPalette::Button), desktop.color(QPalette::Button));
  }
  QCOMPARE(f.palette().color(QPalette::Window), desktop.color(QPalette::Window));
  QCOMPARE(program.form2->palette().color(QPalette::Window), desktop.color(QPalette::Window));
}

// The name under which the desktop links the window to its launcher is that of the desktop entry.
void WindowTest::desktopFileName() {
  const QString name = QGuiApplication::desktopFileName();
  QVERIFY(!name.isEmpty());
  QVERIFY2(QFile::exists(QStringLiteral(PLUMPSEL_ASSETS_DIR "/../packaging/") + name +
                         QStringLiteral(".desktop.in")),
           qPrintable(name));
}

PLUMPSEL_UI_TEST_MAIN(WindowTest)
#include "WindowTest.moc"
