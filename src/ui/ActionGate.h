// Which of the main window's actions may start while others run or wait. The actions run inside
// each other: a move or a wipe processes pending events, and with them the user's next clicks
// and the idle calls. Everything that decides whether one of them may start lives here, so the
// answer can be read, and tested, in one place without a window.
#pragma once

namespace plumpsel::ui {

class ActionGate {
 public:
  /// What a handler asks to do.
  enum class Request {
    UserMove,        // a board click or a digit key
    NewGame,         // "Neues Spiel" pressed
    PendingNewGame,  // the kept "Neues Spiel", once the action it waited for has ended
    ComputerButton,  // "Computer" pressed
    ComputerMove,    // a computer move, from an idle call
    IdleCall,        // the idle handler was called
  };
  enum class Answer {
    Run,            // go ahead
    Ignore,         // drop the request; nothing is remembered
    Keep,           // a "Neues Spiel": kept for the end of the running action
    FirstIdleCall,  // the first idle call: the window is up, the sound is to start
  };

  /// busy is the game's Busy: true while the user's disc is being dropped.
  explicit ActionGate(const bool& busy) : busy_(busy) {}

  Answer Ask(Request request) const;

  /// A move or a wipe begins; true for the outermost one.
  bool Begin() { return ++depth_ == 1; }
  /// A move or a wipe ends; true when none runs any more.
  bool End() { return --depth_ == 0; }
  /// True while a move or a wipe is being carried out.
  bool Running() const { return depth_ > 0; }

  /// The answer Keep was acted on: the next end of an action brings the new game.
  void KeepNewGame() { newGamePending_ = true; }
  /// The kept new game (if any) is starting now.
  void TakeNewGame() { newGamePending_ = false; }
  bool NewGamePending() const { return newGamePending_; }

  void FirstIdleCallRan() { firstIdleCallRan_ = true; }

  /// A computer move from idle failed: no more until the user presses a key or a button, so a
  /// persisting error is reported once per user action.
  void SuspendIdleMoves() { idleMovesSuspended_ = true; }
  void ResumeIdleMoves() { idleMovesSuspended_ = false; }
  bool IdleMovesSuspended() const { return idleMovesSuspended_; }

  /// True while a computer move started by the idle handler runs; nested idle calls (in the
  /// end-of-game message box) then return at once.
  bool IdleBusy = false;

 private:
  /// No new move, wipe or computer move may start: one is running, or a kept "Neues Spiel"
  /// waits to run first.
  bool Held() const { return Running() || newGamePending_; }

  const bool& busy_;
  int depth_ = 0;
  bool newGamePending_ = false;
  bool idleMovesSuspended_ = false;
  bool firstIdleCallRan_ = false;
};

}  // namespace plumpsel::ui
