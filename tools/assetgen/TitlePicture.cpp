#include "TitlePicture.h"

#include <jpeglib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace assetgen {
namespace {

constexpr int kWidth = 513;
constexpr int kHeight = 528;
constexpr int kCols = 7;
constexpr int kRows = 7;
constexpr int kJpegQuality = 90;

struct Rgb {
  double r = 0, g = 0, b = 0;
};

constexpr Rgb kBoardColor{0, 0, 255};
constexpr Rgb kEmptyColor{0, 0, 0};
constexpr Rgb kPlayer1Color{255, 0, 0};
constexpr Rgb kPlayer2Color{255, 255, 0};

Rgb Mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb Scale(Rgb a, double s) {
  return {a.r * s, a.g * s, a.b * s};
}
Rgb Add(Rgb a, Rgb b) {
  return {a.r + b.r, a.g + b.g, a.b + b.b};
}

double Clamp01(double v) {
  return std::clamp(v, 0.0, 1.0);
}
double SmoothStep(double edge0, double edge1, double x) {
  const double t = Clamp01((x - edge0) / (edge1 - edge0));
  return t * t * (3 - 2 * t);
}

// A position from the middle of a game, row 1 at the top: discs stacked in the lower left, as the
// board looks a few moves in. No side has four in a row yet.
constexpr std::array<std::string_view, kRows> kPosition = {
    ".......",  //
    ".......",  //
    "R......",  //
    "YR.....",  //
    "RYY....",  //
    "YRRY...",  //
    "RYYRRY.",
};

class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height), pixels_(width * height) {}
  int Width() const { return width_; }
  int Height() const { return height_; }
  Rgb& At(int x, int y) { return pixels_[y * width_ + x]; }
  const Rgb& At(int x, int y) const { return pixels_[y * width_ + x]; }

  // Filled rectangle with a black outline `pen` pixels wide; (x1, y1) inclusive, (x2, y2)
  // exclusive, the way the game draws its board so the picture lines up with the board that
  // replaces it.
  void Rectangle(int x1, int y1, int x2, int y2, Rgb fill, int pen) {
    for (int y = y1; y < y2; ++y)
      for (int x = x1; x < x2; ++x)
        At(x, y) =
            (x < x1 + pen || y < y1 + pen || x >= x2 - pen || y >= y2 - pen) ? kEmptyColor : fill;
  }

  // Filled ellipse inscribed in the same corner box, outlined in black along its outermost
  // pixels: those with an outside pixel within `pen` pixels straight left, right, up or down.
  void Ellipse(int x1, int y1, int x2, int y2, Rgb fill, int pen) {
    const double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0;
    const double rx = (x2 - x1) / 2.0, ry = (y2 - y1) / 2.0;
    auto inside = [&](int x, int y) {
      if (x < x1 || x >= x2 || y < y1 || y >= y2) return false;
      const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
      return dx * dx + dy * dy <= 1.0;
    };
    for (int y = y1; y < y2; ++y)
      for (int x = x1; x < x2; ++x) {
        if (!inside(x, y)) continue;
        bool edge = false;
        for (int d = 1; d <= pen && !edge; ++d)
          edge = !inside(x - d, y) || !inside(x + d, y) || !inside(x, y - d) || !inside(x, y + d);
        At(x, y) = edge ? kEmptyColor : fill;
      }
  }

 private:
  int width_, height_;
  std::vector<Rgb> pixels_;
};

// The board in the game's geometry at kWidth x kHeight, every coordinate and the outline
// multiplied by `scale`, as the game draws it on a screen of that device pixel ratio.
void DrawBoard(Canvas& canvas, int scale) {
  const int cellW = kWidth / kCols, cellH = kHeight / kRows;
  const int s = scale;
  canvas.Rectangle(0, 0, s * kWidth, s * kHeight, kBoardColor, s);
  for (int col = 1; col <= kCols; ++col)
    for (int row = 1; row <= kRows; ++row) {
      const char cell = kPosition[row - 1][col - 1];
      const Rgb color = cell == 'R' ? kPlayer1Color : cell == 'Y' ? kPlayer2Color : kEmptyColor;
      canvas.Ellipse(s * ((col - 1) * cellW + 3), s * ((row - 1) * cellH + 3),
                     s * (col * cellW - 3), s * (row * cellH - 3), color, s);
    }
}

// --- The coin -------------------------------------------------------------------------------
//
// The coin is a height field in pixel units. Shading comes from its normals, so every raised
// part (rim, beads, stars, the "7x7" and the row of four discs) catches the light on its upper
// left and falls into shadow on its lower right, like struck metal.

struct Point {
  double x, y;
};

struct Segment {
  Point a, b;
};

double DistanceToSegment(Point p, const Segment& s) {
  const double vx = s.b.x - s.a.x, vy = s.b.y - s.a.y;
  const double wx = p.x - s.a.x, wy = p.y - s.a.y;
  const double t = Clamp01((wx * vx + wy * vy) / (vx * vx + vy * vy));
  return std::hypot(wx - t * vx, wy - t * vy);
}

class Coin {
 public:
  Coin(Point centre, double radius) : c_(centre), radius_(radius) { BuildMotif(); }

  double Radius() const { return radius_; }

  // How much red enamel fills the groove-bounded tops of the four discs at p, 0 to 1.
  double Enamel(Point p) const {
    double e = 0;
    for (int i = 0; i < 4; ++i)
      e = std::max(e,
                   1 - SmoothStep(kEnamelRadius - 1.8, kEnamelRadius - 0.6, DistanceToDisc(p, i)));
    return e;
  }
  Point Centre() const { return c_; }

  // Height above the ground at p; 0 outside the coin.
  double Height(Point p) const {
    const double dx = p.x - c_.x, dy = p.y - c_.y;
    const double r = std::hypot(dx, dy);
    if (r >= radius_) return 0;
    const double rimInner = radius_ - kRimWidth;
    if (r >= rimInner) return RimHeight((r - rimInner) / kRimWidth);

    // The field dips very slightly towards the middle, which gives it a soft sheen.
    double h = kFieldHeight - 1.2 * (1 - (r / rimInner) * (r / rimInner));
    h += BeadRing(dx, dy, r);
    h += 1.4 * Ridge(std::abs(r - (radius_ - 44)), 1.6);
    h += Stars(p);
    h += 6.5 * Bevel(kStrokeHalf - MotifDistance(p), 4.5);
    h += FourDiscs(p);
    return h;
  }

 private:
  static constexpr double kRimWidth = 20;
  static constexpr double kRimHeight = 10;
  static constexpr double kFieldHeight = 3;
  static constexpr double kStrokeHalf = 11;
  static constexpr double kDiscRadius = 15.5;
  static constexpr double kEnamelRadius = kDiscRadius - 5.5;

  // Rim profile across t = 0 (inner foot) to 1 (outer edge): up from the field, a rounded crest,
  // then a steep fall at the edge so the coin has a visible thickness.
  static double RimHeight(double t) {
    constexpr double kCrest = 0.45;
    if (t < kCrest)
      return kFieldHeight + (kRimHeight - kFieldHeight) * SmoothStep(0, 1, t / kCrest);
    const double u = (t - kCrest) / (1 - kCrest);
    return kRimHeight * (1 - u * u * u);
  }

  // Flat-topped relief with a sloped edge `width` pixels wide; inside > 0 is inside the shape.
  static double Bevel(double inside, double width) { return SmoothStep(0, width, inside); }

  // Rounded ridge of half-width w centred at distance 0.
  static double Ridge(double distance, double w) {
    if (distance >= w) return 0;
    const double t = distance / w;
    return std::sqrt(1 - t * t);
  }

  double BeadRing(double dx, double dy, double r) const {
    constexpr int kBeads = 72;
    constexpr double kBeadRadius = 3.4;
    const double ringRadius = radius_ - 32;
    if (std::abs(r - ringRadius) > kBeadRadius) return 0;
    const double step = 2 * std::numbers::pi / kBeads;
    const double k = std::round(std::atan2(dy, dx) / step);
    const double bx = ringRadius * std::cos(k * step), by = ringRadius * std::sin(k * step);
    return 2.6 * Ridge(std::hypot(dx - bx, dy - by), kBeadRadius);
  }

  // Seven five-pointed stars on an arc above the motif; each is a low pyramid with five ridges.
  double Stars(Point p) const {
    constexpr int kCount = 7;
    constexpr double kOuter = 13, kInner = 5.6, kHeight = 4.5;
    double h = 0;
    for (int i = 0; i < kCount; ++i) {
      const double a = std::numbers::pi * (-0.5 + (i - (kCount - 1) / 2.0) * 0.085);
      const double arc = radius_ - 66;
      const double sx = c_.x + arc * std::cos(a), sy = c_.y + arc * std::sin(a);
      const double dx = p.x - sx, dy = p.y - sy;
      const double rho = std::hypot(dx, dy);
      if (rho >= kOuter) continue;
      // Angle measured from the star's upward tip, folded into one half of one point.
      const double seg = 2 * std::numbers::pi / 5;
      double phi = std::atan2(dx, -dy);
      phi = std::fmod(phi + 2 * std::numbers::pi, seg);
      const double fold = std::abs(phi - seg / 2) / (seg / 2);  // 1 at a tip, 0 at a valley
      const double edge = kInner + (kOuter - kInner) * fold;
      if (rho < edge) h = std::max(h, kHeight * (1 - rho / edge));
    }
    return h;
  }

  // Four raised discs in a row under the "7x7": a line of four, the game's aim.
  double FourDiscs(Point p) const {
    double h = 0;
    for (int i = 0; i < 4; ++i) {
      const double d = DistanceToDisc(p, i);
      if (d >= kDiscRadius) continue;
      // A domed disc with a fine groove inside its edge, as the discs of the game have an outline.
      double disc =
          4.0 * Bevel(kDiscRadius - d, 3.5) + 1.2 * (1 - (d / kDiscRadius) * (d / kDiscRadius));
      disc -= 1.0 * Ridge(std::abs(d - kEnamelRadius), 1.2);
      h = std::max(h, disc);
    }
    return h;
  }

  double DistanceToDisc(Point p, int i) const {
    constexpr double kSpacing = 40;
    return std::hypot(p.x - (c_.x + (i - 1.5) * kSpacing), p.y - (c_.y + 78));
  }

  double MotifDistance(Point p) const {
    double d = 1e9;
    for (const Segment& s : motif_) d = std::min(d, DistanceToSegment(p, s));
    return d;
  }

  // "7x7" from straight strokes: each seven is a top bar and a slanted stem, the x two crossing
  // strokes, centred a little above the middle of the coin.
  void BuildMotif() {
    const double top = c_.y - 62, bottom = c_.y + 44;
    const double sevenW = 66, crossW = 40, gap = 20;
    const double total = 2 * sevenW + crossW + 2 * gap;
    double x = c_.x - total / 2;
    auto seven = [&](double left) {
      motif_.push_back({{left, top}, {left + sevenW, top}});
      motif_.push_back({{left + sevenW, top}, {left + sevenW * 0.32, bottom}});
    };
    seven(x);
    x += sevenW + gap;
    const double crossTop = (top + bottom) / 2 - crossW / 2 + 14;
    motif_.push_back({{x, crossTop}, {x + crossW, crossTop + crossW}});
    motif_.push_back({{x + crossW, crossTop}, {x, crossTop + crossW}});
    x += crossW + gap;
    seven(x);
  }

  Point c_;
  double radius_;
  std::vector<Segment> motif_;
};

// Shades one point of the coin as polished gold lit from the upper left.
Rgb ShadeGold(const Coin& coin, Point p) {
  constexpr double kEps = 0.4;
  const double hx = (coin.Height({p.x + kEps, p.y}) - coin.Height({p.x - kEps, p.y})) / (2 * kEps);
  const double hy = (coin.Height({p.x, p.y + kEps}) - coin.Height({p.x, p.y - kEps})) / (2 * kEps);
  double nx = -hx, ny = -hy, nz = 1;
  const double nl = std::sqrt(nx * nx + ny * ny + nz * nz);
  nx /= nl, ny /= nl, nz /= nl;

  // Light from the upper left (y grows downwards) and a viewer straight above.
  double lx = -0.5, ly = -0.65, lz = 0.75;
  const double ll = std::sqrt(lx * lx + ly * ly + lz * lz);
  lx /= ll, ly /= ll, lz /= ll;
  const double diffuse = std::max(0.0, nx * lx + ny * ly + nz * lz);
  double hxv = lx, hyv = ly, hzv = lz + 1;
  const double hl = std::sqrt(hxv * hxv + hyv * hyv + hzv * hzv);
  hxv /= hl, hyv /= hl, hzv /= hl;
  const double specular = std::pow(std::max(0.0, nx * hxv + ny * hyv + nz * hzv), 60);

  // Metal mostly shows what it reflects: a bright sky above, a dark floor below. The reflected
  // ray's vertical part picks the tone, and a broad sweep across the face keeps the flat field
  // from looking painted.
  const double ry = 2 * nz * ny;  // reflection of the view ray (0, 0, 1), vertical component
  const double rx = 2 * nz * nx;
  const double sweep = 0.5 + 0.5 * ((p.x - coin.Centre().x) + (p.y - coin.Centre().y) * 1.3) /
                                 (-2.3 * coin.Radius());
  const double env = Clamp01(0.55 - 0.9 * ry - 0.35 * rx + 0.25 * (sweep - 0.5));

  constexpr Rgb kDeep{120, 78, 18}, kMid{232, 180, 62}, kLight{255, 240, 165},
      kWhite{255, 250, 230};
  Rgb base = env < 0.5 ? Mix(kDeep, kMid, env / 0.5) : Mix(kMid, kLight, (env - 0.5) / 0.5);
  base = Scale(base, 0.55 + 0.5 * diffuse);
  // The four discs carry red enamel, the colour of the side that moves first; the glaze keeps
  // the metal's shading and its highlight.
  constexpr Rgb kEnamel{200, 24, 16};
  base = Mix(base, Scale(kEnamel, 0.45 + 0.65 * diffuse), 0.85 * coin.Enamel(p));
  return Add(base, Scale(kWhite, 0.85 * specular));
}

// Blends the coin and its soft shadow over the board. Each pixel takes 4 x 4 samples, so the
// edges of the coin and of its relief are smooth. The coin is described in pixels of the 1x
// picture; a canvas `scale` times as large samples the same coin more finely.
void DrawCoin(Canvas& canvas, const Coin& coin, double scale) {
  constexpr int kSamples = 4;
  constexpr double kFieldAlpha = 0.74, kReliefAlpha = 0.95;
  constexpr double kShadowAlpha = 0.45, kShadowBlur = 16;
  constexpr Point kShadowOffset{9, 12};
  const Point c = coin.Centre();
  const double radius = coin.Radius();

  for (int y = 0; y < canvas.Height(); ++y)
    for (int x = 0; x < canvas.Width(); ++x) {
      Rgb& px = canvas.At(x, y);
      const double sd = std::hypot((x + 0.5) / scale - c.x - kShadowOffset.x,
                                   (y + 0.5) / scale - c.y - kShadowOffset.y);
      const double shadow =
          kShadowAlpha * (1 - SmoothStep(radius - kShadowBlur, radius + kShadowBlur, sd));
      px = Scale(px, 1 - shadow);

      if (std::hypot((x + 0.5) / scale - c.x, (y + 0.5) / scale - c.y) > radius + 1) continue;
      // The relief is more opaque than the field, so the board shows through the coin's face
      // while the rim, the stars and the "7x7" stay crisp.
      Rgb sum;
      double alpha = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          const Point p{(x + (sx + 0.5) / kSamples) / scale, (y + (sy + 0.5) / kSamples) / scale};
          if (std::hypot(p.x - c.x, p.y - c.y) >= radius) continue;
          const double a = kFieldAlpha + (kReliefAlpha - kFieldAlpha) * Clamp01(coin.Height(p) / 6);
          sum = Add(sum, Scale(ShadeGold(coin, p), a));
          alpha += a;
        }
      if (alpha == 0) continue;
      px = Add(Scale(px, 1 - alpha / (kSamples * kSamples)),
               Scale(sum, 1.0 / (kSamples * kSamples)));
    }
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

void WriteJpeg(const std::filesystem::path& file, const Canvas& canvas, int scale) {
  std::unique_ptr<std::FILE, FileCloser> out(std::fopen(file.c_str(), "wb"));
  if (!out) throw std::runtime_error("cannot write " + file.string());

  std::vector<JSAMPLE> row(canvas.Width() * 3);
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr jerr{};
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, out.get());
  cinfo.image_width = canvas.Width();
  cinfo.image_height = canvas.Height();
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, kJpegQuality, TRUE);
  // Full-resolution chroma: the picture is mostly hard edges between saturated red, yellow and
  // blue, which 2x2 chroma subsampling would smear into coloured fringes.
  for (int i = 0; i < cinfo.num_components; ++i) {
    cinfo.comp_info[i].h_samp_factor = 1;
    cinfo.comp_info[i].v_samp_factor = 1;
  }
  cinfo.density_unit = 1;  // dots per inch
  cinfo.X_density = static_cast<UINT16>(96 * scale);
  cinfo.Y_density = static_cast<UINT16>(96 * scale);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = static_cast<int>(cinfo.next_scanline);
    for (int x = 0; x < canvas.Width(); ++x) {
      const Rgb& p = canvas.At(x, y);
      row[3 * x] = static_cast<JSAMPLE>(std::lround(std::clamp(p.r, 0.0, 255.0)));
      row[3 * x + 1] = static_cast<JSAMPLE>(std::lround(std::clamp(p.g, 0.0, 255.0)));
      row[3 * x + 2] = static_cast<JSAMPLE>(std::lround(std::clamp(p.b, 0.0, 255.0)));
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  if (std::ferror(out.get())) throw std::runtime_error("error writing " + file.string());
}

}  // namespace

void WriteTitlePicture(const std::filesystem::path& file, int scale) {
  Canvas canvas(scale * kWidth, scale * kHeight);
  DrawBoard(canvas, scale);
  DrawCoin(canvas, Coin({256.5, 262}, 206), scale);
  WriteJpeg(file, canvas, scale);
}

}  // namespace assetgen
