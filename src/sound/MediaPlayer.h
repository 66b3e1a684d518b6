// A sound player with the few operations the game uses: set a file name, open, play, stop, close.
// Wave files play as effects, MIDI files as the one music stream; the device is chosen by the
// file's extension, case-insensitive. Must only be used from the GUI thread.
#pragma once

#include <functional>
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

  /// Closes any open file, then opens the named one. Throws MediaError with the sound system's
  /// text (or kUnknownError); the player then has no open file.
  void Open();
  /// Open for the start of the program. While the start of the sound system is put off
  /// (DeferStart), the open is kept for later and this returns at once; a Play that follows is
  /// kept too, and starts the sound once the file is open (nothing, if it could not be opened).
  /// Both are carried out, in order, at the next call of any other player operation, or when a
  /// player is destroyed. Otherwise the file is opened here, as by Open. Either way a failure is
  /// not thrown but passed to failed, on the thread that uses the players.
  void OpenSoon(std::function<void(const std::string& error)> failed);
  /// Starts playing from the current position, rewinding first when it stands at the end.
  /// Returns at once. Throws MediaError(kNoDeviceOpen) when no file is open.
  void Play();
  /// Stops and keeps the position. Throws MediaError(kNoDeviceOpen) when no file is open.
  void Stop();
  /// Closes the open file, stopping its sound. Harmless when nothing is open.
  void Close();

  bool IsOpen() const;
  /// Whether the sound is audible right now (not paused, not ended).
  bool IsPlaying() const;

 private:
  struct Impl;
  Impl* impl_;
};

/// Puts off loading the sound libraries and starting the audio output, which take a good part of
/// a start, until a player operation needs them, so that the program can put up its windows
/// first: OpenSoon and the Play after it are kept till then. Call it once, before any player is
/// used; without it everything happens when it is asked for.
void DeferStart();

/// Every operation of every player is reported here as one line, for tests that check what was
/// opened and played, in which order: "<name> open <file>", "<name> play", "<name> stop",
/// "<name> close", and "<name> error <text>" just before a MediaError is thrown.
/// An operation that fails reports its own line first, then the error line ("MP2 play",
/// "MP2 error Kein MCI-Gerät geöffnet"). The close inside Open is not reported; destroying a
/// player reports "<name> close" when it had a file open. Empty by default.
using Journal = std::function<void(const std::string& event)>;
void SetJournal(Journal journal);

}  // namespace plumpsel::sound
