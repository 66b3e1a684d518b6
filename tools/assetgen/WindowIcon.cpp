#include "WindowIcon.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "ByteWriter.h"
#include "RingIcon.h"

namespace assetgen {
namespace {

using plumpsel::bytes::PutLe16;
using plumpsel::bytes::PutLe32;
using plumpsel::ring_icon::Index;
using plumpsel::ring_icon::kClear;

// One colour table for every 16-colour image. Entry 0 is the transparent outside of the disc in
// the PNG files (the ICO marks it through its mask instead); the three colours the icon uses
// come next, in the positions of ring_icon::Index, and the rest of the classic 16-colour set
// fills the table.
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

void WriteIndexedPng(int size, const std::filesystem::path& file) {
  const std::vector<std::uint8_t> pixels = plumpsel::ring_icon::Pixels(size);
  QImage image(size, size, QImage::Format_Indexed8);
  image.setColorTable(QList<QRgb>(kPalette.begin(), kPalette.end()));
  for (int y = 0; y < size; ++y) std::copy_n(&pixels[y * size], size, image.scanLine(y));
  SavePng(image, file);
}

// The large sizes for the desktop theme get smooth edges from 8 x 8 samples per pixel; their
// black lines are wider so they stay visible when the icon is shown large.
void WriteSmoothPng(int size, double line, const std::filesystem::path& file) {
  constexpr int kSamples = 8;
  QImage image(size, size, QImage::Format_ARGB32);
  const double c = size / 2.0;
  for (int y = 0; y < size; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < size; ++x) {
      double r = 0, g = 0, b = 0;
      int covered = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          const double d = std::hypot(x + (sx + 0.5) / kSamples - c, y + (sy + 0.5) / kSamples - c);
          const Index index = plumpsel::ring_icon::RingAt(d, c, line);
          if (index == kClear) continue;
          r += qRed(kPalette[index]);
          g += qGreen(kPalette[index]);
          b += qBlue(kPalette[index]);
          ++covered;
        }
      if (covered == 0) {
        row[x] = qRgba(0, 0, 0, 0);
        continue;
      }
      row[x] = qRgba(static_cast<int>(std::lround(r / covered)),
                     static_cast<int>(std::lround(g / covered)),
                     static_cast<int>(std::lround(b / covered)),
                     static_cast<int>(std::lround(255.0 * covered / (kSamples * kSamples))));
    }
  }
  SavePng(image, file);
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
  WriteIndexedPng(16, folder / "plumpsel-16.png");
  WriteIndexedPng(32, folder / "plumpsel-32.png");
  WriteSmoothPng(48, 1.5, folder / "plumpsel-48.png");
  WriteSmoothPng(256, 3.5, folder / "plumpsel-256.png");
  WriteIco(folder / "plumpsel.ico");
}

}  // namespace assetgen
