// The acting half of the storm, on a thread of its own: the seeded actions sent to the game as
// real pointer and key events through xdotool, and the message boxes kept off the board. Its own
// file because it only sends: what the screen shows is the watcher's to judge.
#pragma once

#include <QString>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Reading.h"
#include "Watcher.h"

namespace plumpsel::realstorm {

/// Sends the storm's actions to the main window, drawn from the seed; the same seed, the same
/// actions.
class Actor {
 public:
  Actor(Shared& shared, std::string window, std::uint64_t seed)
      : s_(shared), window_(std::move(window)), rng_(seed) {}

  long actions = 0;

  /// Runs xdotool with args, its output dropped.
  void Xdo(const std::string& args);
  /// The main window's place and size read anew, after which the watcher starts afresh.
  void ReadGeometry();
  Geometry Geo();
  /// Clicks at a point of the screen, repeat times.
  void ClickAt(int x, int y, int repeat = 1);
  /// Clicks at a point of the main window's client area, repeat times.
  void ClickClient(int x, int y, int repeat = 1);
  /// Keeps the message boxes off the board, and closes them with Enter now and then.
  void TendBoxes(bool close);
  void NewGame();
  /// One action drawn from the storm's table and sent.
  void Perform();

  int Roll(int n) { return n <= 0 ? 0 : static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }

 private:
  void Log(const std::string& step);

  Shared& s_;
  std::string window_;
  std::mt19937_64 rng_;
  std::vector<std::string> moved_;
  bool numLock_ = false;  // the X server starts with it off
};

// Puts text into the ratings log: shown, the text area clicked, the clipboard pasted at its end,
// the window closed again.
void Paste(Actor& actor, const QString& text);

}  // namespace plumpsel::realstorm
