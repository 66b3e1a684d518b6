// Which action may start while another runs or waits: the main window's guards without a window.
#include <gtest/gtest.h>

#include <ostream>

#include "ActionGate.h"

namespace plumpsel::ui {
namespace {

using Request = ActionGate::Request;
using Answer = ActionGate::Answer;

// What runs or waits when the request comes.
enum class Running {
  Nothing,
  UserMove,        // a disc of the user's is falling: Busy and one action
  ComputerAction,  // the "Computer" button's move, a wipe or a computer move from idle
  Nested,          // an action inside another, through the events a fall processes
  NewGameKept,     // nothing runs, a kept "Neues Spiel" waits
  NewGameKeptWhileRunning,
  IdleMove,         // a computer move from idle runs (its own action has ended or not begun)
  IdleSuspended,    // a computer move from idle failed
  BeforeFirstIdle,  // the window is up, the first idle call has not run
};

struct Case {
  Running running;
  Request request;
  Answer answer;
};

// The names of the enumerators above, in their order, for the test names.
constexpr const char* kRunningNames[] = {"Nothing",  "UserMove",      "ComputerAction",
                                         "Nested",   "NewGameKept",   "NewGameKeptWhileRunning",
                                         "IdleMove", "IdleSuspended", "BeforeFirstIdle"};
constexpr const char* kRequestNames[] = {"UserMove",       "NewGame",      "PendingNewGame",
                                         "ComputerButton", "ComputerMove", "IdleCall"};

const char* Name(Running r) {
  return kRunningNames[static_cast<int>(r)];
}
const char* Name(Request r) {
  return kRequestNames[static_cast<int>(r)];
}

void PrintTo(const Case& c, std::ostream* os) {
  *os << "running " << Name(c.running) << ", asked for " << Name(c.request);
}

// A gate in the given state, reached the way the window reaches it.
struct Fixture {
  bool busy = false;
  ActionGate gate{busy};

  explicit Fixture(Running running) {
    if (running != Running::BeforeFirstIdle) gate.FirstIdleCallRan();
    switch (running) {
      case Running::Nothing:
      case Running::BeforeFirstIdle:
        break;
      case Running::UserMove:
        gate.Begin();
        busy = true;
        break;
      case Running::ComputerAction:
        gate.Begin();
        break;
      case Running::Nested:
        gate.Begin();
        gate.Begin();
        break;
      case Running::NewGameKeptWhileRunning:
        gate.Begin();
        gate.KeepNewGame();
        break;
      case Running::NewGameKept:
        gate.Begin();
        gate.KeepNewGame();
        gate.End();
        break;
      case Running::IdleMove:
        gate.IdleBusy = true;
        break;
      case Running::IdleSuspended:
        gate.SuspendIdleMoves();
        break;
    }
  }
};

class ActionGateTest : public ::testing::TestWithParam<Case> {};

TEST_P(ActionGateTest, Answers) {
  const Fixture f(GetParam().running);
  EXPECT_EQ(f.gate.Ask(GetParam().request), GetParam().answer);
}

constexpr Case kCases[] = {
    // With nothing running everything may start, but only a kept new game may run as one.
    {Running::Nothing, Request::UserMove, Answer::Run},
    {Running::Nothing, Request::NewGame, Answer::Run},
    {Running::Nothing, Request::PendingNewGame, Answer::Ignore},
    {Running::Nothing, Request::ComputerButton, Answer::Run},
    {Running::Nothing, Request::ComputerMove, Answer::Run},
    {Running::Nothing, Request::IdleCall, Answer::Run},
    // While a disc falls nothing else starts; "Neues Spiel" is kept for its end.
    {Running::UserMove, Request::UserMove, Answer::Ignore},
    {Running::UserMove, Request::NewGame, Answer::Keep},
    {Running::UserMove, Request::PendingNewGame, Answer::Ignore},
    {Running::UserMove, Request::ComputerButton, Answer::Ignore},
    {Running::UserMove, Request::ComputerMove, Answer::Ignore},
    {Running::UserMove, Request::IdleCall, Answer::Run},
    {Running::ComputerAction, Request::UserMove, Answer::Ignore},
    {Running::ComputerAction, Request::NewGame, Answer::Keep},
    {Running::ComputerAction, Request::ComputerButton, Answer::Ignore},
    {Running::ComputerAction, Request::ComputerMove, Answer::Ignore},
    // One action ending inside another leaves the outer one running.
    {Running::Nested, Request::UserMove, Answer::Ignore},
    {Running::Nested, Request::NewGame, Answer::Keep},
    {Running::Nested, Request::ComputerMove, Answer::Ignore},
    // A kept new game comes first, once nothing runs any more.
    {Running::NewGameKeptWhileRunning, Request::PendingNewGame, Answer::Ignore},
    {Running::NewGameKeptWhileRunning, Request::NewGame, Answer::Keep},
    {Running::NewGameKept, Request::PendingNewGame, Answer::Run},
    {Running::NewGameKept, Request::NewGame, Answer::Run},
    {Running::NewGameKept, Request::UserMove, Answer::Ignore},
    {Running::NewGameKept, Request::ComputerButton, Answer::Ignore},
    {Running::NewGameKept, Request::ComputerMove, Answer::Ignore},
    // The idle path: nested idle calls and idle calls after a failure return at once; the
    // user's input is not held by either.
    {Running::IdleMove, Request::IdleCall, Answer::Ignore},
    {Running::IdleMove, Request::UserMove, Answer::Run},
    {Running::IdleMove, Request::NewGame, Answer::Run},
    {Running::IdleSuspended, Request::IdleCall, Answer::Ignore},
    {Running::IdleSuspended, Request::ComputerButton, Answer::Run},
    {Running::IdleSuspended, Request::UserMove, Answer::Run},
    // The first idle call starts the sound, whatever else is asked of the gate.
    {Running::BeforeFirstIdle, Request::IdleCall, Answer::FirstIdleCall},
    {Running::BeforeFirstIdle, Request::UserMove, Answer::Run},
};

INSTANTIATE_TEST_SUITE_P(Table, ActionGateTest, ::testing::ValuesIn(kCases), [](const auto& info) {
  return std::string(Name(info.param.running)) + "_" + Name(info.param.request);
});

TEST(ActionGate, StateChangesAreUndoneInTurn) {
  bool busy = false;
  ActionGate gate(busy);
  gate.FirstIdleCallRan();
  EXPECT_TRUE(gate.Begin());
  EXPECT_FALSE(gate.Begin());
  EXPECT_FALSE(gate.End());
  EXPECT_TRUE(gate.Running());
  EXPECT_TRUE(gate.End());
  EXPECT_FALSE(gate.Running());
  gate.KeepNewGame();
  EXPECT_EQ(gate.Ask(Request::UserMove), Answer::Ignore);
  gate.TakeNewGame();
  EXPECT_FALSE(gate.NewGamePending());
  EXPECT_EQ(gate.Ask(Request::UserMove), Answer::Run);
  gate.SuspendIdleMoves();
  EXPECT_EQ(gate.Ask(Request::IdleCall), Answer::Ignore);
  gate.ResumeIdleMoves();
  EXPECT_EQ(gate.Ask(Request::IdleCall), Answer::Run);
}

}  // namespace
}  // namespace plumpsel::ui
