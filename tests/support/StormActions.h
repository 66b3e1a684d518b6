// The event storm's actions and how often each is drawn: one list for the storm on the headless
// windows and for the one that drives the real program on an X server, so a seed means the same
// run of actions in both.
#pragma once

#include <cstdint>

namespace plumpsel::ui::test {

/// What the user does in one step of a storm.
enum class StormAction {
  Click,
  DoubleClick,
  PressOutside,  // a press on the board released outside it
  NewGame,
  Computer,
  Ratings,
  End,
  Box1,
  Box2,
  Music,
  Resize,
  Escape,
  Enter,
  Clear,
  Close,
  Digit,        // a digit key of the main row, 0 to 9: 1 to 7 play where a click would
  KeypadDigit,  // a digit key of the number pad: a digit with Num Lock on, a cursor key without
  NumLock,      // Num Lock pressed: the number pad switches between digits and cursor keys
  Tab,          // the focus to the next control
  Space         // presses the control with the focus
};

/// Each action with its weight, out of 100, and the name it is logged under; the order is the
/// order of the draw. The keys are input as real as the pointer: the digits play, Tab and Space
/// reach every control, so they get their share of the draw.
struct WeightedAction {
  StormAction action;
  int weight;
  const char* name;
};
inline constexpr WeightedAction kStormActions[] = {
    {StormAction::Click, 28, "click"},
    {StormAction::DoubleClick, 5, "double-click"},
    {StormAction::PressOutside, 2, "press-release-outside"},
    {StormAction::NewGame, 3, "Neues Spiel"},
    {StormAction::Computer, 8, "Computer"},
    {StormAction::Ratings, 3, "Bewertungen"},
    {StormAction::End, 2, "Ende"},
    {StormAction::Box1, 8, "Spieler 1"},
    {StormAction::Box2, 8, "Spieler 2"},
    {StormAction::Music, 3, "Musik"},
    {StormAction::Resize, 4, "resize"},
    {StormAction::Escape, 3, "Escape"},
    {StormAction::Enter, 3, "Enter"},
    {StormAction::Clear, 5, "Löschen"},
    {StormAction::Close, 5, "Schließen"},
    {StormAction::Digit, 4, "digit"},
    {StormAction::KeypadDigit, 3, "number pad"},
    {StormAction::NumLock, 1, "Num Lock"},
    {StormAction::Tab, 1, "Tab"},
    {StormAction::Space, 1, "Space"}};

static_assert(
    [] {
      int total = 0;
      for (const WeightedAction& entry : kStormActions) total += entry.weight;
      return total == 100;
    }(),
    "the weights are shares of 100");

/// The name an action is logged under.
constexpr const char* StormActionName(StormAction action) {
  for (const auto& entry : kStormActions)
    if (entry.action == action) return entry.name;
  return "?";
}

/// Draws the next action with roll(n), a number in 0..n-1; without "Ende" when withEnd is false
/// (it would end a run against the real program), the others keeping their weights.
template <class Roll>
StormAction DrawStormAction(Roll&& roll, bool withEnd) {
  int total = 0;
  for (const WeightedAction& entry : kStormActions)
    if (withEnd || entry.action != StormAction::End) total += entry.weight;
  int left = roll(total);
  for (const WeightedAction& entry : kStormActions) {
    if (!withEnd && entry.action == StormAction::End) continue;
    if (left < entry.weight) return entry.action;
    left -= entry.weight;
  }
  return StormAction::Click;
}

}  // namespace plumpsel::ui::test
