// The board image control: shows the title picture or the board bitmap at its own size from the
// top-left corner, reports pointer movement and left clicks. On a screen with a device pixel
// ratio above 1 both are shown at device resolution: the bitmap is drawn at the screen's ratio,
// and the built-in title picture is swapped for its 2x version. While it has the keyboard focus
// it shows a frame and the column the keyboard's marker stands on, both on the screen only.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>
#include <functional>

#include "BoardBitmap.h"

namespace plumpsel::ui {

class BoardImage : public QWidget {
  friend class BoardImagePrivate;

  Q_OBJECT
 public:
  explicit BoardImage(QWidget* parent);

  /// Until the board is first drawn: the title picture (may be null), and what makes its version
  /// for screens with a device pixel ratio above 1, when it has one; called at the first paint
  /// above ratio 1, so a start at ratio 1 costs nothing more.
  void SetTitlePicture(const QImage& picture, std::function<QImage()> sharp = {});
  /// The board bitmap at the control's device pixel ratio; once asked for, it is the control's
  /// only picture.
  BoardBitmap& Bitmap();
  /// The board bitmap for reading pixels; marks nothing for repainting.
  const BoardBitmap& Picture() const { return bitmap_; }
  bool HasBitmap() const { return hasBitmap_; }
  /// The title picture as painted at device pixel ratio `ratio`: above 1, its sharp version when
  /// it has one.
  const QImage& TitlePictureAt(double ratio);

  /// Puts the keyboard's column marker on column, of columns that share the control's width as
  /// the board's cells do. Shown only while the control has the focus, over the picture on the
  /// screen; never drawn into the bitmap, whose pixels the clicks read.
  void SetMarker(int column, int columns);
  /// The column the marker stands on, counted from 1; 0 before SetMarker.
  int MarkedColumn() const { return markedColumn_; }
  /// The box the marker outlines, in control pixels: the marked column's cells from the top to the
  /// bottom edge; null while the control has no focus or the cells are too narrow for it.
  QRect MarkerBox() const;

 signals:
  /// The pointer moved to board image pixel (x, y).
  void mouseMoved(int x, int y);
  /// A left press released over the control.
  void clicked();
  /// At every paint, with the picture being shown: what reached the screen.
  void painted(const QImage& shown);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QImage title_;
  std::function<QImage()> makeSharpTitle_;
  QImage sharpTitle_;  // made at the first paint above ratio 1
  bool sharpTitleLooked_ = false;
  BoardBitmap bitmap_;
  bool hasBitmap_ = false;
  bool pressed_ = false;  // a left press on the control that has not been released yet
  int markedColumn_ = 0;
  int columns_ = 0;
};

}  // namespace plumpsel::ui
