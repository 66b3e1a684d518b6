// The game's icon: four discs stacked from the largest down, yellow, red, yellow, red, each
// outlined in black. Drawn from this one description by the window (its title bar icon) and by
// the asset generator (the icon files installed for the desktop), so the two cannot drift apart.
// Plain C++, a library of its own, so that the generator can build it without the windows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace plumpsel::ring_icon {

/// Palette positions of the icon's colours; kClear is the transparent outside of the discs.
enum Index : std::uint8_t { kClear = 0, kBlack = 1, kRed = 2, kYellow = 3 };

/// The discs from the outermost in.
inline constexpr std::array<Index, 4> kDiscColours = {kYellow, kRed, kYellow, kRed};

/// Radius of disc number `disc` (0 = outermost) in an icon of the given outer radius; the radii
/// are a quarter of the outer radius apart.
double DiscRadius(std::size_t disc, double radius);

/// The colour at distance d from the centre, with outlines `line` pixels wide inside each
/// disc's edge: for drawing the icon smoothly at large sizes.
Index RingAt(double d, double radius, double line);

/// The icon at size x size pixels, row by row, drawn the way the game draws its discs: each disc
/// covers the pixels whose centres lie inside it, and its outline is every covered pixel with an
/// uncovered neighbour. No smoothing, so the outlines stay 1 pixel wide and closed even at 16:
/// the 16-colour images of the program file's icon.
std::vector<std::uint8_t> Pixels(int size);

/// A colour with its coverage, not premultiplied.
struct Rgba {
  std::uint8_t r, g, b, a;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

/// The colours of the indices; kClear is transparent.
Rgba ColourOf(Index index);

/// The width of the black outlines at a size: 1 pixel up to 32, wider above so that they stay
/// visible when the icon is shown large.
double LineWidth(int size);

/// The icon at size x size pixels, row by row, with smooth edges: every pixel is the mean of
/// 8 x 8 samples of RingAt with LineWidth(size). What the desktop and the title bar show.
std::vector<Rgba> SmoothPixels(int size);

}  // namespace plumpsel::ring_icon
