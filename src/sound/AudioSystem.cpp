#include "AudioSystem.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "AlsaQuiet.h"
#include "AudioSystem_p.h"
#include "WaveFormat.h"
#include "MediaPlayer.h"
#include "SdlApi.h"

namespace plumpsel::sound::detail {
namespace {

// 16-bit stereo at the rate every wave file of the game is made in, so effects reach the device
// unconverted. 1024 frames keep the falling sound within 25 ms of the click.
constexpr int kChunkFrames = 1024;

enum class Output {
  kStopped,  // not started yet, or shut down after the last player went away
  kMixer,    // the mixer is open, on the real device or on the silent fallback
  kNone,     // not even the fallback opened: files are checked, nothing sounds
  kMissing,  // the SDL libraries could not be loaded: nothing can be opened at all
};

struct State {
  std::vector<AudioClient*> clients;  // index is the client's channel; nullptr marks a free one
  Output output = Output::kStopped;
  bool fellBack = false;  // the real device failed once; the rest of the run stays silent
  bool exitHook = false;
  bool exiting = false;
  bool missingReported = false;
  std::string fallbackDriver = "dummy";
  SDL_AudioDeviceID device = 0;  // the mixer's output, once it is open
  bool resting = false;          // this thread holds the device's lock: its audio thread sleeps
};

State& TheState() {
  static State state;
  return state;
}

// Starts SDL audio with whatever driver is selected now and opens the mixer on it. On failure
// everything is taken down again, because SDL keeps a failed driver until its audio is quit.
bool TryOpenMixer(const SdlApi& sdl, std::string& reason) {
  sdl.SDL_ClearError();
  if (sdl.SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    QuietAlsa(true);
    const int opened = sdl.Mix_OpenAudio(wave::kSampleRate, AUDIO_S16SYS, 2, kChunkFrames);
    QuietAlsa(false);
    if (opened == 0) return true;
    reason = sdl.SDL_GetError();
    sdl.SDL_QuitSubSystem(SDL_INIT_AUDIO);
  } else {
    reason = sdl.SDL_GetError();
  }
  if (reason.empty()) reason = kUnknownError;
  return false;
}

// Every player plays its effects on a channel of its own, so opening a new falling sound cuts
// off only that player's previous one. All channels are reserved: nothing plays on "any" channel.
void AllocateChannels() {
  State& state = TheState();
  const int wanted = std::max<int>(1, static_cast<int>(state.clients.size()));
  if (Sdl().Mix_AllocateChannels(-1) < wanted) Sdl().Mix_AllocateChannels(wanted);
  Sdl().Mix_ReserveChannels(wanted);
}

// The hook that MediaControl or a test installs, and the lock that lets the audio thread call it
// while another thread replaces it. Never destroyed: the exit hook still halts sounds, which
// reports their end, after the statics of a run may have gone.
std::mutex& HookMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}
std::function<void()>& TheWakeHook() {
  static auto* hook = new std::function<void()>;
  return *hook;
}

// Called by the mixer on its audio thread when a channel or the music has ended (and on the
// calling thread when one is halted).
void SoundEnded() {
  const std::lock_guard<std::mutex> lock(HookMutex());
  if (const std::function<void()>& hook = TheWakeHook()) hook();
}
void ChannelEnded(int /*channel*/) {
  SoundEnded();
}

bool Audible() {
  const SdlApi& sdl = Sdl();
  const int channels = sdl.Mix_AllocateChannels(-1);
  for (int channel = 0; channel < channels; ++channel) {
    if (sdl.Mix_Playing(channel) != 0 && sdl.Mix_Paused(channel) == 0) return true;
  }
  return sdl.Mix_PlayingMusic() != 0 && sdl.Mix_PausedMusic() == 0;
}

// Mix_OpenAudio does not say which device it opened; it is the only one this program opens.
SDL_AudioDeviceID FindMixerDevice() {
  for (SDL_AudioDeviceID id = 1; id < 64; ++id) {
    if (Sdl().SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) return id;
  }
  return 0;
}

void StopOutput() {
  State& state = TheState();
  if (state.output == Output::kMixer) {
    const SdlApi& sdl = Sdl();
    // Closing waits for the audio thread, which must not be asleep on a lock held right here.
    WakeOutput();
    sdl.Mix_ChannelFinished(nullptr);
    sdl.Mix_HookMusicFinished(nullptr);
    sdl.Mix_HaltChannel(-1);
    sdl.Mix_HaltMusic();
    sdl.Mix_CloseAudio();
    sdl.Mix_Quit();
    sdl.SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  state.output = Output::kStopped;
  state.device = 0;
}

// A player that outlives main (a static one, or one never destroyed) must not leave the audio
// thread mixing its sound while the libraries are torn down.
void StopOutputAtExit() {
  State& state = TheState();
  state.exiting = true;
  for (AudioClient* client : state.clients) {
    if (client != nullptr) client->ReleaseAudio();
  }
  StopOutput();
}

void InstallExitHook() {
  State& state = TheState();
  if (!state.exitHook) {
    state.exitHook = true;
    std::atexit(StopOutputAtExit);
  }
}

Output Start() {
  State& state = TheState();
  if (state.output != Output::kStopped) return state.output;
  if (state.exiting) return Output::kNone;

  std::string reason;
  const SdlApi* loaded = LoadSdlApi(reason);
  if (loaded == nullptr) {
    // Said once; every open then fails with kMixerMissing, so the user also sees why.
    if (!state.missingReported) {
      state.missingReported = true;
      std::fprintf(stderr, "plumpsel: %s (%s); keine Tondatei lässt sich öffnen.\n", kMixerMissing,
                   reason.c_str());
      std::fflush(stderr);
    }
    state.output = Output::kMissing;
    return state.output;
  }
  const SdlApi& sdl = *loaded;

  // SDL would otherwise turn SIGINT and SIGTERM into a quit event that nobody reads, and the
  // game could no longer be ended from the terminal or by the session.
  sdl.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");

  bool opened = false;
  if (!state.fellBack) {
    opened = TryOpenMixer(sdl, reason);
    if (!opened) {
      // A machine without sound must not make every move fail: say it once and play silently.
      state.fellBack = true;
      std::fprintf(stderr,
                   "plumpsel: keine Tonausgabe verfügbar (%s); das Spiel läuft ohne Ton weiter.\n",
                   reason.c_str());
      std::fflush(stderr);
    }
  }
  if (!opened) {
    // Override, not a plain hint: an SDL_AUDIODRIVER in the environment would beat a plain one.
    sdl.SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, state.fallbackDriver.c_str(),
                                SDL_HINT_OVERRIDE);
    opened = TryOpenMixer(sdl, reason);
    sdl.SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  }
  if (!opened) {
    state.output = Output::kNone;
    return state.output;
  }

  sdl.Mix_Init(MIX_INIT_MID);  // a missing MIDI back end shows up as the error of opening the music
  // The mixer marks a paused sound with the tick count of the pause, and 0 means "not paused":
  // a Stop within the first millisecond of SDL's clock would be lost. That clock starts with
  // SDL's audio, so it is let run past 0 before anything can play.
  while (sdl.SDL_GetTicks() == 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
  AllocateChannels();
  state.output = Output::kMixer;
  state.device = FindMixerDevice();
  sdl.Mix_ChannelFinished(&ChannelEnded);
  sdl.Mix_HookMusicFinished(&SoundEnded);
  InstallExitHook();
  RestIfSilent();
  return state.output;
}

}  // namespace

int AttachClient(AudioClient* client) {
  State& state = TheState();
  auto freeSlot = std::find(state.clients.begin(), state.clients.end(), nullptr);
  if (freeSlot == state.clients.end()) freeSlot = state.clients.insert(freeSlot, nullptr);
  *freeSlot = client;
  if (state.output == Output::kMixer) AllocateChannels();
  return static_cast<int>(freeSlot - state.clients.begin());
}

void DetachClient(AudioClient* client) {
  State& state = TheState();
  std::replace(state.clients.begin(), state.clients.end(), client,
               static_cast<AudioClient*>(nullptr));
  const bool noneLeft = std::all_of(state.clients.begin(), state.clients.end(),
                                    [](const AudioClient* c) { return c == nullptr; });
  if (noneLeft) {
    state.clients.clear();
    StopOutput();
  }
}

bool StartOutput() {
  const Output output = Start();
  if (output == Output::kMissing) {
    // Stopped again, so that the next open says the same; the line on stderr came only once.
    TheState().output = Output::kStopped;
    throw MediaError(kMixerMissing);
  }
  return output == Output::kMixer;
}

void SetFallbackDriver(const char* driver) {
  TheState().fallbackDriver = driver;
}

void WakeOutput() {
  State& state = TheState();
  if (!state.resting) return;
  state.resting = false;
  Sdl().SDL_UnlockAudioDevice(state.device);
}

bool OutputResting() {
  return TheState().resting;
}

}  // namespace plumpsel::sound::detail

namespace plumpsel::sound {

// Pausing the device is not enough: SDL's audio thread then goes on waking every buffer to mix
// silence. Holding the device's lock parks the thread on it instead, with the mixer's state (a
// paused tune's position included) untouched; SDL's lock is recursive, so this thread's own
// mixer calls still go through while it is held.
void RestIfSilent() {
  detail::State& state = detail::TheState();
  if (state.output != detail::Output::kMixer || state.resting || state.device == 0) return;
  if (detail::Audible()) return;
  detail::Sdl().SDL_LockAudioDevice(state.device);
  state.resting = true;
}

void SetWakeHook(std::function<void()> hook) {
  const std::lock_guard<std::mutex> lock(detail::HookMutex());
  detail::TheWakeHook() = std::move(hook);
}

}  // namespace plumpsel::sound
