// A sound player control: the player itself and a small widget that shows only its play button.
// The game drives the player through the operations; the widget is there to be hidden.
#pragma once

#include <QWidget>
#include <string>

#include "MediaPlayer.h"

class QToolButton;

namespace plumpsel::ui {

class MediaControl : public QWidget {
  Q_OBJECT
 public:
  MediaControl(const std::string& name, QWidget* parent);

  void SetFileName(const std::string& name) { player_.SetFileName(name); }
  void Open() { player_.Open(); }
  void Play() { player_.Play(); }
  void Stop() { player_.Stop(); }

  QToolButton* PlayButton() const { return button_; }

 private:
  friend class MediaControlPrivate;

  sound::MediaPlayer player_;
  QToolButton* button_;
};

}  // namespace plumpsel::ui
