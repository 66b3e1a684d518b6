/*
 * Runs shell commands through a pipe and hands back what they print, whole or split into window
 * ids.
 */
#include "Common.h"

#include <cstdio>
#include <sstream>

namespace plumpsel::realstorm {

double Ms(Clock::time_point t) {
  // Set during the first call, after its argument was evaluated, so a first Ms(Clock::now()) gives
  // zero or slightly less.
  static const Clock::time_point origin = Clock::now();
  return std::chrono::duration<double, std::milli>(t - origin).count();
}

std::string Run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[512];
    while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
    pclose(p);
  }
  return out;
}

std::vector<std::string> Windows(const char* name) {
  std::istringstream in(
      Run(std::string("xdotool search --onlyvisible --name '^") + name + "$' 2>/dev/null"));
  std::vector<std::string> ids;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) ids.push_back(line);
  return ids;
}

}  // namespace plumpsel::realstorm
