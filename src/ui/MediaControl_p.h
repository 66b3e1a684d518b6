// What tests read of a sound player control besides what it plays. Only tests include this.
#pragma once

#include <string>

#include "MediaControl.h"

namespace plumpsel::ui {

/// A friend of MediaControl: the file it holds and whether it is open.
class MediaControlPrivate {
 public:
  static const std::string& FileName(const MediaControl& control) {
    return control.player_.FileName();
  }
  static bool IsOpen(const MediaControl& control) { return control.player_.IsOpen(); }
  static bool IsPlaying(const MediaControl& control) { return control.player_.IsPlaying(); }
  /// Whether the music's synthesizer is loading on its own thread right now.
  static bool Loading(const MediaControl& control) { return control.loader_.joinable(); }
};

}  // namespace plumpsel::ui
