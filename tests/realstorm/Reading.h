// Reading the board off the screen: where the main window's parts lie on it, which of its lines
// are grabbed, and what their pixels say the cells and the bottom bar hold. A reading either
// shows every cell in one clean colour or says why it could not be read, so the watcher never
// judges a frame caught halfway through a repaint.
#pragma once

#include <QImage>
#include <QString>
#include <array>
#include <vector>

#include "Layout.h"

namespace plumpsel::realstorm {

namespace layout = plumpsel::ui::layout;

// What a cell or a point of the board can show.
enum Colour : char { kEmpty = '.', kRed = 'R', kYellow = 'Y', kBlue = 'B', kOther = '?' };

/// What the colour of a pixel shows; anything but the board's four exact colours is kOther.
Colour Classify(QRgb p);

constexpr int kCols = 7, kRows = 7;

// The main window's client area on the screen, and where its parts lie in it.
struct Geometry {
  int x = 0, y = 0, w = 0, h = 0;
  int BoardW() const { return layout::BoardSize(w, h).width(); }
  int BoardH() const { return layout::BoardSize(w, h).height(); }
  int ButtonY() const { return layout::ButtonY(h); }
  int SideX() const { return layout::BoxX(w); }
};

// One reading of the board: the cells (column-major, 0-based) and the bottom bar.
struct Board {
  std::array<std::array<Colour, kRows>, kCols> cell{};
  Colour bar = kOther;
  bool readable = false;
  QString why;  // why a frame could not be read

  int Count(Colour c) const;
  bool Disc(int c, int r) const { return cell[c][r] == kRed || cell[c][r] == kYellow; }
  /// Columns holding a disc with an empty cell under it.
  std::vector<int> Floating() const;
  /// The highest row of the discs that stand on the bottom of column c without a gap; kRows
  /// when the column is empty. A disc in the air above them is not counted.
  int StackTop(int c) const;
  /// The topmost disc of a column, or -1.
  int Top(int c) const;
  /// Does who have four in a row anywhere on the board?
  bool Four(Colour who) const;
  /// The cells row by row and the bar, for a report.
  QString Text() const;
  bool SameCells(const Board& o) const { return cell == o.cell && bar == o.bar; }
};

// Where the board is read: each cell at its centre and at four points around it, which all lie
// inside the disc, and the blue ground between two rows and between two columns, so that a disc
// drawn out of its cell shows. The cells are a seventh of the board image each way.
struct Layout {
  int cw = 0, ch = 0, dx = 0, dy = 0, barX = 0, barY = 0;
  explicit Layout(const Geometry& g)
      : cw(g.BoardW() / kCols),
        ch(g.BoardH() / kRows),
        dx(cw / 5),
        dy(ch / 5),
        barX((248 + (g.w - 96)) / 2),
        barY(g.ButtonY()) {}
  int Cx(int c) const { return 1 + c * cw + cw / 2; }
  int Cy(int r) const { return 1 + r * ch + ch / 2; }
  /// The rows of the client area that the reading looks at: a few lines per row of cells.
  std::vector<int> Lines() const;
};

// The pixels of the watched lines, one line each, as grabbed from the screen. Grabbing only these
// lines instead of the whole window keeps the watching from loading the X server, which the
// game needs for every row of a fall.
struct Lines {
  std::vector<int> ys;
  std::vector<QImage> rows;
  QRgb Pixel(int x, int y) const;
};

/// The board as the grabbed lines show it in the window of geometry g; not readable, with the
/// reason in why, when a cell, the ground between two cells or the bar is not as a settled
/// picture draws it.
Board Read(const Lines& img, const Geometry& g);

}  // namespace plumpsel::realstorm
