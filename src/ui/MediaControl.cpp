#include "MediaControl.h"

#include <QCoreApplication>
#include <QMetaObject>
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

// A sound that ends by itself is seen on SDL's audio thread, which must not touch the players:
// it only asks the GUI thread to let the output rest once nothing sounds any more.
void InstallWakeHook() {
  static const bool installed = [] {
    sound::SetWakeHook([] {
      if (QCoreApplication* app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(
            app, [] { sound::RestIfSilent(); }, Qt::QueuedConnection);
      }
    });
    return true;
  }();
  (void)installed;
}

}  // namespace

MediaControl::MediaControl(const std::string& name, QWidget* parent)
    : QWidget(parent), player_(name), button_(new QToolButton(this)) {
  InstallWakeHook();
  button_->setIcon(PlayIcon());
  button_->setGeometry(0, 0, 29, 30);
  setFocusProxy(button_);
  ConnectHandled(button_, &QToolButton::clicked, this, &MediaControl::Play);
}

}  // namespace plumpsel::ui
