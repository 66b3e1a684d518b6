// What actually comes out of the mixer, recorded by SDL's "disk" audio driver (44.1 kHz, 16-bit
// stereo, in real time): effects and music sound, "stop" keeps the position, and "play" after
// the end starts from the beginning.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "AudioSystem_p.h"
#include "MediaPlayer.h"
#include "SoundTestSupport.h"

#ifndef PLUMPSEL_ASSETS_DIR
#error "PLUMPSEL_ASSETS_DIR names the folder of the game's sound files"
#endif

namespace plumpsel::sound::test {
namespace {

using namespace std::chrono_literals;

constexpr int kWindow = kSampleRate / 100;  // loudness is judged in windows of 10 ms

// The left channel of everything the disk driver has written so far, read as it grows.
class Recording {
 public:
  explicit Recording(std::filesystem::path path) : path_(std::move(path)) {}

  const std::vector<std::int16_t>& Left() {
    std::ifstream in(path_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(bytesRead_));
    char frame[4];
    while (in.read(frame, sizeof frame)) {
      std::int16_t left;
      std::memcpy(&left, frame, sizeof left);
      left_.push_back(left);
      bytesRead_ += sizeof frame;
    }
    return left_;
  }
  std::size_t Frames() { return Left().size(); }

  // Root mean square of each 10 ms window.
  std::vector<double> Loudness() {
    std::vector<double> windows;
    const auto& left = Left();
    for (std::size_t start = 0; start + kWindow <= left.size(); start += kWindow) {
      double sum = 0;
      for (std::size_t i = start; i < start + kWindow; ++i)
        sum += static_cast<double>(left[i]) * left[i];
      windows.push_back(std::sqrt(sum / kWindow));
    }
    return windows;
  }

 private:
  std::filesystem::path path_;
  std::size_t bytesRead_ = 0;
  std::vector<std::int16_t> left_;
};

constexpr double kAudible = 100;  // RMS on the 16-bit scale; digital silence is 0

// Lengths, in windows, of the stretches that are louder than kAudible; quiet stretches shorter
// than 100 ms do not split a stretch.
std::vector<int> LoudStretches(const std::vector<double>& loudness) {
  std::vector<int> stretches;
  int quiet = 1000;
  for (double rms : loudness) {
    if (rms > kAudible) {
      if (quiet >= 10) {
        stretches.push_back(0);
      } else {
        stretches.back() += quiet;
      }
      ++stretches.back();
      quiet = 0;
    } else {
      ++quiet;
    }
  }
  return stretches;
}

class SoundOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteSoundFiles(folder_.Path());
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", recordingPath_.c_str(), 1);
  }

  // Waits until the recording has grown by the given time, with the output running on.
  void Record(std::chrono::milliseconds time) {
    const std::size_t until = recording_.Frames() + kSampleRate * time.count() / 1000;
    ASSERT_TRUE(WaitUntil([&] { return recording_.Frames() >= until; }, 20s));
  }
  // Lets the given time pass with the output resting, and checks that it rests: nothing is
  // written, apart from the one buffer the audio thread may have been writing as it was stopped.
  void Rest(std::chrono::milliseconds time) {
    ASSERT_TRUE(detail::OutputResting());
    const std::size_t before = recording_.Frames();
    std::this_thread::sleep_for(time);
    EXPECT_LE(recording_.Frames(), before + 2048) << "the output went on while nothing sounded";
  }
  // Waits until the last given time of the recording has been quiet.
  void AwaitQuiet(std::chrono::milliseconds time) {
    const std::size_t windows = time.count() / 10;
    ASSERT_TRUE(WaitUntil(
        [&] {
          const std::vector<double> loudness = recording_.Loudness();
          if (loudness.size() < windows) return false;
          for (std::size_t i = loudness.size() - windows; i < loudness.size(); ++i) {
            if (loudness[i] > kAudible) return false;
          }
          return true;
        },
        20s));
  }
  // How much of the recording is sound, in all.
  std::chrono::milliseconds LoudTime() {
    int loud = 0;
    for (double rms : recording_.Loudness()) loud += rms > kAudible;
    return loud * 10ms;
  }
  // Waits until the recording holds the given time of sound in all.
  void AwaitLoud(std::chrono::milliseconds time) {
    ASSERT_TRUE(WaitUntil([&] { return LoudTime() >= time; }, 20s));
  }

  ScratchFolder folder_;
  std::filesystem::path recordingPath_ = folder_.Path() / "recording.raw";
  Recording recording_{recordingPath_};
};

// Each frame of the ramp holds its own number (counting 1 to 30000 and over again), so the
// recording tells exactly which part of the sound was played when. Long enough that a busy
// machine still stops it in the middle.
constexpr int kRampFrames = kSampleRate * 6 / 5;
std::int16_t Ramp(int frame) {
  return static_cast<std::int16_t>(frame % 30000 + 1);
}

// The nonzero samples of the recording, in order.
std::vector<std::int16_t> Sounded(const std::vector<std::int16_t>& left) {
  std::vector<std::int16_t> sounded;
  for (std::int16_t sample : left) {
    if (sample != 0) sounded.push_back(sample);
  }
  return sounded;
}

std::vector<std::int16_t> RampTimes(int times) {
  std::vector<std::int16_t> expected;
  for (int i = 0; i < times; ++i) {
    for (int frame = 0; frame < kRampFrames; ++frame) expected.push_back(Ramp(frame));
  }
  return expected;
}

TEST_F(SoundOutputTest, EffectGoesOnWhereItStoppedAndStartsAgainAfterTheEnd) {
  WriteWav("ramp.wav", kRampFrames, Ramp);
  {
    MediaPlayer player("MP1");
    player.SetFileName("ramp.wav");
    player.Open();
    player.Play();
    ASSERT_NO_FATAL_FAILURE(AwaitLoud(150ms));
    player.Stop();
    const std::size_t soundedAtStop = Sounded(recording_.Left()).size();
    ASSERT_NO_FATAL_FAILURE(Rest(200ms));
    EXPECT_EQ(Sounded(recording_.Left()).size(), soundedAtStop) << "silent while stopped";
    EXPECT_LT(soundedAtStop, std::size_t{kRampFrames});

    player.Play();
    ASSERT_TRUE(WaitUntil([&] { return !player.IsPlaying(); }));
    ASSERT_NO_FATAL_FAILURE(Record(100ms));
    EXPECT_EQ(Sounded(recording_.Left()), RampTimes(1)) << "played once, without a restart";

    player.Play();
    ASSERT_TRUE(WaitUntil([&] { return !player.IsPlaying(); }));
    ASSERT_NO_FATAL_FAILURE(Record(100ms));
  }
  EXPECT_EQ(Sounded(recording_.Left()), RampTimes(2)) << "the second play starts from the top";
}

TEST_F(SoundOutputTest, MusicGoesOnWhereItStopped) {
  WriteMidi("organ.mid", {{60, 0, 2000}}, 16);
  MediaPlayer player("MP2");
  player.SetFileName("organ.mid");

  // Once through, for the length of the tune as the synthesizer plays it.
  player.Open();
  player.Play();
  ASSERT_NO_FATAL_FAILURE(AwaitLoud(100ms));
  ASSERT_NO_FATAL_FAILURE(AwaitQuiet(500ms));
  player.Open();
  const std::chrono::milliseconds onceThrough = LoudTime();

  player.Play();
  ASSERT_NO_FATAL_FAILURE(AwaitLoud(onceThrough + 700ms));
  player.Stop();
  // The output rests while the music is stopped, and the tune keeps its place meanwhile.
  ASSERT_NO_FATAL_FAILURE(Rest(300ms));
  player.Play();
  ASSERT_NO_FATAL_FAILURE(AwaitQuiet(500ms));

  // The rest leaves no gap in the recording: the two parts around the stop make one stretch.
  const std::vector<int> stretches = LoudStretches(recording_.Loudness());
  ASSERT_EQ(stretches.size(), 2u) << "once through, then once more with a stop inside";
  EXPECT_GT(stretches[0], 100);
  // A restart would play the first 0.7 s twice; 150 ms leave room for the synthesizer's attack.
  EXPECT_NEAR(stretches[1], stretches[0], 15);
}

// Loads the music on a thread of its own, as the window's music control does: taken at each
// play and when the output is back, taken back on the player's thread once it has run.
class Loader {
 public:
  explicit Loader(MediaPlayer& player) : player_(player) {}
  ~Loader() {
    if (thread_.joinable()) thread_.join();
  }
  void Take() {
    if (thread_.joinable()) return;
    // Taking may land here again (the output's return asks for the load): the inner call's
    // load and thread stand.
    std::shared_ptr<MusicLoad> load = player_.TakeMusicLoad();
    if (load == nullptr) return;
    load_ = std::move(load);
    done_ = false;
    thread_ = std::thread([this] {
      load_->Run();
      done_ = true;
    });
  }
  void Collect() {
    if (!thread_.joinable() || !done_) return;
    thread_.join();
    const std::shared_ptr<MusicLoad> load = std::move(load_);
    player_.FinishMusicLoad(*load);
  }

 private:
  MediaPlayer& player_;
  std::shared_ptr<MusicLoad> load_;
  std::thread thread_;
  std::atomic<bool> done_{false};
};

// The output's work on a thread of its own, as in the game, while it lives: Until does what the
// game's event loop does when that work is done, and takes back the loader's music loads. Made
// after the player, so gone first: the player's output then closes on this thread as it goes,
// and leaves no job behind for the tests after this one.
class Service {
 public:
  explicit Service(Loader* loader = nullptr) : loader_(loader) {
    SetServiceHooks([] {}, [](int) {});
  }
  ~Service() { SetServiceHooks(nullptr, nullptr); }
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;
  bool Until(const std::function<bool()>& done) const {
    return WaitUntil([&] {
      ServiceOutput();
      if (loader_ != nullptr) loader_->Collect();
      return done();
    });
  }

 private:
  Loader* loader_;
};

// A note every 200 ms for 2 s: the synthesizer ends the notes that sound as the mixer closes,
// and goes on with the next one.
void WriteNoteTrain(const char* file) {
  std::vector<Note> notes;
  for (int start = 0; start < 2000; start += 200) notes.push_back({60, start, 150});
  WriteMidi(file, notes, 16);
}

class RestTest : public SoundOutputTest, public ::testing::WithParamInterface<bool> {};

// "Musik" off for longer than the output's rest: the output closes, so that the sound card can
// rest too, and "Musik" on goes on from the place where the tune stopped, in the output that
// opens again. The output's work runs on its own thread, as in the game; this thread does what
// the game's event loop does when that work is done. The music loads on this thread, or on one
// of its own as in the game.
TEST_P(RestTest, MusicGoesOnWhereItStoppedAfterTheOutputClosedForRest) {
  const bool onAThread = GetParam();
  WriteNoteTrain("organ.mid");
  MediaPlayer player("MP2");
  Loader loader(player);
  const Service service(&loader);
  if (onAThread) player.SetOutputBackHook([&loader] { loader.Take(); });
  const auto play = [&] {
    if (onAThread) loader.Take();
    player.Play();
  };
  player.SetFileName("organ.mid");
  player.Open();
  ASSERT_TRUE(service.Until([] { return !detail::OutputBusy(); }));

  // Once through, for the length of the tune as the synthesizer plays it.
  play();
  ASSERT_TRUE(service.Until([&] { return player.IsPlaying(); }));
  ASSERT_NO_FATAL_FAILURE(AwaitLoud(100ms));
  ASSERT_NO_FATAL_FAILURE(AwaitQuiet(500ms));
  player.Open();
  const std::chrono::milliseconds onceThrough = LoudTime();
  play();
  ASSERT_TRUE(service.Until([&] { return player.IsPlaying(); }));
  ASSERT_NO_FATAL_FAILURE(AwaitLoud(onceThrough + 700ms));
  player.Stop();
  ASSERT_TRUE(service.Until([] { return detail::OutputClosedForRest(); }))
      << "a stopped tune kept the output open";
  EXPECT_FALSE(player.IsPlaying());

  // The disk driver starts its file anew at each open, so each part after a rest goes to a file
  // of its own.
  const auto recordTo = [&](const char* name) {
    setenv("SDL_DISKAUDIOFILE", (folder_.Path() / name).c_str(), 1);
    return Recording(folder_.Path() / name);
  };
  // A short part, then a stop and another rest: the place is counted from the tune's start.
  Recording rest = recordTo("rest.raw");
  play();
  ASSERT_TRUE(service.Until([&] { return player.IsPlaying(); })) << "the music did not come back";
  ASSERT_TRUE(WaitUntil([&] { return rest.Loudness().size() >= 30; }, 20s));
  player.Stop();
  ASSERT_TRUE(service.Until([] { return detail::OutputClosedForRest(); }));
  Recording last = recordTo("last.raw");
  play();
  ASSERT_TRUE(service.Until([&] { return player.IsPlaying(); }));
  // To its end, with the output kept open: the next play starts from the beginning, with the
  // whole tune.
  ASSERT_TRUE(WaitUntil([&] { return !player.IsPlaying(); }, 20s));
  play();
  ASSERT_TRUE(service.Until([&] { return player.IsPlaying(); }));
  ASSERT_TRUE(service.Until([&] { return !player.IsPlaying(); }));

  const std::vector<int> before = LoudStretches(recording_.Loudness());
  const std::vector<int> middle = LoudStretches(rest.Loudness());
  const std::vector<int> after = LoudStretches(last.Loudness());
  ASSERT_EQ(before.size(), 2u) << "once through, then up to the stop";
  ASSERT_EQ(middle.size(), 1u) << "from the first stop to the second";
  ASSERT_EQ(after.size(), 2u) << "the rest of the tune, then the whole tune";
  // A restart would play the whole tune again; the parts before the stops were about 0.7 and
  // 0.3 s.
  EXPECT_NEAR(before[1] + middle[0] + after[0], before[0], 25)
      << "before the stops " << before[1] << " and " << middle[0] << ", after the rests "
      << after[0] << " of " << before[0] << " windows";
  EXPECT_NEAR(after[1], before[0], 15);
}

INSTANTIATE_TEST_SUITE_P(Music, RestTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "OnAThread" : "Here"; });

// The output moves from the silent fallback to the device once the device can open: the real
// device fails at first (the disk driver cannot write its file), and the next play moves the
// output, as a fall's sound does in the game after the sound server has come back. Music that
// was playing goes on from where it was cut off; music that was stopped goes on from where it
// stopped, with the play that moved the output.
class MoveTest : public SoundOutputTest, public ::testing::WithParamInterface<bool> {
 protected:
  // The failure is remembered for the rest of the run; the tests after this one start anew.
  void TearDown() override { detail::ForgetOutputFailure(); }
  // The disk driver cannot write its file until the recording's path is set again.
  void FailTheDevice() {
    setenv("SDL_DISKAUDIOFILE", (folder_.Path() / "no-such-folder" / "x.raw").c_str(), 1);
  }
};

TEST_P(MoveTest, TheMusicGoesOnFromItsPlaceOnTheDeviceThatIsBack) {
  const bool stopped = GetParam();
  WriteNoteTrain("organ.mid");
  FailTheDevice();
  MediaPlayer player("MP2");
  const Service service;
  player.SetFileName("organ.mid");
  player.Open();
  ASSERT_TRUE(service.Until([] { return !detail::OutputBusy(); }));
  player.Play();
  ASSERT_TRUE(player.IsPlaying());
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(recording_.Frames(), 0u) << "the real device opened after all";
  std::this_thread::sleep_for(1s);
  if (stopped) player.Stop();
  const auto place = std::chrono::steady_clock::now() - started;

  setenv("SDL_DISKAUDIOFILE", recordingPath_.c_str(), 1);
  player.Play();  // moves the output
  const auto cut = stopped ? place : std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(service.Until([&] { return player.IsPlaying(); })) << "the play was lost in the move";
  // Then once through, for the length of the whole tune, with the output kept open (a rest
  // would start the disk driver's file anew).
  ASSERT_TRUE(WaitUntil([&] { return !player.IsPlaying(); }, 20s));
  player.Play();
  ASSERT_TRUE(player.IsPlaying());
  ASSERT_TRUE(WaitUntil([&] { return !player.IsPlaying(); }, 20s));

  const std::vector<int> stretches = LoudStretches(recording_.Loudness());
  ASSERT_EQ(stretches.size(), 2u) << "the rest of the tune, then the whole tune";
  const int cutWindows = static_cast<int>(cut / 10ms);
  // A restart would play the whole tune twice.
  EXPECT_NEAR(stretches[0] + cutWindows, stretches[1], 25)
      << "the place " << cutWindows << " windows in, " << stretches[0] << " after it, of "
      << stretches[1];
}

// The first "Musik" after the device is back, loaded on a thread of its own as the window loads
// it: it plays on the device, not on the silent fallback.
TEST_F(MoveTest, TheFirstMusicAfterTheDeviceIsBackPlaysThere) {
  WriteMidi("organ.mid", {{60, 0, 1000}}, 16);
  FailTheDevice();
  MediaPlayer player("MP2");
  Loader loader(player);
  player.SetOutputBackHook([&loader] { loader.Take(); });
  const Service service(&loader);
  player.SetFileName("organ.mid");
  player.Open();
  ASSERT_TRUE(service.Until([] { return !detail::OutputBusy(); }));
  std::this_thread::sleep_for(300ms);  // past the pause between tries of the device

  setenv("SDL_DISKAUDIOFILE", recordingPath_.c_str(), 1);
  loader.Take();
  player.Play();
  ASSERT_TRUE(service.Until([&] { return player.IsPlaying(); }));
  ASSERT_NO_FATAL_FAILURE(AwaitLoud(500ms)) << "the music plays on the silent fallback";
}

// "Musik" while the output opens again after a rest, and once more before the opening has been
// taken back: the second load's waking takes the output back, whose return starts the load the
// first play waits for, through the window's hook. Only that one load runs; the second is not
// taken beside it (which freed the first while its thread ran).
TEST_F(SoundOutputTest, AMusicLoadTakenWhileTheOutputComesBackIsTheOnlyOne) {
  WriteMidi("organ.mid", {{60, 0, 1000}}, 16);
  MediaPlayer player("MP2");
  Loader loader(player);
  player.SetOutputBackHook([&loader] { loader.Take(); });
  const Service service(&loader);
  player.SetFileName("organ.mid");
  player.Open();
  ASSERT_TRUE(service.Until([] { return detail::OutputClosedForRest(); }));

  loader.Take();
  player.Play();  // the output opens on its own thread
  ASSERT_TRUE(detail::OutputBusy());
  std::this_thread::sleep_for(500ms);  // it has opened, and nobody has looked yet
  loader.Take();
  ASSERT_TRUE(service.Until([&] { return player.IsPlaying(); }));
  ASSERT_NO_FATAL_FAILURE(AwaitLoud(300ms));
}

INSTANTIATE_TEST_SUITE_P(Music, MoveTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Stopped" : "Playing"; });

// The falling sound after a long rest of the output: the sound's end, seen on the audio thread,
// lets the output rest through the wake hook; the next play wakes it, and every sample of the
// sound comes out, from the first to the last.
TEST_F(SoundOutputTest, EffectIsHeardWholeAfterTheOutputRested) {
  WriteWav("ramp.wav", kRampFrames, Ramp);
  std::atomic<int> ends{0};
  SetWakeHook([&ends] { ++ends; });
  {
    MediaPlayer player("MP1");
    player.SetFileName("ramp.wav");
    player.Open();
    for (int time = 1; time <= 2; ++time) {
      ASSERT_NO_FATAL_FAILURE(Rest(time == 1 ? 100ms : 1500ms));
      const int endsBefore = ends;
      player.Play();
      EXPECT_FALSE(detail::OutputResting());
      ASSERT_TRUE(WaitUntil([&] { return ends > endsBefore; }, 20s));
      // The end is told while the last buffer is being mixed; it is written just after.
      ASSERT_TRUE(WaitUntil(
          [&] { return Sounded(recording_.Left()).size() >= std::size_t{kRampFrames} * time; }));
      RestIfSilent();
    }
  }
  SetWakeHook(nullptr);
  EXPECT_EQ(Sounded(recording_.Left()), RampTimes(2));
}

// The game's own sound files, when the asset generator has made them.
class AssetTest : public SoundOutputTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(AssetTest, OpensAndIsNotSilent) {
  const std::filesystem::path file =
      std::filesystem::path(PLUMPSEL_ASSETS_DIR) / "sounds" / GetParam();
  if (!std::filesystem::exists(file)) GTEST_SKIP() << file << " has not been made yet";
  MediaPlayer player("MP1");
  player.SetFileName(file.string());
  player.Open();
  player.Play();
  ASSERT_NO_FATAL_FAILURE(AwaitLoud(50ms));
}

INSTANTIATE_TEST_SUITE_P(Game, AssetTest, ::testing::Values("Start.wav", "Fallen.WAV", "Start.mid"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name) {
                             if (c == '.') c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace plumpsel::sound::test
