#include "MidiCut.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

namespace plumpsel::sound::detail {
namespace {

using Bytes = std::vector<unsigned char>;

constexpr unsigned char kMeta = 0xFF;
constexpr unsigned char kEndOfTrack = 0x2F;
constexpr unsigned char kTempo = 0x51;
constexpr std::uint32_t kDefaultTempo = 500000;  // microseconds a quarter note: 120 beats a minute

// An event as read: where it stands, and its data as a span of the file (which outlives it).
struct Event {
  std::uint64_t tick = 0;
  unsigned char status = 0;
  std::size_t data = 0;  // offset of what follows the status byte (or stands in for it)
  std::size_t length = 0;
};

struct Tune {
  std::uint16_t division = 0;
  std::uint64_t endTick = 0;  // the latest End of Track: a rest at the end is part of the tune
  std::vector<Event> events;  // merged, in playing order
};

std::uint32_t BigEndian(const Bytes& bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = 0; i < count; ++i) value = (value << 8) | bytes[at + i];
  return value;
}

// A variable-length quantity of at most four bytes, read within [at, end).
std::optional<std::uint32_t> VarLength(const Bytes& bytes, std::size_t& at, std::size_t end) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    if (at >= end) return std::nullopt;
    const unsigned char byte = bytes[at++];
    value = (value << 7) | (byte & 0x7F);
    if ((byte & 0x80) == 0) return value;
  }
  return std::nullopt;
}

int DataBytes(unsigned char status) {
  const unsigned kind = status >> 4;
  return kind == 0xC || kind == 0xD ? 1 : 2;
}

bool ReadTrack(const Bytes& bytes, std::size_t at, std::size_t end, Tune& tune) {
  std::uint64_t tick = 0;
  unsigned char running = 0;
  while (at < end) {
    const std::optional<std::uint32_t> delta = VarLength(bytes, at, end);
    if (!delta || at >= end) return false;
    tick += *delta;
    Event event;
    event.tick = tick;
    if ((bytes[at] & 0x80) != 0) {
      event.status = bytes[at++];
    } else if (running != 0) {
      event.status = running;  // running status: the data starts right here
    } else {
      return false;
    }
    event.data = at;
    if (event.status == kMeta || event.status == 0xF0 || event.status == 0xF7) {
      std::size_t length = at;
      if (event.status == kMeta) ++length;  // the meta event's type
      if (length > end) return false;
      const std::optional<std::uint32_t> size = VarLength(bytes, length, end);
      if (!size || *size > end - length) return false;
      at = length + *size;
      if (event.status == kMeta && bytes[event.data] == kEndOfTrack) {
        tune.endTick = std::max(tune.endTick, tick);
        return true;
      }
    } else if (event.status >= 0xF0) {
      return false;  // no other system message belongs in a file
    } else {
      running = event.status;
      if (static_cast<std::size_t>(DataBytes(event.status)) > end - at) return false;
      at += DataBytes(event.status);
    }
    event.length = at - event.data;
    tune.events.push_back(event);
  }
  // A track that just stops ends where its last event is.
  tune.endTick = std::max(tune.endTick, tick);
  return true;
}

std::optional<Tune> ReadTune(const Bytes& bytes) {
  if (bytes.size() < 14 || std::memcmp(bytes.data(), "MThd", 4) != 0) return std::nullopt;
  const std::uint32_t headerLength = BigEndian(bytes, 4, 4);
  if (headerLength < 6 || headerLength > bytes.size() - 8) return std::nullopt;
  Tune tune;
  const std::uint32_t tracks = BigEndian(bytes, 10, 2);
  tune.division = static_cast<std::uint16_t>(BigEndian(bytes, 12, 2));
  if (tune.division == 0 || ((tune.division & 0x8000) != 0 && (tune.division & 0xFF) == 0)) {
    return std::nullopt;
  }
  std::size_t at = 8 + std::size_t{headerLength};
  std::uint32_t read = 0;
  // Each track is in order by itself; merged, events at one tick keep the tracks' order.
  std::vector<std::size_t> starts;
  while (read < tracks && bytes.size() - at >= 8) {
    const std::uint32_t length = BigEndian(bytes, at + 4, 4);
    if (length > bytes.size() - at - 8) return std::nullopt;
    if (std::memcmp(bytes.data() + at, "MTrk", 4) == 0) {
      starts.push_back(tune.events.size());
      if (!ReadTrack(bytes, at + 8, at + 8 + length, tune)) return std::nullopt;
      ++read;
    }
    at += 8 + std::size_t{length};
  }
  if (read == 0) return std::nullopt;
  if (starts.size() > 1) {
    std::stable_sort(tune.events.begin(), tune.events.end(),
                     [](const Event& a, const Event& b) { return a.tick < b.tick; });
  }
  return tune;
}

// The milliseconds of each event, by the tempo map (or by the frame rate, for a division in
// SMPTE frames, where tempo events do not count).
class Clock {
 public:
  explicit Clock(std::uint16_t division) : division_(division) {
    if ((division & 0x8000) != 0) {
      const int framesPerSecond = -static_cast<signed char>(division >> 8);
      msPerTickFixed_ = 1000.0 / (framesPerSecond * (division & 0xFF));
    }
  }
  // The time of a tick at or after the last one seen.
  double At(std::uint64_t tick) const {
    return ms_ + static_cast<double>(tick - tick_) * MsPerTick();
  }
  // The tick of a time at or after the last tick seen; a time that falls on a tick is that tick,
  // whatever the rounding of the division.
  std::uint64_t TickOf(double ms) const {
    return tick_ + static_cast<std::uint64_t>(std::floor((ms - ms_) / MsPerTick() + 1e-6));
  }
  void Pass(const Bytes& bytes, const Event& event) {
    ms_ = At(event.tick);
    tick_ = event.tick;
    if (event.status == kMeta && bytes[event.data] == kTempo && event.length >= 5) {
      tempo_ = BigEndian(bytes, event.data + event.length - 3, 3);
      if (tempo_ == 0) tempo_ = kDefaultTempo;
    }
  }

 private:
  double MsPerTick() const {
    return msPerTickFixed_ > 0 ? msPerTickFixed_ : tempo_ / 1000.0 / division_;
  }
  std::uint16_t division_;
  double msPerTickFixed_ = 0;
  std::uint32_t tempo_ = kDefaultTempo;
  double ms_ = 0;
  std::uint64_t tick_ = 0;
};

// Whether an event before the cut still matters after it: everything but the notes (and their
// key pressure), which belong to their moment.
bool SetsTheSound(const Event& event) {
  const unsigned kind = event.status >> 4;
  return kind != 0x8 && kind != 0x9 && kind != 0xA;
}

void PutVarLength(Bytes& out, std::uint64_t value) {
  value = std::min<std::uint64_t>(value, 0x0FFFFFFF);
  unsigned char groups[4];
  int count = 0;
  do {
    groups[count++] = static_cast<unsigned char>(value & 0x7F);
    value >>= 7;
  } while (value != 0);
  while (count-- > 0)
    out.push_back(static_cast<unsigned char>(groups[count] | (count > 0 ? 0x80 : 0)));
}

void PutBigEndian(Bytes& out, std::uint32_t value, int count) {
  for (int i = count - 1; i >= 0; --i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void PutEvent(Bytes& out, const Bytes& file, const Event& event) {
  out.push_back(event.status);
  out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(event.data),
             file.begin() + static_cast<std::ptrdiff_t>(event.data + event.length));
}

}  // namespace

std::optional<std::vector<MidiEvent>> ReadMidiEvents(const std::vector<unsigned char>& file) {
  const std::optional<Tune> tune = ReadTune(file);
  if (!tune) return std::nullopt;
  std::vector<MidiEvent> events;
  events.reserve(tune->events.size());
  Clock clock(tune->division);
  for (const Event& event : tune->events) {
    clock.Pass(file, event);
    MidiEvent& out = events.emplace_back();
    out.ms = clock.At(event.tick);
    PutEvent(out.bytes, file, event);
  }
  events.push_back({clock.At(tune->endTick), {kMeta, kEndOfTrack, 0}});
  return events;
}

std::optional<std::vector<unsigned char>> MidiFrom(const std::vector<unsigned char>& file,
                                                   std::chrono::milliseconds from) {
  const std::optional<Tune> tune = ReadTune(file);
  if (!tune) return std::nullopt;
  const double cut = static_cast<double>(std::max<std::int64_t>(from.count(), 0));

  Bytes track;
  Clock clock(tune->division);
  std::size_t next = 0;
  for (; next < tune->events.size(); ++next) {
    const Event& event = tune->events[next];
    if (clock.At(event.tick) >= cut) break;
    clock.Pass(file, event);
    if (!SetsTheSound(event)) continue;
    track.push_back(0);
    PutEvent(track, file, event);
  }
  std::uint64_t tick = std::min(clock.TickOf(cut), tune->endTick);
  if (next < tune->events.size()) tick = std::min(tick, tune->events[next].tick);
  for (; next < tune->events.size(); ++next) {
    const Event& event = tune->events[next];
    PutVarLength(track, event.tick - tick);
    tick = event.tick;
    PutEvent(track, file, event);
  }
  PutVarLength(track, tune->endTick - std::min(tick, tune->endTick));
  track.insert(track.end(), {kMeta, kEndOfTrack, 0});

  Bytes out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1};
  PutBigEndian(out, tune->division, 2);
  out.insert(out.end(), {'M', 'T', 'r', 'k'});
  PutBigEndian(out, static_cast<std::uint32_t>(track.size()), 4);
  out.insert(out.end(), track.begin(), track.end());
  return out;
}

}  // namespace plumpsel::sound::detail
