#include "MediaControl.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QToolButton>
#include <utility>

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

MediaControl::~MediaControl() {
  // The program may end while the synthesizer loads: wait for it, and free what it made while
  // the sound output is still there.
  if (loader_.joinable()) loader_.join();
  load_.reset();
}

void MediaControl::Play() {
  // Loading the synthesizer and its sound font takes several frames; on this thread it would
  // freeze the window, a falling disc included. Only one load at a time; the player notes every
  // Play and Stop meanwhile.
  if (!loader_.joinable()) {
    if (std::shared_ptr<sound::MusicLoad> load = player_.TakeMusicLoad()) {
      load_ = std::move(load);
      busy_ = std::make_unique<BusyCursor>();
      sound::MusicLoad* job = load_.get();
      loader_ = std::thread([this, job] {
        job->Run();
        QMetaObject::invokeMethod(this, &MediaControl::MusicLoaded, Qt::QueuedConnection);
      });
    }
  }
  player_.Play();
}

void MediaControl::MusicLoaded() {
  loader_.join();
  busy_.reset();
  const std::shared_ptr<sound::MusicLoad> load = std::move(load_);
  RunHandler([this, &load] { player_.FinishMusicLoad(*load); });
}

}  // namespace plumpsel::ui
