// What tests read of the board image besides what it paints. Only tests include this.
#pragma once

#include <QImage>

#include "BoardImage.h"

namespace plumpsel::ui {

/// A friend of BoardImage that lets a test reach its inside.
class BoardImagePrivate {
 public:
  static const QImage& TitlePicture(const BoardImage& image) { return image.title_; }
};

/// The title picture as given, in board image pixels.
inline const QImage& TitlePicture(const BoardImage& image) {
  return BoardImagePrivate::TitlePicture(image);
}

}  // namespace plumpsel::ui
