// A host for running the core without a window: the analysis tool, its fuzz target, the
// benchmark and the tests that only need a game.
#pragma once

#include <string>

#include "GameHost.h"

namespace plumpsel {

/// Shows nothing, plays nothing and never waits, so moves run at full speed. It keeps only the
/// "Computer" button's state, so a computer move finds the button as the last call left it.
class NullHost final : public GameHost {
 public:
  void DrawCell(int, int, Rgb) override {}
  void DiscLanded(int, int, Cell) override {}
  void SetPanelColor(Rgb) override {}
  void PlayFallingSound() override {}
  void ShowStep(int) override {}
  void ShowMessage(const std::string&) override {}
  bool ComputerButtonEnabled() const override { return computerButtonEnabled_; }
  void SetComputerButtonEnabled(bool enabled) override { computerButtonEnabled_ = enabled; }
  void AppendLogLine(const std::string&) override {}

 private:
  bool computerButtonEnabled_ = true;
};

}  // namespace plumpsel
