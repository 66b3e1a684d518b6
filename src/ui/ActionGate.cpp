#include "ActionGate.h"

namespace plumpsel::ui {

ActionGate::Answer ActionGate::Ask(Request request) const {
  switch (request) {
    case Request::UserMove:
      return busy_ || Held() ? Answer::Ignore : Answer::Run;
    case Request::NewGame:
      // More presses while one is kept make no more games.
      return Running() ? Answer::Keep : Answer::Run;
    case Request::PendingNewGame:
      // Another action may have got in first (input queued behind the one that ended); its end
      // asks again.
      return newGamePending_ && !Running() ? Answer::Run : Answer::Ignore;
    case Request::ComputerButton:
    case Request::ComputerMove:
      return Held() ? Answer::Ignore : Answer::Run;
    case Request::IdleCall:
      if (!firstIdleCallRan_) return Answer::FirstIdleCall;
      return IdleBusy || idleMovesSuspended_ ? Answer::Ignore : Answer::Run;
  }
  return Answer::Ignore;
}

}  // namespace plumpsel::ui
