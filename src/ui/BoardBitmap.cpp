#include "BoardBitmap.h"

#include <algorithm>
#include <cmath>

namespace plumpsel::ui {

namespace {

constexpr QRgb kOutline = qRgb(0, 0, 0);

QRgb ToQRgb(Rgb c) {
  return qRgb(c.r, c.g, c.b);
}

}  // namespace

void BoardBitmap::Resize(int width, int height) {
  figures_.clear();
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  MakeImage();
}

void BoardBitmap::SetDevicePixelRatio(double ratio) {
  if (!(ratio > 0) || !std::isfinite(ratio)) ratio = 1;
  if (ratio == ratio_) return;
  ratio_ = ratio;
  if (image_.isNull()) return;
  MakeImage();
  for (const Figure& figure : figures_) Draw(figure);
}

void BoardBitmap::MakeImage() {
  const int w = ToDevice(width_);
  const int h = ToDevice(height_);
  if (w <= 0 || h <= 0) {
    image_ = QImage();
    return;
  }
  image_ = QImage(w, h, QImage::Format_RGB32);
  image_.setDevicePixelRatio(ratio_);
  image_.fill(Qt::white);
}

int BoardBitmap::ToDevice(int v) const {
  // Rounded to the nearest device pixel edge; at ratio 1 every coordinate stays as it is.
  return static_cast<int>(std::floor(v * ratio_ + 0.5));
}

BoardBitmap::Surface BoardBitmap::Lock() {
  // bits() detaches the picture from any copy the screen holds: once per figure, not per pixel.
  if (image_.isNull()) return {};
  return {reinterpret_cast<QRgb*>(image_.bits()), image_.width(), image_.height(),
          image_.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb))};
}

void BoardBitmap::Rectangle(int x1, int y1, int x2, int y2, Rgb fill) {
  if (x2 <= x1 || y2 <= y1 || image_.isNull()) return;
  const Figure figure{false, x1, y1, x2, y2, fill};
  Remember(figure);
  Draw(figure);
}

void BoardBitmap::Ellipse(int x1, int y1, int x2, int y2, Rgb fill) {
  if (x2 <= x1 || y2 <= y1 || image_.isNull()) return;
  const Figure figure{true, x1, y1, x2, y2, fill};
  Remember(figure);
  Draw(figure);
}

void BoardBitmap::Remember(const Figure& figure) {
  // A figure hides every earlier one that it covers completely; those are forgotten, so the
  // list stays as short as the board has boxes however long the game runs.
  const bool wholePicture = !figure.ellipse && figure.x1 <= 0 && figure.y1 <= 0 &&
                            figure.x2 >= width_ && figure.y2 >= height_;
  std::erase_if(figures_, [&](const Figure& old) {
    const bool sameBox =
        old.x1 == figure.x1 && old.y1 == figure.y1 && old.x2 == figure.x2 && old.y2 == figure.y2;
    return wholePicture || (sameBox && (old.ellipse || !figure.ellipse));
  });
  figures_.push_back(figure);
}

void BoardBitmap::Draw(const Figure& figure) {
  if (figure.ellipse) {
    DrawEllipse(figure);
  } else {
    DrawRectangle(figure);
  }
}

void BoardBitmap::DrawRectangle(const Figure& f) {
  // The outline is the device pixels of the outermost board image pixels, so the border of the
  // board is one board image pixel wide at any ratio.
  const int x1 = ToDevice(f.x1), x2 = ToDevice(f.x2), y1 = ToDevice(f.y1), y2 = ToDevice(f.y2);
  const int left = ToDevice(f.x1 + 1), right = ToDevice(f.x2 - 1);
  const int top = ToDevice(f.y1 + 1), bottom = ToDevice(f.y2 - 1);
  const QRgb inside = ToQRgb(f.fill);
  const Surface surface = Lock();
  for (int y = y1; y < y2; ++y) {
    for (int x = x1; x < x2; ++x) {
      const bool edge = x < left || x >= right || y < top || y >= bottom;
      surface.Put(x, y, edge ? kOutline : inside);
    }
  }
}

void BoardBitmap::DrawEllipse(const Figure& f) {
  const int x1 = ToDevice(f.x1);
  const int y1 = ToDevice(f.y1);
  const int w = ToDevice(f.x2) - x1;
  const int h = ToDevice(f.y2) - y1;
  if (w <= 0 || h <= 0) return;
  // The outline is about one board image pixel wide: as many device pixels as the ratio,
  // rounded, and at least one.
  const int pen = std::max(1, static_cast<int>(std::floor(ratio_ + 0.5)));

  // For every row the covered run [left[j], w - 1 - left[j]] of box columns. A pixel is covered
  // when its centre lies inside the ellipse; in addition every row keeps at least its middle
  // pixel(s) and the middle row(s) span the whole width, so that even very flat or very thin
  // ellipses touch all four sides of their box.
  const double a = w / 2.0;
  const double b = h / 2.0;
  // Kept between figures: a fall draws a disc for every row, and none of them allocates.
  std::vector<int>& left = runs_;
  left.resize(static_cast<std::size_t>(h));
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
  // A covered pixel is outline when an uncovered one lies within the pen's width straight
  // left, right, above or below it; with a pen of one pixel, when a neighbour is uncovered.
  const auto edge = [&](int i, int j) {
    for (int d = 1; d <= pen; ++d) {
      if (!covered(i - d, j) || !covered(i + d, j) || !covered(i, j - d) || !covered(i, j + d)) {
        return true;
      }
    }
    return false;
  };
  const QRgb inside = ToQRgb(f.fill);
  const Surface surface = Lock();
  for (int j = 0; j < h; ++j) {
    for (int i = left[j]; i <= w - 1 - left[j]; ++i) {
      surface.Put(x1 + i, y1 + j, edge(i, j) ? kOutline : inside);
    }
  }
}

std::optional<Rgb> BoardBitmap::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || image_.isNull()) return std::nullopt;
  // The device pixel under the centre of (x, y); at ratio 1 that is (x, y) itself.
  const int dx = std::min(static_cast<int>(std::floor((x + 0.5) * ratio_)), image_.width() - 1);
  const int dy = std::min(static_cast<int>(std::floor((y + 0.5) * ratio_)), image_.height() - 1);
  const QRgb c = image_.pixel(dx, dy);
  return Rgb{static_cast<std::uint8_t>(qRed(c)), static_cast<std::uint8_t>(qGreen(c)),
             static_cast<std::uint8_t>(qBlue(c))};
}

}  // namespace plumpsel::ui
