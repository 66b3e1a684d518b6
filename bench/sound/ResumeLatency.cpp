// How long a play takes to reach the audio driver: from Play() until the mixer has mixed the
// first sample of the sound (seen by a post-mix hook on the audio thread), and until it is in the
// file that SDL's "disk" driver writes (which adds the driver's own buffering). Once with the
// output resting (as every move finds it), once with it awake because a silent sound keeps playing.
// With "server" as its argument it runs on the sound server that PULSE_SERVER names, with the
// output's thread and its closing after a silence as in the game, and times the mixing alone in
// four states: awake, resting, closed after a silence, and closed with input just before the play
// (the pointer moves to the column before the click).
// Built and run by bench/resume.sh.
#include <SDL_mixer.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "AudioSystem_p.h"
#include "ByteWriter.h"
#include "MediaPlayer.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// A stereo wave file holding one value in every sample.
void WriteWav(const fs::path& path, int frames, std::int16_t value) {
  std::string out = plumpsel::bytes::WaveHeader(2, 44100, static_cast<std::uint32_t>(frames));
  for (int i = 0; i < frames * 2; ++i)
    plumpsel::bytes::PutLe16(out, static_cast<std::uint16_t>(value));
  plumpsel::bytes::WriteFile(path, out);
}

// Waits until a nonzero sample appears in the recording after byte offset from.
void AwaitSound(const fs::path& recording, std::uintmax_t from) {
  std::vector<char> buffer;
  for (;;) {
    std::ifstream in(recording, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from));
    buffer.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (std::any_of(buffer.begin(), buffer.end(), [](char c) { return c != 0; })) return;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

// Set on the audio thread when a mixed buffer first holds sound; 0 until then.
std::atomic<Clock::rep> mixedAt{0};
void PostMix(void*, Uint8* stream, int length) {
  if (mixedAt != 0) return;
  if (std::any_of(stream, stream + length, [](Uint8 b) { return b != 0; }))
    mixedAt = Clock::now().time_since_epoch().count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

// The game's event loop, as far as the sound output needs one: posted service calls and the one
// timer, run on this thread.
std::atomic<bool> posted{false};
Clock::time_point timerAt = Clock::time_point::max();
void Pump(std::chrono::milliseconds span) {
  const Clock::time_point end = Clock::now() + span;
  do {
    if (posted.exchange(false) || Clock::now() >= timerAt) {
      if (Clock::now() >= timerAt) timerAt = Clock::time_point::max();
      plumpsel::sound::ServiceOutput();
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  } while (Clock::now() < end);
}

int OnServer() {
  using plumpsel::sound::MediaPlayer;
  namespace detail = plumpsel::sound::detail;
  plumpsel::sound::SetServiceHooks(
      [] { posted = true; },
      [](int ms) {
        timerAt = ms < 0 ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(ms);
      });
  WriteWav("Fallen.WAV", 4410, 8000);
  WriteWav("silence.wav", 44100 * 60, 0);
  MediaPlayer effect("MP1");
  MediaPlayer keepAwake("MP3");
  effect.SetFileName("Fallen.WAV");
  keepAwake.SetFileName("silence.wav");
  effect.Open();
  keepAwake.Open();
  Pump(std::chrono::milliseconds(500));
  enum class Before { kAwake, kResting, kClosed, kClosedAfterInput };
  const std::pair<Before, const char*> states[] = {
      {Before::kAwake, "awake (silence plays):"},
      {Before::kResting, "resting:"},
      {Before::kClosed, "closed after a silence:"},
      {Before::kClosedAfterInput, "closed, input 150 ms before:"}};
  for (const auto& [before, label] : states) {
    std::vector<double> mixed;
    const bool closed = before == Before::kClosed || before == Before::kClosedAfterInput;
    const int rounds = closed ? 5 : 20;
    // A paused sound keeps the output open; past the first state nothing else is held.
    if (before != Before::kAwake && keepAwake.IsOpen()) keepAwake.Close();
    for (int round = 0; round < rounds; ++round) {
      if (before == Before::kAwake) keepAwake.Play();
      effect.Open();
      Pump(std::chrono::milliseconds(150));
      if (closed) {
        while (!detail::OutputClosedForRest()) Pump(std::chrono::milliseconds(50));
        if (before == Before::kClosedAfterInput) {
          plumpsel::sound::NoteActivity();
          Pump(std::chrono::milliseconds(150));
        }
      }
      Mix_SetPostMix(&PostMix, nullptr);  // the output may have been opened anew
      mixedAt = 0;
      const Clock::time_point start = Clock::now();
      effect.Play();
      while (mixedAt == 0) {
        Pump(std::chrono::milliseconds(1));
        Mix_SetPostMix(&PostMix, nullptr);
      }
      mixed.push_back(std::chrono::duration<double, std::milli>(
                          Clock::time_point(Clock::duration(mixedAt.load())) - start)
                          .count());
      while (effect.IsPlaying()) Pump(std::chrono::milliseconds(5));
      if (before == Before::kAwake) keepAwake.Stop();
    }
    std::printf("%-30s mixed after median %6.1f ms, max %6.1f ms (%d plays)\n", label,
                Median(mixed), *std::max_element(mixed.begin(), mixed.end()), rounds);
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "server") {
    const fs::path folder =
        fs::temp_directory_path() / ("plumpsel-resume-" + std::to_string(getpid()));
    fs::create_directories(folder);
    fs::current_path(folder);
    const int status = OnServer();
    fs::current_path(fs::temp_directory_path());
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return status;
  }
  const fs::path folder =
      fs::temp_directory_path() / ("plumpsel-resume-" + std::to_string(getpid()));
  fs::create_directories(folder);
  fs::current_path(folder);
  const fs::path recording = folder / "out.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
  WriteWav("Fallen.WAV", 4410, 8000);
  WriteWav("silence.wav", 44100 * 60, 0);

  using plumpsel::sound::MediaPlayer;
  MediaPlayer effect("MP1");
  MediaPlayer keepAwake("MP3");
  effect.SetFileName("Fallen.WAV");
  keepAwake.SetFileName("silence.wav");
  keepAwake.Open();
  Mix_SetPostMix(&PostMix, nullptr);  // the same library the sound layer has loaded

  for (const bool awake : {false, true}) {
    if (awake) keepAwake.Play();
    std::vector<double> latencies;
    std::vector<double> mixed;
    for (int round = 0; round < 20; ++round) {
      effect.Open();  // as every move does; with nothing else sounding the output rests now
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      const std::uintmax_t from = fs::exists(recording) ? fs::file_size(recording) : 0;
      mixedAt = 0;
      const Clock::time_point start = Clock::now();
      effect.Play();
      AwaitSound(recording, from);
      latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      mixed.push_back(std::chrono::duration<double, std::milli>(
                          Clock::time_point(Clock::duration(mixedAt.load())) - start)
                          .count());
      while (effect.IsPlaying()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::printf(
        "%-30s mixed after median %5.1f ms, max %5.1f ms; in the file after median %5.1f ms, "
        "max %5.1f ms (20 plays)\n",
        awake ? "output awake (silence plays):" : "output resting:", Median(mixed),
        *std::max_element(mixed.begin(), mixed.end()), Median(latencies),
        *std::max_element(latencies.begin(), latencies.end()));
  }
  fs::current_path(fs::temp_directory_path());
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return 0;
}
