// The main window's layout as built, in pixels at 96 dots per inch: the window itself lays its
// controls out by these, and the tests and the scripts find the controls by them.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include "Game.h"

namespace plumpsel::ui::layout {

inline constexpr QPoint kForm1Place(281, 113);  // outer top-left corner where it fits; not centred
inline constexpr QSize kForm1Size(636, 571);    // client area
// The raised bevel of Panel1 and Panel3, and of the ratings window's panels; Panel2 has two.
inline constexpr int kBevel = 1;
inline constexpr int kSideBarWidth = 122;  // Panel3, right of the board, above the bottom bar
/// A push button as both windows lay it out, in a bar of buttons along the window's bottom edge.
inline constexpr QSize kButtonSize(75, 25);
inline constexpr int kButtonBarHeight = 41;
// The buttons of the bottom bar Panel2, left to right; "Ende" keeps its distance to the right.
inline constexpr QPoint kNeuAt(8, 8);
inline constexpr QPoint kAutomatikAt(88, 8);
inline constexpr QPoint kButton1At(168, 8);
inline constexpr QPoint kEndeAt(540, 8);
inline constexpr int kEndeRightGap = 21;
// The check boxes of the side bar, one under the other.
inline constexpr int kBoxLeft = 15;
inline constexpr QSize kBoxSize(95, 17);
inline constexpr int kMusikTop = 16;
inline constexpr int kBox1Top = 40;
inline constexpr int kBox2Top = 64;
// The two sound players' controls at the foot of the side bar; only MP2 is ever seen.
inline constexpr QRect kMP1Rect(88, 488, 29, 30);
inline constexpr QRect kMP2Rect(48, 488, 29, 30);

// Where the tests press, in client coordinates of a window of width w and height h.
/// The middle of a button of the bottom bar placed at `at`, horizontally.
constexpr int ButtonX(QPoint at) {
  return at.x() + kButtonSize.width() / 2;
}
/// The middle of the bottom bar's buttons, vertically.
constexpr int ButtonY(int h) {
  return h - kButtonBarHeight + kNeuAt.y() + kButtonSize.height() / 2;
}
/// A point on the side bar's check boxes' captions, horizontally.
constexpr int BoxX(int w) {
  return w - kSideBarWidth + kBoxLeft + 30;
}
/// The middle of the side bar's check box at `top`, vertically.
constexpr int BoxY(int top) {
  return top + kBoxSize.height() / 2;
}

/// The board image: at (kBevel, kBevel), of this size in a window of w x h.
constexpr QSize BoardSize(int w, int h) {
  return {w - kSideBarWidth - 2 * kBevel, h - kButtonBarHeight - 2 * kBevel};
}
/// Its cells at the window's first size: 512 x 528 shared by 7 x 7 gives 73 x 75.
inline constexpr int kCellWidth =
    BoardSize(kForm1Size.width(), kForm1Size.height()).width() / kMaxSize;
inline constexpr int kCellHeight =
    BoardSize(kForm1Size.width(), kForm1Size.height()).height() / kMaxSize;

}  // namespace plumpsel::ui::layout
