// The sides' words, the one place every text takes them from.
#include "Board.h"

#include <string>

namespace plumpsel {

std::string PlayerName(Cell side) {
  return side == 1 ? "Spieler 1" : "Spieler 2";
}

std::string ColourName(Cell side) {
  return side == 1 ? "Rot" : "Gelb";
}

}  // namespace plumpsel
