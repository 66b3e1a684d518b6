#include "MidiWriter.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace assetgen {
namespace {

void PutU16(std::string& out, unsigned v) {
  out.push_back(static_cast<char>((v >> 8) & 0xff));
  out.push_back(static_cast<char>(v & 0xff));
}
void PutU32(std::string& out, std::uint32_t v) {
  PutU16(out, v >> 16);
  PutU16(out, v & 0xffff);
}

// Variable-length quantity: 7 bits per byte, most significant first, high bit set on all but
// the last byte.
void PutVarLen(std::string& out, std::uint32_t v) {
  std::string bytes(1, static_cast<char>(v & 0x7f));
  while (v >>= 7) bytes.insert(bytes.begin(), static_cast<char>(0x80 | (v & 0x7f)));
  out += bytes;
}

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

}  // namespace

void MidiTrack::Name(const std::string& name) {
  std::string bytes = Bytes({0xff, 0x03});
  PutVarLen(bytes, static_cast<std::uint32_t>(name.size()));
  events_.push_back({0, 0, bytes + name});
}

void MidiTrack::Tempo(double beatsPerMinute) {
  const auto micros = static_cast<std::uint32_t>(std::lround(60e6 / beatsPerMinute));
  events_.push_back({0, 0,
                     Bytes({0xff, 0x51, 0x03, int(micros >> 16) & 0xff, int(micros >> 8) & 0xff,
                            int(micros) & 0xff})});
}

void MidiTrack::TimeSignature(int numerator, int denominatorPower) {
  // 24 clocks per metronome click, 8 thirty-seconds per quarter note.
  events_.push_back({0, 0, Bytes({0xff, 0x58, 0x04, numerator, denominatorPower, 24, 8})});
}

void MidiTrack::ProgramChange(int channel, int program) {
  events_.push_back({0, 0, Bytes({0xc0 | channel, program})});
}

void MidiTrack::Controller(int channel, int controller, int value) {
  events_.push_back({0, 0, Bytes({0xb0 | channel, controller, value})});
}

void MidiTrack::Note(int channel, std::uint32_t tick, std::uint32_t length, int key, int velocity) {
  events_.push_back({tick, 2, Bytes({0x90 | channel, key, velocity})});
  events_.push_back({tick + length, 1, Bytes({0x80 | channel, key, 0x40})});
}

std::string MidiTrack::Encode(std::uint32_t endTick) const {
  std::vector<Event> sorted = events_;
  std::stable_sort(sorted.begin(), sorted.end(), [](const Event& a, const Event& b) {
    return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
  });
  std::string body;
  std::uint32_t now = 0;
  for (const Event& e : sorted) {
    PutVarLen(body, e.tick - now);
    body += e.bytes;
    now = e.tick;
  }
  PutVarLen(body, endTick > now ? endTick - now : 0);
  body += Bytes({0xff, 0x2f, 0x00});

  std::string out = "MTrk";
  PutU32(out, static_cast<std::uint32_t>(body.size()));
  return out + body;
}

void WriteMidiFile(const std::filesystem::path& file, const std::vector<MidiTrack>& tracks,
                   int ticksPerBeat, std::uint32_t endTick) {
  std::string out = "MThd";
  PutU32(out, 6);
  PutU16(out, 1);  // format 1: simultaneous tracks
  PutU16(out, static_cast<unsigned>(tracks.size()));
  PutU16(out, static_cast<unsigned>(ticksPerBeat));
  for (const MidiTrack& track : tracks) out += track.Encode(endTick);

  std::ofstream stream(file, std::ios::binary);
  stream << out;
  if (!stream) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace assetgen
