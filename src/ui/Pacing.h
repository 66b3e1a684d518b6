// The pace of the animations: a step is shown, then held for its time.
#pragma once

namespace plumpsel::ui {

/// One step of an animation: dispatches every pending event, repaints included, without an idle
/// call, then blocks until milliseconds times the pause scale have passed since the call began.
void ShowStep(int milliseconds);

}  // namespace plumpsel::ui
