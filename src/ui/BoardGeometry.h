// The board view's geometry, the one place it is worked out: the cells share the board image
// evenly, whole pixels each, and what is left over stays as a strip at the right and bottom edge.
// It follows the control, not the bitmap, and is taken anew for every use.
#pragma once

#include "Board.h"
#include "BoardBitmap.h"

namespace plumpsel::ui {

/// A disc or a hole is drawn this far inside its cell box on every side.
inline constexpr int kDiscInset = 3;

struct BoardGeometry {
  int cellWidth;
  int cellHeight;

  /// The cells of a board of cols by rows on a control width by height pixels.
  BoardGeometry(int width, int height, int cols, int rows)
      : cellWidth(cols > 0 ? width / cols : 0), cellHeight(rows > 0 ? height / rows : 0) {}

  /// The column under x, counted from 1; may lie outside the board (the leftover strip, or no
  /// cells at all), which the caller refuses.
  int ColumnAt(int x) const { return cellWidth > 0 ? x / cellWidth + 1 : 0; }
  /// The box of a cell, its right and bottom edge where the next cell begins.
  struct Box {
    int left, top, right, bottom;
  };
  Box CellBox(int col, int row) const {
    return {(col - 1) * cellWidth, (row - 1) * cellHeight, col * cellWidth, row * cellHeight};
  }
};

/// A disc, or a hole, of one colour in its cell: the cell box shrunk by kDiscInset on every side,
/// filled and outlined in black. Every value covers the one before exactly.
void DrawDisc(BoardBitmap& bitmap, const BoardGeometry& geometry, int col, int row, Rgb color);

}  // namespace plumpsel::ui
