/*
 * Appends numbers to a string byte by byte with shifts and masks, so the result does not depend on
 * the machine's byte order. The header functions return strings that callers join with samples or
 * events, and WriteFile puts the finished string on disk.
 */
#include "ByteWriter.h"

#include <fstream>
#include <stdexcept>

namespace plumpsel::bytes {
namespace {

// Most significant byte first, as MIDI files store their numbers; only the MIDI chunks below
// write them.
void PutBe16(std::string& out, std::uint32_t value) {
  out.push_back(static_cast<char>((value >> 8) & 0xff));
  out.push_back(static_cast<char>(value & 0xff));
}

// The high half goes first: 6 becomes 00 00 00 06.
void PutBe32(std::string& out, std::uint32_t value) {
  PutBe16(out, value >> 16);
  PutBe16(out, value & 0xffff);
}

}  // namespace

void PutLe16(std::string& out, std::uint32_t value) {
  out.push_back(static_cast<char>(value & 0xff));
  out.push_back(static_cast<char>((value >> 8) & 0xff));
}

void PutLe32(std::string& out, std::uint32_t value) {
  PutLe16(out, value & 0xffff);
  PutLe16(out, value >> 16);
}

void PutVarLength(std::string& out, std::uint32_t value) {
  // The last byte is made first, without the high bit; the loop then puts higher groups in front.
  // 200 becomes 0x81 0x48, and 0 still gives one byte.
  std::string bytes(1, static_cast<char>(value & 0x7f));
  while ((value >>= 7) != 0) bytes.insert(bytes.begin(), static_cast<char>(0x80 | (value & 0x7f)));
  out += bytes;
}

std::string WaveHeader(int channels, int sampleRate, std::uint32_t frames) {
  constexpr std::uint32_t kBitsPerSample = 16;
  const auto blockAlign = static_cast<std::uint32_t>(channels) * kBitsPerSample / 8;
  const std::uint32_t dataBytes = frames * blockAlign;
  std::string out = "RIFF";
  // The RIFF size leaves out its own tag and size field: 44 - 8 = 36.
  PutLe32(out, 36 + dataBytes);
  out += "WAVE";
  out += "fmt ";
  PutLe32(out, 16);
  PutLe16(out, 1);  // PCM
  PutLe16(out, static_cast<std::uint32_t>(channels));
  PutLe32(out, static_cast<std::uint32_t>(sampleRate));
  PutLe32(out, static_cast<std::uint32_t>(sampleRate) * blockAlign);
  PutLe16(out, blockAlign);
  PutLe16(out, kBitsPerSample);
  out += "data";
  PutLe32(out, dataBytes);
  return out;
}

std::string MidiHeader(int format, int tracks, int ticksPerBeat) {
  std::string out = "MThd";
  // Length of the three 16-bit fields that follow.
  PutBe32(out, 6);
  PutBe16(out, static_cast<std::uint32_t>(format));
  PutBe16(out, static_cast<std::uint32_t>(tracks));
  PutBe16(out, static_cast<std::uint32_t>(ticksPerBeat));
  return out;
}

std::string MidiTrackChunk(const std::string& events) {
  std::string out = "MTrk";
  PutBe32(out, static_cast<std::uint32_t>(events.size()));
  return out + events;
}

void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
  // A failed open leaves the stream in an error state that lasts, so the one check at the end
  // covers it too.
  std::ofstream stream(file, std::ios::binary | std::ios::trunc);
  stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  stream.close();  // a disk that fills up shows only when the last bytes go out
  if (!stream) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace plumpsel::bytes
