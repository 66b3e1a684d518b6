#include "TitlePicture.h"

#include <QFile>
#include <csetjmp>
#include <cstdio>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

namespace plumpsel::ui {

namespace {

struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf escape;
};

// libjpeg's default would print and exit the process; a damaged title must only cost the picture.
[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  std::longjmp(err->escape, 1);
}

// Warnings still count in num_warnings; they are not printed.
void SilentMessage(j_common_ptr) {}

// Everything that longjmp may skip lives in plain C structures owned by the caller, so no
// destructor is jumped over.
bool DecodeInto(const unsigned char* data, unsigned long size, jpeg_decompress_struct& cinfo,
                ErrorManager& err, QImage& image) {
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = ErrorExit;
  err.pub.output_message = SilentMessage;
  if (setjmp(err.escape) != 0) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, size);
  jpeg_read_header(&cinfo, TRUE);
  // Straight into the layout of QImage::Format_RGB32 (0xffRRGGBB in native byte order), so the
  // picture needs no second pass.
  cinfo.out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
  jpeg_start_decompress(&cinfo);
  if (cinfo.output_components != 4) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  const int width = static_cast<int>(cinfo.output_width);
  const int height = static_cast<int>(cinfo.output_height);
  image = QImage(width, height, QImage::Format_RGB32);
  if (image.isNull()) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = image.scanLine(static_cast<int>(cinfo.output_scanline));
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  const bool clean = err.pub.num_warnings == 0;
  jpeg_destroy_decompress(&cinfo);
  return clean;
}

}  // namespace

QImage DecodeJpeg(const QByteArray& bytes) {
  if (bytes.isEmpty()) return {};
  jpeg_decompress_struct cinfo{};
  ErrorManager err{};
  QImage image;
  if (!DecodeInto(reinterpret_cast<const unsigned char*>(bytes.constData()),
                  static_cast<unsigned long>(bytes.size()), cinfo, err, image)) {
    return {};
  }
  return image;
}

namespace {

QByteArray Resource(const QString& name) {
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

}  // namespace

QByteArray TitleJpeg() {
  return Resource(QStringLiteral(":/plumpsel/title.jpg"));
}

QByteArray TitleJpeg2x() {
  return Resource(QStringLiteral(":/plumpsel/title@2x.jpg"));
}

QImage SharpTitlePicture(QSize size) {
  QImage sharp = DecodeJpeg(TitleJpeg2x());
  if (sharp.size() != 2 * size) return {};
  sharp.setDevicePixelRatio(2);
  return sharp;
}

}  // namespace plumpsel::ui
