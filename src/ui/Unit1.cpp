#include "Unit1.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <iostream>
#include <vector>

#include "Accessibility.h"
#include "BoardDescription.h"
#include "BoardGeometry.h"
#include "KeyRules.h"
#include "Layout.h"
#include "Platform.h"
#include "ScopeExit.h"
#include "Unit2.h"
#include "WindowPlace.h"

namespace plumpsel::ui {

using namespace layout;

TForm1* Form1 = nullptr;

namespace {

QColor ToQColor(Rgb c) {
  return QColor(c.r, c.g, c.b);
}

// Before a computer move the window shows the busy cursor this long, so a move of a computer
// side that follows a human move at once is still seen as the other side's.
constexpr int kComputerMovePauseMs = 250;

}  // namespace

auto TForm1::StartAction(Action kind, ActionGate::Ticket ticket) {
  HoldLogRepaints(true);
  action_ = kind;
  emit actionStarted(kind);
  return ScopeExit([this, kind, ticket = std::move(ticket)]() mutable { EndAction(kind, ticket); });
}

void TForm1::EndAction(Action kind, ActionGate::Ticket& ticket) {
  ticket.Close();
  HoldLogRepaints(false);
  // A landed disc or a finished wipe; nothing is said while a disc is still falling.
  SpeakChange();
  emit actionEnded(kind);
}

void TForm1::PostPendingNewGame() {
  // Also after an action that failed: the user asked for a new game, and the failure is
  // reported on its own. Posted, so it runs before the loop's next idle call can start a
  // computer move, and outside whatever handler is unwinding now.
  QMetaObject::invokeMethod(
      this, [this] { RunHandler([this] { RunPendingNewGame(); }); }, Qt::QueuedConnection);
}

void TForm1::HoldLogRepaints(bool hold) {
  if (TForm2* log = ratings_.Window()) log->HoldRepaints(hold);
}

TForm1::TForm1(RatingsLink& ratings, const QString& startSound, const QByteArray& titleJpeg,
               RandomSource random)
    : game_(*this, std::move(random)), ratings_(ratings) {
  Form1 = this;
  BuildLayout(startSound, titleJpeg);
  FormCreate();
}

TForm1::~TForm1() {
  if (Application* app = Application::Instance()) {
    app->SetIdleHandler({});
    app->SetKeyTaker({});
  }
  qApp->removeEventFilter(this);
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::BuildLayout(const QString& startSound, const QByteArray& titleJpeg) {
  setWindowTitle(QStringLiteral("Plumpsel"));
  setFont(WindowFont());

  Panel1 = MakePanel(this, kBevel);
  Image1 = new BoardImage(Panel1);
  const QImage title = DecodeJpeg(titleJpeg);
  if (titleJpeg == TitleJpeg()) {
    // Only the built-in picture has a 2x version; a picture given by anyone else is kept as it
    // is. Known by its bytes, so it is not decoded a second time to recognise it.
    Image1->SetTitlePicture(title, [size = title.size()] { return SharpTitlePicture(size); });
  } else {
    Image1->SetTitlePicture(title);
  }
  // A picture to the eye, the position in words to a screen reader.
  SetAccessibleRole(Image1, QAccessible::Graphic);
  Image1->setAccessibleName(QStringLiteral("Spielfeld"));
  // A focus stop, so that the whole position can be heard whenever the player asks for it.
  Image1->setFocusPolicy(Qt::TabFocus);
  speech_.emplace(this, Image1);

  Panel2 = MakePanel(this, 2 * kBevel);
  SetBackground(Panel2, ToQColor(kRed));
  btnEnde = MakeButton(Panel2, QStringLiteral("Ende"), kEndeAt);
  btnAutomatik = MakeButton(Panel2, QStringLiteral("Computer"), kAutomatikAt);
  btnAutomatik->setEnabled(false);
  btnNeu = MakeButton(Panel2, QStringLiteral("Neues Spiel"), kNeuAt);
  Button1 = MakeButton(Panel2, QStringLiteral("Bewertungen"), kButton1At);
  for (QWidget* button : {btnEnde, btnAutomatik, btnNeu, Button1}) KeepOwnPalette(button);

  Panel3 = MakePanel(this, kBevel);
  SetBackground(Panel3, ToQColor(kBlue));
  cbxMusik = MakeCheckBox(Panel3, QStringLiteral("Musik"), kMusikTop, Qt::black, ToQColor(kYellow));
  // Black on the disc colours: the window text of the desktop the layout was drawn on.
  box1 = MakeCheckBox(Panel3, QStringLiteral("Spieler 1"), kBox1Top, ToQColor(kRed), Qt::black);
  SetDisabledCaption(box1, ToQColor(kRed));
  box1->setEnabled(false);
  box2 = MakeCheckBox(Panel3, QStringLiteral("Spieler 2"), kBox2Top, ToQColor(kYellow), Qt::black);
  SetDisabledCaption(box2, ToQColor(kYellow));
  box2->setEnabled(false);
  MP1 = new MediaControl("MP1", Panel3);
  MP1->setGeometry(kMP1Rect);
  MP2 = new MediaControl("MP2", Panel3);
  MP2->setGeometry(kMP2Rect);

  // What the controls whose captions say little do, for screen readers; nothing on screen.
  box1->setAccessibleDescription(QStringLiteral("Der Computer spielt Rot, Spieler 1."));
  box2->setAccessibleDescription(QStringLiteral("Der Computer spielt Gelb, Spieler 2."));
  btnAutomatik->setAccessibleDescription(
      QStringLiteral("Der Computer macht den Zug für die Seite, die am Zug ist."));
  cbxMusik->setAccessibleDescription(QStringLiteral("Schaltet die Hintergrundmusik ein und aus."));

  MP1->PlayButton()->setAccessibleName(QStringLiteral("Klang abspielen"));
  MP2->PlayButton()->setAccessibleName(QStringLiteral("Musik abspielen"));
  // The players' frames only hold their buttons.
  InstallAccessibleRoles();
  SetAccessibleRole(MP1, QAccessible::Grouping);
  SetAccessibleRole(MP2, QAccessible::Grouping);

  // Tab order: the bottom bar, then the side bar, each in its own order, then the board.
  setTabOrder(btnEnde, btnAutomatik);
  setTabOrder(btnAutomatik, btnNeu);
  setTabOrder(btnNeu, Button1);
  setTabOrder(Button1, box1);
  setTabOrder(box1, box2);
  setTabOrder(box2, MP1->PlayButton());
  setTabOrder(MP1->PlayButton(), MP2->PlayButton());
  setTabOrder(MP2->PlayButton(), cbxMusik);
  setTabOrder(cbxMusik, Image1);
  btnEnde->setFocus();

  connect(Image1, &BoardImage::mouseMoved, this, &TForm1::Image1MouseMove);
  ConnectHandled(Image1, &BoardImage::clicked, this, &TForm1::Image1Click);
  ConnectHandled(btnEnde, &QPushButton::clicked, this, &TForm1::btnEndeClick);
  ConnectHandled(btnAutomatik, &QPushButton::clicked, this, &TForm1::btnAutomatikClick);
  ConnectHandled(btnNeu, &QPushButton::clicked, this, &TForm1::btnNeuClick);
  ConnectHandled(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  ConnectHandled(cbxMusik, &QCheckBox::clicked, this, &TForm1::cbxMusikClick);
  ConnectHandled(box1, &QCheckBox::clicked, this, &TForm1::box1Click);
  ConnectHandled(box2, &QCheckBox::clicked, this, &TForm1::box2Click);

  // Only named here: opening it would load the sound libraries before the window is up. The
  // first idle call opens and plays it.
  MP1->SetFileName(startSound.toStdString());

  // The board keeps its shape when the window must shrink to fit a small screen.
  PlaceWindow(this, {kForm1Place, kForm1Size},
              QSize(kSideBarWidth + 2 * kBevel, kButtonBarHeight + 2 * kBevel));
  LayoutControls();
}

void TForm1::LayoutControls() {
  // The bottom bar first, then the side bar, then the board panel takes the rest.
  const int w = width();
  const int h = height();
  const int above = std::max(0, h - kButtonBarHeight);
  Panel2->setGeometry(0, h - kButtonBarHeight, w, kButtonBarHeight);
  btnEnde->move(w - kEndeRightGap - kButtonSize.width(), kEndeAt.y());
  Panel3->setGeometry(w - kSideBarWidth, 0, kSideBarWidth, above);
  Panel1->setGeometry(0, 0, std::max(0, w - kSideBarWidth), above);
  Image1->setGeometry(kBevel, kBevel, std::max(0, Panel1->width() - 2 * kBevel),
                      std::max(0, Panel1->height() - 2 * kBevel));
}

void TForm1::FormCreate() {
  game_.Init();
  // The middle column, where a player who cannot see starts equally far from both edges.
  Image1->SetMarker((game_.Cols + 1) / 2, game_.Cols);
  speech_->DescribeBoard(game_, GameStarted);
  MP1->hide();
  if (Application* app = Application::Instance()) {
    app->SetIdleHandler([this] { MyIdleHandler(); });
    app->SetMainWindow(this);
    app->SetKeyTaker(
        [this](QObject* receiver, QKeyEvent* key) { return TakeKeyFirst(receiver, key); });
  }
  qApp->installEventFilter(this);
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutControls();
  RunHandler([this] { FormResize(); });
}

void TForm1::FormResize() {
  if (GameStarted) DrawBoard();
}

void TForm1::closeEvent(QCloseEvent* event) {
  // The main window: closing it ends the program, also while the ratings window is shown.
  event->accept();
  QCoreApplication::quit();
}

void TForm1::NoteInput(QObject* watched) {
  if (!gate_.IdleMovesSuspended()) return;
  if (auto* widget = qobject_cast<QWidget*>(watched)) {
    // Only input in the game's own windows counts; the click that closes an error report must
    // not bring the next failing attempt.
    QWidget* window = widget->window();
    if (window == this || window == ratings_.Window()) gate_.ResumeIdleMoves();
  }
}

bool TForm1::TakeKeyFirst(QObject* receiver, QKeyEvent* key) {
  // The number pad's digits, which it types only with Num Lock on. The toolkit hands every key
  // to the screen reader before any window sees it, but without the Num Lock state; Orca then
  // takes the number pad's digits for its own review commands and swallows them. Taken here
  // first, they play as they do without a screen reader. With Num Lock off the pad's keys are
  // no digits and stay the screen reader's.
  const int column = DigitColumn(*key);
  if (!key->modifiers().testFlag(Qt::KeypadModifier) || column == 0) return false;
  // The key reaches the window's platform window first, and is taken there, before the screen
  // reader hears of it; then, if not taken, the widget with the focus.
  auto* widget = qobject_cast<QWidget*>(receiver);
  const bool inThisWindow =
      receiver == windowHandle() || (widget != nullptr && widget->window() == this);
  if (!inThisWindow) return false;
  // Its release and its repeats are taken with it, so that no half of a key reaches the reader.
  if (key->type() != QEvent::KeyPress || key->isAutoRepeat()) return true;
  NoteInput(this);
  PlayDigit(column);
  return true;
}

void TForm1::PlayDigit(int column) {
  RunHandler([this, column] { FormKeyDown(column); });
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // A held key's repeats are no new input: those of the Return that closed an error report land
  // in the main window, and each would bring the next failing attempt for the next to close.
  const bool pressed =
      event->type() == QEvent::MouseButtonPress ||
      (event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->isAutoRepeat());
  if (pressed) {
    NoteInput(watched);
  }
  // The board's own keys, only while it has the focus: elsewhere the arrows and Space are the
  // controls' own.
  if (event->type() == QEvent::KeyPress && watched == Image1) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (const std::optional<BoardKey> boardKey = BoardKeyOf(*key)) {
      RunHandler(
          [this, k = *boardKey, repeated = key->isAutoRepeat()] { Image1KeyDown(k, repeated); });
      return true;
    }
  }
  // The window activated again while the focus waits: the toolkit gives it to the first control,
  // which is not the player's choice. Noted also when nothing waits; a wait begins afresh.
  if (event->type() == QEvent::FocusIn &&
      static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget != nullptr && widget->window() == this) focusOnReturn_ = widget;
  }
  // Digits play wherever the focus is in this window, so the filter sees them before a control.
  if (event->type() == QEvent::KeyPress) {
    auto* widget = qobject_cast<QWidget*>(watched);
    const int column = ColumnOfKey(*static_cast<QKeyEvent*>(event));
    if (widget != nullptr && widget->window() == this && column != 0) {
      PlayDigit(column);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TForm1::btnEndeClick() {
  close();
}

void TForm1::Button1Click() {
  TForm2* log = ratings_.Window();
  if (log == nullptr) return;
  log->show();
  log->raise();
  log->activateWindow();
}

void TForm1::btnNeuClick() {
  // While an action runs the press is kept, and the action's end brings it.
  if (auto ticket = gate_.Admit(ActionGate::Request::NewGame)) StartNewGame(std::move(*ticket));
}

void TForm1::RunPendingNewGame() {
  if (auto ticket = gate_.Admit(ActionGate::Request::PendingNewGame)) {
    StartNewGame(std::move(*ticket));
  }
}

void TForm1::StartNewGame(ActionGate::Ticket ticket) {
  const auto action = StartAction(Action::Wipe, std::move(ticket));
  if (!GameStarted) {
    DrawBoard();
    box1->setEnabled(true);
    box2->setEnabled(true);
    btnAutomatik->setEnabled(true);
    GameStarted = true;
  }
  game_.WipeBoard();
  UpdateComputerButton();
}

void TForm1::btnAutomatikClick() {
  auto ticket = gate_.Admit(ActionGate::Request::ComputerButton);
  if (!ticket) return;
  const auto action = StartAction(Action::Computer, std::move(*ticket));
  game_.ComputerTurn();
}

void TForm1::Image1MouseMove(int x, int y) {
  MouseX = x;
  MouseY = y;
}

bool TForm1::MayStartMove() const {
  return GameStarted && !SideToMoveIsComputer();
}

bool TForm1::DropUserDisc(int column) {
  auto ticket = gate_.Admit(ActionGate::Request::UserMove);
  if (!ticket) return false;
  const auto action = StartAction(Action::Move, std::move(*ticket));
  const auto busy = ScopedValue(Busy, true);
  return game_.DropDisc(column);
}

void TForm1::Image1Click() {
  if (!MayStartMove()) return;
  // Outside the bitmap there is nothing to click on.
  const std::optional<Rgb> pixel = Image1->Picture().Pixel(MouseX, MouseY);
  if (!pixel || *pixel == game_.BoardColor) return;
  // The border pixel column of a width that is not a multiple of Cols maps past the last column.
  const int column = Geometry().ColumnAt(MouseX);
  if (column < 1 || column > game_.Cols) return;
  DropUserDisc(column);
}

void TForm1::FormKeyDown(int column) {
  if (!MayStartMove() || column < 1 || column > game_.Cols) return;
  // The marker follows the keyboard's last move, so that the arrows start from there. Said
  // already by the move's words.
  if (DropUserDisc(column)) Image1->SetMarker(column, game_.Cols);
}

void TForm1::Image1KeyDown(BoardKey key, bool repeated) {
  const int marked = Image1->MarkedColumn();
  switch (key) {
    case BoardKey::Left:
    case BoardKey::Right: {
      const int to = std::clamp(marked + (key == BoardKey::Left ? -1 : 1), 1, game_.Cols);
      // A held arrow stops at the edge and falls silent there; a new press is answered again,
      // which tells the listener where the edge is.
      if (repeated && to == marked) return;
      MoveMarker(to);
      return;
    }
    case BoardKey::First:
      MoveMarker(1);
      return;
    case BoardKey::Last:
      MoveMarker(game_.Cols);
      return;
    case BoardKey::Drop:
      break;
  }
  // A held key repeats, which no click does.
  if (repeated || !MayStartMove() || gate_.Running()) return;
  if (game_.GetCell(marked, 1) != 0) {
    speech_->SayFullColumn(marked);
    return;
  }
  DropUserDisc(marked);
}

void TForm1::MoveMarker(int column) {
  column = std::clamp(column, 1, game_.Cols);
  Image1->SetMarker(column, game_.Cols);
  speech_->SayColumn(game_, column);
}

void TForm1::box1Click() {
  UpdateComputerButton();
}

void TForm1::box2Click() {
  UpdateComputerButton();
}

void TForm1::cbxMusikClick() {
  if (cbxMusik->isChecked()) {
    MP2->Play();
  } else {
    MP2->Stop();
  }
}

void TForm1::MyIdleHandler() {
  // Until the turn ends, nested idle calls do nothing; an error that leaves it holds idle moves.
  const ActionGate::IdleTurn turn = gate_.EnterIdleCall();
  if (turn.First()) {
    // The window is up, now the sound starts and the music is opened.
    try {
      MP1->Open();
      MP1->Play();
    } catch (const sound::MediaError& error) {
      // The game starts without its start sound; a box would greet the user with a fault.
      std::cerr << "plumpsel: " << error.what() << '\n';
    }
    MP2->hide();
    BusyCursor cursor;
    MP2->SetFileName("Start.mid");
    MP2->Open();
    if (cbxMusik->isChecked()) MP2->Play();
    return;
  }
  if (turn.MayMove()) ComputerMove();
}

void TForm1::ComputerMove() {
  if (game_.Result() != Outcome::Open) return;
  if (!SideToMoveIsComputer()) return;
  // A new game that waits for the end of a running action comes first.
  auto ticket = gate_.Admit(ActionGate::Request::ComputerMove);
  if (!ticket) return;
  const auto action = StartAction(Action::ComputerMove, std::move(*ticket));
  BusyCursor cursor;
  ShowStep(kComputerMovePauseMs);
  game_.ComputerTurn();
}

void TForm1::DrawBoard() {
  Image1->hide();
  const int w = Image1->width();
  const int h = Image1->height();
  BoardBitmap& bitmap = Image1->Bitmap();
  bitmap.Resize(w, h);
  bitmap.Rectangle(0, 0, w, h, game_.BoardColor);
  for (int col = 1; col <= game_.Cols; ++col) {
    for (int row = 1; row <= game_.Rows; ++row) game_.SetCell(col, row, game_.GetCell(col, row));
  }
  Image1->show();
}

void TForm1::SpeakChange() {
  speech_->SayChange(game_, GameStarted, action_ == Action::Wipe, action_ != Action::Move);
}

bool TForm1::SideToMoveIsComputer() const {
  return game_.Player == 1 ? box1->isChecked() : box2->isChecked();
}

void TForm1::UpdateComputerButton() {
  SetControlEnabled(btnAutomatik, !(box1->isChecked() && box2->isChecked()));
}

void TForm1::SetControlEnabled(QWidget* control, bool enabled) {
  // The window's own focus, also while another window is active: it is where the player's keys
  // go once they come back.
  if (!enabled && focusWidget() == control) {
    // The toolkit would hand the focus to the next control, where the player's next key presses
    // a button never chosen: a second Space on "Computer" would start a new game. The focus
    // waits in the window instead, where a key presses nothing.
    control->clearFocus();
    focusWaitsFor_ = control;
    focusOnReturn_ = nullptr;
  }
  control->setEnabled(enabled);
  if (enabled && focusWaitsFor_ == control) {
    focusWaitsFor_ = nullptr;
    // Unless the player has put the focus somewhere else meanwhile.
    QWidget* now = focusWidget();
    if (now == nullptr || now == focusOnReturn_) control->setFocus(Qt::OtherFocusReason);
    focusOnReturn_ = nullptr;
  }
}

void TForm1::DrawCell(int col, int row, Rgb color) {
  if (!Image1->HasBitmap()) return;
  DrawDisc(Image1->Bitmap(), Geometry(), col, row, color);
}

void TForm1::DiscLanded(int col, int /*row*/, Cell side) {
  speech_->DiscLanded(col, side);
}

BoardGeometry TForm1::Geometry() const {
  return BoardGeometry(Image1->width(), Image1->height(), game_.Cols, game_.Rows);
}

void TForm1::SetPanelColor(Rgb color) {
  SetBackground(Panel2, ToQColor(color));
}

void TForm1::PlayFallingSound() {
  MP1->SetFileName("Fallen.WAV");
  MP1->Open();
  MP1->Play();
}

void TForm1::ShowStep(int milliseconds) {
  ui::ShowStep(milliseconds);
}

void TForm1::ShowMessage(const std::string& text) {
  HoldLogRepaints(false);
  // The end of the game is on the board, and said, before the box that tells it takes the focus.
  SpeakChange();
  ShowMessageBox(QString::fromUtf8(text), this);
  if (gate_.Running()) HoldLogRepaints(true);
}

bool TForm1::ComputerButtonEnabled() const {
  return btnAutomatik->isEnabled();
}

void TForm1::SetComputerButtonEnabled(bool enabled) {
  SetControlEnabled(btnAutomatik, enabled);
}

void TForm1::AppendLogLine(const std::string& line) {
  // Nothing is written before the ratings window is built: the start writes no line.
  if (TForm2* log = ratings_.Window()) log->AppendLine(QString::fromUtf8(line));
}

}  // namespace plumpsel::ui
