// The board bitmap: an exact raster surface. Figures follow one corner rule: the corners
// (x1, y1) and (x2, y2) cover x1..x2-1 and y1..y2-1, the black outline on the outermost covered
// pixels. Nothing is smoothed, so a pixel read back is exactly the colour drawn there.
#pragma once

#include <QImage>
#include <optional>

#include "Game.h"

namespace plumpsel::ui {

class BoardBitmap {
 public:
  /// Discards the picture and makes an empty one of this size; 0 in either direction is fine.
  void Resize(int width, int height);
  bool IsNull() const { return image_.isNull(); }
  const QImage& Image() const { return image_; }

  /// A filled rectangle with a black outline. A box with no width or height draws nothing.
  void Rectangle(int x1, int y1, int x2, int y2, Rgb fill);
  /// A filled ellipse with a black outline that touches all four sides of its box, symmetric in
  /// both directions. A box with no width or height draws nothing.
  void Ellipse(int x1, int y1, int x2, int y2, Rgb fill);
  /// The colour at (x, y); nothing for a point outside the picture.
  std::optional<Rgb> Pixel(int x, int y) const;

 private:
  /// Direct access to the pixels for one figure; clips to the picture.
  struct Surface {
    QRgb* bits = nullptr;
    int width = 0;
    int height = 0;
    qsizetype stride = 0;  // in pixels
    void Put(int x, int y, QRgb color) const {
      if (x >= 0 && y >= 0 && x < width && y < height) bits[y * stride + x] = color;
    }
  };
  Surface Lock();
  QImage image_;
};

}  // namespace plumpsel::ui
