// The line order: every four-cell line of the board, in the one order that both the end test
// (HasFour) and the line counter (CountLines) walk.
#pragma once

#include <array>
#include <cstdint>

#include "Board.h"

namespace plumpsel {

/// One cell of a line, (column, row), both 1-based.
struct LineCell {
  std::uint8_t col = 0;
  std::uint8_t row = 0;
  friend constexpr bool operator==(LineCell, LineCell) = default;
};

/// Four cells taken from the start cell on (k = 0..3).
using Line = std::array<LineCell, kLineLength>;

/// Four directions on a 7 by 7 board: 28 + 28 + 16 + 16.
inline constexpr int kMaxLines = 88;

/// The lines of a board of one size, in the line order.
struct LineTable {
  std::array<Line, kMaxLines> lines{};
  int count = 0;

  constexpr const Line* begin() const { return lines.data(); }
  constexpr const Line* end() const { return lines.data() + count; }
};

/// Builds the line order for a board of cols by rows. The four families, in this order, each with
/// its own pair of nested loops (outer loop first):
///   horizontal           (c + k, r)      r = 1..rows rising,     c = 1..cols-3 rising
///   vertical             (c, r + k)      c = 1..cols rising,     r = 1..rows-3 rising
///   down-right diagonal  (c + k, r + k)  r = 1..rows-3 rising,   c = 1..cols-3 rising
///   down-left diagonal   (c - k, r + k)  r = 1..rows-3 rising,   c = cols..4 falling
/// The vertical family alone has the column outside, and the down-left family starts at the
/// right-hand edge; both are part of the order that the computer's counts are compared against.
constexpr LineTable MakeLineTable(int cols, int rows) {
  LineTable table;
  auto add = [&table](int c, int r, int dc, int dr) {
    Line& line = table.lines[static_cast<std::size_t>(table.count++)];
    for (int k = 0; k < kLineLength; ++k) {
      line[static_cast<std::size_t>(k)] = {static_cast<std::uint8_t>(c + k * dc),
                                           static_cast<std::uint8_t>(r + k * dr)};
    }
  };
  // From the first cell of a line to its last.
  constexpr int kReach = kLineLength - 1;
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= cols - kReach; ++c) add(c, r, 1, 0);
  }
  for (int c = 1; c <= cols; ++c) {
    for (int r = 1; r <= rows - kReach; ++r) add(c, r, 0, 1);
  }
  for (int r = 1; r <= rows - kReach; ++r) {
    for (int c = 1; c <= cols - kReach; ++c) add(c, r, 1, 1);
  }
  for (int r = 1; r <= rows - kReach; ++r) {
    for (int c = cols; c > kReach; --c) add(c, r, -1, 1);
  }
  return table;
}

/// The line order for every board size from 0 by 0 to 7 by 7, worked out by the compiler, so that
/// the loop bounds still come from Cols and Rows while a walk costs nothing but the reads.
inline constexpr auto kLineTables = [] {
  std::array<std::array<LineTable, kMaxSize + 1>, kMaxSize + 1> tables{};
  for (int cols = 0; cols <= kMaxSize; ++cols) {
    for (int rows = 0; rows <= kMaxSize; ++rows) {
      tables[static_cast<std::size_t>(cols)][static_cast<std::size_t>(rows)] =
          MakeLineTable(cols, rows);
    }
  }
  return tables;
}();

/// The line order for a board of cols by rows. Sizes outside 0..7 never occur (the storage is
/// 7 by 7); they are clamped so that a wrong size cannot read outside the board.
constexpr const LineTable& LinesOf(int cols, int rows) {
  auto clamp = [](int n) {
    return static_cast<std::size_t>(n < 0 ? 0 : (n > kMaxSize ? kMaxSize : n));
  };
  return kLineTables[clamp(cols)][clamp(rows)];
}

}  // namespace plumpsel
