// The title picture that the board image shows until the first new game.
#pragma once

#include <QByteArray>
#include <QImage>

namespace plumpsel::ui {

/// Decodes a baseline JPEG through libjpeg's decompression interface. A damaged picture (any
/// error or corrupt-data warning of the decoder) gives a null image; the process never exits.
QImage DecodeJpeg(const QByteArray& bytes);

/// The title picture's JPEG bytes as built into the program.
QByteArray TitleJpeg();
/// The same picture drawn at twice the resolution (1026 x 1056), for screens with a device pixel
/// ratio above 1.
QByteArray TitleJpeg2x();

/// The built-in title picture's 2x version, marked with device pixel ratio 2, for the built-in
/// picture as decoded at `size`; a null image when it cannot be decoded or is not twice that size.
QImage SharpTitlePicture(QSize size);

}  // namespace plumpsel::ui
