#include "MediaPlayer.h"

#include <optional>
#include <utility>

#include "AudioSystem.h"
#include "SdlApi.h"
#include "SoundFile.h"

namespace plumpsel::sound {
namespace {

Journal& TheJournal() {
  static Journal journal;
  return journal;
}

}  // namespace

// Effects play on the player's own mixer channel; music uses the mixer's single music stream,
// which belongs to the player that last started it. "Stop" is a pause, because MIDI music
// cannot seek and a pause is the only way to go on from where it stopped. The mixer's own flags
// are read in a fixed order: a sound that was paused and then ended or was halted still counts
// as paused, so "is it still playing" is asked before "is it paused".
struct MediaPlayer::Impl final : detail::AudioClient {
  explicit Impl(std::string player_name) : name(std::move(player_name)) {}
  ~Impl() {
    CloseFile();
    if (channel >= 0) detail::DetachClient(this);
  }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  void ReleaseAudio() noexcept override { CloseFile(); }

  void Log(const std::string& event) const {
    if (const Journal& journal = TheJournal()) journal(name + ' ' + event);
  }

  [[noreturn]] void Fail(const std::string& text) const {
    Log("error " + text);
    throw MediaError(text);
  }

  bool OwnsMusic() const { return music != nullptr && music_owner == this; }

  // The player takes its channel on its first open, not when it is made: making one must not
  // start an output whose start is put off.
  void OpenFile() {
    const bool mixer = detail::StartOutput();
    if (channel < 0) channel = detail::AttachClient(this);
    if (detail::DeviceFor(file_name) == detail::Device::kSequencer) {
      music = detail::LoadMusic(file_name, mixer);
    } else {
      chunk = detail::LoadEffect(file_name, mixer);
    }
    open = true;
  }

  // The open itself, for Open and OpenSoon alike, on a player whose file is closed. A failure
  // leaves no file open and is reported; its text is returned, nothing on success.
  std::optional<std::string> TryOpenFile() {
    try {
      OpenFile();
    } catch (const MediaError& error) {
      CloseFile();
      Log(std::string("error ") + error.what());
      return error.what();
    }
    return std::nullopt;
  }

  void CloseFile() noexcept {
    const detail::SdlApi& sdl = detail::Sdl();
    if (chunk != nullptr) {
      sdl.Mix_HaltChannel(channel);
      sdl.Mix_FreeChunk(chunk);
      chunk = nullptr;
    }
    if (music != nullptr) {
      if (OwnsMusic()) {
        sdl.Mix_HaltMusic();
        music_owner = nullptr;
      }
      sdl.Mix_FreeMusic(music);
      music = nullptr;
    }
    open = false;
  }

  // Without a mixer (no output at all) the file is open but nothing sounds; play and stop then
  // do nothing, like a device that fails to play.
  void Resume() {
    const detail::SdlApi& sdl = detail::Sdl();
    if (chunk != nullptr) {
      if (sdl.Mix_Playing(channel) == 0) {
        // Never started, or ended: from the beginning (-1: no time limit, as Mix_PlayChannel).
        sdl.Mix_PlayChannelTimed(channel, chunk, 0, -1);
      } else if (sdl.Mix_Paused(channel) != 0) {
        sdl.Mix_Resume(channel);
      }
    } else if (music != nullptr) {
      if (!OwnsMusic() || sdl.Mix_PlayingMusic() == 0) {
        if (sdl.Mix_PlayMusic(music, 0) == 0) music_owner = this;
      } else if (sdl.Mix_PausedMusic() != 0) {
        sdl.Mix_ResumeMusic();
      }
    }
  }

  void Pause() {
    const detail::SdlApi& sdl = detail::Sdl();
    if (chunk != nullptr) {
      if (sdl.Mix_Playing(channel) != 0 && sdl.Mix_Paused(channel) == 0) sdl.Mix_Pause(channel);
    } else if (OwnsMusic()) {
      if (sdl.Mix_PlayingMusic() != 0 && sdl.Mix_PausedMusic() == 0) sdl.Mix_PauseMusic();
    }
  }

  bool Playing() const {
    const detail::SdlApi& sdl = detail::Sdl();
    if (chunk != nullptr) return sdl.Mix_Playing(channel) != 0 && sdl.Mix_Paused(channel) == 0;
    if (OwnsMusic()) return sdl.Mix_PlayingMusic() != 0 && sdl.Mix_PausedMusic() == 0;
    return false;
  }

  static inline const Impl* music_owner = nullptr;

  std::string name;
  std::string file_name;
  int channel = -1;
  bool open = false;
  Mix_Chunk* chunk = nullptr;  // null while closed, and when there is no mixer to load into
  Mix_Music* music = nullptr;
  bool pending = false;  // an open (and maybe a play) waits for the put-off start
};

MediaPlayer::MediaPlayer(std::string name) : impl_(new Impl(std::move(name))) {}

MediaPlayer::~MediaPlayer() {
  try {
    detail::CatchUp();
  } catch (...) {
    // As below.
  }
  if (impl_->open) {
    try {
      impl_->Log("close");
    } catch (...) {
      // A journal that throws must not take the program down while a window is destroyed.
    }
  }
  delete impl_;
}

void MediaPlayer::SetFileName(const std::string& name) {
  detail::CatchUp();  // a put-off open opens the name it was given
  impl_->file_name = name;
}

const std::string& MediaPlayer::FileName() const {
  return impl_->file_name;
}

void MediaPlayer::Open() {
  detail::CatchUp();
  impl_->CloseFile();
  impl_->Log("open " + impl_->file_name);
  if (std::optional<std::string> error = impl_->TryOpenFile()) throw MediaError(*error);
}

void MediaPlayer::OpenSoon(std::function<void(const std::string& error)> failed) {
  detail::CatchUp();
  impl_->CloseFile();
  impl_->Log("open " + impl_->file_name);
  Impl* impl = impl_;
  auto open = [impl, failed = std::move(failed)] {
    impl->pending = false;
    const std::optional<std::string> error = impl->TryOpenFile();
    if (error && failed) failed(*error);
  };
  if (detail::Defer(open)) {
    impl_->pending = true;
  } else {
    open();
  }
}

void MediaPlayer::Play() {
  Impl* impl = impl_;
  // Put off with the open (which keeps the deferral on): it starts the sound once the file is
  // open, and nothing without it.
  if (impl_->pending && detail::Defer([impl] {
        if (impl->open) impl->Resume();
      })) {
    impl_->Log("play");
    return;
  }
  detail::CatchUp();
  impl_->Log("play");
  if (!impl_->open) impl_->Fail(kNoDeviceOpen);
  impl_->Resume();
}

void MediaPlayer::Stop() {
  detail::CatchUp();
  impl_->Log("stop");
  if (!impl_->open) impl_->Fail(kNoDeviceOpen);
  impl_->Pause();
}

void MediaPlayer::Close() {
  detail::CatchUp();
  impl_->Log("close");
  impl_->CloseFile();
}

bool MediaPlayer::IsOpen() const {
  detail::CatchUp();
  return impl_->open;
}

bool MediaPlayer::IsPlaying() const {
  detail::CatchUp();
  return impl_->Playing();
}

void SetJournal(Journal journal) {
  TheJournal() = std::move(journal);
}

}  // namespace plumpsel::sound
