// Finding, reading and checking the game's sound files, and loading them into the mixer, with the
// error texts the user gets to see when a file is missing, hostile or broken. Internal to the
// sound layer.
#pragma once

#include <SDL_mixer.h>

#include <cstddef>
#include <string>
#include <vector>

namespace plumpsel::sound::detail {

/// The device a file plays on, chosen by its extension like the players the game was made for.
enum class Device {
  kWave,       // an effect on the player's own channel
  kSequencer,  // ".mid" and ".midi": the one music stream
};

/// ".mid" and ".midi" (in any case) are music; every other name is a wave effect.
Device DeviceFor(const std::string& fileName);

/// The largest files read at all, by kind: a falling sound of several minutes still fits, while
/// a huge file that is no sound is refused before a single byte of it is read.
inline constexpr std::size_t kEffectSizeCap = std::size_t{64} << 20;
inline constexpr std::size_t kMusicSizeCap = std::size_t{16} << 20;

/// Where a relative name is looked for after the working folder; empty: nowhere else.
void SetDataFolder(std::string folder);

/// The whole content of a sound file, read through one descriptor.
struct SoundBytes {
  std::string path;  // the path it was read from: the name itself or one in the data folder
  std::vector<unsigned char> bytes;
};

/// Finds the file (the working folder first, then the data folder), refuses anything but a
/// regular file of at most the cap for its device, and reads it. Never blocks on a FIFO or a
/// device. Throws MediaError with the sound system's text or one of its own.
SoundBytes ReadSoundFile(const std::string& fileName);

/// Checks an effect's bytes, and with load loads them into the mixer (the mixer copies what it
/// needs; the bytes may go afterwards). Without load nullptr is returned. Throws MediaError.
Mix_Chunk* LoadEffect(const SoundBytes& file, bool load);

/// Checks that the bytes hold a MIDI file with a complete first track; throws
/// MediaError("Unbekannter Fehlercode") otherwise (the synthesizer would accept any bytes and
/// play silence).
void CheckMusic(const SoundBytes& file);

/// Loads checked MIDI bytes as music. The bytes must live as long as the music. This is the
/// moment the synthesizer and its sound font are loaded. Throws MediaError with the sound
/// system's text.
Mix_Music* LoadMusic(const SoundBytes& file);

/// The text the user sees for a text of the sound system: a German sentence naming the file as
/// the user gave it (shownName) for the common faults, the text unchanged otherwise. path is the
/// path the file was opened by, which the sound system may name instead.
std::string UserText(const std::string& text, const std::string& shownName,
                     const std::string& path);

}  // namespace plumpsel::sound::detail
