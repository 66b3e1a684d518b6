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
  Close
};

/// Each action with its weight, out of 100; the order is the order of the draw.
struct WeightedAction {
  StormAction action;
  int weight;
};
inline constexpr WeightedAction kStormActions[] = {
    {StormAction::Click, 38},  {StormAction::DoubleClick, 5}, {StormAction::PressOutside, 2},
    {StormAction::NewGame, 3}, {StormAction::Computer, 8},    {StormAction::Ratings, 3},
    {StormAction::End, 2},     {StormAction::Box1, 8},        {StormAction::Box2, 8},
    {StormAction::Music, 3},   {StormAction::Resize, 4},      {StormAction::Escape, 3},
    {StormAction::Enter, 3},   {StormAction::Clear, 5},       {StormAction::Close, 5}};

/// The name an action is logged under.
inline const char* StormActionName(StormAction action) {
  static const char* const names[] = {"click",       "double-click", "press-release-outside",
                                      "Neues Spiel", "Computer",     "Bewertungen",
                                      "Ende",        "Spieler 1",    "Spieler 2",
                                      "Musik",       "resize",       "Escape",
                                      "Enter",       "Löschen",      "Schließen"};
  return names[static_cast<int>(action)];
}

/// Draws the next action with roll(n), a number in 0..n-1; without "Ende" when withEnd is false
/// (it would end a run against the real program), the others keeping their weights.
template <class Roll>
StormAction DrawStormAction(Roll&& roll, bool withEnd) {
  int total = 0;
  for (const auto& [action, weight] : kStormActions)
    if (withEnd || action != StormAction::End) total += weight;
  int left = roll(total);
  for (const auto& [action, weight] : kStormActions) {
    if (!withEnd && action == StormAction::End) continue;
    if (left < weight) return action;
    left -= weight;
  }
  return StormAction::Click;
}

}  // namespace plumpsel::ui::test
