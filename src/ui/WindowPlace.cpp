#include "WindowPlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace plumpsel::ui {

WindowPlace FitToArea(WindowPlace wanted, QMargins frame, QRect area, QSize bars) {
  if (area.isEmpty()) return wanted;
  const QSize outer = wanted.size.grownBy(frame);
  QSize client =
      QSize(std::min(outer.width(), area.width()), std::min(outer.height(), area.height()))
          .shrunkBy(frame)
          .expandedTo(QSize(0, 0));
  if (bars.isValid() && client != wanted.size) {
    // Shrunk in one direction, the picture beside the bars shrinks in the other as well, so that
    // it keeps its shape and the board's cells their proportions: round discs.
    const QSize picture = wanted.size - bars;
    const QSize room = client - bars;
    // Whichever direction is shorter of room decides; whole pixels, rounded down.
    if (!picture.isEmpty() && !room.isEmpty() && room != picture) {
      const bool widthDecides = room.width() * picture.height() <= room.height() * picture.width();
      const QSize shaped =
          widthDecides ? QSize(room.width(), room.width() * picture.height() / picture.width())
                       : QSize(room.height() * picture.width() / picture.height(), room.height());
      client = shaped + bars;
    }
  }
  const QSize fitted = client.grownBy(frame);
  const int x = std::clamp(wanted.place.x(), area.left(),
                           std::max(area.left(), area.left() + area.width() - fitted.width()));
  const int y = std::clamp(wanted.place.y(), area.top(),
                           std::max(area.top(), area.top() + area.height() - fitted.height()));
  return {QPoint(x, y), client};
}

void PlaceWindow(QWidget* window, WindowPlace wanted, QSize bars) {
  const QScreen* screen = QGuiApplication::screenAt(wanted.place);
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  const QRect area = screen != nullptr ? screen->availableGeometry() : QRect();
  const WindowPlace fitted = FitToArea(wanted, kLayoutFrame, area, bars);
  window->move(fitted.place);
  window->resize(fitted.size);
}

}  // namespace plumpsel::ui
