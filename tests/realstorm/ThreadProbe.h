// The game's threads seen from outside. A file of its own because it knows /proc and gdb and
// nothing of the board; the watcher asks it what the main thread does during a fall and when a
// rest does not come.
#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <string>

#include "Common.h"

namespace plumpsel::realstorm {

// What the game's threads do, read from /proc, so that a rest that does not come is explained by
// the program's own state: where its main thread waits, and which thread used the processors.
class ThreadProbe {
 public:
  explicit ThreadProbe(long pid) : pid_(pid) {}

  /// Takes the run times of every thread now and then; the last few seconds are kept.
  void Sample(Clock::time_point now, bool force = false);

  /// The main thread's system call now ("running" while it is on a processor).
  std::string MainSyscall() const;

  /// What a reading of MainSyscall() is, in words.
  static std::string SyscallName(const std::string& nr);

  /// Everything a report of a missing rest needs, read at the moment it is given up: the main
  /// thread's state, every thread's processor time over the last seconds, and a backtrace of
  /// every thread. Reading /proc comes first: the debugger stops the program.
  std::string Report();

 private:
  static constexpr auto kSpan = std::chrono::seconds(5);

  struct Thread {
    std::string name;
    long long ns = 0;
  };
  struct Snapshot {
    Clock::time_point at;
    std::map<long, Thread> threads;
  };

  std::string Task() const { return "/proc/" + std::to_string(pid_) + "/task"; }

  std::string Read(const std::string& tid, const char* file) const;

  // The one-letter state from stat, after the name in parentheses.
  std::string State(const std::string& tid) const;

  long pid_;
  std::deque<Snapshot> samples_;
};

}  // namespace plumpsel::realstorm
