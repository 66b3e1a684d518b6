// The one way out of the core: everything it needs from the window, the sound and the platform.
#pragma once

#include <string>

#include "Board.h"

namespace plumpsel {

/// The main window implements it; the core tests implement it as a recorder, and NullHost.h
/// has one that does nothing, for the tools.
class GameHost {
 public:
  virtual ~GameHost() = default;
  /// The drawing half of SetCell: one cell in one colour.
  virtual void DrawCell(int col, int row, Rgb color) = 0;
  /// A dropped disc of side has come to rest in (col, row) and is drawn there; told before the
  /// end of the game is, so that whoever says the move knows it when the end box opens.
  virtual void DiscLanded(int col, int row, Cell side) = 0;
  /// The bottom bar that shows the side to move.
  virtual void SetPanelColor(Rgb color) = 0;
  /// Opens and starts the falling sound; returns at once. May throw, before anything changed.
  virtual void PlayFallingSound() = 0;
  /// One step of an animation: shows what was drawn and paces it. Dispatches every pending
  /// window event (never the idle work), then blocks until milliseconds have passed since the
  /// call began, so a step keeps its length whatever the handling of the events cost.
  virtual void ShowStep(int milliseconds) = 0;
  /// A modal message box captioned with the application title; returns when it is closed.
  virtual void ShowMessage(const std::string& text) = 0;
  virtual bool ComputerButtonEnabled() const = 0;
  virtual void SetComputerButtonEnabled(bool enabled) = 0;
  /// Appends one line at the end of the ratings log.
  virtual void AppendLogLine(const std::string& line) = 0;
};

}  // namespace plumpsel
