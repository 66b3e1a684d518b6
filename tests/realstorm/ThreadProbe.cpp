/*
 * Looks at another process through /proc and, for a report, through gdb. Sample() queues snapshots
 * of every readable thread's name and accumulated processor time; Report() forces a last one,
 * subtracts the oldest kept, and only then runs the debugger.
 */
#include "ThreadProbe.h"

#include <sys/syscall.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

namespace plumpsel::realstorm {

void ThreadProbe::Sample(Clock::time_point now, bool force) {
  if (!force && !samples_.empty() && now - samples_.back().at < std::chrono::milliseconds(250))
    return;
  Snapshot snap{now, {}};
  std::error_code error;
  // With the error code, a task folder that cannot be opened gives an empty loop, not an
  // exception; the snapshot is then stored without threads.
  for (const auto& entry : std::filesystem::directory_iterator(Task(), error)) {
    const std::string tid = entry.path().filename().string();
    std::ifstream stat(entry.path() / "schedstat");
    long long ns = 0;
    // A thread may end between the listing and this read; it is left out.
    if (!(stat >> ns)) continue;
    snap.threads[std::atol(tid.c_str())] = {Read(tid, "comm"), ns};
  }
  // The oldest snapshot goes only once the second is kSpan old, so the queue still covers the
  // span: with samples at 0, 1 and 6 s, the one at 0 goes and 5 s remain.
  samples_.push_back(std::move(snap));
  while (samples_.size() > 2 && now - samples_[1].at >= kSpan) samples_.pop_front();
}

std::string ThreadProbe::MainSyscall() const {
  std::istringstream in(Read(std::to_string(pid_), "syscall"));
  std::string first;
  in >> first;
  return first.empty() ? "gone" : first;
}

std::string ThreadProbe::SyscallName(const std::string& nr) {
  static const std::map<long, const char*> names = {
      {SYS_ppoll, "ppoll (event loop)"},
      {SYS_poll, "poll"},
      {SYS_futex, "futex (a lock, or an answer of the X server)"},
      {SYS_clock_nanosleep, "clock_nanosleep (a pause)"},
      {SYS_nanosleep, "nanosleep"},
      {SYS_read, "read"},
      {SYS_write, "write"},
      {SYS_writev, "writev"},
      {SYS_recvmsg, "recvmsg"},
      {SYS_sendmsg, "sendmsg"},
      {SYS_openat, "openat"},
      {SYS_mmap, "mmap"},
  };
  // Words such as "running" or "gone", and "-1", pass through unchanged.
  if (nr.empty() || !std::isdigit(static_cast<unsigned char>(nr[0]))) return nr;
  const auto it = names.find(std::atol(nr.c_str()));
  return it == names.end() ? "syscall " + nr : it->second;
}

std::string ThreadProbe::Report() {
  std::ostringstream out;
  const std::string main = std::to_string(pid_);
  const std::string syscall = Read(main, "syscall");
  out << "main thread: syscall " << syscall.substr(0, syscall.find('\n')) << " ["
      << SyscallName(MainSyscall()) << "], wchan " << Read(main, "wchan") << ", state "
      << State(main) << '\n';
  Sample(Clock::now(), true);
  if (samples_.size() >= 2) {
    const Snapshot &from = samples_.front(), &to = samples_.back();
    out << "processor time per thread over the last "
        << std::chrono::duration<double>(to.at - from.at).count() << " s:\n";
    for (const auto& [tid, now] : to.threads) {
      const auto before = from.threads.find(tid);
      // Counters are cumulative: 10000000 ns before and 30000000 now print as 20 ms. A thread
      // missing from the older snapshot counts from zero.
      const long long ran = now.ns - (before == from.threads.end() ? 0 : before->second.ns);
      out << "  " << tid << (tid == pid_ ? " (main)" : "") << ' ' << now.name << ": "
          << ran / 1000000 << " ms" << (before == from.threads.end() ? " (new)" : "") << '\n';
    }
  }
  out << "backtraces:\n"
      << Run("timeout 60 gdb -nx -batch -p " + main +
             " -ex 'set pagination off' -ex 'thread apply all bt' 2>&1 | "
             "grep -vE '^\\[(New|Thread debugging|Inferior)|^Using host libthread_db'");
  return out.str();
}

std::string ThreadProbe::Read(const std::string& tid, const char* file) const {
  std::ifstream in(Task() + "/" + tid + "/" + file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

std::string ThreadProbe::State(const std::string& tid) const {
  const std::string stat = Read(tid, "stat");
  // The name may itself hold parentheses, so the last one counts: in "42 (a) b) S 1" it is at 8
  // and the state at 10.
  const auto close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() ? "?" : stat.substr(close + 2, 1);
}

}  // namespace plumpsel::realstorm
