// Prints tests/support/layout.sh from the window's own layout numbers, so that the scripts press
// where the C++ tests press; a test compares the two and fails when they part.
#include <cstdio>

#include "Layout.h"

namespace layout = plumpsel::ui::layout;

int main() {
  const int w = layout::kForm1Size.width(), h = layout::kForm1Size.height();
  // The four buttons share one y, taken from the height, and the three boxes share one x, taken
  // from the width, so both hold for a window of kForm1Size.
  const int y = layout::ButtonY(h), side = layout::BoxX(w);
  // Values match the %d marks by position alone: two for the place, eight for the buttons, six for
  // the boxes, six for the cells, so text and arguments must change together. The shell counts
  // cells from 1: column 3 gives kBevel plus two widths plus half a width. CellCentre in UiTest.h
  // halves the same way but leaves out kBevel, since its points are relative to the board image.
  std::printf(
      "# The main window's layout, for the scripts that press its controls from outside: the\n"
      "# numbers the window itself is built by. Written by the tool plumpsel_layout_sh:\n"
      "#   build/tests/support/plumpsel_layout_sh >tests/support/layout.sh\n"
      "\n"
      "# The client area's place on a screen with no window manager.\n"
      "FORM1_X=%d FORM1_Y=%d\n"
      "# The controls in client coordinates.\n"
      "NEU=\"%d %d\" AUTOMATIK=\"%d %d\" BEWERTUNGEN=\"%d %d\" ENDE=\"%d %d\"\n"
      "MUSIK=\"%d %d\" SPIELER1=\"%d %d\" SPIELER2=\"%d %d\"\n"
      "# The centre of cell (col, row) of the board image, at the window's first size.\n"
      "cell_x() { echo $((%d + ($1 - 1) * %d + %d)); }\n"
      "cell_y() { echo $((%d + ($1 - 1) * %d + %d)); }\n",
      layout::kForm1Place.x(), layout::kForm1Place.y(), layout::ButtonX(layout::kNeuAt), y,
      layout::ButtonX(layout::kAutomatikAt), y, layout::ButtonX(layout::kButton1At), y,
      layout::ButtonX(layout::kEndeAt), y, side, layout::BoxY(layout::kMusikTop), side,
      layout::BoxY(layout::kBox1Top), side, layout::BoxY(layout::kBox2Top), layout::kBevel,
      layout::kCellWidth, layout::kCellWidth / 2, layout::kBevel, layout::kCellHeight,
      layout::kCellHeight / 2);
  return 0;
}
