// A sound player control: the player itself and a small widget that shows only its play button.
// The game drives the player through the operations; the widget is there to be hidden.
#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <thread>

#include "MediaPlayer.h"

class QToolButton;

namespace plumpsel::ui {

class BusyCursor;

class MediaControl : public QWidget {
  Q_OBJECT
 public:
  MediaControl(const std::string& name, QWidget* parent);
  ~MediaControl() override;

  void SetFileName(const std::string& name) { player_.SetFileName(name); }
  void Open() { player_.Open(); }
  /// The first play of music loads its synthesizer on a thread of its own, under the busy
  /// cursor, and returns at once: the window goes on, and the music starts once it has loaded.
  /// A load that fails is reported then, like a failed open. While the sound output is still
  /// opening, the busy cursor shows until it is there and the load has run.
  void Play();
  void Stop();

  QToolButton* PlayButton() const { return button_; }

 private:
  friend class MediaControlPrivate;

  /// Starts the music's load on the loader thread when it is due (the first play, or the output
  /// back while the music is to sound).
  void LoadMusic();
  /// Back on the GUI thread once the loader thread has done its work.
  void MusicLoaded();

  sound::MediaPlayer player_;
  QToolButton* button_;
  std::shared_ptr<sound::MusicLoad> load_;  // while the loader runs
  std::thread loader_;
  std::unique_ptr<BusyCursor> busy_;  // shown while the loader runs
};

}  // namespace plumpsel::ui
