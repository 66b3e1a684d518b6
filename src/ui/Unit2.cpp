#include "Unit2.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>

#include "Accessibility.h"
#include "Platform.h"
#include "WindowPlace.h"

namespace plumpsel::ui {

using layout::kBevel;
using layout::kButtonBarHeight;
using layout::kButtonSize;

namespace {

// The ratings window's layout as built, in pixels at 96 dots per inch; LayoutControls keeps it
// as the window is resized.
constexpr QPoint kForm2Place(629, 164);  // outer top-left corner, where the screen has room
constexpr QSize kForm2Size(475, 574);    // client area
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
  Memo1 = new LogView(Panel2);
  Memo1->setAccessibleName(QStringLiteral("Bewertungen"));
  // The log grows by 23 lines a computer move, mostly unseen; a screen reader told of each line
  // would fall seconds behind the game.
  SilenceUnseenChanges();
  QFont mono(QStringLiteral("DejaVu Sans Mono"));
  mono.setPixelSize(kLogFontPixels);
  Memo1->setFont(mono);
  // Lines longer than the width wrap; the log scrolls up and down only.
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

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
  // A long log is thousands of blocks spread over the heap; once freed, the C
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
  // The program's lines carry no undo history: Ctrl+Z must never take back a line the computer
  // wrote. What the user types can be undone as in any text area.
  Memo1->AppendLine(line);
  if (following) bar->setValue(bar->maximum());
}

QStringList TForm2::Lines() const {
  return Memo1->Lines();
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
