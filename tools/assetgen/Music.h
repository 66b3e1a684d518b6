#pragma once

#include <filesystem>

namespace assetgen {

// Writes the background music: a light General MIDI tune of about 45 s on three channels
// (melody, chords, bass) as a format 1 Standard MIDI File.
void WriteStartMusic(const std::filesystem::path& file);

}  // namespace assetgen
