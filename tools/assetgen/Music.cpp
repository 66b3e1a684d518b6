#include "Music.h"

#include <cmath>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "MidiWriter.h"

namespace assetgen {
namespace {

constexpr int kTicksPerBeat = 480;
constexpr int kBeatsPerBar = 4;
constexpr double kTempo = 104;

// General MIDI programs (0-based) and the channels that play them.
constexpr int kMelodyChannel = 0, kFlute = 73;
constexpr int kChordChannel = 1, kNylonGuitar = 24;
constexpr int kBassChannel = 2, kAcousticBass = 32;

// Velocities stay moderate so that the music sits under the sound effects.
constexpr int kMelodyVelocity = 74;
constexpr int kChordVelocity = 56;
constexpr int kBassVelocity = 70;

// One bar: its chords (one per bar, or two splitting it in halves) and its melody as
// "note:beats" tokens, "r" for a rest. A simple tune in C major: intro, A, B, A and a close.
struct Bar {
  std::string_view chords;
  std::string_view melody;
};
constexpr Bar kTune[] = {
    // Intro: the guitar alone.
    {"C", "r:4"},
    // A
    {"C", "E5:1 D5:0.5 E5:0.5 G5:1 E5:1"},
    {"Am", "A5:1.5 G5:0.5 E5:2"},
    {"F", "F5:1 A5:1 C6:1 A5:1"},
    {"G", "G5:1.5 F5:0.5 D5:2"},
    {"C", "E5:1 D5:0.5 E5:0.5 G5:1 C6:1"},
    {"Am", "B5:1 A5:1 E5:2"},
    {"Dm G", "F5:1 A5:1 G5:1 B4:1"},
    {"C", "C5:3 r:1"},
    // B
    {"F", "A5:1 C6:1 A5:1 F5:1"},
    {"G", "G5:1 B5:1 D6:1 B5:1"},
    {"Em", "G5:1.5 F5:0.5 E5:1 G5:1"},
    {"Am", "A5:2 E5:2"},
    {"Dm", "F5:1 E5:0.5 D5:0.5 F5:1 A5:1"},
    {"G", "G5:1 F5:0.5 E5:0.5 D5:2"},
    {"C F", "E5:1 G5:1 A5:1 C6:1"},
    {"G", "B5:2 D6:1 B5:1"},
    // A again, closing on C
    {"C", "E5:1 D5:0.5 E5:0.5 G5:1 C6:1"},
    {"Am", "B5:1 A5:1 E5:2"},
    {"F G", "F5:1 A5:1 G5:1 D5:1"},
    {"C", "E5:1 D5:1 C5:2"},
    {"C", "C5:4"},
};
constexpr std::size_t kBars = sizeof(kTune) / sizeof(kTune[0]);

std::uint32_t Ticks(double beats) {
  return static_cast<std::uint32_t>(std::lround(beats * kTicksPerBeat));
}

// Pitch class of a note letter, C = 0.
int PitchClass(char letter) {
  constexpr std::string_view kLetters = "C D EF G A B";
  const auto at = kLetters.find(letter);
  if (at == std::string_view::npos) throw std::runtime_error("bad note letter in the tune");
  return static_cast<int>(at);
}

// "E5" -> 76 (C4 = 60).
int Key(std::string_view name) {
  int key = PitchClass(name[0]);
  std::size_t i = 1;
  if (name[i] == '#') ++key, ++i;
  if (name[i] == 'b') --key, ++i;
  return key + 12 * (name[i] - '0' + 1);
}

struct Chord {
  int root;  // pitch class
  bool minor;
};

std::vector<Chord> ParseChords(std::string_view text) {
  std::vector<Chord> chords;
  std::istringstream in{std::string(text)};
  for (std::string name; in >> name;) chords.push_back({PitchClass(name[0]), name.size() > 1});
  return chords;
}

// Root in the given range of keys [low, low + 12).
int RootIn(const Chord& chord, int low) {
  return low + ((chord.root - low) % 12 + 12) % 12;
}

void AddMelody(MidiTrack& track, std::uint32_t barStart, std::string_view text) {
  std::istringstream in{std::string(text)};
  double beat = 0;
  for (std::string token; in >> token;) {
    const auto colon = token.find(':');
    const double beats = std::stod(token.substr(colon + 1));
    const std::string name = token.substr(0, colon);
    if (name != "r") {
      // Slightly detached, the first beat of the bar a little stronger.
      const int velocity = kMelodyVelocity + (beat == 0 ? 4 : 0);
      track.Note(kMelodyChannel, barStart + Ticks(beat), Ticks(beats * 0.92), Key(name), velocity);
    }
    beat += beats;
  }
  if (std::abs(beat - kBeatsPerBar) > 1e-9)
    throw std::runtime_error("a bar of the tune is not 4 beats");
}

// Broken chords in eighths, root - fifth - tenth - fifth, each note left to ring into the next
// like a picked guitar.
void AddChordPattern(MidiTrack& track, std::uint32_t start, double beats, const Chord& chord) {
  const int root = RootIn(chord, 45);
  const int third = chord.minor ? 3 : 4;
  const int pattern[] = {root, root + 7, root + 12 + third, root + 7};
  for (int eighth = 0; eighth < beats * 2; ++eighth) {
    const int velocity = kChordVelocity + (eighth % 2 == 0 ? 4 : 0);
    track.Note(kChordChannel, start + Ticks(eighth * 0.5), Ticks(0.95), pattern[eighth % 4],
               velocity);
  }
}

void AddBass(MidiTrack& track, std::uint32_t start, double beats, const Chord& chord) {
  const int root = RootIn(chord, 36);
  if (beats >= 4) {
    track.Note(kBassChannel, start, Ticks(1.4), root, kBassVelocity + 4);
    track.Note(kBassChannel, start + Ticks(1.5), Ticks(0.45), root, kBassVelocity - 6);
    track.Note(kBassChannel, start + Ticks(2), Ticks(1.9), root + 7, kBassVelocity);
  } else {
    track.Note(kBassChannel, start, Ticks(beats * 0.95), root, kBassVelocity + 4);
  }
}

// The last bar: one held C major chord, picked from the bottom up.
void AddFinalChord(MidiTrack& chords, MidiTrack& bass, std::uint32_t start) {
  const int keys[] = {48, 55, 60, 64, 67};
  for (int i = 0; i < 5; ++i)
    chords.Note(kChordChannel, start + Ticks(i * 0.08), Ticks(4 - i * 0.08), keys[i],
                kChordVelocity);
  bass.Note(kBassChannel, start, Ticks(4), 36, kBassVelocity);
}

MidiTrack PartTrack(const std::string& name, int channel, int program, int volume, int pan) {
  MidiTrack track;
  track.Name(name);
  track.ProgramChange(channel, program);
  track.Controller(channel, 7, volume);
  track.Controller(channel, 10, pan);
  track.Controller(channel, 91, 50);  // reverb
  track.Controller(channel, 93, 16);  // chorus
  return track;
}

}  // namespace

void WriteStartMusic(const std::filesystem::path& file) {
  MidiTrack conductor;
  conductor.Name("Plumpsel");
  conductor.Tempo(kTempo);
  conductor.TimeSignature(4, 2);

  MidiTrack melody = PartTrack("Melodie", kMelodyChannel, kFlute, 100, 64);
  MidiTrack chords = PartTrack("Begleitung", kChordChannel, kNylonGuitar, 88, 44);
  MidiTrack bass = PartTrack("Bass", kBassChannel, kAcousticBass, 96, 76);

  for (std::size_t bar = 0; bar < kBars; ++bar) {
    const std::uint32_t start = Ticks(static_cast<double>(bar * kBeatsPerBar));
    AddMelody(melody, start, kTune[bar].melody);
    if (bar + 1 == kBars) {
      AddFinalChord(chords, bass, start);
      continue;
    }
    const std::vector<Chord> barChords = ParseChords(kTune[bar].chords);
    const double beats = static_cast<double>(kBeatsPerBar) / barChords.size();
    for (std::size_t i = 0; i < barChords.size(); ++i) {
      const std::uint32_t at = start + Ticks(i * beats);
      AddChordPattern(chords, at, beats, barChords[i]);
      AddBass(bass, at, beats, barChords[i]);
    }
  }

  // Half a bar of silence after the last chord lets the reverb fade before the file ends.
  const std::uint32_t end = Ticks(kBars * kBeatsPerBar + 2.0);
  WriteMidiFile(file, {conductor, melody, chords, bass}, kTicksPerBeat, end);
}

}  // namespace assetgen
