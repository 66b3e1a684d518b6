// A sound player with the few operations the game uses: set a file name, open, play, stop, close.
// Wave files play as effects, MIDI files as the one music stream; the device is chosen by the
// file's extension, case-insensitive. Must only be used from the GUI thread.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace plumpsel::sound {

/// A failure of a player operation; what() is the text shown to the user.
class MediaError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The text of play and stop on a player with no open file.
inline constexpr const char* kNoDeviceOpen = "Kein MCI-Gerät geöffnet";
/// The text of an open that fails without a description from the sound system.
inline constexpr const char* kUnknownError = "Unbekannter Fehlercode";

/// The synthesizer and sound font of an open MIDI file, loaded away from the player's thread,
/// which the load would otherwise hold up for longer than a frame: MediaPlayer::TakeMusicLoad
/// hands it out, Run loads, MediaPlayer::FinishMusicLoad takes the result back.
class MusicLoad {
 public:
  struct State;
  explicit MusicLoad(std::unique_ptr<State> state);
  ~MusicLoad();  // frees music that was never taken back; on the player's thread
  MusicLoad(const MusicLoad&) = delete;
  MusicLoad& operator=(const MusicLoad&) = delete;

  /// Loads, once, on any thread. Never throws: a failure waits for FinishMusicLoad.
  void Run() noexcept;

 private:
  friend class MediaPlayer;
  std::unique_ptr<State> state_;
};

class MediaPlayer {
 public:
  /// name ("MP1", "MP2") only labels the player's journal lines.
  explicit MediaPlayer(std::string name = {});
  ~MediaPlayer();  // closes the open file, which stops its sound
  MediaPlayer(const MediaPlayer&) = delete;
  MediaPlayer& operator=(const MediaPlayer&) = delete;

  /// Stores the name; nothing is opened yet.
  void SetFileName(const std::string& name);
  const std::string& FileName() const;

  /// Closes any open file, then opens the named one: a relative name in the working folder, or
  /// else in the data folder (SetDataFolder). Only a regular file of a sane size is read, and
  /// never by a call that could block. A wave is loaded here; a MIDI file is only read and
  /// checked, and its synthesizer loads at the first Play. Throws MediaError with the text the
  /// user sees (kUnknownError when there is none); the player then has no open file.
  void Open();
  /// Starts playing from the current position, rewinding first when it stands at the end.
  /// Returns at once. Throws MediaError(kNoDeviceOpen) when no file is open. Music whose
  /// synthesizer fails to load fails like an open: the file is closed and the sound system's text
  /// thrown, once; every later Play and Stop says kNoDeviceOpen. While a MusicLoad is out it only
  /// notes that the music should sound.
  void Play();
  /// Stops and keeps the position. Throws MediaError(kNoDeviceOpen) when no file is open. While
  /// a MusicLoad is out it only notes that the music should be silent.
  void Stop();

  /// For an open MIDI file whose synthesizer has not loaded yet, when no load is out: the load,
  /// to be run on another thread. nullptr otherwise, and then Play loads by itself.
  std::shared_ptr<MusicLoad> TakeMusicLoad();
  /// Takes a finished load back, on the player's thread. The music starts when the last of Play
  /// and Stop since TakeMusicLoad was a Play. A load for a file closed or opened anew since then
  /// is dropped. A failed load closes the file and throws, as Play does.
  void FinishMusicLoad(MusicLoad& load);
  /// Closes the open file, stopping its sound. Harmless when nothing is open.
  void Close();

  /// Called on the player's thread when the sound output is back (it opened late, or again
  /// after it was lost) while music is to sound: the owner then takes a MusicLoad as for a first
  /// Play, and the music starts from the beginning. Without a hook the player loads it itself.
  void SetOutputBackHook(std::function<void()> hook);

  bool IsOpen() const;
  /// Whether the music was played but waits for the sound output to open before it can load.
  bool WaitsForOutput() const;
  /// Whether the sound is audible right now (not paused, not ended).
  bool IsPlaying() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// The folder searched for a relative file name that is not in the working folder: the
/// install's own sounds. Reports still name the file as it was given. Empty by default.
void SetDataFolder(std::string folder);

/// Gives the sound stream the game's icon and the role "game" in the desktop's mixer, through the
/// environment that the sound server's client library reads; a value the user set wins. Must be
/// called before any thread starts, since the environment cannot be changed safely while other
/// threads may read it. Without it the stream still carries the game's name.
void NameStreamInEnvironment();

/// Lets the audio output rest when no effect and no music is audible: then nothing in the
/// process wakes up until the next Play. Players do it themselves after Stop, Close and Open;
/// a sound that ends by itself is only seen on the audio thread, which calls the wake hook.
/// GUI thread only.
void RestIfSilent();

/// Called on SDL's audio thread, with the mixer locked, whenever a sound has ended, and on the
/// calling thread when one is cut off; may only post a later call of RestIfSilent to the thread
/// that uses the players, nothing else. Empty by default.
void SetWakeHook(std::function<void()> hook);

/// How the sound output reaches the thread that uses the players. post is called on any thread
/// (SDL's audio thread, the output's own thread) and may only post a later call of ServiceOutput
/// to the players' thread; timer(ms) asks, on the players' thread, for one call of ServiceOutput
/// in ms milliseconds, replacing the one asked for before (-1: none). Once they are installed,
/// opening and closing the output never hold the players' thread: they run on a thread of their
/// own. Without them (the default) the output opens and closes on the spot and never closes for
/// rest. Install before the first player opens a file.
void SetServiceHooks(std::function<void()> post, std::function<void(int milliseconds)> timer);

/// Takes a finished open or close of the output back, notices an output that was lost, and lets
/// the output rest or close when the game has been silent for a while. Players' thread only.
void ServiceOutput();

/// The user has done something (moved the pointer over a window, pressed a key or a button): a
/// sound may follow at once, so an output closed for rest is opened again now, in the
/// background, and stays open a while longer. Cheap enough for every input event.
void NoteActivity();

}  // namespace plumpsel::sound
