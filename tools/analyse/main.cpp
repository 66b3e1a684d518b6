// plumpsel-analyse: prints the computer's ratings for a position; see --help.
#include <iostream>
#include <string>
#include <vector>

#include "Analyse.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Answered here, where the version is known: the library serves tests that need none.
  if (args.size() == 1 && (args[0] == "--version" || args[0] == "-v")) {
    std::cout << "plumpsel-analyse " << PLUMPSEL_VERSION << '\n';
    return 0;
  }
  return plumpsel::analyse::Run(args, std::cin, std::cout, std::cerr);
}
