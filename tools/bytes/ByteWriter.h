// Writing binary files a byte at a time: numbers appended in the byte order a format wants, the
// fixed headers of wave and MIDI files, and the file itself. Shared by the asset generator, which
// makes the game's sounds and icons, and by the tests and benchmarks that make sounds of their own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "WaveFormat.h"

namespace plumpsel::bytes {

/// Least significant byte first, as RIFF (wave) and ICO files store their numbers.
void PutLe16(std::string& out, std::uint32_t value);
void PutLe32(std::string& out, std::uint32_t value);

/// MIDI's variable-length quantity: 7 bits per byte, most significant first, the high bit set on
/// all but the last byte.
void PutVarLength(std::string& out, std::uint32_t value);

/// The sample rate of every wave file of the game and of the sound output.
inline constexpr int kSampleRate = wave::kSampleRate;

/// The 44 bytes in front of the samples of a 16-bit PCM wave file of the given number of frames
/// (one sample per channel each).
std::string WaveHeader(int channels, int sampleRate, std::uint32_t frames);

/// The header chunk of a Standard MIDI File; ticksPerBeat is its division.
std::string MidiHeader(int format, int tracks, int ticksPerBeat);
/// A track chunk around the track's events, which end with the end-of-track event.
std::string MidiTrackChunk(const std::string& events);

/// Writes the bytes as the whole content of the file. Throws std::runtime_error when the file
/// cannot be written.
void WriteFile(const std::filesystem::path& file, const std::string& bytes);

}  // namespace plumpsel::bytes
