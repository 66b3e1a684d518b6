// Loading the game's sound files into the mixer, with the error texts the user gets to see when
// a file is missing or broken. Internal to the sound layer.
#pragma once

#include <SDL_mixer.h>

#include <string>

namespace plumpsel::sound::detail {

/// The device a file plays on, chosen by its extension like the players the game was made for.
enum class Device {
  kWave,       // an effect on the player's own channel
  kSequencer,  // ".mid" and ".midi": the one music stream
};

/// ".mid" and ".midi" (in any case) are music; every other name is a wave effect.
Device DeviceFor(const std::string& file_name);

/// Loads an effect. With load false the file is only checked (there is no mixer to load it
/// into) and nullptr is returned. Throws MediaError with the sound system's text.
Mix_Chunk* LoadEffect(const std::string& file_name, bool load);

/// Loads a MIDI file as music, or with load false only checks it and returns nullptr. Throws
/// MediaError with the sound system's text, or "Unbekannter Fehlercode" for a file that is not
/// MIDI at all (the synthesizer would accept it and play silence).
Mix_Music* LoadMusic(const std::string& file_name, bool load);

}  // namespace plumpsel::sound::detail
