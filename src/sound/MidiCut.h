// The rest of a MIDI tune from a point in time, as a MIDI file of its own. The synthesizer
// cannot be wound to a place in a tune, but it can play a tune that begins there; so a tune
// stopped by the user can go on from its place in a mixer opened anew. Plain C++, internal to
// the sound layer.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace plumpsel::sound::detail {

/// One event of a tune, as the synthesizer receives it.
struct MidiEvent {
  double ms = 0;                     // from the start of the tune, by its tempo map
  std::vector<unsigned char> bytes;  // the status byte (also where the file ran on without
                                     // one), then the event's data as the file holds it
};

/// Every event of a MIDI file (format 0 or 1; format 2 read as 1) in the order they are played,
/// all tracks merged, and one End of Track where the last track ends; nothing when the file does
/// not hold what its header and chunks promise.
std::optional<std::vector<MidiEvent>> ReadMidiEvents(const std::vector<unsigned char>& file);

/// A format-0 MIDI file that plays what the given one plays from `from` on, to the same end.
/// What sets how the channels sound (programs, controllers, pitch bends, tempos, system
/// exclusive messages) comes at its start as the tune had it by then; notes that began earlier
/// are left out. Nothing when the file cannot be read.
std::optional<std::vector<unsigned char>> MidiFrom(const std::vector<unsigned char>& file,
                                                   std::chrono::milliseconds from);

}  // namespace plumpsel::sound::detail
