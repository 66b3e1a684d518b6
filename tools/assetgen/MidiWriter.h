#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assetgen {

// One track of a Standard MIDI File, built from events at absolute tick positions. Events at
// the same tick keep the order of their kind: meta and controller events first, then note-offs,
// then note-ons, so a repeated note is released before it is struck again.
class MidiTrack {
 public:
  void Name(const std::string& name);
  void Tempo(double beatsPerMinute);
  void TimeSignature(int numerator, int denominatorPower);
  void ProgramChange(int channel, int program);
  void Controller(int channel, int controller, int value);
  void Note(int channel, std::uint32_t tick, std::uint32_t length, int key, int velocity);

  // The track's bytes, MTrk header included, closed with the end-of-track event placed at
  // endTick or after the last event, whichever is later.
  std::string Encode(std::uint32_t endTick) const;

 private:
  struct Event {
    std::uint32_t tick;
    int order;  // 0 meta and set-up, 1 note-off, 2 note-on
    std::string bytes;
  };
  std::vector<Event> events_;
};

// Writes a format 1 file: tracks[0] is the conductor track (tempo, time signature), the others
// hold the parts. ticksPerBeat is the file's division. Throws std::runtime_error on failure.
void WriteMidiFile(const std::filesystem::path& file, const std::vector<MidiTrack>& tracks,
                   int ticksPerBeat, std::uint32_t endTick);

}  // namespace assetgen
