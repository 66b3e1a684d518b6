/*
 * Builds header and samples in one string before writing it out.
 */
#include "WaveWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "ByteWriter.h"

namespace assetgen {

void WriteWave(const std::filesystem::path& file, const std::vector<double>& samples) {
  std::string out = plumpsel::bytes::WaveHeader(1, kSampleRate, samples.size());
  for (double s : samples) {
    // Scaling by 32767, not 32768, keeps 1.0 within 16 bits; 0.5 gives 16383.5, rounded to 16384.
    const auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32767));
    plumpsel::bytes::PutLe16(out, static_cast<std::uint16_t>(v));
  }
  plumpsel::bytes::WriteFile(file, out);
}

}  // namespace assetgen
