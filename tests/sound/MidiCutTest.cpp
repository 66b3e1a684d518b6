// The rest of a tune from a point in time: what the synthesizer is given when a stopped tune goes
// on in an output opened anew. Each case is a small MIDI file and what it plays, read back as
// events at their times.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "ByteWriter.h"
#include "MidiCut.h"

namespace plumpsel::sound::detail {
namespace {

using std::chrono::milliseconds;
using Bytes = std::vector<unsigned char>;

// One event as a test writes it: the delta in ticks, then the bytes as the file holds them.
struct Put {
  std::uint32_t delta;
  std::string bytes;
};
std::string Track(const std::vector<Put>& events, std::uint32_t endDelta = 0) {
  std::string track;
  for (const Put& event : events) {
    bytes::PutVarLength(track, event.delta);
    track += event.bytes;
  }
  bytes::PutVarLength(track, endDelta);
  track += std::string("\xFF\x2F\x00", 3);
  return bytes::MidiTrackChunk(track);
}
Bytes File(int format, const std::vector<std::string>& tracks, int division = 480) {
  std::string file = bytes::MidiHeader(format, static_cast<int>(tracks.size()), division);
  for (const std::string& track : tracks) file += track;
  return Bytes(file.begin(), file.end());
}
std::string Of(std::initializer_list<int> values) {
  std::string out;
  for (int value : values) out += static_cast<char>(value);
  return out;
}

// At 480 ticks a beat and the default 120 beats a minute, 48 ticks are 50 ms.
const std::string kProgram = Of({0xC0, 19});
const std::string kOn = Of({0x90, 60, 100});
const std::string kOff = Of({0x80, 60, 0});
const std::string kTempo1s = Of({0xFF, 0x51, 3, 0x0F, 0x42, 0x40});  // a beat a second
const std::string kEnd = Of({0xFF, 0x2F, 0});

struct Heard {
  double ms;
  std::string bytes;
};
std::vector<Heard> Read(const Bytes& file) {
  std::vector<Heard> heard;
  const std::optional<std::vector<MidiEvent>> events = ReadMidiEvents(file);
  if (!events) return {{-1, "unreadable"}};
  for (const MidiEvent& event : *events) {
    heard.push_back({event.ms, std::string(event.bytes.begin(), event.bytes.end())});
  }
  return heard;
}
std::string Show(const std::vector<Heard>& heard) {
  std::string text;
  for (const Heard& event : heard) {
    text += std::to_string(event.ms) + ":";
    for (unsigned char c : event.bytes) text += ' ' + std::to_string(c);
    text += '\n';
  }
  return text;
}
void ExpectHeard(const std::vector<Heard>& actual, const std::vector<Heard>& expected,
                 double toleranceMs = 0.01) {
  ASSERT_EQ(actual.size(), expected.size()) << Show(actual);
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].ms, expected[i].ms, toleranceMs) << "event " << i << "\n" << Show(actual);
    EXPECT_EQ(actual[i].bytes, expected[i].bytes) << "event " << i << "\n" << Show(actual);
  }
}

// --- Reading: times by the tempo map, running status, merged tracks --------------------------

struct ReadCase {
  const char* name;
  Bytes file;
  std::vector<Heard> heard;
};

TEST(MidiReadTest, EveryEventAtItsTimeInPlayingOrder) {
  const ReadCase cases[] = {
      {"default tempo",
       File(0, {Track({{0, kOn}, {480, kOff}})}),
       {{0, kOn}, {500, kOff}, {500, kEnd}}},
      {"a rest at the end belongs to the tune",
       File(0, {Track({{0, kOn}, {480, kOff}}, 960)}),
       {{0, kOn}, {500, kOff}, {1500, kEnd}}},
      {"tempo change in the middle",
       File(0, {Track({{0, kOn}, {480, kTempo1s}, {480, kOff}})}),
       {{0, kOn}, {500, kTempo1s}, {1500, kOff}, {1500, kEnd}}},
      {"running status",
       File(0, {Track({{0, kOn}, {48, Of({62, 90})}, {48, Of({0x80, 60, 0})}, {0, Of({62, 0})}})}),
       {{0, kOn}, {50, Of({0x90, 62, 90})}, {100, kOff}, {100, Of({0x80, 62, 0})}, {100, kEnd}}},
      {"running status goes on after a meta event",
       File(0, {Track({{0, kOn}, {0, Of({0xFF, 0x01, 1, 'x'})}, {48, Of({60, 0})}})}),
       {{0, kOn}, {0, Of({0xFF, 0x01, 1, 'x'})}, {50, Of({0x90, 60, 0})}, {50, kEnd}}},
      {"format 1: the tempo track rules the note track, ties in track order",
       File(1, {Track({{0, kTempo1s}, {480, kProgram}}), Track({{0, kOn}, {480, kOff}}, 480)}),
       {{0, kTempo1s}, {0, kOn}, {1000, kProgram}, {1000, kOff}, {2000, kEnd}}},
      {"system exclusive",
       File(0, {Track({{0, Of({0xF0, 3, 0x7E, 0x7F, 0xF7})}, {48, kOn}})}),
       {{0, Of({0xF0, 3, 0x7E, 0x7F, 0xF7})}, {50, kOn}, {50, kEnd}}},
      // 25 frames of 40 ticks a second: a tick is a millisecond, whatever the tempo says.
      {"division in SMPTE frames",
       File(0, {Track({{0, kTempo1s}, {1000, kOn}})}, 0xE728),
       {{0, kTempo1s}, {1000, kOn}, {1000, kEnd}}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectHeard(Read(c.file), c.heard);
  }
}

// A file is only cut when every byte of it is understood; otherwise the tune plays whole.
TEST(MidiReadTest, AFileThatDoesNotHoldWhatItPromisesIsNotRead) {
  const Bytes good = File(0, {Track({{0, kOn}, {480, kOff}})});
  auto cutTo = [&](std::size_t size) { return Bytes(good.begin(), good.begin() + size); };
  auto tracked = [](const std::string& events) { return File(0, {bytes::MidiTrackChunk(events)}); };
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"empty", {}},
      {"header only", cutTo(14)},
      {"track runs past the end", cutTo(good.size() - 1)},
      {"no track", File(0, {})},
      {"division 0", File(0, {Track({{0, kOn}})}, 0)},
      {"data without a status", tracked(Of({0, 60, 100}))},
      {"delta of five bytes", tracked(Of({0x81, 0x81, 0x81, 0x81, 0x01}) + kOn)},
      {"a note cut short", tracked(Of({0, 0x90, 60}))},
      {"meta event longer than its track", tracked(Of({0, 0xFF, 0x01, 9, 'x'}))},
      {"meta event without its type", tracked(Of({0, 0xFF}))},
      {"a system message no file holds", tracked(Of({0, 0xF2, 0, 0}))},
      {"header longer than the file",
       [] {
         Bytes file = File(0, {Track({{0, kOn}})});
         file[7] = 0x7F;
         return file;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(ReadMidiEvents(c.file).has_value());
    EXPECT_FALSE(MidiFrom(c.file, milliseconds(100)).has_value());
  }
}

// --- Cutting: the rest of the tune, as it would have sounded from there on ----------------------

struct CutCase {
  const char* name;
  Bytes file;
  milliseconds from;
  std::vector<Heard> heard;  // what the rest plays
};

TEST(MidiCutTest, TheRestPlaysWhatTheTunePlaysFromThereOn) {
  const std::string bend = Of({0xE0, 0, 0x50});
  const std::string sustain = Of({0xB0, 64, 127});
  const std::string touch = Of({0xA0, 60, 50});
  const std::string text = Of({0xFF, 0x01, 1, 'x'});
  const Bytes twoNotes =
      File(0, {Track({{0, kProgram}, {0, kOn}, {480, kOff}, {480, kOn}, {480, kOff}})});
  const CutCase cases[] = {
      {"from the start: the tune as it is",
       twoNotes,
       milliseconds(0),
       {{0, kProgram}, {0, kOn}, {500, kOff}, {1000, kOn}, {1500, kOff}, {1500, kEnd}}},
      {"before the start: from the start",
       twoNotes,
       milliseconds(-50),
       {{0, kProgram}, {0, kOn}, {500, kOff}, {1000, kOn}, {1500, kOff}, {1500, kEnd}}},
      // The first note has ended by 700 ms; the program it was played with stays.
      {"between the notes",
       twoNotes,
       milliseconds(700),
       {{0, kProgram}, {300, kOn}, {800, kOff}, {800, kEnd}}},
      // A note that sounds across the cut is left out; its end is harmless.
      {"in a note", twoNotes, milliseconds(1200), {{0, kProgram}, {300, kOff}, {300, kEnd}}},
      {"on an event: it is played",
       twoNotes,
       milliseconds(1000),
       {{0, kProgram}, {0, kOn}, {500, kOff}, {500, kEnd}}},
      {"after the end: the state, and nothing more",
       twoNotes,
       milliseconds(5000),
       {{0, kProgram}, {0, kEnd}}},
      {"into a rest at the end: it stays",
       File(0, {Track({{0, kOn}, {480, kOff}}, 960)}),
       milliseconds(1000),
       {{500, kEnd}}},
      // A beat a second from the first beat on: the note ends at 1.5 s, and 2 s is half a beat
      // later.
      {"the tempo of the moment comes first",
       File(0, {Track({{0, kOn}, {480, kTempo1s}, {480, kOff}, {480, kOn}})}),
       milliseconds(2000),
       {{0, kTempo1s}, {500, kOn}, {500, kEnd}}},
      {"a tempo change after the cut keeps its place",
       File(0, {Track({{0, kOn}, {480, kTempo1s}, {480, kOff}})}),
       milliseconds(250),
       {{250, kTempo1s}, {1250, kOff}, {1250, kEnd}}},
      {"controllers, bends, system exclusive and texts in their order; key pressure not",
       File(0, {Track({{0, sustain},
                       {0, kOn},
                       {48, touch},
                       {0, bend},
                       {0, text},
                       {0, Of({0xF0, 1, 0xF7})},
                       {480, kOff}})}),
       milliseconds(100),
       {{0, sustain}, {0, bend}, {0, text}, {0, Of({0xF0, 1, 0xF7})}, {450, kOff}, {450, kEnd}}},
      {"running status is written out",
       File(0, {Track({{0, kOn}, {480, Of({62, 90})}, {480, Of({62, 0})}})}),
       milliseconds(250),
       {{250, Of({0x90, 62, 90})}, {750, Of({0x90, 62, 0})}, {750, kEnd}}},
      {"format 1 becomes one track",
       File(1, {Track({{0, kTempo1s}}), Track({{0, kProgram}, {0, kOn}, {480, kOff}, {480, kOn}})}),
       milliseconds(1500),
       {{0, kTempo1s}, {0, kProgram}, {500, kOn}, {500, kEnd}}},
      {"division in SMPTE frames",
       File(0, {Track({{0, kOn}, {1000, kOff}})}, 0xE728),
       milliseconds(400),
       {{600, kOff}, {600, kEnd}}},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Bytes> rest = MidiFrom(c.file, c.from);
    ASSERT_TRUE(rest.has_value());
    ASSERT_GE(rest->size(), 14u);
    EXPECT_EQ(rest->at(9), 0) << "format 0";
    EXPECT_EQ(rest->at(11), 1) << "one track";
    EXPECT_EQ(rest->at(12), c.file[12]) << "the division stays";
    EXPECT_EQ(rest->at(13), c.file[13]) << "the division stays";
    ExpectHeard(Read(*rest), c.heard);
  }
}

// The game's own music is cut like any tune: otherwise "Musik" on after a rest would start it
// from the beginning.
TEST(MidiCutTest, TheGamesMusicCanBeCutAnywhere) {
  const std::filesystem::path path =
      std::filesystem::path(PLUMPSEL_ASSETS_DIR) / "sounds" / "Start.mid";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " has not been made yet";
  std::ifstream in(path, std::ios::binary);
  const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::vector<Heard> whole = Read(file);
  ASSERT_GT(whole.size(), 10u) << Show(whole);
  const double end = whole.back().ms;
  for (const double part : {0.25, 0.5, 0.75}) {
    const milliseconds from(static_cast<long>(end * part));
    const std::optional<Bytes> rest = MidiFrom(file, from);
    ASSERT_TRUE(rest.has_value());
    const std::vector<Heard> heard = Read(*rest);
    // Every note that starts from there on starts in the rest, as long after its start.
    std::vector<Heard> expected;
    for (const Heard& event : whole) {
      if (event.ms >= static_cast<double>(from.count()) &&
          (static_cast<unsigned char>(event.bytes[0]) >> 4) == 0x9) {
        expected.push_back({event.ms - static_cast<double>(from.count()), event.bytes});
      }
    }
    std::vector<Heard> starts;
    for (const Heard& event : heard) {
      if ((static_cast<unsigned char>(event.bytes[0]) >> 4) == 0x9) starts.push_back(event);
    }
    SCOPED_TRACE(part);
    ASSERT_FALSE(expected.empty());
    // The rest begins on the tick at or before the place: up to a tick (1.2 ms here) early.
    ExpectHeard(starts, expected, 1.25);
    EXPECT_NEAR(heard.back().ms, end - static_cast<double>(from.count()), 1.25);
  }
}

}  // namespace
}  // namespace plumpsel::sound::detail
