// The board image control: shows the title picture or the board bitmap at its own size from the
// top-left corner, reports pointer movement and left clicks.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

#include "BoardBitmap.h"

namespace plumpsel::ui {

class BoardImage : public QWidget {
  Q_OBJECT
 public:
  explicit BoardImage(QWidget* parent);

  /// Until the board is first drawn: the title picture (may be null).
  void SetTitlePicture(const QImage& picture);
  /// The board bitmap; once asked for, it is the control's only picture.
  BoardBitmap& Bitmap();
  /// The board bitmap for reading pixels; marks nothing for repainting.
  const BoardBitmap& Picture() const { return bitmap_; }
  bool HasBitmap() const { return hasBitmap_; }
  const QImage& TitlePicture() const { return title_; }

  std::function<void(int x, int y)> onMouseMove;
  std::function<void()> onClick;
  /// Called at every paint with the picture being shown; lets a test see what reached the screen.
  std::function<void(const QImage& shown)> onPaint;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QImage title_;
  BoardBitmap bitmap_;
  bool hasBitmap_ = false;
  bool pressed_ = false;  // a left press on the control that has not been released yet
};

}  // namespace plumpsel::ui
