#include "Unit2.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>

#include "Accessibility.h"
#include "Platform.h"
#include "WindowPlace.h"

namespace plumpsel::ui {

namespace {

// The ratings window's layout as built, in pixels at 96 dots per inch; LayoutControls keeps it
// as the window is resized.
constexpr QPoint kForm2Place(629, 164);  // outer top-left corner, where the screen has room
constexpr QSize kForm2Size(475, 574);    // client area
constexpr int kBevel = 1;                // the raised bevel of both panels
// The buttons of the bottom bar Panel1; "Schließen" keeps its distance to the right edge.
constexpr QPoint kLoeAt(8, 8);
constexpr QPoint kButton1At(392, 8);
constexpr int kButton1RightGap = 8;
// The log's font, standing in for "Lucida Console" 12 pixels high: fixed pitch, so the columns
// of numbers line up.
constexpr int kLogFontPixels = 12;

}  // namespace

TForm2* Form2 = nullptr;

TForm2::TForm2(RatingsLink& link) : TForm2() {
  link_ = &link;
  link.window_ = this;
}

TForm2::TForm2() {
  if (Form2 == nullptr) Form2 = this;
  setWindowTitle(QStringLiteral("Bewertungen"));
  setFont(WindowFont());
  // Closing this window only hides it; it never keeps the program alive on its own.
  setAttribute(Qt::WA_QuitOnClose, false);

  Panel1 = MakePanel(this, kBevel);
  btnLoe = MakeButton(Panel1, QStringLiteral("Löschen"), kLoeAt);
  Button1 = MakeButton(Panel1, QStringLiteral("Schließen"), kButton1At);

  Panel2 = MakePanel(this, kBevel);
  Memo1 = new QPlainTextEdit(Panel2);
  Memo1->setAccessibleName(QStringLiteral("Bewertungen"));
  // The log grows by 23 lines a computer move, mostly unseen; a screen reader told of each line
  // would fall seconds behind the game.
  SilenceUnseenChanges();
  QFont mono(QStringLiteral("DejaVu Sans Mono"));
  mono.setPixelSize(kLogFontPixels);
  Memo1->setFont(mono);
  Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The text area keeps only Escape and Enter for itself; Tab moves on as in every other control,
  // so the keyboard can always leave the log.
  Memo1->setTabChangesFocus(true);
  connect(Memo1->document(), &QTextDocument::contentsChanged, this,
          [this] { initialEmptyLine_ = false; });

  setTabOrder(btnLoe, Button1);
  setTabOrder(Button1, Memo1);
  btnLoe->setFocus();

  ConnectHandled(btnLoe, &QPushButton::clicked, this, &TForm2::btnLoeClick);
  ConnectHandled(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);

  PlaceWindow(this, {kForm2Place, kForm2Size});
  LayoutControls();
}

TForm2::~TForm2() {
  if (link_ != nullptr && link_->window_ == this) link_->window_ = nullptr;
  if (Form2 == this) Form2 = nullptr;
}

void TForm2::HoldRepaints(bool hold) {
  Memo1->setUpdatesEnabled(!hold);
}

void TForm2::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutControls();
}

void TForm2::LayoutControls() {
  const int w = width();
  const int h = height();
  const int above = std::max(0, h - kButtonBarHeight);
  Panel1->setGeometry(0, h - kButtonBarHeight, w, kButtonBarHeight);
  Button1->move(w - kButton1RightGap - kButtonSize.width(), kButton1At.y());
  Panel2->setGeometry(0, 0, w, above);
  Memo1->setGeometry(kBevel, kBevel, std::max(0, w - 2 * kBevel),
                     std::max(0, h - kButtonBarHeight - 2 * kBevel));
}

void TForm2::btnLoeClick() {
  Memo1->clear();
#ifdef __GLIBC__
  // A long log is hundreds of thousands of small blocks spread over the heap; once freed, the C
  // library keeps them for reuse and hands back only what lies at the heap's end. Clearing the
  // log is the moment to give the whole of it back to the system.
  malloc_trim(0);
#endif
}

void TForm2::Button1Click() {
  close();
}

void TForm2::AppendLine(const QString& line) {
  // Follows the newest line when the view was at the bottom; leaves it where the reader put it
  // otherwise.
  QScrollBar* bar = Memo1->verticalScrollBar();
  const bool following = bar->value() == bar->maximum();
  QTextDocument* document = Memo1->document();
  // The program's lines carry no undo history: they cost memory for every line of a long
  // evening, and Ctrl+Z must never take back a line the computer wrote. What the user types
  // after them can be undone as in any text area.
  document->setUndoRedoEnabled(false);
  QTextCursor cursor(document);
  cursor.movePosition(QTextCursor::End);
  // One edit for the new block and its text: the text area then only marks the new line for
  // layout, instead of laying it out and keeping that layout for as long as the log lives.
  cursor.beginEditBlock();
  // The one empty line the log starts with stays the first line; on an empty text the line
  // becomes the first line.
  const bool noLines = document->isEmpty() && !initialEmptyLine_;
  if (!noLines) cursor.insertBlock();
  cursor.insertText(line);
  cursor.endEditBlock();
  document->setUndoRedoEnabled(true);
  // An empty first line leaves the text empty: from now on that stands for this one line.
  if (noLines && line.isEmpty()) initialEmptyLine_ = true;
  if (following) bar->setValue(bar->maximum());
}

QStringList TForm2::Lines() const {
  const QString text = Memo1->toPlainText();
  if (text.isEmpty()) return initialEmptyLine_ ? QStringList{QString()} : QStringList{};
  return text.split(QLatin1Char('\n'));
}

void TForm2::keyPressEvent(QKeyEvent* event) {
  // Escape is the cancel key of the two buttons only; the text area keeps it for itself.
  const bool onButton = focusWidget() == btnLoe || focusWidget() == Button1;
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && onButton) {
    Button1Click();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace plumpsel::ui
