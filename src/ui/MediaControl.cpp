#include "MediaControl.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QToolButton>

#include "Platform.h"

namespace plumpsel::ui {
namespace {

// The play symbol, drawn here: the style's own comes through the icon theme and the image
// plugins, which would cost the start of the game more than the whole control is worth.
QIcon PlayIcon() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  painter.drawPolygon(QPolygon({QPoint(4, 2), QPoint(13, 8), QPoint(4, 14)}));
  return QIcon(pixmap);
}

}  // namespace

MediaControl::MediaControl(const std::string& name, QWidget* parent)
    : QWidget(parent), player_(name), button_(new QToolButton(this)) {
  button_->setIcon(PlayIcon());
  button_->setGeometry(0, 0, 29, 30);
  setFocusProxy(button_);
  connect(button_, &QToolButton::clicked, this, [this] { RunHandler([this] { Play(); }); });
}

}  // namespace plumpsel::ui
