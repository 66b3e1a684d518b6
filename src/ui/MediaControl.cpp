#include "MediaControl.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPolygon>
#include <QTimer>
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

// Input that may be followed by a sound at once: an output closed for rest opens again now, so
// that the falling sound of the click or key to come is not held up by the opening.
class ActivityWatch final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseMove:
      case QEvent::MouseButtonPress:
      case QEvent::KeyPress:
      case QEvent::Enter:
        sound::NoteActivity();
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }
};

// A sound that ends by itself is seen on SDL's audio thread, and an opened or closed output on
// the output's own thread; neither may touch the players: they only ask the GUI thread to look.
// The timer runs only while the output waits to close after a silence: at rest nothing wakes.
void InstallServiceHooks() {
  static const bool installed = [] {
    QCoreApplication* app = QCoreApplication::instance();
    auto* timer = new QTimer(app);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, [] { sound::ServiceOutput(); });
    sound::SetServiceHooks(
        [] {
          if (QCoreApplication* current = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(
                current, [] { sound::ServiceOutput(); }, Qt::QueuedConnection);
          }
        },
        [timer = QPointer<QTimer>(timer)](int milliseconds) {
          if (timer == nullptr) return;  // the application has gone, and with it the waiting
          if (milliseconds < 0) {
            timer->stop();
          } else {
            timer->start(milliseconds);
          }
        });
    app->installEventFilter(new ActivityWatch(app));
    return true;
  }();
  (void)installed;
}

}  // namespace

MediaControl::MediaControl(const std::string& name, QWidget* parent)
    : QWidget(parent), player_(name), button_(new QToolButton(this)) {
  InstallServiceHooks();
  player_.SetOutputBackHook([this] { LoadMusic(); });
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
  LoadMusic();
  player_.Play();
  if (!loader_.joinable() && player_.WaitsForOutput() && busy_ == nullptr) {
    busy_ = std::make_unique<BusyCursor>();
  }
}

void MediaControl::Stop() {
  player_.Stop();
  if (!loader_.joinable() && !player_.WaitsForOutput()) busy_.reset();
}

void MediaControl::LoadMusic() {
  // Loading the synthesizer and its sound font takes several frames; on this thread it would
  // freeze the window, a falling disc included. Only one load at a time; the player notes every
  // Play and Stop meanwhile.
  if (!loader_.joinable()) {
    if (std::shared_ptr<sound::MusicLoad> load = player_.TakeMusicLoad()) {
      load_ = std::move(load);
      if (busy_ == nullptr) busy_ = std::make_unique<BusyCursor>();
      sound::MusicLoad* job = load_.get();
      loader_ = std::thread([this, job] {
        job->Run();
        QMetaObject::invokeMethod(this, &MediaControl::MusicLoaded, Qt::QueuedConnection);
      });
    }
  }
}

void MediaControl::MusicLoaded() {
  loader_.join();
  busy_.reset();
  const std::shared_ptr<sound::MusicLoad> load = std::move(load_);
  RunHandler([this, &load] { player_.FinishMusicLoad(*load); });
}

}  // namespace plumpsel::ui
