// What the game's sound output and the files made for it agree on, so that effects reach the
// device unconverted. The sound layer opens its output with it; the asset generator, the sound
// tests and benchmarks write their wave files with it.
#pragma once

namespace plumpsel::wave {

/// The sample rate of every wave file of the game and of the sound output.
inline constexpr int kSampleRate = 44100;

}  // namespace plumpsel::wave
