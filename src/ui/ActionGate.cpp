#include "ActionGate.h"

#include <exception>

namespace plumpsel::ui {

ActionGate::Answer ActionGate::Ask(Request request) const {
  switch (request) {
    case Request::UserMove:
    case Request::ComputerButton:
    case Request::ComputerMove:
      return Held() ? Answer::Ignore : Answer::Run;
    case Request::NewGame:
      // More presses while one is kept make no more games.
      return Running() ? Answer::Keep : Answer::Run;
    case Request::PendingNewGame:
      // Another action may have got in first (input queued behind the one that ended); its end
      // asks again.
      return newGamePending_ && !Running() ? Answer::Run : Answer::Ignore;
    case Request::IdleCall:
      if (!firstIdleCallRan_) return Answer::FirstIdleCall;
      return idleBusy_ || idleMovesSuspended_ ? Answer::Ignore : Answer::Run;
  }
  return Answer::Ignore;
}

std::optional<ActionGate::Ticket> ActionGate::Admit(Request request) {
  if (request == Request::IdleCall) return std::nullopt;
  switch (Ask(request)) {
    case Answer::Run:
      // A new game that starts now is the one that was kept, if any.
      if (request == Request::NewGame || request == Request::PendingNewGame) {
        newGamePending_ = false;
      }
      return Ticket(*this);
    case Answer::Keep:
      newGamePending_ = true;
      return std::nullopt;
    case Answer::Ignore:
    case Answer::FirstIdleCall:
      break;
  }
  return std::nullopt;
}

ActionGate::Ticket::Ticket(ActionGate& gate) : gate_(&gate) {
  gate.running_ = true;
}

ActionGate::Ticket::Ticket(Ticket&& other) noexcept : gate_(std::exchange(other.gate_, nullptr)) {}

void ActionGate::Ticket::Close() {
  if (gate_ == nullptr) return;
  ActionGate& gate = *std::exchange(gate_, nullptr);
  gate.running_ = false;
  if (gate.newGamePending_ && gate.newGameDue_) gate.newGameDue_();
}

ActionGate::IdleTurn ActionGate::EnterIdleCall() {
  const Answer answer = Ask(Request::IdleCall);
  if (answer == Answer::FirstIdleCall) firstIdleCallRan_ = true;
  if (answer == Answer::Run) idleBusy_ = true;
  return IdleTurn(*this, answer);
}

ActionGate::IdleTurn::IdleTurn(ActionGate& gate, Answer answer)
    : gate_(gate), answer_(answer), exceptionsAtStart_(std::uncaught_exceptions()) {}

ActionGate::IdleTurn::~IdleTurn() {
  if (answer_ != Answer::Run) return;
  gate_.idleBusy_ = false;
  // Left by an error: the error is reported on its way out, and the next idle call would only
  // bring the next failing attempt.
  if (std::uncaught_exceptions() > exceptionsAtStart_) gate_.idleMovesSuspended_ = true;
}

}  // namespace plumpsel::ui
