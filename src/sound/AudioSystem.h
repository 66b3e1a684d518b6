// The one SDL audio output that every player shares: started on the first open, shut down with
// the last player. A machine without any usable sound output still runs the game, silently.
// While nothing sounds the output rests, so that the program costs nothing while it waits.
//
// Opening, closing and reopening the output can wait on the desktop's sound server for as long
// as that server likes (a stopped or hung one: a minute, or for ever). Once the program has
// installed its service hooks (SetServiceHooks) that work runs on a thread of its own, one job at
// a time, and the finished output is handed back to the GUI thread by ServiceOutput: SDL's audio
// is tied to no thread, it only wants one caller at a time, and while a job runs the GUI thread
// makes no call that touches the output (files are still read and checked). Without the hooks
// (tests, benchmarks) every job runs at once on the calling thread.
// Internal to the sound layer; used from the GUI thread only.
#pragma once

namespace plumpsel::sound::detail {

/// A user of the shared output that holds mixer resources.
class AudioClient {
 public:
  /// Drops every mixer resource (chunks, music): the output is closing, was lost, or the
  /// program ends. The open file and what was asked of it stay. With reopening (a rest or a
  /// loss, not the end) a stopped tune notes its place, to go on from there in the next mixer.
  virtual void ReleaseAudio(bool reopening) noexcept = 0;
  /// The mixer is open (again): load what the open file needs, and start what was asked for
  /// while there was no output, if that is still recent enough to make sense.
  virtual void OutputReady() noexcept = 0;

 protected:
  ~AudioClient() = default;
};

/// Registers a client and returns the mixer channel reserved for it alone.
int AttachClient(AudioClient* client);
/// Forgets a client (its resources must already be released); the last one shuts the output down.
void DetachClient(AudioClient* client);

/// Starts the output if it is not running yet. True when the mixer is open now (on the real
/// device, or on the silent "dummy" device when the real one fails); false while it is being
/// opened or when not even the fallback works, in which case files can still be checked but
/// nothing can be loaded into the mixer yet. Throws MediaError(kMixerMissing) when the SDL
/// libraries cannot be loaded at all.
bool StartOutput();

/// Before something is played: ends the rest of the output, and notices an output that was lost
/// or closed while resting. True when the mixer can play now; false when the output is being
/// (re)opened, and the client is told by OutputReady when it is back.
bool WakeOutput();

/// Whether the mixer is open and usable from the GUI thread right now.
bool MixerOpen();

/// While held (a music load runs on another thread, in the open mixer) the output is neither
/// closed for rest nor reopened after a loss; that waits for the release.
void HoldMixer(bool hold);

}  // namespace plumpsel::sound::detail
