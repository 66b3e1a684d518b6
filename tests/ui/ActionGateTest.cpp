// Which action may start while another runs or waits: the main window's guards without a window.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <vector>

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
  NewGameKept,     // nothing runs, a kept "Neues Spiel" waits
  NewGameKeptWhileRunning,
  IdleMove,         // a computer move from idle runs (its own action has ended or not begun)
  IdleSuspended,    // a computer move from idle failed
  BeforeFirstIdle,  // the window is up, the first idle call has not run
};

// How the gate stands once the request was let in: an action running, a new game kept, an idle
// call's move under way (only asked after an idle call).
struct After {
  bool running = false;
  bool pending = false;
  bool idleBusy = false;
};

constexpr After kFree{};
constexpr After kRuns{.running = true};
constexpr After kKept{.pending = true};
constexpr After kRunsKept{.running = true, .pending = true};
constexpr After kIdleMoves{.idleBusy = true};
constexpr After kIdleQuiet{};

struct Case {
  Running running;
  Request request;
  Answer answer;
  After after;
};

// The names of the enumerators above, in their order, for the test names.
constexpr const char* kRunningNames[] = {
    "Nothing",  "UserMove",      "ComputerAction", "NewGameKept", "NewGameKeptWhileRunning",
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

// A gate in the given state, reached the way the window reaches it: through its tickets and
// idle turns, held as long as the state lasts.
struct Fixture {
  int newGamesDue = 0;
  ActionGate gate{[this] { ++newGamesDue; }};
  std::vector<ActionGate::Ticket> tickets;
  std::unique_ptr<ActionGate::IdleTurn> idleTurn;

  void Admit(Request request) {
    std::optional<ActionGate::Ticket> ticket = gate.Admit(request);
    ASSERT_TRUE(ticket.has_value());
    tickets.push_back(std::move(*ticket));
  }

  explicit Fixture(Running running) {
    if (running != Running::BeforeFirstIdle) {
      const ActionGate::IdleTurn first = gate.EnterIdleCall();
      EXPECT_TRUE(first.First());
    }
    switch (running) {
      case Running::Nothing:
      case Running::BeforeFirstIdle:
        break;
      case Running::UserMove:
        Admit(Request::UserMove);
        break;
      case Running::ComputerAction:
        Admit(Request::ComputerButton);
        break;
      case Running::NewGameKeptWhileRunning:
        Admit(Request::ComputerButton);
        EXPECT_FALSE(gate.Admit(Request::NewGame).has_value());
        break;
      case Running::NewGameKept:
        Admit(Request::ComputerButton);
        EXPECT_FALSE(gate.Admit(Request::NewGame).has_value());
        tickets.clear();
        break;
      case Running::IdleMove:
        idleTurn.reset(new ActionGate::IdleTurn(gate.EnterIdleCall()));
        EXPECT_TRUE(idleTurn->MayMove());
        break;
      case Running::IdleSuspended:
        try {
          const ActionGate::IdleTurn turn = gate.EnterIdleCall();
          throw std::runtime_error("the falling sound is missing");
        } catch (const std::runtime_error&) {
        }
        break;
    }
  }
};

class ActionGateTest : public ::testing::TestWithParam<Case> {};

TEST_P(ActionGateTest, Answers) {
  const Case& c = GetParam();
  Fixture f(c.running);
  EXPECT_EQ(f.gate.Ask(c.request), c.answer);
  // Letting the request in does what the answer says, and only that.
  const int before = static_cast<int>(f.tickets.size());
  if (c.request == Request::IdleCall) {
    const ActionGate::IdleTurn turn = f.gate.EnterIdleCall();
    EXPECT_EQ(turn.First(), c.answer == Answer::FirstIdleCall);
    EXPECT_EQ(turn.MayMove(), c.answer == Answer::Run);
    EXPECT_EQ(f.gate.IdleBusy(), c.after.idleBusy);
    EXPECT_FALSE(f.gate.Running() && before == 0);
    return;
  }
  std::optional<ActionGate::Ticket> ticket = f.gate.Admit(c.request);
  EXPECT_EQ(ticket.has_value(), c.answer == Answer::Run);
  EXPECT_FALSE(ticket && before > 0);
  EXPECT_EQ(f.gate.Running(), c.after.running);
  EXPECT_EQ(f.gate.NewGamePending(), c.after.pending);
}

constexpr Case kCases[] = {
    // With nothing running everything may start, but only a kept new game may run as one.
    {Running::Nothing, Request::UserMove, Answer::Run, kRuns},
    {Running::Nothing, Request::NewGame, Answer::Run, kRuns},
    {Running::Nothing, Request::PendingNewGame, Answer::Ignore, kFree},
    {Running::Nothing, Request::ComputerButton, Answer::Run, kRuns},
    {Running::Nothing, Request::ComputerMove, Answer::Run, kRuns},
    {Running::Nothing, Request::IdleCall, Answer::Run, kIdleMoves},
    // While a disc falls nothing else starts; "Neues Spiel" is kept for its end.
    {Running::UserMove, Request::UserMove, Answer::Ignore, kRuns},
    {Running::UserMove, Request::NewGame, Answer::Keep, kRunsKept},
    {Running::UserMove, Request::PendingNewGame, Answer::Ignore, kRuns},
    {Running::UserMove, Request::ComputerButton, Answer::Ignore, kRuns},
    {Running::UserMove, Request::ComputerMove, Answer::Ignore, kRuns},
    {Running::UserMove, Request::IdleCall, Answer::Run, kIdleMoves},
    {Running::ComputerAction, Request::UserMove, Answer::Ignore, kRuns},
    {Running::ComputerAction, Request::NewGame, Answer::Keep, kRunsKept},
    {Running::ComputerAction, Request::ComputerButton, Answer::Ignore, kRuns},
    {Running::ComputerAction, Request::ComputerMove, Answer::Ignore, kRuns},
    // A kept new game comes first, once nothing runs any more.
    {Running::NewGameKeptWhileRunning, Request::PendingNewGame, Answer::Ignore, kRunsKept},
    {Running::NewGameKeptWhileRunning, Request::NewGame, Answer::Keep, kRunsKept},
    {Running::NewGameKept, Request::PendingNewGame, Answer::Run, kRuns},
    {Running::NewGameKept, Request::NewGame, Answer::Run, kRuns},
    {Running::NewGameKept, Request::UserMove, Answer::Ignore, kKept},
    {Running::NewGameKept, Request::ComputerButton, Answer::Ignore, kKept},
    {Running::NewGameKept, Request::ComputerMove, Answer::Ignore, kKept},
    // The idle path: nested idle calls and idle calls after a failure return at once; the
    // user's input is not held by either.
    {Running::IdleMove, Request::IdleCall, Answer::Ignore, kIdleMoves},
    {Running::IdleMove, Request::UserMove, Answer::Run, kRuns},
    {Running::IdleMove, Request::NewGame, Answer::Run, kRuns},
    {Running::IdleSuspended, Request::IdleCall, Answer::Ignore, kIdleQuiet},
    {Running::IdleSuspended, Request::ComputerButton, Answer::Run, kRuns},
    {Running::IdleSuspended, Request::UserMove, Answer::Run, kRuns},
    // The first idle call starts the sound, whatever else is asked of the gate.
    {Running::BeforeFirstIdle, Request::IdleCall, Answer::FirstIdleCall, kIdleQuiet},
    {Running::BeforeFirstIdle, Request::UserMove, Answer::Run, kRuns},
};

INSTANTIATE_TEST_SUITE_P(Table, ActionGateTest, ::testing::ValuesIn(kCases), [](const auto& info) {
  return std::string(Name(info.param.running)) + "_" + Name(info.param.request);
});

// One game's worth of tickets: a kept new game brought once by the end of the running action,
// the idle path's turns.
TEST(ActionGate, TicketsInTurn) {
  int newGamesDue = 0;
  ActionGate gate([&] { ++newGamesDue; });
  {
    const ActionGate::IdleTurn first = gate.EnterIdleCall();
    EXPECT_TRUE(first.First());
    EXPECT_FALSE(first.MayMove());
    EXPECT_FALSE(gate.IdleBusy());
  }
  {
    const ActionGate::IdleTurn second = gate.EnterIdleCall();
    EXPECT_FALSE(second.First());
    EXPECT_TRUE(second.MayMove());
    EXPECT_TRUE(gate.IdleBusy());
    {
      // A nested idle call, in the end-of-game box, may do nothing, and its end leaves the
      // running turn's state alone.
      const ActionGate::IdleTurn nested = gate.EnterIdleCall();
      EXPECT_FALSE(nested.First() || nested.MayMove());
    }
    EXPECT_TRUE(gate.IdleBusy());
    EXPECT_EQ(gate.Ask(Request::IdleCall), Answer::Ignore);
  }
  EXPECT_FALSE(gate.IdleBusy());

  std::optional<ActionGate::Ticket> move = gate.Admit(Request::ComputerMove);
  ASSERT_TRUE(move);
  EXPECT_TRUE(gate.Running());
  EXPECT_FALSE(gate.Admit(Request::ComputerButton));
  // Two presses while it runs keep one new game.
  EXPECT_FALSE(gate.Admit(Request::NewGame));
  EXPECT_FALSE(gate.Admit(Request::NewGame));
  EXPECT_EQ(newGamesDue, 0);
  move->Close();
  EXPECT_EQ(newGamesDue, 1);
  move.reset();  // a closed ticket's end closes nothing more
  EXPECT_EQ(newGamesDue, 1);
  EXPECT_FALSE(gate.Running());
  EXPECT_EQ(gate.Ask(Request::UserMove), Answer::Ignore);

  std::optional<ActionGate::Ticket> wipe = gate.Admit(Request::PendingNewGame);
  ASSERT_TRUE(wipe);
  EXPECT_FALSE(gate.NewGamePending());
  EXPECT_FALSE(gate.Admit(Request::PendingNewGame));
  {
    // A ticket moved on ends once, where it is left.
    ActionGate::Ticket moved(std::move(*wipe));
    wipe.reset();
    EXPECT_TRUE(gate.Running());
  }
  EXPECT_FALSE(gate.Running());
  EXPECT_EQ(newGamesDue, 1);
  EXPECT_EQ(gate.Ask(Request::UserMove), Answer::Run);

  // An idle move left by an error holds idle moves until the user's input, and only the idle
  // path; one that ends normally holds nothing.
  try {
    const ActionGate::IdleTurn turn = gate.EnterIdleCall();
    ASSERT_TRUE(turn.MayMove());
    throw std::runtime_error("the falling sound is missing");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(gate.IdleBusy());
  EXPECT_TRUE(gate.IdleMovesSuspended());
  EXPECT_EQ(gate.Ask(Request::IdleCall), Answer::Ignore);
  EXPECT_EQ(gate.Ask(Request::ComputerButton), Answer::Run);
  gate.ResumeIdleMoves();
  EXPECT_EQ(gate.Ask(Request::IdleCall), Answer::Run);
  try {
    // An error inside the turn that is handled there is no failed move.
    const ActionGate::IdleTurn turn = gate.EnterIdleCall();
    try {
      throw std::runtime_error("handled");
    } catch (const std::runtime_error&) {
    }
  } catch (...) {
  }
  EXPECT_FALSE(gate.IdleMovesSuspended());
}

}  // namespace
}  // namespace plumpsel::ui
