#include "AudioSystem.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "MediaPlayer.h"
#include "SdlApi.h"

namespace plumpsel::sound::detail {
namespace {

// 16-bit stereo at 44.1 kHz is what every wave file of the game is made in, so effects reach the
// device unconverted. 1024 frames keep the falling sound within 25 ms of the click.
constexpr int kRate = 44100;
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
  bool fell_back = false;  // the real device failed once; the rest of the run stays silent
  bool exit_hook = false;
  bool exiting = false;
  bool missing_reported = false;
  std::string fallback_driver = "dummy";
  // Work put off by DeferStart, in the order it was asked for; taken as a whole by CatchUp.
  bool deferring = false;
  std::vector<std::function<void()>> deferred;
};

State& TheState() {
  static State state;
  return state;
}

// libasound prints a dozen lines of its own when SDL asks it for a device that is not there; the
// one line below says all the user needs to know, so it is kept quiet for that one call.
class QuietAlsa {
 public:
  QuietAlsa() {
    lib_ = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (lib_ != nullptr) {
      set_handler_ = reinterpret_cast<SetHandler>(dlsym(lib_, "snd_lib_error_set_handler"));
      if (set_handler_ != nullptr) set_handler_(&Ignore);
    }
  }
  ~QuietAlsa() {
    if (set_handler_ != nullptr) set_handler_(nullptr);
    if (lib_ != nullptr) dlclose(lib_);
  }
  QuietAlsa(const QuietAlsa&) = delete;
  QuietAlsa& operator=(const QuietAlsa&) = delete;

 private:
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  static void Ignore(const char*, int, const char*, int, const char*, ...) {}

  void* lib_ = nullptr;
  SetHandler set_handler_ = nullptr;
};

// Starts SDL audio with whatever driver is selected now and opens the mixer on it. On failure
// everything is taken down again, because SDL keeps a failed driver until its audio is quit.
bool TryOpenMixer(const SdlApi& sdl, std::string& reason) {
  sdl.SDL_ClearError();
  if (sdl.SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    int opened;
    {
      QuietAlsa quiet;
      opened = sdl.Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, kChunkFrames);
    }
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

void StopOutput() {
  State& state = TheState();
  if (state.output == Output::kMixer) {
    const SdlApi& sdl = Sdl();
    sdl.Mix_HaltChannel(-1);
    sdl.Mix_HaltMusic();
    sdl.Mix_CloseAudio();
    sdl.Mix_Quit();
    sdl.SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  state.output = Output::kStopped;
}

}  // namespace

bool Defer(std::function<void()> job) {
  State& state = TheState();
  if (!state.deferring) return false;
  state.deferred.push_back(std::move(job));
  return true;
}

void CatchUp() {
  State& state = TheState();
  if (state.deferred.empty()) return;
  // Ends the deferral first: what the jobs do themselves must happen at once.
  state.deferring = false;
  std::vector<std::function<void()>> jobs = std::exchange(state.deferred, {});
  for (std::function<void()>& job : jobs) job();
}

namespace {

// A player that outlives main (a static one, or one never destroyed) must not leave the audio
// thread mixing its sound while the libraries are torn down.
void StopOutputAtExit() {
  State& state = TheState();
  state.exiting = true;
  // Put-off opens of players that were never used again have nothing left to start for.
  state.deferring = false;
  state.deferred.clear();
  for (AudioClient* client : state.clients) {
    if (client != nullptr) client->ReleaseAudio();
  }
  StopOutput();
}

void InstallExitHook() {
  State& state = TheState();
  if (!state.exit_hook) {
    state.exit_hook = true;
    std::atexit(StopOutputAtExit);
  }
}

Output Start() {
  State& state = TheState();
  if (state.output != Output::kStopped) return state.output;
  if (state.exiting) return Output::kNone;
  state.deferring = false;  // started now, whatever comes of it: nothing more is put off

  std::string reason;
  const SdlApi* loaded = LoadSdlApi(reason);
  if (loaded == nullptr) {
    // Said once; every open then fails with kMixerMissing, so the user also sees why.
    if (!state.missing_reported) {
      state.missing_reported = true;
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
  if (!state.fell_back) {
    opened = TryOpenMixer(sdl, reason);
    if (!opened) {
      // A machine without sound must not make every move fail: say it once and play silently.
      state.fell_back = true;
      std::fprintf(stderr,
                   "plumpsel: keine Tonausgabe verfügbar (%s); das Spiel läuft ohne Ton weiter.\n",
                   reason.c_str());
      std::fflush(stderr);
    }
  }
  if (!opened) {
    // Override, not a plain hint: an SDL_AUDIODRIVER in the environment would beat a plain one.
    sdl.SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, state.fallback_driver.c_str(),
                                SDL_HINT_OVERRIDE);
    opened = TryOpenMixer(sdl, reason);
    sdl.SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  }
  if (!opened) {
    state.output = Output::kNone;
    return state.output;
  }

  sdl.Mix_Init(MIX_INIT_MID);  // a missing MIDI back end shows up as the error of opening the music
  AllocateChannels();
  state.output = Output::kMixer;
  InstallExitHook();
  return state.output;
}

}  // namespace

int AttachClient(AudioClient* client) {
  State& state = TheState();
  auto free_slot = std::find(state.clients.begin(), state.clients.end(), nullptr);
  if (free_slot == state.clients.end()) free_slot = state.clients.insert(free_slot, nullptr);
  *free_slot = client;
  if (state.output == Output::kMixer) AllocateChannels();
  return static_cast<int>(free_slot - state.clients.begin());
}

void DetachClient(AudioClient* client) {
  State& state = TheState();
  std::replace(state.clients.begin(), state.clients.end(), client,
               static_cast<AudioClient*>(nullptr));
  const bool none_left = std::all_of(state.clients.begin(), state.clients.end(),
                                     [](const AudioClient* c) { return c == nullptr; });
  if (none_left) {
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
  TheState().fallback_driver = driver;
}

}  // namespace plumpsel::sound::detail

namespace plumpsel::sound {

void DeferStart() {
  detail::State& state = detail::TheState();
  if (state.output == detail::Output::kStopped && !state.exiting) state.deferring = true;
}

}  // namespace plumpsel::sound
