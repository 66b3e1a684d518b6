#include "MediaPlayer.h"

#include <SDL_mixer.h>

#include <utility>

#include "AudioSystem.h"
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
  explicit Impl(std::string player_name) : name(std::move(player_name)) {
    channel = detail::AttachClient(this);
  }
  ~Impl() {
    CloseFile();
    detail::DetachClient(this);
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

  void OpenFile() {
    const bool mixer = detail::StartOutput();
    if (detail::DeviceFor(file_name) == detail::Device::kSequencer) {
      music = detail::LoadMusic(file_name, mixer);
    } else {
      chunk = detail::LoadEffect(file_name, mixer);
    }
    open = true;
  }

  void CloseFile() noexcept {
    if (chunk != nullptr) {
      Mix_HaltChannel(channel);
      Mix_FreeChunk(chunk);
      chunk = nullptr;
    }
    if (music != nullptr) {
      if (OwnsMusic()) {
        Mix_HaltMusic();
        music_owner = nullptr;
      }
      Mix_FreeMusic(music);
      music = nullptr;
    }
    open = false;
  }

  // Without a mixer (no output at all) the file is open but nothing sounds; play and stop then
  // do nothing, like a device that fails to play.
  void Resume() {
    if (chunk != nullptr) {
      if (Mix_Playing(channel) == 0) {
        Mix_PlayChannel(channel, chunk, 0);  // never started, or ended: from the beginning
      } else if (Mix_Paused(channel) != 0) {
        Mix_Resume(channel);
      }
    } else if (music != nullptr) {
      if (!OwnsMusic() || Mix_PlayingMusic() == 0) {
        if (Mix_PlayMusic(music, 0) == 0) music_owner = this;
      } else if (Mix_PausedMusic() != 0) {
        Mix_ResumeMusic();
      }
    }
  }

  void Pause() {
    if (chunk != nullptr) {
      if (Mix_Playing(channel) != 0 && Mix_Paused(channel) == 0) Mix_Pause(channel);
    } else if (OwnsMusic()) {
      if (Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0) Mix_PauseMusic();
    }
  }

  bool Playing() const {
    if (chunk != nullptr) return Mix_Playing(channel) != 0 && Mix_Paused(channel) == 0;
    if (OwnsMusic()) return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
    return false;
  }

  static inline const Impl* music_owner = nullptr;

  std::string name;
  std::string file_name;
  int channel = -1;
  bool open = false;
  Mix_Chunk* chunk = nullptr;  // null while closed, and when there is no mixer to load into
  Mix_Music* music = nullptr;
};

MediaPlayer::MediaPlayer(std::string name) : impl_(new Impl(std::move(name))) {}

MediaPlayer::~MediaPlayer() {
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
  impl_->file_name = name;
}

const std::string& MediaPlayer::FileName() const {
  return impl_->file_name;
}

void MediaPlayer::Open() {
  impl_->CloseFile();
  impl_->Log("open " + impl_->file_name);
  try {
    impl_->OpenFile();
  } catch (const MediaError& error) {
    impl_->CloseFile();
    impl_->Fail(error.what());
  }
}

void MediaPlayer::Play() {
  impl_->Log("play");
  if (!impl_->open) impl_->Fail(kNoDeviceOpen);
  impl_->Resume();
}

void MediaPlayer::Stop() {
  impl_->Log("stop");
  if (!impl_->open) impl_->Fail(kNoDeviceOpen);
  impl_->Pause();
}

void MediaPlayer::Close() {
  impl_->Log("close");
  impl_->CloseFile();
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

}  // namespace plumpsel::sound
