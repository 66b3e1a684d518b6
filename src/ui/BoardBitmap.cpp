#include "BoardBitmap.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace plumpsel::ui {

namespace {

constexpr QRgb kOutline = qRgb(0, 0, 0);

QRgb ToQRgb(Rgb c) {
  return qRgb(c.r, c.g, c.b);
}

}  // namespace

void BoardBitmap::Resize(int width, int height) {
  if (width <= 0 || height <= 0) {
    image_ = QImage();
    return;
  }
  image_ = QImage(width, height, QImage::Format_RGB32);
  image_.fill(Qt::white);
}

BoardBitmap::Surface BoardBitmap::Lock() {
  // bits() detaches the picture from any copy the screen holds: once per figure, not per pixel.
  if (image_.isNull()) return {};
  return {reinterpret_cast<QRgb*>(image_.bits()), image_.width(), image_.height(),
          image_.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb))};
}

void BoardBitmap::Rectangle(int x1, int y1, int x2, int y2, Rgb fill) {
  if (x2 <= x1 || y2 <= y1) return;
  const QRgb inside = ToQRgb(fill);
  const Surface surface = Lock();
  for (int y = y1; y < y2; ++y) {
    for (int x = x1; x < x2; ++x) {
      const bool edge = x == x1 || x == x2 - 1 || y == y1 || y == y2 - 1;
      surface.Put(x, y, edge ? kOutline : inside);
    }
  }
}

void BoardBitmap::Ellipse(int x1, int y1, int x2, int y2, Rgb fill) {
  const int w = x2 - x1;
  const int h = y2 - y1;
  if (w <= 0 || h <= 0) return;

  // For every row the covered run [left[j], w - 1 - left[j]] of box columns. A pixel is covered
  // when its centre lies inside the ellipse; in addition every row keeps at least its middle
  // pixel(s) and the middle row(s) span the whole width, so that even very flat or very thin
  // ellipses touch all four sides of their box.
  const double a = w / 2.0;
  const double b = h / 2.0;
  std::vector<int> left(h);
  for (int j = 0; j < h; ++j) {
    const bool middleRow = 2 * j + 1 == h || 2 * j + 2 == h || 2 * j == h;
    int l = (w - 1) / 2;  // the middle pixel (odd w) or the left one of the middle pair
    if (middleRow) {
      l = 0;
    } else {
      const double dy = (j + 0.5 - b) / b;
      const double half = a * std::sqrt(std::max(0.0, 1.0 - dy * dy));
      // Leftmost i with |i + 0.5 - a| <= half.
      const int first = static_cast<int>(std::ceil(a - half - 0.5 - 1e-9));
      l = std::clamp(first, 0, l);
    }
    left[j] = l;
  }

  const auto covered = [&](int i, int j) {
    return j >= 0 && j < h && i >= left[j] && i <= w - 1 - left[j];
  };
  const QRgb inside = ToQRgb(fill);
  const Surface surface = Lock();
  for (int j = 0; j < h; ++j) {
    for (int i = left[j]; i <= w - 1 - left[j]; ++i) {
      const bool edge =
          !covered(i - 1, j) || !covered(i + 1, j) || !covered(i, j - 1) || !covered(i, j + 1);
      surface.Put(x1 + i, y1 + j, edge ? kOutline : inside);
    }
  }
}

std::optional<Rgb> BoardBitmap::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return std::nullopt;
  const QRgb c = image_.pixel(x, y);
  return Rgb{static_cast<std::uint8_t>(qRed(c)), static_cast<std::uint8_t>(qGreen(c)),
             static_cast<std::uint8_t>(qBlue(c))};
}

}  // namespace plumpsel::ui
