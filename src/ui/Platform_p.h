// What tests may change of the platform layer: the pace of the game. Only tests include this.
#pragma once

#include "Platform.h"

namespace plumpsel::ui {

/// Tests that play many moves shrink the game's pauses with this; 1 is real time.
void SetPauseScale(double scale);

}  // namespace plumpsel::ui
