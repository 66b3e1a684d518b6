#include "BoardImage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <cmath>
#include <utility>

#include "BoardGeometry.h"

namespace plumpsel::ui {

namespace {

// The board image pixel under a pointer position; above ratio 1 a position can fall between two.
QPoint PixelAt(const QPointF& p) {
  return {static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y()))};
}

// The marker's outline: as wide as the blue a disc leaves free in its cell box, white outside,
// which stands out on the board's blue (8.6:1) as the focus frame does, and black inside, which
// stands out where the title picture is light (its coin).
constexpr int kMarkerWhite = 2;
constexpr int kMarkerBlack = 1;
constexpr int kMarkerWidth = kMarkerWhite + kMarkerBlack;

// An outline of width pixels just inside box.
void FillOutline(QPainter& painter, const QRect& box, int width, const QColor& color) {
  painter.fillRect(QRect(box.left(), box.top(), box.width(), width), color);
  painter.fillRect(QRect(box.left(), box.bottom() - width + 1, box.width(), width), color);
  painter.fillRect(QRect(box.left(), box.top(), width, box.height()), color);
  painter.fillRect(QRect(box.right() - width + 1, box.top(), width, box.height()), color);
}

}  // namespace

BoardImage::BoardImage(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
}

void BoardImage::SetTitlePicture(const QImage& picture, std::function<QImage()> sharp) {
  title_ = picture;
  makeSharpTitle_ = std::move(sharp);
  sharpTitle_ = QImage();
  sharpTitleLooked_ = false;
  update();
}

BoardBitmap& BoardImage::Bitmap() {
  if (!hasBitmap_) {
    hasBitmap_ = true;
    title_ = QImage();
    makeSharpTitle_ = nullptr;
    sharpTitle_ = QImage();
  }
  bitmap_.SetDevicePixelRatio(devicePixelRatioF());
  update();
  return bitmap_;
}

const QImage& BoardImage::TitlePictureAt(double ratio) {
  if (ratio <= 1 || title_.isNull()) return title_;
  if (!sharpTitleLooked_) {
    sharpTitleLooked_ = true;
    if (makeSharpTitle_) sharpTitle_ = makeSharpTitle_();
  }
  return sharpTitle_.isNull() ? title_ : sharpTitle_;
}

bool BoardImage::event(QEvent* event) {
  // Moved to a screen of another ratio: the next paint draws the board at that ratio.
  if (event->type() == QEvent::ScreenChangeInternal) update();
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
  if (event->type() == QEvent::DevicePixelRatioChange) update();
#endif
  return QWidget::event(event);
}

void BoardImage::paintEvent(QPaintEvent*) {
  const double ratio = devicePixelRatioF();
  // Whatever event told of a new ratio, the bitmap follows it before it reaches the screen.
  if (hasBitmap_) bitmap_.SetDevicePixelRatio(ratio);
  const QImage& shown = hasBitmap_ ? bitmap_.Image() : TitlePictureAt(ratio);
  emit painted(shown);
  if (shown.isNull()) return;
  QPainter painter(this);
  // Only the 2x title at a ratio other than 2 is scaled on its way to the screen.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, shown.devicePixelRatio() != ratio);
  painter.drawImage(0, 0, shown);
  if (hasFocus()) {
    // Where the keyboard is, for those who see the screen: a frame just inside the black border,
    // in white, which stands out on the board's blue. Only on the screen; the bitmap keeps its
    // pixels, which the clicks read.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::white, 2, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(2, 2, -2, -2));
    const QRect marker = MarkerBox();
    if (!marker.isNull()) {
      FillOutline(painter, marker, kMarkerWhite, Qt::white);
      FillOutline(painter,
                  marker.adjusted(kMarkerWhite, kMarkerWhite, -kMarkerWhite, -kMarkerWhite),
                  kMarkerBlack, Qt::black);
    }
  }
}

void BoardImage::SetMarker(int column, int columns) {
  if (column == markedColumn_ && columns == columns_) return;
  markedColumn_ = column;
  columns_ = columns;
  if (hasFocus()) update();
}

QRect BoardImage::MarkerBox() const {
  if (!hasFocus() || columns_ <= 0 || markedColumn_ < 1 || markedColumn_ > columns_) return {};
  const int cellWidth = BoardGeometry(width(), height(), columns_, 1).cellWidth;
  if (cellWidth < 4 * kMarkerWidth || height() < 4 * kMarkerWidth) return {};
  // Its sides lie in the blue between the discs (a disc keeps 3 pixels of its cell box free on
  // every side), so the marker looks the same beside red, yellow and the holes.
  return {(markedColumn_ - 1) * cellWidth, 0, cellWidth, height()};
}

void BoardImage::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = PixelAt(event->position());
  emit mouseMoved(p.x(), p.y());
}

void BoardImage::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) pressed_ = true;
}

void BoardImage::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_) return;
  pressed_ = false;
  if (rect().contains(PixelAt(event->position()))) emit clicked();
}

// The second press of a double click starts no click of its own.
void BoardImage::mouseDoubleClickEvent(QMouseEvent*) {
  pressed_ = false;
}

}  // namespace plumpsel::ui
