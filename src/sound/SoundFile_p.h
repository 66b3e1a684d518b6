// Lets a test make the music's synthesizer fail or take its time; production code never needs it.
#pragma once

#include <functional>

namespace plumpsel::sound::detail {

/// Runs at the start of every load of music, on the thread that loads it. Throwing MediaError
/// from it makes that load fail with its text. Empty by default.
void SetMusicLoadHook(std::function<void()> hook);

/// Calls the hook, if there is one.
void RunMusicLoadHook();

}  // namespace plumpsel::sound::detail
