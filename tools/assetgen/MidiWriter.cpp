/*
 * Turns musical calls into the bytes of a Standard MIDI File. Each call on a track appends
 * ready-encoded messages with absolute ticks, so notes may be added in any time order. Encoding
 * sorts a copy and converts ticks to the gaps the format stores, and the file is assembled in
 * memory before it is written.
 */
#include "MidiWriter.h"

#include <algorithm>
#include <cmath>

#include "ByteWriter.h"

namespace assetgen {
namespace {

using plumpsel::bytes::PutVarLength;

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

}  // namespace

void MidiTrack::Name(const std::string& name) {
  std::string bytes = Bytes({0xff, 0x03});
  PutVarLength(bytes, static_cast<std::uint32_t>(name.size()));
  events_.push_back({0, 0, bytes + name});
}

void MidiTrack::Tempo(double beatsPerMinute) {
  // Stored as microseconds per quarter note in three bytes: 104 beats give 576923, written 08 CD
  // 9B. Below about 3.6 beats the value outgrows 24 bits and its top is cut off.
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
  // The channel counts from 0 and must stay within 0 to 15, or it would alter the message type in
  // the upper four bits.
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
  // Stability keeps set-up events in call order, and ascending ticks keep the unsigned subtraction
  // below from wrapping.
  std::stable_sort(sorted.begin(), sorted.end(), [](const Event& a, const Event& b) {
    return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
  });
  std::string body;
  std::uint32_t now = 0;
  for (const Event& e : sorted) {
    PutVarLength(body, e.tick - now);
    body += e.bytes;
    now = e.tick;
  }
  PutVarLength(body, endTick > now ? endTick - now : 0);
  body += Bytes({0xff, 0x2f, 0x00});

  return plumpsel::bytes::MidiTrackChunk(body);
}

void WriteMidiFile(const std::filesystem::path& file, const std::vector<MidiTrack>& tracks,
                   int ticksPerBeat, std::uint32_t endTick) {
  // Format 1: the tracks play at the same time.
  std::string out = plumpsel::bytes::MidiHeader(1, static_cast<int>(tracks.size()), ticksPerBeat);
  for (const MidiTrack& track : tracks) out += track.Encode(endTick);
  plumpsel::bytes::WriteFile(file, out);
}

}  // namespace assetgen
