#include "AudioSystem.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "AlsaQuiet.h"
#include "AudioSystem_p.h"
#include "MediaPlayer.h"
#include "SdlApi.h"
#include "WaveFormat.h"

namespace plumpsel::sound::detail {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// 16-bit stereo at the rate every wave file of the game is made in, so effects reach the device
// unconverted. 1024 frames keep the falling sound within 25 ms of the click.
constexpr int kChunkFrames = 1024;

// The game has been silent, and the user has done nothing, for this long: the output closes, so
// that the sound server can suspend the sound card. Long enough that moves in a row and a
// computer game keep it open.
constexpr milliseconds kCloseAfter{3000};

// A real device that failed is tried again at a play at most this often (never at rest); each
// try runs on the output's thread, so a server that does not answer costs the game nothing but
// that thread. Short, so that the first fall after the server's return already sounds.
constexpr milliseconds kRetryPause{200};

// How the desktop's mixer shows the game's stream. PulseAudio takes the icon from the client's
// properties, which SDL does not set; libpulse reads them from the environment.
constexpr const char* kAppName = "Plumpsel";
constexpr const char* kStreamName = "Klänge und Musik";
constexpr const char* kStreamRole = "game";
constexpr const char* kIconProperty = "PULSE_PROP_application.icon_name";
constexpr const char* kIconName = "de.plumpsel.Plumpsel";

enum class Output {
  kStopped,  // not started yet, or shut down after the last player went away
  kBusy,     // a job runs on the output's thread; nothing of the mixer may be touched
  kMixer,    // the mixer is open, on the real device or on the silent fallback
  kRested,   // closed after a silence, opened again by the next play or input
  kNone,     // not even the fallback opened: files are checked, nothing sounds
  kMissing,  // the SDL libraries could not be loaded: nothing can be opened at all
};

// One open or close of the output, made on the GUI thread, run on the output's thread, taken
// back on the GUI thread. While it runs only the job's thread touches SDL's audio and the hints.
struct Job {
  bool closeFirst = false;  // close the open mixer and SDL's audio first
  bool open = false;        // then open the mixer
  bool fallback = false;    // on the fallback driver (set as a hint before the job starts)
  // Results, read once done is set.
  bool opened = false;
  std::string reason;
  std::atomic<bool> done{false};
};

struct State {
  std::vector<AudioClient*> clients;  // index is the client's channel; nullptr marks a free one
  Output output = Output::kStopped;
  bool fellBack = false;  // the open mixer is the fallback's: the real device is tried again
  bool failureReported = false;
  bool exitHook = false;
  bool exiting = false;
  bool missingReported = false;
  bool hintsSet = false;
  std::string fallbackDriver = "dummy";
  SDL_AudioDeviceID device = 0;  // the mixer's output, once it is open
  bool resting = false;          // this thread holds the device's lock: its audio thread sleeps
  std::shared_ptr<Job> job;      // while the output is busy
  bool reopenWanted = false;     // a play or input came while the output was closing
  Clock::time_point lastFailure;
  Clock::time_point lastUse;  // the last play or input
  int holds = 0;              // HoldMixer
  std::function<void()> post;
  std::function<void(int)> timer;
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

void CloseMixer(const SdlApi& sdl) {
  sdl.Mix_HaltChannel(-1);
  sdl.Mix_HaltMusic();
  sdl.Mix_CloseAudio();
  sdl.Mix_Quit();
  sdl.SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// On the output's thread (or the GUI thread without hooks). Closing waits for SDL's audio
// thread, which may itself wait on a sound server that does not answer.
void RunJob(Job& job) {
  const SdlApi& sdl = Sdl();
  if (job.closeFirst) CloseMixer(sdl);
  if (job.open) {
    job.opened = TryOpenMixer(sdl, job.reason);
    if (job.opened) {
      sdl.Mix_Init(MIX_INIT_MID);  // a missing MIDI back end shows up when the music opens
      // The mixer marks a paused sound with the tick count of the pause, and 0 means "not
      // paused": a Stop within the first millisecond of SDL's clock would be lost. That clock
      // starts with SDL's audio, so it is let run past 0 before anything can play.
      while (sdl.SDL_GetTicks() == 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  }
}

// Every player plays its effects on a channel of its own, so opening a new falling sound cuts
// off only that player's previous one. All channels are reserved: nothing plays on "any" channel.
void AllocateChannels() {
  State& state = TheState();
  const int wanted = std::max<int>(1, static_cast<int>(state.clients.size()));
  if (Sdl().Mix_AllocateChannels(-1) < wanted) Sdl().Mix_AllocateChannels(wanted);
  Sdl().Mix_ReserveChannels(wanted);
}

// The hooks that MediaControl or a test installs, and the lock that lets the audio thread call
// them while another thread replaces them. Never destroyed: the exit hook still halts sounds,
// which reports their end, after the statics of a run may have gone.
std::mutex& HookMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}
std::function<void()>& TheWakeHook() {
  static auto* hook = new std::function<void()>;
  return *hook;
}
std::function<void()>& ThePostHook() {
  static auto* hook = new std::function<void()>;
  return *hook;
}

void PostService() {
  const std::lock_guard<std::mutex> lock(HookMutex());
  if (const std::function<void()>& hook = ThePostHook()) hook();
}

// The open device, for the audio thread's look at it after each mixed buffer.
std::atomic<SDL_AudioDeviceID> watchedDevice{0};
std::atomic<bool> lossPosted{false};

// After every buffer, on SDL's audio thread (only while something sounds: at rest the thread
// sleeps): a device that SDL has marked lost is told to the GUI thread at once, so that what
// was cut off can be played again as soon as the output is back.
void AfterMix(void* /*unused*/, Uint8* /*stream*/, int /*length*/) {
  const SDL_AudioDeviceID device = watchedDevice.load(std::memory_order_relaxed);
  if (device == 0 || lossPosted.load(std::memory_order_relaxed)) return;
  if (Sdl().SDL_GetAudioDeviceStatus(device) != SDL_AUDIO_STOPPED) return;
  lossPosted = true;
  PostService();
}

// Called by the mixer on its audio thread when a channel or the music has ended (and on the
// calling thread when one is halted).
void SoundEnded() {
  const std::lock_guard<std::mutex> lock(HookMutex());
  if (const std::function<void()>& hook = TheWakeHook()) hook();
  if (const std::function<void()>& hook = ThePostHook()) hook();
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

// A paused effect keeps its position only in the mixer's channel: while one is held, the output
// rests but stays open. A stopped tune needs no open output to keep its place: its player notes
// the place as the output closes (ReleaseAudio), so the sound card can rest while the music is
// off.
bool HoldsPausedEffect() {
  const SdlApi& sdl = Sdl();
  const int channels = sdl.Mix_AllocateChannels(-1);
  for (int channel = 0; channel < channels; ++channel) {
    if (sdl.Mix_Playing(channel) != 0 && sdl.Mix_Paused(channel) != 0) return true;
  }
  return false;
}

// Mix_OpenAudio does not say which device it opened; it is the only one this program opens.
SDL_AudioDeviceID FindMixerDevice() {
  for (SDL_AudioDeviceID id = 1; id < 64; ++id) {
    if (Sdl().SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) return id;
  }
  return 0;
}

// SDL marks a device whose server went away or that was unplugged as stopped; its audio thread
// then goes on mixing into nothing.
bool DeviceLost() {
  const State& state = TheState();
  if (state.output != Output::kMixer || state.fellBack) return false;
  return Sdl().SDL_GetAudioDeviceStatus(state.device) == SDL_AUDIO_STOPPED;
}

void Unrest() {
  State& state = TheState();
  if (!state.resting) return;
  state.resting = false;
  Sdl().SDL_UnlockAudioDevice(state.device);
}

void ReleaseClients(bool reopening) {
  for (AudioClient* client : TheState().clients) {
    if (client != nullptr) client->ReleaseAudio(reopening);
  }
}

void AskTimer(milliseconds delay) {
  State& state = TheState();
  if (state.timer) state.timer(static_cast<int>(delay.count()));
}

void FinishJob();

void StartJob(bool closeFirst, bool open, bool fallback) {
  State& state = TheState();
  auto job = std::make_shared<Job>();
  job->closeFirst = closeFirst;
  job->open = open;
  job->fallback = fallback;
  state.job = job;
  state.output = Output::kBusy;
  state.reopenWanted = false;
  if (!state.post) {
    RunJob(*job);
    job->done = true;
    FinishJob();
    return;
  }
  // Detached: a job that waits for ever on a hung server must not keep the program from ending.
  std::thread([job] {
    RunJob(*job);
    // SDL keeps per-thread state (its error text) and frees it by itself only for its threads.
    Sdl().SDL_TLSCleanup();
    job->done.store(true, std::memory_order_release);
    PostService();
  }).detach();
}

// Takes the mixer away from the players and closes it on the output's thread; with open, opens
// the real device again right after.
void CloseOutput(bool open) {
  State& state = TheState();
  const SdlApi& sdl = Sdl();
  ReleaseClients(true);
  // Closing waits for the audio thread, which must not be asleep on a lock held right here.
  Unrest();
  sdl.Mix_ChannelFinished(nullptr);
  sdl.Mix_HookMusicFinished(nullptr);
  sdl.Mix_SetPostMix(nullptr, nullptr);
  watchedDevice = 0;
  state.device = 0;
  StartJob(true, open, false);
}

void OpenReal() {
  StartJob(false, true, false);
}

void OpenFallback() {
  State& state = TheState();
  // Override, not a plain hint: an SDL_AUDIODRIVER in the environment would beat a plain one.
  Sdl().SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, state.fallbackDriver.c_str(),
                                SDL_HINT_OVERRIDE);
  StartJob(false, true, true);
}

void FinishJob() {
  State& state = TheState();
  const std::shared_ptr<Job> job = std::move(state.job);
  const SdlApi& sdl = Sdl();
  if (job->fallback) sdl.SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  const bool noClients = std::all_of(state.clients.begin(), state.clients.end(),
                                     [](const AudioClient* c) { return c == nullptr; });

  if (job->open && job->opened) {
    state.output = Output::kMixer;
    state.fellBack = job->fallback;
    if (noClients || state.exiting) {
      // The last player went away while the output opened.
      StartJob(true, false, false);
      return;
    }
    AllocateChannels();
    state.device = FindMixerDevice();
    sdl.Mix_ChannelFinished(&ChannelEnded);
    sdl.Mix_HookMusicFinished(&SoundEnded);
    lossPosted = false;
    watchedDevice = state.fellBack ? 0 : state.device;
    sdl.Mix_SetPostMix(&AfterMix, nullptr);
    for (AudioClient* client : state.clients) {
      if (client != nullptr && state.output == Output::kMixer) client->OutputReady();
    }
    RestIfSilent();
    return;
  }
  if (job->open && !job->fallback) {
    // A machine without sound must not make every move fail: say it once and play silently,
    // trying the real device again now and then.
    state.lastFailure = Clock::now();
    if (!state.failureReported) {
      state.failureReported = true;
      std::fprintf(stderr,
                   "plumpsel: keine Tonausgabe verfügbar (%s); das Spiel läuft ohne Ton weiter.\n",
                   job->reason.c_str());
      std::fflush(stderr);
    }
    OpenFallback();
    return;
  }
  if (job->open) {
    state.output = Output::kNone;
    return;
  }
  // A close alone: for rest, after a loss, or after the last player.
  state.output = noClients ? Output::kStopped : Output::kRested;
  if (state.output == Output::kRested && state.reopenWanted) OpenReal();
}

// A job that has ended is taken back as soon as the GUI thread looks, also before its posted
// service call arrives.
void CollectJob() {
  State& state = TheState();
  if (state.output == Output::kBusy && state.job && state.job->done.load(std::memory_order_acquire))
    FinishJob();
}

// A player that outlives main (a static one, or one never destroyed) must not leave the audio
// thread mixing its sound while the libraries are torn down.
void StopOutputAtExit() {
  State& state = TheState();
  state.exiting = true;
  // The last player's close runs on the output's thread; it is given a moment to end, but a job
  // still waiting on a sound server that does not answer is left to it: the process ends around
  // it.
  for (int i = 0; i < 200 && state.output == Output::kBusy; ++i) {
    std::this_thread::sleep_for(milliseconds(5));
    CollectJob();
  }
  if (state.output != Output::kMixer) return;
  ReleaseClients(false);
  Unrest();
  const SdlApi& sdl = Sdl();
  sdl.Mix_ChannelFinished(nullptr);
  sdl.Mix_HookMusicFinished(nullptr);
  sdl.Mix_SetPostMix(nullptr, nullptr);
  watchedDevice = 0;
  CloseMixer(sdl);
  state.output = Output::kStopped;
  state.device = 0;
}

void InstallExitHook() {
  State& state = TheState();
  if (!state.exitHook) {
    state.exitHook = true;
    std::atexit(StopOutputAtExit);
  }
}

void SetHintsOnce(const SdlApi& sdl) {
  State& state = TheState();
  if (state.hintsSet) return;
  state.hintsSet = true;
  // SDL would otherwise turn SIGINT and SIGTERM into a quit event that nobody reads, and the
  // game could no longer be ended from the terminal or by the session.
  sdl.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  sdl.SDL_SetHint(SDL_HINT_APP_NAME, kAppName);
  sdl.SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, kAppName);
  sdl.SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, kStreamName);
  sdl.SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_ROLE, kStreamRole);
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
  SetHintsOnce(*loaded);
  InstallExitHook();
  state.lastUse = Clock::now();
  if (state.fellBack || state.failureReported) {
    OpenFallback();
  } else {
    OpenReal();
  }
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
  if (!noneLeft) return;
  state.clients.clear();
  switch (state.output) {
    case Output::kMixer:
      CloseOutput(false);
      break;
    case Output::kBusy:  // FinishJob closes what the job opened
      break;
    default:
      state.output = Output::kStopped;
      break;
  }
  AskTimer(milliseconds(-1));
}

bool StartOutput() {
  const Output output = Start();
  if (output == Output::kMissing) {
    // Stopped again, so that the next open says the same; the line on stderr came only once.
    TheState().output = Output::kStopped;
    throw MediaError(kMixerMissing);
  }
  return WakeOutput();
}

bool MixerOpen() {
  return TheState().output == Output::kMixer;
}

void HoldMixer(bool hold) {
  TheState().holds += hold ? 1 : -1;
}

bool WakeOutput() {
  State& state = TheState();
  CollectJob();
  const Clock::time_point now = Clock::now();
  state.lastUse = now;
  switch (state.output) {
    case Output::kMixer:
      if (state.holds > 0) {
        Unrest();
      } else if (DeviceLost()) {
        CloseOutput(true);
      } else if (state.fellBack && now - state.lastFailure >= kRetryPause) {
        // The server may be back (or have come up late): the silent fallback makes way for it.
        CloseOutput(true);
      } else {
        Unrest();
      }
      break;
    case Output::kRested:
      OpenReal();
      break;
    case Output::kNone:
      if (now - state.lastFailure >= kRetryPause) OpenReal();
      break;
    case Output::kBusy:
      state.reopenWanted = true;
      break;
    case Output::kStopped:
    case Output::kMissing:
      break;
  }
  // A job run on the spot may have opened the mixer already.
  if (state.output != Output::kMixer) return false;
  Unrest();
  return true;
}

void ForgetOutputFailure() {
  State& state = TheState();
  state.failureReported = false;
  state.fellBack = false;
  state.lastFailure = {};
}

void SetFallbackDriver(const char* driver) {
  TheState().fallbackDriver = driver;
}

bool OutputResting() {
  return TheState().resting;
}

bool OutputClosedForRest() {
  return TheState().output == Output::kRested;
}

bool OutputBusy() {
  return TheState().output == Output::kBusy;
}

}  // namespace plumpsel::sound::detail

namespace plumpsel::sound {

void NameStreamInEnvironment() {
  // SDL 2.26 has no hint for the icon, and gives its role hint to no stream: the properties go
  // through the environment instead.
  setenv(detail::kIconProperty, detail::kIconName, 0);
  setenv("PULSE_PROP_media.role", detail::kStreamRole, 0);
}

// Pausing the device is not enough: SDL's audio thread then goes on waking every buffer to mix
// silence. Holding the device's lock parks the thread on it instead, with the mixer's state (a
// paused tune's position included) untouched; SDL's lock is recursive, so this thread's own
// mixer calls still go through while it is held. The sound server still sees an open stream and
// keeps the sound card running, so after a longer silence the output closes (ServiceOutput).
void RestIfSilent() {
  detail::State& state = detail::TheState();
  if (state.output != detail::Output::kMixer || state.resting || state.device == 0) return;
  if (detail::Audible()) return;
  detail::Sdl().SDL_LockAudioDevice(state.device);
  state.resting = true;
  detail::AskTimer(detail::kCloseAfter);
}

void SetWakeHook(std::function<void()> hook) {
  const std::lock_guard<std::mutex> lock(detail::HookMutex());
  detail::TheWakeHook() = std::move(hook);
}

void SetServiceHooks(std::function<void()> post, std::function<void(int milliseconds)> timer) {
  detail::State& state = detail::TheState();
  {
    const std::lock_guard<std::mutex> lock(detail::HookMutex());
    detail::ThePostHook() = post;
  }
  state.post = std::move(post);
  state.timer = std::move(timer);
}

void ServiceOutput() {
  using detail::Output;
  detail::State& state = detail::TheState();
  detail::CollectJob();
  if (state.output != Output::kMixer || state.holds > 0) return;
  if (detail::DeviceLost()) {
    // Silently, and opened again at once: what was cut off plays again if it is recent, and a
    // server that is not back yet is tried again by the next play.
    detail::CloseOutput(true);
    return;
  }
  RestIfSilent();
  if (!state.resting || !state.timer) return;
  const auto quiet = detail::Clock::now() - state.lastUse;
  if (quiet < detail::kCloseAfter) {
    detail::AskTimer(std::chrono::ceil<detail::milliseconds>(detail::kCloseAfter - quiet));
  } else if (!detail::HoldsPausedEffect()) {
    detail::CloseOutput(false);
  }
}

void NoteActivity() {
  using detail::Output;
  detail::State& state = detail::TheState();
  state.lastUse = detail::Clock::now();
  detail::CollectJob();
  if (state.output == Output::kRested) detail::OpenReal();
  if (state.output == Output::kBusy) state.reopenWanted = true;
}

}  // namespace plumpsel::sound
