// The game's command line, read before anything needs a display: --help and --version answer on
// standard output, a wrong argument is refused with one line, and Qt's own options go on to Qt.
#pragma once

#include <iosfwd>

namespace plumpsel::app {

/// What main does after reading the command line.
struct CommandLineResult {
  bool start;      // run the game
  int exitStatus;  // when not: 0 after --help or --version, 2 for a wrong argument
};

/// Reads argv (argv[0] is the program) and writes what --help, --version or a wrong argument
/// asks for to out or err. version is the program's version.
CommandLineResult ReadCommandLine(int argc, const char* const* argv, const char* version,
                                  std::ostream& out, std::ostream& err);

}  // namespace plumpsel::app
