// A GameHost that writes down every call in order, so tests can compare what the core asked of
// the window, the sound and the platform, and can make the falling sound fail.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "BoardText.h"
#include "Game.h"

namespace plumpsel::test {

inline std::string ColorName(Rgb color) {
  if (color == kBlack) return "black";
  if (color == kRed) return "red";
  if (color == kYellow) return "yellow";
  if (color == kBlue) return "blue";
  return "rgb(" + std::to_string(color.r) + "," + std::to_string(color.g) + "," +
         std::to_string(color.b) + ")";
}

class RecordingHost : public GameHost {
 public:
  // Mutable because reading the button's state is a call worth recording too.
  mutable std::vector<std::string> calls;
  std::vector<std::string> log;
  bool button = true;
  bool failSound = false;

  void DrawCell(int col, int row, Rgb color) override {
    calls.push_back("draw " + std::to_string(col) + "," + std::to_string(row) + " " +
                    ColorName(color));
  }
  void DiscLanded(int col, int row, Cell side) override {
    calls.push_back("landed " + std::to_string(col) + "," + std::to_string(row) + " " +
                    ColorName(side == 1 ? kRed : kYellow));
  }
  void SetPanelColor(Rgb color) override { calls.push_back("panel " + ColorName(color)); }
  void PlayFallingSound() override {
    calls.push_back("sound");
    if (failSound) throw std::runtime_error("Fallen.WAV: file not found");
  }
  void ShowStep(int milliseconds) override {
    calls.push_back("step " + std::to_string(milliseconds));
  }
  void ShowMessage(const std::string& text) override { calls.push_back("message " + text); }
  bool ComputerButtonEnabled() const override {
    calls.push_back("button?");
    return button;
  }
  void SetComputerButtonEnabled(bool enabled) override {
    button = enabled;
    calls.push_back(enabled ? "button on" : "button off");
  }
  void AppendLogLine(const std::string& line) override {
    log.push_back(line);
    calls.push_back("log");
  }
};

/// A game after its start-up values, with the start-up calls already taken off the recorder.
struct GameFixtureBase {
  RecordingHost host;
  Game game{host, SeededRandom(1)};
  GameFixtureBase() {
    game.Init();
    host.calls.clear();
  }
};

}  // namespace plumpsel::test
