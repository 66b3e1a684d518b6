// The board bitmap: an exact raster surface. Figures follow one corner rule: the corners
// (x1, y1) and (x2, y2) cover x1..x2-1 and y1..y2-1, the black outline on the outermost covered
// pixels. Nothing is smoothed, so a pixel read back is exactly the colour drawn there.
//
// Coordinates are pixels of the board image. On a screen with more device pixels than that (a
// device pixel ratio above 1) the picture is kept at device resolution: each figure's box is
// scaled to device pixels and drawn there by the same rule, so edges stay sharp instead of
// being blown up pixel by pixel. At ratio 1 the two are the same pixels.
#pragma once

#include <QImage>
#include <optional>
#include <vector>

#include "Game.h"

namespace plumpsel::ui {

class BoardBitmap {
 public:
  /// Discards the picture and makes an empty one of this size in board image pixels, at the
  /// current device pixel ratio; 0 in either direction is fine.
  void Resize(int width, int height);
  bool IsNull() const { return image_.isNull(); }
  /// The picture in device pixels, carrying its device pixel ratio.
  const QImage& Image() const { return image_; }
  /// The size in board image pixels.
  int Width() const { return width_; }
  int Height() const { return height_; }

  /// Device pixels per board image pixel (1 when not set). A change redraws the picture at the
  /// new ratio from the figures drawn since the last Resize, so it looks as if drawn there.
  void SetDevicePixelRatio(double ratio);
  double DevicePixelRatio() const { return ratio_; }

  /// A filled rectangle with a black outline. A box with no width or height draws nothing.
  void Rectangle(int x1, int y1, int x2, int y2, Rgb fill);
  /// A filled ellipse with a black outline that touches all four sides of its box, symmetric in
  /// both directions. A box with no width or height draws nothing.
  void Ellipse(int x1, int y1, int x2, int y2, Rgb fill);
  /// The colour of board image pixel (x, y): the device pixel that covers its centre. Nothing
  /// for a point outside the picture.
  std::optional<Rgb> Pixel(int x, int y) const;

 private:
  struct Figure {
    bool ellipse;
    int x1, y1, x2, y2;
    Rgb fill;
  };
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
  /// The device pixel edge of board image coordinate v.
  int ToDevice(int v) const;
  void Remember(const Figure& figure);
  void MakeImage();
  void Draw(const Figure& figure);
  void DrawRectangle(const Figure& figure);
  void DrawEllipse(const Figure& figure);

  QImage image_;
  int width_ = 0;
  int height_ = 0;
  double ratio_ = 1;
  // What the picture is made of, oldest first; one entry per box, because a figure covers
  // exactly what an earlier one with the same box covered. A board has at most 50 boxes.
  std::vector<Figure> figures_;
  std::vector<int> runs_;  // DrawEllipse's covered run of every row, reused from figure to figure
};

}  // namespace plumpsel::ui
