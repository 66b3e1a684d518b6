#include "WindowPlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace plumpsel::ui {

WindowPlace FitToArea(WindowPlace wanted, QMargins frame, QRect area) {
  if (area.isEmpty()) return wanted;
  const QSize outer = wanted.size.grownBy(frame);
  const int width = std::min(outer.width(), area.width());
  const int height = std::min(outer.height(), area.height());
  const int x = std::clamp(wanted.place.x(), area.left(), area.left() + area.width() - width);
  const int y = std::clamp(wanted.place.y(), area.top(), area.top() + area.height() - height);
  const QSize client = QSize(width, height).shrunkBy(frame).expandedTo(QSize(0, 0));
  return {QPoint(x, y), client};
}

void PlaceWindow(QWidget* window, WindowPlace wanted) {
  const QScreen* screen = QGuiApplication::screenAt(wanted.place);
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  const QRect area = screen != nullptr ? screen->availableGeometry() : QRect();
  const WindowPlace fitted = FitToArea(wanted, kLayoutFrame, area);
  window->move(fitted.place);
  window->resize(fitted.size);
}

}  // namespace plumpsel::ui
