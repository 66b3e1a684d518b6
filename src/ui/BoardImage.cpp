#include "BoardImage.h"

#include <QMouseEvent>
#include <QPainter>

namespace plumpsel::ui {

BoardImage::BoardImage(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
}

void BoardImage::SetTitlePicture(const QImage& picture) {
  title_ = picture;
  update();
}

BoardBitmap& BoardImage::Bitmap() {
  if (!hasBitmap_) {
    hasBitmap_ = true;
    title_ = QImage();
  }
  update();
  return bitmap_;
}

void BoardImage::paintEvent(QPaintEvent*) {
  const QImage& shown = hasBitmap_ ? bitmap_.Image() : title_;
  if (onPaint) onPaint(shown);
  if (shown.isNull()) return;
  QPainter painter(this);
  painter.drawImage(0, 0, shown);
}

void BoardImage::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (onMouseMove) onMouseMove(p.x(), p.y());
}

void BoardImage::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) pressed_ = true;
}

void BoardImage::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_) return;
  pressed_ = false;
  if (rect().contains(event->position().toPoint()) && onClick) onClick();
}

// The second press of a double click starts no click of its own.
void BoardImage::mouseDoubleClickEvent(QMouseEvent*) {
  pressed_ = false;
}

}  // namespace plumpsel::ui
