// The main window: layout, board view, game control, the idle handler and the sound calls.
#pragma once

#include <QByteArray>
#include <QFrame>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>

#include "ActionGate.h"
#include "BoardGeometry.h"
#include "BoardImage.h"
#include "Game.h"
#include "GameSpeech.h"
#include "KeyRules.h"
#include "MediaControl.h"
#include "TitlePicture.h"
#include "Unit2.h"

class QCheckBox;
class QKeyEvent;
class QPushButton;

namespace plumpsel::ui {

class TForm1;
/// The one main window; set while it exists. The program itself reads it nowhere (the windows meet
/// through RatingsLink); it stands for whoever needs the main window from outside, a debugger
/// included.
extern TForm1* Form1;

class TForm1 : public QWidget, public GameHost {
  Q_OBJECT
 public:
  /// ratings leads to the ratings window, which is built after this one and joins it then;
  /// startSound is the full path of "Start.wav"; titleJpeg the title picture's bytes.
  TForm1(RatingsLink& ratings, const QString& startSound, const QByteArray& titleJpeg = TitleJpeg(),
         RandomSource random = ClockSeededRandom());
  ~TForm1() override;

  /// The actions that keep each other out: a board click's move, the wipe of "Neues Spiel", the
  /// "Computer" button's move, and a computer move started from idle.
  enum class Action { Move, Wipe, Computer, ComputerMove };
  Q_ENUM(Action)

  // Controls, named as in the layout; the same default names mean other controls in the
  // ratings window.
  QFrame* Panel1;             // the board's panel, top left; takes what the bars leave
  BoardImage* Image1;         // the board ("Spielfeld"), inside Panel1; the last Tab stop
  QFrame* Panel2;             // the bottom bar in the colour of the side to move
  QPushButton* btnEnde;       // "Ende", right end of the bottom bar
  QPushButton* btnAutomatik;  // "Computer", bottom bar, second from the left
  QPushButton* btnNeu;        // "Neues Spiel", bottom bar, left
  QPushButton* Button1;       // "Bewertungen", bottom bar, third from the left
  QFrame* Panel3;             // the blue side bar right of the board
  QCheckBox* cbxMusik;        // "Musik", side bar, top
  QCheckBox* box1;            // "Spieler 1" (red), side bar, below "Musik"
  QCheckBox* box2;            // "Spieler 2" (yellow), side bar, below "Spieler 1"
  MediaControl* MP1;          // the sound player, hidden, bottom of the side bar
  MediaControl* MP2;          // the music player, hidden, bottom of the side bar

  // Event handlers.
  void FormCreate();
  void FormResize();
  void btnEndeClick();
  void Button1Click();
  void btnNeuClick();
  void btnAutomatikClick();
  void Image1MouseMove(int x, int y);
  void Image1Click();
  /// A digit key 1 to 7 typed anywhere in the main window: a move into that column, where a
  /// click into it would make one.
  void FormKeyDown(int column);
  /// A key of the focused board (KeyRules.h): the marker stops at the edges; a drop goes into
  /// the marked column, where a click into it would. repeated: the key is held.
  void Image1KeyDown(BoardKey key, bool repeated);
  void box1Click();
  void box2Click();
  void cbxMusikClick();
  void MyIdleHandler();

  void ComputerMove();
  void DrawBoard();

  // GameHost: what the core needs from the window, the sound and the platform.
  void DrawCell(int col, int row, Rgb color) override;
  void DiscLanded(int col, int row, Cell side) override;
  void SetPanelColor(Rgb color) override;
  void PlayFallingSound() override;
  void ShowStep(int milliseconds) override;
  void ShowMessage(const std::string& text) override;
  bool ComputerButtonEnabled() const override;
  void SetComputerButtonEnabled(bool enabled) override;
  void AppendLogLine(const std::string& line) override;

 signals:
  /// An action begins, after its guards have let it through; it ends with actionEnded. What
  /// runs inside what shows in their order.
  void actionStarted(TForm1::Action kind);
  void actionEnded(TForm1::Action kind);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class TForm1Private;

  /// Starts a move or a wipe the gate has let in; it runs until the returned guard is left.
  auto StartAction(Action kind, ActionGate::Ticket ticket);
  void EndAction(Action kind, ActionGate::Ticket& ticket);

  void BuildLayout(const QString& startSound, const QByteArray& titleJpeg);
  void LayoutControls();
  bool SideToMoveIsComputer() const;
  /// The board's cells on the board image as it is now.
  BoardGeometry Geometry() const;
  /// The window's test of board clicks and digit keys: a game runs and the side to move is
  /// played by the user. Whether another action keeps the move out is the gate's answer.
  bool MayStartMove() const;
  /// The user's move into column, after MayStartMove has let it through, if the gate lets it in;
  /// true when a disc was dropped.
  bool DropUserDisc(int column);
  /// Puts the board's marker on column, clamped to the board, and says what stands there.
  void MoveMarker(int column);
  /// The wipe of "Neues Spiel", pressed now or kept until now.
  void StartNewGame(ActionGate::Ticket ticket);
  /// Says what the action that just ended did to the board: the landed disc or the new game,
  /// then whose turn it is or how the game ended. Once for each change.
  void SpeakChange();
  /// Enables or disables a control without moving the player's focus to another one.
  void SetControlEnabled(QWidget* control, bool enabled);
  /// A key the window takes before anything else sees it, screen readers included.
  bool TakeKeyFirst(QObject* receiver, QKeyEvent* key);
  /// The one way a digit key becomes a move, whichever entrance took it.
  void PlayDigit(int column);
  /// Input in the game's own windows lets idle moves held after a failure start again.
  void NoteInput(QObject* watched);
  void UpdateComputerButton();
  /// While a move or a wipe runs the ratings log is not repainted: with a long log, repainting
  /// the lines a computer move has just written holds the first row of the fall for as long as
  /// the X server takes to show them; they show once the disc has landed. Also released while
  /// an end-of-game message waits for the user.
  void HoldLogRepaints(bool hold);
  /// Lets the kept "Neues Spiel" start once the handler whose action ended has been left.
  void PostPendingNewGame();
  void RunPendingNewGame();

  Game game_;
  /// True once "Neues Spiel" has been pressed for the first time; never set back. Before it the
  /// board shows the title picture and takes no moves.
  bool GameStarted = false;
  /// True while a board click's or a digit key's move runs. It is always inside the gate's
  /// running action, which keeps every other action out already, so the program reads it
  /// nowhere; the tests read it to tell a user's move from the other actions.
  bool Busy = false;
  /// The last pointer position over the board image, in its pixels; read when it is clicked.
  std::int32_t MouseX = 0;
  std::int32_t MouseY = 0;

  /// The ratings window, once it is built.
  RatingsLink& ratings_;
  /// What runs and what waits: the running actions, a kept "Neues Spiel", the idle path.
  ActionGate gate_{[this] { PostPendingNewGame(); }};

  /// Speaks each landed disc, new game and end of a game, and the marker's column, to screen
  /// readers; made with the board.
  std::optional<GameSpeech> speech_;
  /// The action running or last run; a move by the computer is said to be one.
  Action action_ = Action::Move;
  /// A control disabled while it had the focus; the focus goes back to it when it is enabled.
  QPointer<QWidget> focusWaitsFor_;
  /// Where the toolkit put the focus as the window was activated again while the focus waited.
  QPointer<QWidget> focusOnReturn_;
};

}  // namespace plumpsel::ui
