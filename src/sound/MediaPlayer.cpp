#include "MediaPlayer.h"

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

  void CloseFile() noexcept {
    if (chunk != nullptr) {
      detail::Sdl().Mix_HaltChannel(channel);
      detail::Sdl().Mix_FreeChunk(chunk);
      chunk = nullptr;
    }
    if (music != nullptr) {
      if (OwnsMusic()) {
        detail::Sdl().Mix_HaltMusic();
        music_owner = nullptr;
      }
      detail::Sdl().Mix_FreeMusic(music);
      music = nullptr;
    }
    open = false;
  }

  // Without a mixer (no output at all) the file is open but nothing sounds; play and stop then
  // do nothing, like a device that fails to play.
  void Resume() {
    if (chunk != nullptr) {
      if (detail::Sdl().Mix_Playing(channel) == 0) {
        detail::Sdl().Mix_PlayChannelTimed(channel, chunk, 0,
                                           -1);  // never started, or ended: from the beginning
      } else if (detail::Sdl().Mix_Paused(channel) != 0) {
        detail::Sdl().Mix_Resume(channel);
      }
    } else if (music != nullptr) {
      if (!OwnsMusic() || detail::Sdl().Mix_PlayingMusic() == 0) {
        if (detail::Sdl().Mix_PlayMusic(music, 0) == 0) music_owner = this;
      } else if (detail::Sdl().Mix_PausedMusic() != 0) {
        detail::Sdl().Mix_ResumeMusic();
      }
    }
  }

  void Pause() {
    if (chunk != nullptr) {
      if (detail::Sdl().Mix_Playing(channel) != 0 && detail::Sdl().Mix_Paused(channel) == 0)
        detail::Sdl().Mix_Pause(channel);
    } else if (OwnsMusic()) {
      if (detail::Sdl().Mix_PlayingMusic() != 0 && detail::Sdl().Mix_PausedMusic() == 0)
        detail::Sdl().Mix_PauseMusic();
    }
  }

  bool Playing() const {
    if (chunk != nullptr)
      return detail::Sdl().Mix_Playing(channel) != 0 && detail::Sdl().Mix_Paused(channel) == 0;
    if (OwnsMusic())
      return detail::Sdl().Mix_PlayingMusic() != 0 && detail::Sdl().Mix_PausedMusic() == 0;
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
  try {
    impl_->OpenFile();
  } catch (const MediaError& error) {
    impl_->CloseFile();
    impl_->Fail(error.what());
  }
}

void MediaPlayer::OpenSoon(std::function<void(const std::string& error)> failed) {
  detail::CatchUp();
  impl_->CloseFile();
  impl_->Log("open " + impl_->file_name);
  Impl* impl = impl_;
  auto open = [impl, failed = std::move(failed)] {
    impl->pending = false;
    try {
      impl->OpenFile();
    } catch (const MediaError& error) {
      impl->CloseFile();
      impl->Log(std::string("error ") + error.what());
      if (failed) failed(error.what());
    }
  };
  if (detail::Defer(open)) {
    impl_->pending = true;
  } else {
    open();
  }
}

void MediaPlayer::Play() {
  if (impl_->pending) {
    Impl* impl = impl_;
    // Put off with the open: it starts the sound once the file is open, and nothing without it.
    if (detail::Defer([impl] {
          if (impl->open) impl->Resume();
        })) {
      impl_->Log("play");
      return;
    }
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
