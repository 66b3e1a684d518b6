// plumpsel-analyse: prints the computer's ratings for a position; see --help.
#include <iostream>
#include <string>
#include <vector>

#include "Analyse.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return plumpsel::analyse::Run(args, std::cin, std::cout, std::cerr);
}
