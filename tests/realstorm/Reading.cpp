/*
 * Turns grabbed pixel lines into a board and answers questions about its discs. Layout::Lines
 * lists the rows to grab, and Read samples through Lines::Pixel on those same rows, so the two
 * must change together. Cells are indexed column first, with row 0 at the top.
 */
#include "Reading.h"

#include <utility>

namespace plumpsel::realstorm {

Colour Classify(QRgb p) {
  const int r = qRed(p), g = qGreen(p), b = qBlue(p);
  if (r == 0 && g == 0 && b == 0) return kEmpty;
  if (r == 255 && g == 0 && b == 0) return kRed;
  if (r == 255 && g == 255 && b == 0) return kYellow;
  if (r == 0 && g == 0 && b == 255) return kBlue;
  return kOther;
}

int Board::Count(Colour c) const {
  int n = 0;
  for (const auto& col : cell)
    for (Colour v : col) n += v == c;
  return n;
}

std::vector<int> Board::Floating() const {
  std::vector<int> cols;
  for (int c = 0; c < kCols; ++c)
    for (int r = 0; r + 1 < kRows; ++r)
      if (Disc(c, r) && cell[c][r + 1] == kEmpty) {
        cols.push_back(c);
        // One gap is enough: a column is listed once however many of its discs hang.
        break;
      }
  return cols;
}

int Board::StackTop(int c) const {
  // Climbs from the bottom and stops at the first gap: discs in rows 6, 5 and 3 give 5.
  int r = kRows;
  while (r > 0 && Disc(c, r - 1)) --r;
  return r;
}

int Board::Top(int c) const {
  for (int r = 0; r < kRows; ++r)
    if (Disc(c, r)) return r;
  return -1;
}

bool Board::Four(Colour who) const {
  // Four directions cover all eight, since a line running the other way is found from its other
  // end.
  static const int dirs[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
  for (int c = 0; c < kCols; ++c)
    for (int r = 0; r < kRows; ++r)
      for (const auto& d : dirs) {
        int k = 0;
        while (k < 4) {
          const int cc = c + k * d[0], rr = r + k * d[1];
          if (cc < 0 || cc >= kCols || rr < 0 || rr >= kRows || cell[cc][rr] != who) break;
          ++k;
        }
        if (k == 4) return true;
      }
  return false;
}

QString Board::Text() const {
  QString s;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) s += QChar(cell[c][r]);
    s += '\n';
  }
  return s + "bar " + QChar(bar);
}

std::vector<int> Layout::Lines() const {
  std::vector<int> ys;
  for (int r = 0; r < kRows; ++r) {
    ys.push_back(Cy(r) - dy);
    ys.push_back(Cy(r));
    ys.push_back(Cy(r) + dy);
    if (r + 1 < kRows) ys.push_back(1 + (r + 1) * ch);
  }
  ys.push_back(barY);
  return ys;
}

QRgb Lines::Pixel(int x, int y) const {
  for (std::size_t i = 0; i < ys.size(); ++i)
    if (ys[i] == y) return rows[i].pixel(x, 0);
  // This grey classifies as kOther, so a line that was not grabbed makes the reading fail instead
  // of passing for an empty cell.
  return 0x808080;
}

Board Read(const Lines& img, const Geometry& g) {
  Board b;
  const Layout L(g);
  // A board 139 pixels wide gives cw = 19 and is refused; 140 gives 20, with side points 4 pixels
  // from the centre.
  if (L.cw < 20 || L.ch < 20) {
    b.why = "board too small to read";
    return b;
  }
  const auto at = [&](int x, int y) { return Classify(img.Pixel(x, y)); };
  for (int c = 0; c < kCols; ++c) {
    for (int r = 0; r < kRows; ++r) {
      const int cx = L.Cx(c), cy = L.Cy(r);
      const Colour v = at(cx, cy);
      for (const auto& [x, y] :
           {std::pair{cx - L.dx, cy}, {cx + L.dx, cy}, {cx, cy - L.dy}, {cx, cy + L.dy}}) {
        if (at(x, y) != v) {
          b.why = QString("cell %1,%2 not of one colour").arg(c + 1).arg(r + 1);
          return b;
        }
      }
      if (v != kEmpty && v != kRed && v != kYellow) {
        b.why = QString("cell %1,%2 shows '%3'").arg(c + 1).arg(r + 1).arg(QChar(v));
        return b;
      }
      b.cell[c][r] = v;
      if (r + 1 < kRows && at(cx, 1 + (r + 1) * L.ch) != kBlue) {
        b.why = QString("no ground between rows %1 and %2 of column %3")
                    .arg(r + 1)
                    .arg(r + 2)
                    .arg(c + 1);
        return b;
      }
      if (c + 1 < kCols && at(1 + (c + 1) * L.cw, cy) != kBlue) {
        b.why = QString("no ground between columns %1 and %2 in row %3")
                    .arg(c + 1)
                    .arg(c + 2)
                    .arg(r + 1);
        return b;
      }
    }
  }
  b.bar = at(L.barX, L.barY);
  if (b.bar != kRed && b.bar != kYellow) {
    b.why = "bottom bar neither red nor yellow";
    return b;
  }
  // Set last, so every early return leaves it false. Cells read before such a return stay filled
  // in, so check this flag before using them.
  b.readable = true;
  return b;
}

}  // namespace plumpsel::realstorm
