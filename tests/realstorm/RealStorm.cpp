// The event storm against the real program: seeded random user actions sent as real pointer and
// key events (xdotool) to the game running on an X server at its real pauses, while the board
// is read from the screen many times a second. Every fall is timed from its first cell on screen
// to its landing, and the game's invariants are checked from outside: on every readable frame no
// more than one disc is in the air, and whenever the program has come to rest, no disc floats,
// none sits between two cells, the numbers of discs fit the falls seen and the bottom bar shows
// the side to move.
//
//   plumpsel_realstorm --pid PID --window WID [--seed N] [--seconds S] [--paste FILE]
//                      [--shots DIR] [--no-input] [--falls FILE]
//
// PID is the game's process, WID its main window (client area unobscured, the ratings window
// and message boxes are moved out of its way). --paste first puts FILE's text into the ratings
// log through the clipboard, as a user pasting it would. --no-input sends no actions, for
// measuring the computer playing both sides alone. Exit status 0 when no invariant was broken,
// 1 otherwise; timings are reported, never judged. When the program does not come to rest, what
// it was doing at that moment (its threads' system calls, processor time and backtraces, read
// from /proc and gdb) is printed with the failure and kept beside the screenshots.
//
// The parts, a file each: Reading (the board off the screen), ThreadProbe (the game's threads
// from /proc and gdb), Watcher (the timing and the invariants, on the main thread), Actor (the
// actions, on a thread of their own, and the paste), Common (the clock and the shell commands).
// This file reads the arguments, runs the two halves and prints the summary.
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Actor.h"
#include "Common.h"
#include "Layout.h"
#include "Watcher.h"

namespace {

namespace layout = plumpsel::ui::layout;
using plumpsel::realstorm::Actor;
using plumpsel::realstorm::Clock;
using plumpsel::realstorm::Fall;
using plumpsel::realstorm::Paste;
using plumpsel::realstorm::Shared;
using plumpsel::realstorm::Watcher;

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  // The screen is read from the X server the game runs on, whatever platform the caller's
  // session would pick: on the headless platform, or on Wayland, every grab is a blank picture.
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication app(argc, argv);
  if (QGuiApplication::platformName() != "xcb") {
    std::fprintf(stderr, "plumpsel_realstorm: needs an X server, got platform '%s'\n",
                 qPrintable(QGuiApplication::platformName()));
    return 2;
  }
  long pid = 0;
  std::string window, pasteFile, fallsFile;
  std::uint64_t seed = 1;
  double seconds = 60;
  QString shots;
  bool input = true;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
    if (a == "--pid")
      pid = std::atol(next().c_str());
    else if (a == "--window")
      window = next();
    else if (a == "--seed")
      seed = std::strtoull(next().c_str(), nullptr, 10);
    else if (a == "--seconds")
      seconds = std::atof(next().c_str());
    else if (a == "--paste")
      pasteFile = next();
    else if (a == "--shots")
      shots = QString::fromStdString(next());
    else if (a == "--falls")
      fallsFile = next();
    else if (a == "--no-input")
      input = false;
    else {
      std::fprintf(stderr, "plumpsel_realstorm: unknown argument '%s'\n", a.c_str());
      return 2;
    }
  }
  if (pid <= 0 || window.empty()) {
    std::fprintf(stderr, "usage: plumpsel_realstorm --pid PID --window WID [options]\n");
    return 2;
  }

  Shared shared;
  Watcher watcher(shared, pid, shots);
  Actor actor(shared, window, seed);
  actor.ReadGeometry();
  if (!pasteFile.empty()) {
    QFile f(QString::fromStdString(pasteFile));
    if (!f.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "plumpsel_realstorm: cannot read %s\n", pasteFile.c_str());
      return 2;
    }
    Paste(actor, QString::fromUtf8(f.readAll()));
  }
  // Both sides to the computer and a first game; the storm goes on from there.
  actor.NewGame();
  actor.ClickClient(actor.Geo().SideX(), layout::BoxY(layout::kBox1Top));
  actor.ClickClient(actor.Geo().SideX(), layout::BoxY(layout::kBox2Top));

  std::thread actions([&] {
    // Holds the input until the watcher has seen the program at rest and checked the board.
    const auto rest = [&] {
      shared.restDone = false;
      shared.restWanted = true;
      while (!shared.restDone) {
        actor.TendBoxes(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      shared.restWanted = false;
    };
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    auto nextRest = Clock::now() + std::chrono::seconds(8);
    while (Clock::now() < end) {
      actor.TendBoxes(actor.Roll(3) == 0);
      if (input) actor.Perform();
      std::this_thread::sleep_for(std::chrono::milliseconds(20 + actor.Roll(300)));
      if (Clock::now() >= nextRest) {
        rest();
        nextRest = Clock::now() + std::chrono::seconds(8);
      }
    }
    rest();
    shared.finished = true;
  });
  while (!shared.finished) {
    watcher.Step();
    QCoreApplication::processEvents();
    // Rows of a fall last 35 ms; a few ms between readings is fine enough and leaves the
    // processors to the game and the X server.
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
  actions.join();

  std::vector<double> six;
  std::vector<double> perRow;
  for (const Fall& f : watcher.falls) {
    if (f.rows == 6) six.push_back(f.ms);
    perRow.push_back(f.ms / f.rows);
  }
  if (!fallsFile.empty()) {
    std::ofstream out(fallsFile);
    for (const Fall& f : watcher.falls) out << f.rows << ' ' << f.ms << '\n';
  }
  const auto maxOf = [](const std::vector<double>& v) {
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
  };
  std::printf("seed %llu: %ld actions, %ld frames (%ld unreadable), %ld rests checked\n",
              static_cast<unsigned long long>(seed), actor.actions, watcher.frames,
              watcher.unreadable, watcher.rests);
  std::printf("falls timed: %zu; per row median %.1f ms, longest %.1f ms (pause 35 ms)\n",
              watcher.falls.size(), Median(perRow), maxOf(perRow));
  std::printf("6-row falls: %zu; median %.1f ms, longest %.1f ms (pauses 210 ms)\n", six.size(),
              Median(six), maxOf(six));
  std::printf(
      "longest gap between two rows of a fall: %.1f ms (%zu gaps; %ld steps over more than one row "
      "between readings, not counted)\n",
      maxOf(watcher.rowGaps), watcher.rowGaps.size(), watcher.missedRows);
  if (!watcher.longestGapSyscalls.empty()) {
    std::printf("the game's main thread during the longest gap between two rows:");
    for (const auto& [name, n] : watcher.longestGapSyscalls)
      std::printf(" %dx %s;", n, name.c_str());
    std::printf("\n");
  }
  std::printf("landing to next first cell: median %.1f ms, longest %.1f ms\n",
              Median(watcher.turnGaps), maxOf(watcher.turnGaps));
  if (!shared.violations.isEmpty()) {
    std::printf("FAILED, seed %llu:\n", static_cast<unsigned long long>(seed));
    for (const QString& v : shared.violations) std::printf("  %s\n", qPrintable(v));
    for (const std::string& e : shared.evidence)
      std::printf("--- when the rest was given up:\n%s", e.c_str());
    std::printf("last actions:\n");
    const auto& steps = shared.steps;
    for (std::size_t i = steps.size() > 30 ? steps.size() - 30 : 0; i < steps.size(); ++i)
      std::printf("  %s\n", steps[i].c_str());
    return 1;
  }
  return 0;
}
