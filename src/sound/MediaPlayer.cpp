#include "MediaPlayer.h"

#include <chrono>
#include <memory>
#include <string>
#include <utility>

#include "AudioSystem.h"
#include "MediaPlayer_p.h"
#include "MidiCut.h"
#include "SdlApi.h"
#include "SoundFile.h"
#include "SoundFile_p.h"

namespace plumpsel::sound {
namespace {

using Clock = std::chrono::steady_clock;

// A play made while the output was still opening starts when it opens, if that is this soon
// after: the start sound then still greets the window, and a fall's sound still goes with its
// fall. Later it is dropped, as a device that fails to play drops it.
constexpr std::chrono::milliseconds kLatePlay{500};

Journal& TheJournal() {
  static Journal journal;
  return journal;
}

}  // namespace

struct MusicLoad::State {
  std::shared_ptr<const detail::SoundBytes> bytes;  // outlive the music made from them
  std::chrono::milliseconds from{0};                // where in the tune the bytes begin
  unsigned opening = 0;                             // which open of the player it is for
  Mix_Music* music = nullptr;
  bool failed = false;
  std::string error;
};

MusicLoad::MusicLoad(std::unique_ptr<State> state) : state_(std::move(state)) {
  detail::HoldMixer(true);
}

MusicLoad::~MusicLoad() {
  if (state_->music != nullptr) detail::Sdl().Mix_FreeMusic(state_->music);
  detail::HoldMixer(false);
}

void MusicLoad::Run() noexcept {
  try {
    state_->music = detail::LoadMusic(*state_->bytes);
  } catch (const MediaError& error) {
    state_->failed = true;
    state_->error = error.what();
  } catch (...) {
    state_->failed = true;
    state_->error = kUnknownError;
  }
  // SDL keeps per-thread state (its error text) and frees it by itself only for the threads it
  // made; this one may be any thread.
  detail::Sdl().SDL_TLSCleanup();
}

// Effects play on the player's own mixer channel; music uses the mixer's single music stream,
// which belongs to the player that last started it. "Stop" is a pause, because MIDI music
// cannot seek and a pause is the only way to go on from where it stopped. The mixer's own flags
// are read in a fixed order: a sound that was paused and then ended or was halted still counts
// as paused, so "is it still playing" is asked before "is it paused".
struct MediaPlayer::Impl final : detail::AudioClient {
  explicit Impl(std::string playerName) : name(std::move(playerName)) {}
  ~Impl() {
    CloseFile();
    if (channel >= 0) detail::DetachClient(this);
  }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // The file stays open; what sounded is halted and freed with the mixer. Music that was
  // audible is wanted again once the output is back. The tune notes its place, audible or
  // stopped, and the next load takes the rest of the tune from there (a MIDI tune cannot be
  // wound to a place): so music cut off by a lost output goes on where it was cut off, "Musik"
  // off lets the sound card rest, and "Musik" on goes on where it stopped.
  void ReleaseAudio(bool reopening) noexcept override {
    const detail::SdlApi& sdl = detail::Sdl();
    if (OwnsMusic() && Playing()) {
      musicWanted = loadDue = true;
      if (reopening) {
        resumeFrom = std::chrono::duration_cast<std::chrono::milliseconds>(
            played + (Clock::now() - playingSince));
      }
    } else if (reopening && OwnsMusic() && sdl.Mix_PlayingMusic() != 0 &&
               sdl.Mix_PausedMusic() != 0) {
      resumeFrom = std::chrono::duration_cast<std::chrono::milliseconds>(played);
    }
    // An effect cut off right after its start (the server went away under it) is played again.
    if (chunk != nullptr && Playing() && Clock::now() - startedAt <= kLatePlay) {
      playAskedAt = startedAt;
    }
    FreeMixerObjects();
    // A play that is waiting for this very closing (the output moves from the fallback to the
    // device that is back) loses the tune it would have played: it is loaded again.
    if (musicWanted) loadDue = true;
  }

  void OutputReady() noexcept override {
    if (!open) return;
    if (effect != nullptr && chunk == nullptr) {
      try {
        chunk = detail::LoadEffect(*effect, true);
      } catch (const MediaError&) {
        return;  // checked at the open; a mixer that refuses it now plays nothing, unreported
      }
    }
    const bool late = playAskedAt != Clock::time_point{} && Clock::now() - playAskedAt <= kLatePlay;
    playAskedAt = {};
    if (chunk != nullptr) {
      if (late) Resume();
    } else if (midi != nullptr && loadDue && !loading) {
      if (outputBack) {
        outputBack();  // the control loads the synthesizer away from this thread
      } else {
        loadDue = false;
        try {
          LoadTune();
        } catch (const MediaError&) {
          return;  // said by the next Play, which loads again
        }
        if (musicWanted) Resume();
      }
    }
  }

  // The line is only put together when someone listens: every move logs an open and a play.
  void Log(const char* event) const {
    if (const Journal& journal = TheJournal()) journal(name + ' ' + event);
  }
  void Log(const char* event, const std::string& subject) const {
    if (const Journal& journal = TheJournal()) journal(name + ' ' + event + ' ' + subject);
  }

  [[noreturn]] void Fail(const std::string& text) const {
    Log("error", text);
    throw MediaError(text);
  }

  bool OwnsMusic() const { return music != nullptr && musicOwner == this; }

  // The player takes its channel on its first open, not when it is made: a player that is
  // never opened loads no sound library.
  // The bytes are kept: a mixer that opens later, or again, loads them then.
  void OpenFile() {
    if (channel < 0) channel = detail::AttachClient(this);
    const bool mixer = detail::StartOutput();
    detail::SoundBytes file = detail::ReadSoundFile(fileName);
    path = file.path;
    if (detail::DeviceFor(fileName) == detail::Device::kSequencer) {
      detail::CheckMusic(file);
      // The synthesizer and its sound font are big; they load when the music is first played.
      midi = std::make_shared<const detail::SoundBytes>(std::move(file));
    } else {
      chunk = detail::LoadEffect(file, mixer);
      effect = std::make_shared<const detail::SoundBytes>(std::move(file));
    }
    open = true;
  }

  // The text the user sees for a failure of this player's file, found as foundAs.
  [[noreturn]] void FailWith(const MediaError& error, const std::string& foundAs) const {
    Fail(detail::UserText(error.what(), fileName, foundAs));
  }

  // A synthesizer that fails to load is the music failing to open: it is said once, and the
  // player is left without a file.
  [[noreturn]] void FailToLoad(const MediaError& error) {
    const std::string foundAs = path;  // the close forgets it
    CloseFile();
    RestIfSilent();
    FailWith(error, foundAs);
  }

  // The bytes the next load of the music is to play: the whole tune, or the rest of it from a
  // place noted as the output closed. A tune that cannot be cut there is played whole.
  struct Tune {
    std::shared_ptr<const detail::SoundBytes> bytes;
    std::chrono::milliseconds from{0};
  };
  Tune TuneToLoad() const {
    if (resumeFrom.count() > 0) {
      if (std::optional<std::vector<unsigned char>> rest =
              detail::MidiFrom(midi->bytes, resumeFrom)) {
        return {std::make_shared<const detail::SoundBytes>(
                    detail::SoundBytes{midi->path, std::move(*rest)}),
                resumeFrom};
      }
    }
    return {midi, std::chrono::milliseconds{0}};
  }
  void TakeLoaded(Mix_Music* loaded, const Tune& tune) {
    music = loaded;
    musicBytes = tune.bytes;
    musicFrom = tune.from;
    musicStarted = false;
    resumeFrom = {};
  }
  // Loads what the next load is to play, on this thread. Throws MediaError.
  void LoadTune() {
    const Tune tune = TuneToLoad();
    TakeLoaded(detail::LoadMusic(*tune.bytes), tune);
  }
  // The rest of a tune, once played (to its end, or cut off by another tune), gives way to the
  // whole tune: the next play starts from the beginning, as it does after the end.
  void DropPlayedRest() {
    if (music == nullptr || musicFrom.count() == 0 || !musicStarted || !detail::MixerOpen()) return;
    if (OwnsMusic() && detail::Sdl().Mix_PlayingMusic() != 0) return;
    FreeMixerObjects();
  }

  void LoadMusicIfNeeded() {
    if (music != nullptr || midi == nullptr || !detail::MixerOpen()) return;
    try {
      LoadTune();
    } catch (const MediaError& error) {
      FailToLoad(error);
    }
  }

  void CloseFile() noexcept {
    FreeMixerObjects();
    effect.reset();
    midi.reset();
    resumeFrom = {};
    loading = false;
    soundWanted = false;
    musicWanted = false;
    loadDue = false;
    playAskedAt = {};
    path.clear();
    open = false;
  }

  void FreeMixerObjects() noexcept {
    const detail::SdlApi& sdl = detail::Sdl();
    if (chunk != nullptr) {
      sdl.Mix_HaltChannel(channel);
      sdl.Mix_FreeChunk(chunk);
      chunk = nullptr;
    }
    if (music != nullptr) {
      if (OwnsMusic()) {
        sdl.Mix_HaltMusic();
        musicOwner = nullptr;
      }
      sdl.Mix_FreeMusic(music);
      music = nullptr;
      musicBytes.reset();
      musicFrom = {};
    }
  }

  // Without a mixer (no output at all) the file is open but nothing sounds; play and stop then
  // do nothing, like a device that fails to play.
  // While the output is opening a play is only noted: OutputReady starts it.
  void Resume() {
    const detail::SdlApi& sdl = detail::Sdl();
    if (effect != nullptr) {
      playAskedAt = Clock::now();
    } else if (midi != nullptr) {
      musicWanted = true;
      if (music == nullptr) loadDue = true;
    }
    if (!detail::WakeOutput()) return;
    startedAt = playAskedAt != Clock::time_point{} ? playAskedAt : Clock::now();
    playAskedAt = {};
    DropPlayedRest();
    if (midi != nullptr && music == nullptr && !loading) {
      LoadMusicIfNeeded();  // the output came back since the play: loaded now, like a first play
    }
    musicWanted = false;
    loadDue = false;
    if (chunk != nullptr) {
      if (sdl.Mix_Playing(channel) == 0) {
        // Never started, or ended: from the beginning (-1: no time limit, as Mix_PlayChannel).
        sdl.Mix_PlayChannelTimed(channel, chunk, 0, -1);
      } else if (sdl.Mix_Paused(channel) != 0) {
        sdl.Mix_Resume(channel);
      }
    } else if (music != nullptr) {
      if (!OwnsMusic() || sdl.Mix_PlayingMusic() == 0) {
        if (sdl.Mix_PlayMusic(music, 0) == 0) {
          musicOwner = this;
          musicStarted = true;
          played = musicFrom;
          playingSince = Clock::now();
        }
      } else if (sdl.Mix_PausedMusic() != 0) {
        sdl.Mix_ResumeMusic();
        playingSince = Clock::now();
      }
    }
  }

  void Pause() {
    const detail::SdlApi& sdl = detail::Sdl();
    playAskedAt = {};
    musicWanted = false;
    if (!detail::MixerOpen()) return;
    if (chunk != nullptr) {
      if (sdl.Mix_Playing(channel) != 0 && sdl.Mix_Paused(channel) == 0) sdl.Mix_Pause(channel);
    } else if (OwnsMusic()) {
      if (sdl.Mix_PlayingMusic() != 0 && sdl.Mix_PausedMusic() == 0) {
        sdl.Mix_PauseMusic();
        played += Clock::now() - playingSince;
      }
    }
  }

  bool Playing() const {
    if (!detail::MixerOpen()) return false;
    const detail::SdlApi& sdl = detail::Sdl();
    if (chunk != nullptr) return sdl.Mix_Playing(channel) != 0 && sdl.Mix_Paused(channel) == 0;
    if (OwnsMusic()) return sdl.Mix_PlayingMusic() != 0 && sdl.Mix_PausedMusic() == 0;
    return false;
  }

  static inline const Impl* musicOwner = nullptr;

  std::string name;
  std::string fileName;
  std::string path;  // what fileName was found as, while a file is open
  int channel = -1;
  bool open = false;
  Mix_Chunk* chunk = nullptr;  // null while closed, and when there is no mixer to load into
  std::shared_ptr<const detail::SoundBytes> effect;      // an open wave's bytes, loaded from
  std::shared_ptr<const detail::SoundBytes> midi;        // an open MIDI file's bytes, played from
  Mix_Music* music = nullptr;                            // loaded from midi at the first play
  std::shared_ptr<const detail::SoundBytes> musicBytes;  // what music plays: midi, or its rest
  std::chrono::milliseconds musicFrom{0};                // where in the tune music begins
  bool musicStarted = false;                // music has been played since it was loaded
  std::chrono::milliseconds resumeFrom{0};  // a stopped tune's place, noted as the output closed
  Clock::duration played{};                 // how far the music has come, up to playingSince
  Clock::time_point playingSince;           // when it last started or went on
  unsigned opening = 0;           // counts the opens, so that a late load knows it is out of date
  bool loading = false;           // a MusicLoad is out
  bool soundWanted = false;       // while it is: whether the last of Play and Stop was a Play
  bool musicWanted = false;       // the music is to sound once the output is (back) there
  bool loadDue = false;           // a Play came while there was no output: load once it is there
  Clock::time_point playAskedAt;  // an effect's play that waits for the output
  Clock::time_point startedAt;    // when the effect playing now was asked for
  std::function<void()> outputBack;  // starts the music's load when the output is back
};

MediaPlayer::MediaPlayer(std::string name) : impl_(std::make_unique<Impl>(std::move(name))) {}

MediaPlayer::~MediaPlayer() {
  if (impl_->open) {
    try {
      impl_->Log("close");
    } catch (...) {
      // A journal that throws must not take the program down while a window is destroyed.
    }
  }
}

void MediaPlayer::SetFileName(const std::string& name) {
  impl_->fileName = name;
}

const std::string& MediaPlayer::FileName() const {
  return impl_->fileName;
}

void MediaPlayer::Open() {
  impl_->CloseFile();
  ++impl_->opening;
  impl_->Log("open", impl_->fileName);
  try {
    impl_->OpenFile();
  } catch (const MediaError& error) {
    const std::string foundAs = impl_->path;  // the close forgets it
    impl_->CloseFile();
    RestIfSilent();
    impl_->FailWith(error, foundAs);
  }
  RestIfSilent();
}

void MediaPlayer::Play() {
  impl_->Log("play");
  if (!impl_->open) impl_->Fail(kNoDeviceOpen);
  if (impl_->loading) {
    impl_->soundWanted = true;
    return;
  }
  impl_->LoadMusicIfNeeded();
  impl_->Resume();
}

void MediaPlayer::Stop() {
  impl_->Log("stop");
  if (!impl_->open) impl_->Fail(kNoDeviceOpen);
  if (impl_->loading) {
    impl_->soundWanted = false;
    return;
  }
  impl_->Pause();
  RestIfSilent();
}

std::shared_ptr<MusicLoad> MediaPlayer::TakeMusicLoad() {
  Impl& p = *impl_;
  // The synthesizer is made for the open mixer, which stays open while the load is out.
  if (p.open) p.DropPlayedRest();
  if (!p.open || p.music != nullptr || p.midi == nullptr || p.loading) return nullptr;
  // A play follows: an output due to move from the fallback to the device that is back moves
  // first, so that the music is made for the mixer it will sound in; the load is taken once
  // that mixer is open (OutputReady).
  if (!detail::WakeOutput()) return nullptr;
  // Waking takes back an output that has just opened, and its OutputReady may have taken the
  // load already, through the hook that lands right here again.
  if (p.music != nullptr || p.loading) return nullptr;
  p.loading = true;
  p.soundWanted = std::exchange(p.musicWanted, false);
  p.loadDue = false;
  auto state = std::make_unique<MusicLoad::State>();
  const Impl::Tune tune = p.TuneToLoad();
  state->bytes = tune.bytes;
  state->from = tune.from;
  state->opening = p.opening;
  return std::make_shared<MusicLoad>(std::move(state));
}

void MediaPlayer::FinishMusicLoad(MusicLoad& load) {
  Impl& p = *impl_;
  MusicLoad::State& done = *load.state_;
  if (!p.open || !p.loading || done.opening != p.opening) return;
  p.loading = false;
  if (done.failed) p.FailToLoad(MediaError(done.error));
  p.TakeLoaded(std::exchange(done.music, nullptr), {done.bytes, done.from});
  if (!detail::MixerOpen()) {
    // The output went away while the synthesizer loaded: it was made for the mixer that is gone.
    // The place the load was to go on from stays noted.
    detail::Sdl().Mix_FreeMusic(p.music);
    p.music = nullptr;
    p.musicBytes.reset();
    p.resumeFrom = std::exchange(p.musicFrom, {});
    p.musicWanted = p.loadDue = p.soundWanted;
    return;
  }
  if (p.soundWanted) {
    p.Resume();
  } else {
    RestIfSilent();
  }
}

void MediaPlayer::Close() {
  impl_->Log("close");
  impl_->CloseFile();
  RestIfSilent();
}

void MediaPlayer::SetOutputBackHook(std::function<void()> hook) {
  impl_->outputBack = std::move(hook);
}

bool MediaPlayer::WaitsForOutput() const {
  return impl_->open && impl_->midi != nullptr && impl_->loadDue && !impl_->loading;
}

bool MediaPlayer::IsOpen() const {
  return impl_->open;
}

bool MediaPlayer::IsPlaying() const {
  return impl_->Playing();
}

void SetJournal(Journal journal) {
  TheJournal() = std::move(journal);
}

void SetDataFolder(std::string folder) {
  detail::SetDataFolder(std::move(folder));
}

}  // namespace plumpsel::sound
