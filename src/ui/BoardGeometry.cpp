/*
 * Turns a cell position into an inset ellipse on the bitmap; cells under 7 pixels either way draw
 * nothing.
 */
#include "BoardGeometry.h"

namespace plumpsel::ui {

void DrawDisc(BoardBitmap& bitmap, const BoardGeometry& geometry, int col, int row, Rgb color) {
  const BoardGeometry::Box box = geometry.CellBox(col, row);
  bitmap.Ellipse(box.left + kDiscInset, box.top + kDiscInset, box.right - kDiscInset,
                 box.bottom - kDiscInset, color);
}

}  // namespace plumpsel::ui
