// The board's vocabulary: what a cell holds, the sides and their words, the colours the board is
// drawn in, and the sizes every loop is bounded by.
#pragma once

#include <cstdint>
#include <string>

namespace plumpsel {

/// A cell value or a side: +1 player 1 (red), -1 player 2 (yellow), 0 empty.
using Cell = std::int32_t;

/// The one place a side's words are made. Its name in the message box, the ratings log and
/// what the board says: "Spieler 1" (+1) or "Spieler 2".
std::string PlayerName(Cell side);
/// The colour of its discs, as the board is described in words: "Rot" (+1) or "Gelb".
std::string ColourName(Cell side);

/// How a game stands after a move.
enum class Outcome {
  Open,  // no line of four, a column still open: the game goes on
  Won,   // a line of four; the side that made it is Player, whose turn it stays
  Draw,  // the board is full, even when its last disc also completed a line
};

/// An RGB colour exactly as it must appear on screen.
struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend constexpr bool operator==(Rgb, Rgb) = default;
};

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kBlue{0, 0, 255};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kYellow{255, 255, 0};

/// The board can never be larger than this; Cols and Rows bound every loop.
inline constexpr int kMaxSize = 7;
/// The cells of one line; a side with this many discs in a line has won.
inline constexpr int kLineLength = 4;

}  // namespace plumpsel
