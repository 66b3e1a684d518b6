// Which of the main window's actions may start while others run or wait. The actions run inside
// each other: a move or a wipe processes pending events, and with them the user's next clicks
// and the idle calls. Everything that decides whether one of them may start, and everything that
// changes what the next request is answered, lives here: a handler makes one call, and what it
// gets back ends the action when it goes. So the protocol can be read, and tested, in one place
// without a window, and no handler can forget half of it.
#pragma once

#include <functional>
#include <optional>
#include <utility>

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

  /// newGameDue is called when the outermost action ends while a "Neues Spiel" is kept; the
  /// window then asks for PendingNewGame once the ending handler is left.
  explicit ActionGate(std::function<void()> newGameDue = {}) : newGameDue_(std::move(newGameDue)) {}
  ActionGate(const ActionGate&) = delete;
  ActionGate& operator=(const ActionGate&) = delete;

  /// What the gate would answer now; changes nothing.
  Answer Ask(Request request) const;

  /// A move, a wipe or a computer move that was let in. It runs while its ticket lives; the
  /// ticket's end (or Close) ends it. No two run at once: nothing is let in while one runs, so
  /// what runs is never nested inside another action.
  class [[nodiscard]] Ticket {
   public:
    Ticket(Ticket&& other) noexcept;
    Ticket& operator=(Ticket&&) = delete;
    ~Ticket() { Close(); }
    /// Ends the action, once; a "Neues Spiel" kept meanwhile is then due.
    void Close();

   private:
    friend class ActionGate;
    explicit Ticket(ActionGate& gate);
    ActionGate* gate_;
  };

  /// Lets an action in: a ticket when Ask answers Run, nothing otherwise. A "Neues Spiel" that
  /// must wait is kept (Answer::Keep) and brought by the end of the running action; a new game
  /// that starts takes the kept one with it. Not for IdleCall, which has EnterIdleCall.
  std::optional<Ticket> Admit(Request request);

  /// What one idle call may do; the call's state lasts as long as this.
  class [[nodiscard]] IdleTurn {
   public:
    IdleTurn(const IdleTurn&) = delete;
    IdleTurn& operator=(const IdleTurn&) = delete;
    ~IdleTurn();
    /// The first idle call: the window is up, the sound is to start. Only once.
    bool First() const { return answer_ == Answer::FirstIdleCall; }
    /// A computer move may be tried. Until this turn ends, nested idle calls (in the end-of-game
    /// message box) may do nothing; a turn that ends by an error holds idle moves until the
    /// user's next input, so a persisting error is reported once per user action.
    bool MayMove() const { return answer_ == Answer::Run; }

   private:
    friend class ActionGate;
    IdleTurn(ActionGate& gate, Answer answer);
    ActionGate& gate_;
    Answer answer_;
    int exceptionsAtStart_;
  };

  /// An idle call comes in.
  IdleTurn EnterIdleCall();

  /// The user pressed a key or a button in one of the game's windows: idle moves held after a
  /// failed one may start again.
  void ResumeIdleMoves() { idleMovesSuspended_ = false; }
  bool IdleMovesSuspended() const { return idleMovesSuspended_; }

  /// True while a move or a wipe is being carried out.
  bool Running() const { return running_; }
  /// True while a "Neues Spiel" pressed during a running action waits for its end.
  bool NewGamePending() const { return newGamePending_; }
  /// True while a computer move started by an idle call is under way.
  bool IdleBusy() const { return idleBusy_; }

 private:
  /// No new move, wipe or computer move may start: one is running, or a kept "Neues Spiel"
  /// waits to run first. The board click's Busy is always inside a running action, so it adds
  /// nothing here.
  bool Held() const { return Running() || newGamePending_; }

  std::function<void()> newGameDue_;
  bool running_ = false;
  bool newGamePending_ = false;
  bool idleMovesSuspended_ = false;
  bool firstIdleCallRan_ = false;
  bool idleBusy_ = false;
};

}  // namespace plumpsel::ui
