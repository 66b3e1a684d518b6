// libFuzzer target over plumpsel-analyse's input: the same bytes are read as a MOVES string, as a
// board text and, split at NUL bytes, as a command line. Bad input must end in an InputError;
// anything else that escapes, and every crash or sanitizer report, is a finding.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "Analyse.h"
#include "NullHost.h"

namespace {

using plumpsel::Game;
using plumpsel::NullHost;
using plumpsel::SeededRandom;
using plumpsel::analyse::InputError;

/// How much of the input a --board - command line reads as its standard input: enough for a
/// board text, while the rest of the input is the command line itself.
constexpr std::size_t kStandardInputBytes = 128;

template <typename Load>
void TryPosition(std::string_view text, Load load) {
  NullHost host;
  Game game(host);
  game.Init();
  try {
    load(game, text);
  } catch (const InputError&) {
    return;
  }
  const std::string report =
      plumpsel::analyse::Analyse(game, SeededRandom(plumpsel::analyse::kDefaultSeed));
  // The report always ends with the move line.
  if (report.rfind("move: ") == std::string::npos) __builtin_trap();
}

void TryCommandLine(std::string_view text) {
  std::vector<std::string> args;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\0') {
      args.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  // Only standard input is read: a file named by the fuzzer could be endless, like /dev/zero.
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == "--board" && args[i + 1] != "-") return;
  }
  std::istringstream in(std::string(text.substr(0, kStandardInputBytes)));
  std::ostringstream out, err;
  const int status = plumpsel::analyse::Run(args, in, out, err);
  // Exactly one of the two streams carries text, and an error is one line.
  const bool ok = status == 0 && err.str().empty();
  const bool failed =
      status == 2 && out.str().empty() && err.str().find('\n') == err.str().size() - 1;
  if (!ok && !failed) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TryPosition(text, plumpsel::analyse::PlayMoves);
  TryPosition(text, plumpsel::analyse::LoadBoard);
  TryCommandLine(text);
  return 0;
}
