// What the tests may see and change of the shared audio output; production code never needs it.
#pragma once

namespace plumpsel::sound::detail {

/// Whether the output rests now (RestIfSilent): nothing in the process wakes for it.
bool OutputResting();

/// Whether the output is closed because the game has been silent for a while, so that the sound
/// server may suspend the sink; the next play or input opens it again.
bool OutputClosedForRest();

/// Whether a job (opening, closing) runs on the output's own thread right now.
bool OutputBusy();

/// Forgets that the device failed, as a new run of the program would: the next start tries the
/// device first again. Only while no player holds the output.
void ForgetOutputFailure();

/// The driver tried after the default one has failed; "dummy" unless a test wants to see the
/// case where that fails as well.
void SetFallbackDriver(const char* driver);

}  // namespace plumpsel::sound::detail
