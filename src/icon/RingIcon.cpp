/*
 * Draws the icon in two ways from the same radii and colours. Pixels paints whole discs from the
 * outermost in, each smaller one overwriting the middle of the last, and yields palette indices.
 * SmoothPixels instead asks RingAt for the colour at many points of a pixel, looks it up with
 * ColourOf and averages. Both return an empty vector for a size of zero or less.
 */
#include "RingIcon.h"

#include <algorithm>
#include <cmath>

namespace plumpsel::ring_icon {

double DiscRadius(std::size_t disc, double radius) {
  return radius * static_cast<double>(kDiscColours.size() - disc) / kDiscColours.size();
}

Index RingAt(double d, double radius, double line) {
  Index colour = kClear;
  for (std::size_t i = 0; i < kDiscColours.size(); ++i) {
    const double r = DiscRadius(i, radius);
    if (d > r) break;
    colour = d > r - line ? kBlack : kDiscColours[i];
  }
  return colour;
}

std::vector<std::uint8_t> Pixels(int size) {
  if (size <= 0) return {};
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size, kClear);
  const double c = size / 2.0;
  for (std::size_t i = 0; i < kDiscColours.size(); ++i) {
    const double r = DiscRadius(i, c);
    auto inside = [&](int x, int y) {
      return x >= 0 && y >= 0 && x < size && y < size && std::hypot(x + 0.5 - c, y + 0.5 - c) <= r;
    };
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        if (!inside(x, y)) continue;
        const bool edge =
            !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
        pixels[static_cast<std::size_t>(y) * size + x] = edge ? kBlack : kDiscColours[i];
      }
  }
  return pixels;
}

Rgba ColourOf(Index index) {
  switch (index) {
    case kBlack:
      return {0, 0, 0, 255};
    case kRed:
      return {255, 0, 0, 255};
    case kYellow:
      return {255, 255, 0, 255};
    case kClear:
      break;
  }
  return {0, 0, 0, 0};
}

double LineWidth(int size) {
  // The floor of 1.5 holds up to size 109; at 256 the width is 3.5.
  return size <= 32 ? 1.0 : std::max(1.5, 3.5 * size / 256.0);
}

std::vector<Rgba> SmoothPixels(int size) {
  if (size <= 0) return {};
  constexpr int kSamples = 8;
  const double c = size / 2.0;
  const double line = LineWidth(size);
  std::vector<Rgba> pixels(static_cast<std::size_t>(size) * size, ColourOf(kClear));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double r = 0, g = 0, b = 0;
      int covered = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const double d = std::hypot(x + (sx + 0.5) / kSamples - c, y + (sy + 0.5) / kSamples - c);
          const Index index = RingAt(d, c, line);
          // Clear samples lower only the alpha, not the mean colour, so the rim does not darken:
          // 16 covered samples of 64 give alpha 64.
          if (index == kClear) continue;
          const Rgba colour = ColourOf(index);
          r += colour.r;
          g += colour.g;
          b += colour.b;
          ++covered;
        }
      }
      if (covered == 0) continue;
      const auto mean = [covered](double sum) {
        return static_cast<std::uint8_t>(std::lround(sum / covered));
      };
      pixels[static_cast<std::size_t>(y) * size + x] = {
          mean(r), mean(g), mean(b),
          static_cast<std::uint8_t>(std::lround(255.0 * covered / (kSamples * kSamples)))};
    }
  }
  return pixels;
}

}  // namespace plumpsel::ring_icon
