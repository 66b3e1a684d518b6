#include "WindowIcon.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "ByteWriter.h"
#include "RingIcon.h"

namespace assetgen {
namespace {

using plumpsel::bytes::PutLe16;
using plumpsel::bytes::PutLe32;
using plumpsel::ring_icon::kClear;

// The colour table of the ICO's 16-colour images. Entry 0 stands for the transparent outside of
// the disc, which the ICO marks through its mask; the three colours the icon uses come next, in
// the positions of ring_icon::Index, and the rest of the classic 16-colour set fills the table.
constexpr std::array<QRgb, 16> kPalette = {
    qRgba(0, 0, 0, 0), qRgb(0, 0, 0),     qRgb(255, 0, 0),     qRgb(255, 255, 0),
    qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),   qRgb(0, 0, 128),
    qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192), qRgb(128, 128, 128),
    qRgb(0, 255, 0),   qRgb(0, 0, 255),   qRgb(255, 0, 255),   qRgb(255, 255, 255),
};

void SavePng(const QImage& image, const std::filesystem::path& file) {
  if (!image.save(QString::fromStdString(file.string()), "PNG"))
    throw std::runtime_error("cannot write " + file.string());
}

// Every size installed for the desktop has smooth edges; the title bar draws the same pixels.
void WriteSmoothPng(int size, const std::filesystem::path& file) {
  const std::vector<plumpsel::ring_icon::Rgba> pixels = plumpsel::ring_icon::SmoothPixels(size);
  QImage image(size, size, QImage::Format_ARGB32);
  for (int y = 0; y < size; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < size; ++x) {
      const plumpsel::ring_icon::Rgba p = pixels[static_cast<std::size_t>(y) * size + x];
      row[x] = qRgba(p.r, p.g, p.b, p.a);
    }
  }
  SavePng(image, file);
}

// The scalable icon: the same discs and outlines as circles, at the proportions of the 256 one.
void WriteSvg(const std::filesystem::path& file) {
  constexpr int kSize = 256;
  const double c = kSize / 2.0;
  const double line = plumpsel::ring_icon::LineWidth(kSize);
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
      "viewBox=\"0 0 256 256\">\n";
  char circle[160];
  const auto add = [&](double r, const char* fill) {
    std::snprintf(circle, sizeof circle, "  <circle cx=\"%g\" cy=\"%g\" r=\"%g\" fill=\"%s\"/>\n",
                  c, c, r, fill);
    svg += circle;
  };
  for (std::size_t i = 0; i < plumpsel::ring_icon::kDiscColours.size(); ++i) {
    const double r = plumpsel::ring_icon::DiscRadius(i, c);
    add(r, "#000000");
    add(r - line,
        plumpsel::ring_icon::kDiscColours[i] == plumpsel::ring_icon::kRed ? "#ff0000" : "#ffff00");
  }
  svg += "</svg>\n";
  plumpsel::bytes::WriteFile(file, svg);
}

// One ICO image in the classic form: a BMP header with doubled height, the 16-colour table, the
// 4-bit colour rows and the 1-bit transparency mask, both bottom-up, rows padded to 4 bytes.
std::string IcoImage(int size) {
  const std::vector<std::uint8_t> pixels = plumpsel::ring_icon::Pixels(size);
  const int colourRow = ((size * 4 + 31) / 32) * 4;
  const int maskRow = ((size + 31) / 32) * 4;
  std::string out;
  PutLe32(out, 40);
  PutLe32(out, size);
  PutLe32(out, 2 * size);
  PutLe16(out, 1);
  PutLe16(out, 4);
  PutLe32(out, 0);
  PutLe32(out, (colourRow + maskRow) * size);
  PutLe32(out, 0);
  PutLe32(out, 0);
  PutLe32(out, 16);
  PutLe32(out, 0);
  for (QRgb colour : kPalette) {
    out.push_back(static_cast<char>(qBlue(colour)));
    out.push_back(static_cast<char>(qGreen(colour)));
    out.push_back(static_cast<char>(qRed(colour)));
    out.push_back(0);
  }
  for (int y = size - 1; y >= 0; --y) {
    std::string row(colourRow, '\0');
    for (int x = 0; x < size; ++x)
      row[x / 2] = static_cast<char>(row[x / 2] | (pixels[y * size + x] << (x % 2 ? 0 : 4)));
    out += row;
  }
  for (int y = size - 1; y >= 0; --y) {
    std::string row(maskRow, '\0');
    for (int x = 0; x < size; ++x)
      if (pixels[y * size + x] == kClear)
        row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
    out += row;
  }
  return out;
}

void WriteIco(const std::filesystem::path& file) {
  const std::array<int, 2> sizes = {32, 16};
  std::string header, images;
  PutLe16(header, 0);
  PutLe16(header, 1);  // icon, not cursor
  PutLe16(header, sizes.size());
  const std::uint32_t firstOffset = 6 + 16 * sizes.size();
  for (int size : sizes) {
    const std::string image = IcoImage(size);
    header.push_back(static_cast<char>(size));
    header.push_back(static_cast<char>(size));
    header.push_back(16);  // colours in the table
    header.push_back(0);
    PutLe16(header, 1);  // planes
    PutLe16(header, 4);  // bits per pixel
    PutLe32(header, image.size());
    PutLe32(header, firstOffset + images.size());
    images += image;
  }
  plumpsel::bytes::WriteFile(file, header + images);
}

}  // namespace

void WriteWindowIcons(const std::filesystem::path& folder) {
  for (const int size : {16, 32, 48, 256})
    WriteSmoothPng(size, folder / ("plumpsel-" + std::to_string(size) + ".png"));
  WriteSvg(folder / "plumpsel.svg");
  WriteIco(folder / "plumpsel.ico");
}

}  // namespace assetgen
