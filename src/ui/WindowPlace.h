// Where a top-level window opens: at the fixed point and size of its layout whenever that fits
// the screen, and otherwise no further from them than it takes to keep every control reachable.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace plumpsel::ui {

/// A window's outer corner and its client size, the two things a layout stores.
struct WindowPlace {
  QPoint place;  // outer top-left corner, frame included
  QSize size;    // client area
  friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

/// The frame around a client area before the window manager has told the real one: the frame
/// the layouts were drawn with, 4 pixels at the sides and the bottom and a 23-pixel caption bar.
inline constexpr QMargins kLayoutFrame(4, 23, 4, 4);

/// A window wanted at `wanted`, with the frame `frame`, on a screen whose free area (without
/// panels and docks, in the same device-independent pixels) is `area`: kept when its whole frame
/// fits; otherwise moved just enough to fit; where it is wider or taller than the area, shrunk to
/// it. An empty area keeps the window as wanted. With `bars` (the width and height of the client
/// area that bars beside a picture take, which keep their size), a window shrunk in one
/// direction shrinks in the other too, so that the picture keeps its shape.
WindowPlace FitToArea(WindowPlace wanted, QMargins frame, QRect area, QSize bars = QSize());

/// Moves and sizes a window that is not shown yet to FitToArea on the screen under its point.
void PlaceWindow(QWidget* window, WindowPlace wanted, QSize bars = QSize());

}  // namespace plumpsel::ui
