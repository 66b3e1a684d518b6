#pragma once

#include <filesystem>
#include <vector>

#include "ByteWriter.h"

namespace assetgen {

using plumpsel::bytes::kSampleRate;

// Writes mono samples in -1..1 as a RIFF/WAVE file, 16-bit PCM at kSampleRate. Samples outside
// the range are clipped. Throws std::runtime_error when the file cannot be written.
void WriteWave(const std::filesystem::path& file, const std::vector<double>& samples);

}  // namespace assetgen
