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

}  // namespace plumpsel::ui
