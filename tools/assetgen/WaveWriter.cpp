#include "WaveWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>

#include "LittleEndian.h"

namespace assetgen {

void WriteWave(const std::filesystem::path& file, const std::vector<double>& samples) {
  constexpr unsigned channels = 1, bitsPerSample = 16;
  constexpr unsigned blockAlign = channels * bitsPerSample / 8;
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * blockAlign);

  std::string out;
  out += "RIFF";
  PutU32(out, 36 + dataBytes);
  out += "WAVE";
  out += "fmt ";
  PutU32(out, 16);
  PutU16(out, 1);  // PCM
  PutU16(out, channels);
  PutU32(out, kSampleRate);
  PutU32(out, kSampleRate * blockAlign);
  PutU16(out, blockAlign);
  PutU16(out, bitsPerSample);
  out += "data";
  PutU32(out, dataBytes);
  for (double s : samples) {
    const auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32767));
    PutU16(out, static_cast<std::uint16_t>(v));
  }

  std::ofstream stream(file, std::ios::binary);
  stream << out;
  if (!stream) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace assetgen
