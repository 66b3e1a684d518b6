#include "SoundEffects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "WaveWriter.h"

namespace assetgen {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Both effects peak at -3 dBFS so they sit clearly above the music without clipping.
constexpr double kPeak = 0.70794578;  // 10^(-3/20)

std::vector<double> Silence(double seconds) {
  return std::vector<double>(static_cast<std::size_t>(std::lround(seconds * kSampleRate)), 0.0);
}

// Raised-cosine ramp from 0 to 1 over `length` seconds: a soft edge that never clicks.
double Ramp(double t, double length) {
  if (t <= 0) return 0;
  if (t >= length) return 1;
  return 0.5 - 0.5 * std::cos(std::numbers::pi * t / length);
}

void Normalise(std::vector<double>& samples, double peak) {
  double highest = 0;
  for (double s : samples) highest = std::max(highest, std::abs(s));
  if (highest > 0)
    for (double& s : samples) s *= peak / highest;
}

// A struck, bell-like note: a few partials, the upper ones a little out of tune and quicker to
// fade, over a soft 6 ms attack. A second voice a few cents sharp adds warmth.
void AddBellNote(std::vector<double>& out, double start, double frequency, double decay,
                 double level) {
  struct Partial {
    double ratio, gain, decayFactor;
  };
  constexpr Partial kPartials[] = {
      {1.0, 1.0, 1.0}, {2.0, 0.32, 0.6}, {3.01, 0.12, 0.4}, {4.2, 0.05, 0.25}};
  const auto first = static_cast<std::size_t>(std::lround(start * kSampleRate));
  for (std::size_t i = first; i < out.size(); ++i) {
    const double t = static_cast<double>(i - first) / kSampleRate;
    double v = 0;
    for (const Partial& p : kPartials) {
      const double env = p.gain * std::exp(-t / (decay * p.decayFactor));
      v += env * (std::sin(kTwoPi * frequency * p.ratio * t) +
                  0.3 * std::sin(kTwoPi * frequency * p.ratio * 1.0025 * t));
    }
    out[i] += level * Ramp(t, 0.006) * v;
  }
}

// Small fixed-seed generator for the noise of the clack, the same on every machine.
class Noise {
 public:
  double Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<double>(state_ >> 11) / static_cast<double>(1ULL << 53) * 2 - 1;
  }

 private:
  std::uint64_t state_ = 0x9E3779B97F4A7C15ULL;
};

}  // namespace

void WriteStartJingle(const std::filesystem::path& file) {
  // C major rising from C5 to E6, one note every 110 ms, the top notes a little softer and
  // shorter; the low C and G are struck again at the end as a closing chord.
  std::vector<double> out = Silence(1.7);
  struct Note {
    double start, frequency, decay, level;
  };
  constexpr Note kNotes[] = {
      {0.00, 523.25, 0.55, 1.00},  {0.11, 659.26, 0.50, 0.90},  {0.22, 783.99, 0.45, 0.85},
      {0.33, 1046.50, 0.42, 0.80}, {0.44, 1318.51, 0.38, 0.65}, {0.62, 261.63, 0.55, 0.55},
      {0.62, 392.00, 0.50, 0.40},  {0.62, 1046.50, 0.45, 0.45},
  };
  for (const Note& n : kNotes) AddBellNote(out, n.start, n.frequency, n.decay, n.level);

  // Fade the tail to exact silence so the file ends without a click.
  const double length = static_cast<double>(out.size()) / kSampleRate;
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] *= Ramp(length - static_cast<double>(i) / kSampleRate, 0.25);
  Normalise(out, kPeak);
  WriteWave(file, out);
}

void WriteFallingSound(const std::filesystem::path& file) {
  constexpr double kGlideEnd = 0.19;  // the disc lands here
  std::vector<double> out = Silence(0.3);

  // The fall: a soft tone gliding down from 1100 Hz to 330 Hz, exponentially, so each row of the
  // fall sounds like the same step down.
  double phase = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    if (t >= kGlideEnd + 0.02) break;
    const double frequency = 1100 * std::pow(330.0 / 1100.0, std::min(t / kGlideEnd, 1.0));
    phase += kTwoPi * frequency / kSampleRate;
    const double env = Ramp(t, 0.012) * (1 - Ramp(t - (kGlideEnd - 0.03), 0.05)) * 0.55;
    out[i] += env * (std::sin(phase) + 0.25 * std::sin(2 * phase) + 0.08 * std::sin(3 * phase));
  }

  // The landing: a short burst of filtered noise for the contact, and two damped resonances
  // for the body of a plastic disc meeting the ones below it.
  Noise noise;
  double fast = 0, fast2 = 0, slow = 0;
  const auto landing = static_cast<std::size_t>(std::lround(kGlideEnd * kSampleRate));
  for (std::size_t i = landing; i < out.size(); ++i) {
    const double t = static_cast<double>(i - landing) / kSampleRate;
    // A two-pole low-pass minus a slow one keeps the noise between roughly 150 Hz and 1.5 kHz,
    // a dull knock rather than a hiss.
    const double n = noise.Next();
    fast += 0.2 * (n - fast);
    fast2 += 0.2 * (fast - fast2);
    slow += 0.02 * (n - slow);
    const double band = 3.0 * (fast2 - slow);
    const double attack = Ramp(t, 0.0015);
    double v = 0.9 * band * std::exp(-t / 0.008);
    v += 0.7 * std::exp(-t / 0.035) * std::sin(kTwoPi * 210 * t);
    v += 0.35 * std::exp(-t / 0.012) * std::sin(kTwoPi * 1320 * t);
    v += 0.15 * std::exp(-t / 0.008) * std::sin(kTwoPi * 2650 * t);
    out[i] += attack * v;
  }

  const double length = static_cast<double>(out.size()) / kSampleRate;
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] *= Ramp(length - static_cast<double>(i) / kSampleRate, 0.03);
  Normalise(out, kPeak);
  WriteWave(file, out);
}

}  // namespace assetgen
