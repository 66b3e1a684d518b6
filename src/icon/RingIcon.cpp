#include "RingIcon.h"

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

}  // namespace plumpsel::ring_icon
