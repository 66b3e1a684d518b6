// The one SDL audio output that every player shares: started on the first open, shut down with
// the last player. A machine without any usable sound output still runs the game, silently.
// While nothing sounds the output rests, so that the program costs nothing while it waits.
// Internal to the sound layer; used from the GUI thread only.
#pragma once

namespace plumpsel::sound::detail {

/// A user of the shared output that holds mixer resources and must drop them before the
/// output goes away at program exit.
class AudioClient {
 public:
  virtual void ReleaseAudio() noexcept = 0;

 protected:
  ~AudioClient() = default;
};

/// Registers a client and returns the mixer channel reserved for it alone.
int AttachClient(AudioClient* client);
/// Forgets a client (its resources must already be released); the last one shuts the output down.
void DetachClient(AudioClient* client);

/// Starts the output if it is not running yet. True when the mixer is open (on the real device,
/// or on the silent "dummy" device when the real one fails); false when not even that works,
/// in which case files can still be checked but nothing can be loaded into the mixer.
/// Throws MediaError(kMixerMissing) when the SDL libraries cannot be loaded at all.
bool StartOutput();

/// Ends the rest of the output (RestIfSilent) before something is played. Harmless when it
/// does not rest.
void WakeOutput();

}  // namespace plumpsel::sound::detail
