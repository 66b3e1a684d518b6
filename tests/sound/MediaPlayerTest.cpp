// The media player's behaviour as the game relies on it, on the silent "dummy" audio driver:
// what open, play, stop and close do and report, the texts of missing and broken files, and a
// machine without any sound output.
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "AudioSystem_p.h"
#include "ByteWriter.h"
#include "MediaPlayer_p.h"
#include "SdlApi_p.h"
#include "SoundFile.h"
#include "SoundFile_p.h"
#include "SoundTestSupport.h"

namespace plumpsel::sound::test {
namespace {

using namespace std::chrono_literals;

// The scratch folder with every test file, the working folder while a test runs, and a journal
// that records what the players report.
class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteSoundFiles(folder_.Path());
    SetJournal([this](const std::string& line) { journal_.push_back(line); });
    SetWakeHook([this] { ++ends_; });
  }
  void TearDown() override {
    SetJournal(nullptr);
    SetWakeHook(nullptr);
  }

  // Opens and returns the error text, or nothing when the open succeeded.
  static std::optional<std::string> TryOpen(MediaPlayer& player, const std::string& file) {
    player.SetFileName(file);
    try {
      player.Open();
    } catch (const MediaError& error) {
      return error.what();
    }
    return std::nullopt;
  }

  ScratchFolder folder_;
  std::vector<std::string> journal_;
  std::atomic<int> ends_{0};  // calls of the wake hook
};

// --- Sequences of operations and what they report -------------------------------------------

struct Step {
  enum Kind { kOpen, kPlay, kStop, kClose } kind;
  std::string file;  // for kOpen
};
Step Open(std::string file) {
  return {Step::kOpen, std::move(file)};
}
const Step kPlay{Step::kPlay, {}};
const Step kStop{Step::kStop, {}};
const Step kClose{Step::kClose, {}};

struct SequenceCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<std::string> journal;
  bool open;
  bool playing;  // the player says so, and the mixer has something audible
};

const SequenceCase kSequences[] = {
    {"OpenDoesNotPlay", {Open("long.wav")}, {"MP1 open long.wav"}, true, false},
    {"PlayStartsTheEffect",
     {Open("long.wav"), kPlay},
     {"MP1 open long.wav", "MP1 play"},
     true,
     true},
    {"StopPauses",
     {Open("long.wav"), kPlay, kStop},
     {"MP1 open long.wav", "MP1 play", "MP1 stop"},
     true,
     false},
    {"PlayAfterStopGoesOn",
     {Open("long.wav"), kPlay, kStop, kPlay},
     {"MP1 open long.wav", "MP1 play", "MP1 stop", "MP1 play"},
     true,
     true},
    {"StopBeforePlayIsHarmless",
     {Open("long.wav"), kStop, kPlay},
     {"MP1 open long.wav", "MP1 stop", "MP1 play"},
     true,
     true},
    {"CloseEndsTheSound",
     {Open("long.wav"), kPlay, kClose},
     {"MP1 open long.wav", "MP1 play", "MP1 close"},
     false,
     false},
    {"CloseWithoutAFileIsHarmless", {kClose}, {"MP1 close"}, false, false},
    {"OpenCutsOffThePreviousEffect",
     {Open("long.wav"), kPlay, Open("good.wav")},
     {"MP1 open long.wav", "MP1 play", "MP1 open good.wav"},
     true,
     false},
    {"OpenCutsOffThePausedEffect",
     {Open("long.wav"), kPlay, kStop, Open("long.wav"), kPlay},
     {"MP1 open long.wav", "MP1 play", "MP1 stop", "MP1 open long.wav", "MP1 play"},
     true,
     true},
    {"MusicPlays", {Open("long.mid"), kPlay}, {"MP1 open long.mid", "MP1 play"}, true, true},
    {"MusicStopsAndGoesOn",
     {Open("long.mid"), kPlay, kStop, kPlay},
     {"MP1 open long.mid", "MP1 play", "MP1 stop", "MP1 play"},
     true,
     true},
    {"MusicStopPauses",
     {Open("long.mid"), kPlay, kStop},
     {"MP1 open long.mid", "MP1 play", "MP1 stop"},
     true,
     false},
    {"OpenCutsOffThePreviousMusic",
     {Open("long.mid"), kPlay, Open("tune.mid")},
     {"MP1 open long.mid", "MP1 play", "MP1 open tune.mid"},
     true,
     false},
    {"EffectAfterMusicEndsTheMusic",
     {Open("long.mid"), kPlay, Open("long.wav")},
     {"MP1 open long.mid", "MP1 play", "MP1 open long.wav"},
     true,
     false},
    {"PlayWithoutAFile", {kPlay}, {"MP1 play", "MP1 error Kein MCI-Gerät geöffnet"}, false, false},
    {"StopWithoutAFile", {kStop}, {"MP1 stop", "MP1 error Kein MCI-Gerät geöffnet"}, false, false},
    {"PlayAfterClose",
     {Open("long.wav"), kClose, kPlay},
     {"MP1 open long.wav", "MP1 close", "MP1 play", "MP1 error Kein MCI-Gerät geöffnet"},
     false,
     false},
    {"FailedOpenLeavesNoFile",
     {Open("long.wav"), kPlay, Open("missing.wav"), kPlay, kStop},
     {"MP1 open long.wav", "MP1 play", "MP1 open missing.wav",
      "MP1 error Die Tondatei „missing.wav“ lässt sich nicht öffnen", "MP1 play",
      "MP1 error Kein MCI-Gerät geöffnet", "MP1 stop", "MP1 error Kein MCI-Gerät geöffnet"},
     false,
     false},
    {"FailedOpenEndsTheMusic",
     {Open("long.mid"), kPlay, Open("text.mid")},
     {"MP1 open long.mid", "MP1 play", "MP1 open text.mid", "MP1 error Unbekannter Fehlercode"},
     false,
     false},
};

class SequenceTest : public SoundTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(SequenceTest, ReportsEveryStepAndEndsInTheRightState) {
  const SequenceCase& c = GetParam();
  MediaPlayer player("MP1");
  std::vector<std::string> expectedErrors;
  std::vector<std::string> errors;
  for (const std::string& line : c.journal) {
    if (line.starts_with("MP1 error ")) expectedErrors.push_back(line.substr(10));
  }
  for (const Step& step : c.steps) {
    try {
      switch (step.kind) {
        case Step::kOpen:
          player.SetFileName(step.file);
          player.Open();
          break;
        case Step::kPlay:
          player.Play();
          break;
        case Step::kStop:
          player.Stop();
          break;
        case Step::kClose:
          player.Close();
          break;
      }
    } catch (const MediaError& error) {
      errors.push_back(error.what());
    }
  }
  EXPECT_EQ(journal_, c.journal);
  EXPECT_EQ(errors, expectedErrors) << "each error line comes with a thrown MediaError";
  EXPECT_EQ(player.IsOpen(), c.open);
  EXPECT_EQ(player.IsPlaying(), c.playing);
  EXPECT_EQ(MixerAudible(), c.playing);
  // Whatever the steps, the output rests exactly when nothing sounds.
  if (Mix_QuerySpec(nullptr, nullptr, nullptr) != 0) {
    EXPECT_EQ(detail::OutputResting(), !c.playing);
  }
}

INSTANTIATE_TEST_SUITE_P(Player, SequenceTest, ::testing::ValuesIn(kSequences),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundTest, DestroyingAPlayerClosesItsFileAndStopsItsSound) {
  {
    MediaPlayer player("MP2");
    player.SetFileName("long.mid");
    player.Open();
    player.Play();
    ASSERT_TRUE(player.IsPlaying());
  }
  EXPECT_EQ(journal_, (std::vector<std::string>{"MP2 open long.mid", "MP2 play", "MP2 close"}));
  // The last player took the output down with it; nothing is left to sound.
  EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
}

TEST_F(SoundTest, FileNameIsOnlyStored) {
  MediaPlayer player("MP1");
  player.SetFileName("missing.wav");
  EXPECT_EQ(player.FileName(), "missing.wav");
  EXPECT_FALSE(player.IsOpen());
  EXPECT_EQ(journal_, std::vector<std::string>{});
}

// --- Files that cannot be opened ------------------------------------------------------------

class BrokenFileTest : public SoundTest, public ::testing::WithParamInterface<BrokenFile> {};

TEST_P(BrokenFileTest, OpenFailsWithTheSoundSystemsTextAndLeavesNoFile) {
  const BrokenFile& file = GetParam();
  if (file.needsPermissions && geteuid() == 0) {
    GTEST_SKIP() << "running as root, which can read a file of mode 000";
  }
  MediaPlayer player("MP1");
  // A good file first, so that the failed open also has something to close.
  ASSERT_EQ(TryOpen(player, "long.wav"), std::nullopt);
  player.Play();
  journal_.clear();

  // A FIFO or a device read the ordinary way would hold this test up for good: it ends here.
  alarm(20);
  EXPECT_EQ(TryOpen(player, file.name), file.error);
  alarm(0);
  EXPECT_EQ(journal_, (std::vector<std::string>{"MP1 open " + std::string(file.name),
                                                "MP1 error " + std::string(file.error)}));
  EXPECT_FALSE(player.IsOpen());
  EXPECT_FALSE(MixerAudible());
  EXPECT_THROW(player.Play(), MediaError);
}

INSTANTIATE_TEST_SUITE_P(Player, BrokenFileTest, ::testing::ValuesIn(kBrokenFiles),
                         [](const auto& info) {
                           std::string name = *info.param.name ? info.param.name : "no name";
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

TEST_F(SoundTest, AFileThatComesBackOpensAgain) {
  MediaPlayer player("MP1");
  EXPECT_EQ(TryOpen(player, "missing.wav"), "Die Tondatei „missing.wav“ lässt sich nicht öffnen");
  std::filesystem::copy_file("good.wav", "missing.wav");
  EXPECT_EQ(TryOpen(player, "missing.wav"), std::nullopt);
}

// --- Where a bare name is found, and how the user reads a fault ----------------------------

enum class Content { kNone, kGood, kBroken, kFifo };

struct LookupCase {
  const char* name;
  const char* file;
  Content here;       // in the working folder
  Content installed;  // in the data folder
  const char* error;  // nullptr: opens and plays
};

class LookupTest : public SoundTest, public ::testing::WithParamInterface<LookupCase> {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    std::filesystem::create_directory(data_);
    SetDataFolder(data_.string());
  }
  void TearDown() override {
    SetDataFolder({});
    SoundTest::TearDown();
  }

  static void Put(const std::filesystem::path& path, Content content) {
    const bool midi = detail::DeviceFor(path.string()) == detail::Device::kSequencer;
    switch (content) {
      case Content::kNone:
        break;
      case Content::kGood:
        std::filesystem::copy_file(midi ? "tune.mid" : "good.wav", path);
        break;
      case Content::kBroken:
        bytes::WriteFile(path, "Dies ist keine Tondatei.\n");
        break;
      case Content::kFifo:
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        break;
    }
  }

  std::filesystem::path data_ = folder_.Path() / "share-plumpsel";
};

TEST_P(LookupTest, WorkingFolderFirstThenDataFolderAndTheReportNamesTheGivenName) {
  const LookupCase& c = GetParam();
  const std::filesystem::path file = c.file;
  if (file.is_relative()) {
    ASSERT_NO_FATAL_FAILURE(Put(file, c.here));
  }
  ASSERT_NO_FATAL_FAILURE(Put(data_ / file.filename(), c.installed));
  MediaPlayer player("MP1");
  alarm(20);  // a FIFO must be refused, not waited on
  const std::optional<std::string> error = TryOpen(player, c.file);
  alarm(0);
  if (c.error == nullptr) {
    ASSERT_EQ(error, std::nullopt);
    player.Play();
    EXPECT_TRUE(player.IsPlaying());
  } else {
    EXPECT_EQ(error, c.error);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Player, LookupTest,
    ::testing::Values(
        LookupCase{"HereWins", "Drop.WAV", Content::kGood, Content::kBroken, nullptr},
        LookupCase{"HereWinsEvenWhenBroken", "Drop.WAV", Content::kBroken, Content::kGood,
                   "Die Tondatei „Drop.WAV“ hat kein bekanntes Tonformat"},
        LookupCase{"AFifoHereIsNotPassedOver", "Drop.WAV", Content::kFifo, Content::kGood,
                   "Die Tondatei „Drop.WAV“ ist keine gewöhnliche Datei"},
        LookupCase{"InstalledWhenNotHere", "Drop.WAV", Content::kNone, Content::kGood, nullptr},
        LookupCase{"InstalledMusicWhenNotHere", "Theme.mid", Content::kNone, Content::kGood,
                   nullptr},
        LookupCase{"InstalledButBroken", "Drop.WAV", Content::kNone, Content::kBroken,
                   "Die Tondatei „Drop.WAV“ hat kein bekanntes Tonformat"},
        LookupCase{"InstalledHostile", "Theme.mid", Content::kNone, Content::kFifo,
                   "Die Tondatei „Theme.mid“ ist keine gewöhnliche Datei"},
        LookupCase{"Nowhere", "Drop.WAV", Content::kNone, Content::kNone,
                   "Die Tondatei „Drop.WAV“ lässt sich nicht öffnen"},
        LookupCase{"MusicNowhere", "Theme.mid", Content::kNone, Content::kNone,
                   "Die Tondatei „Theme.mid“ lässt sich nicht öffnen"},
        LookupCase{"AFullPathIsOnlyLookedForThere", "/plumpsel-nowhere/Drop.WAV", Content::kNone,
                   Content::kGood,
                   "Die Tondatei „/plumpsel-nowhere/Drop.WAV“ lässt sich nicht öffnen"}),
    [](const auto& info) { return std::string(info.param.name); });

struct TextCase {
  const char* text;  // as the sound system gives it
  const char* path;  // the file was opened as
  const char* shown;
};

class UserTextTest : public ::testing::TestWithParam<TextCase> {};

// The real texts of SDL 2.26 and SDL_mixer 2.6, provoked with a missing file, an empty one, a
// text file, a truncated wave, a wave without data and one of an unknown coding.
TEST_P(UserTextTest, SaysTheFaultInGermanAndNamesTheFileAsGiven) {
  EXPECT_EQ(detail::UserText(GetParam().text, "Fallen.WAV", GetParam().path), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Player, UserTextTest,
    ::testing::Values(
        TextCase{"Couldn't open Fallen.WAV", "",
                 "Die Tondatei „Fallen.WAV“ lässt sich nicht öffnen"},
        TextCase{"Couldn't open /opt/p/share/plumpsel/Fallen.WAV",
                 "/opt/p/share/plumpsel/Fallen.WAV",
                 "Die Tondatei „Fallen.WAV“ lässt sich nicht öffnen"},
        // A file the sound system itself needed keeps its own name.
        TextCase{"Couldn't open timidity.cfg", "Fallen.WAV",
                 "Die Tondatei „timidity.cfg“ lässt sich nicht öffnen"},
        TextCase{"Couldn't read first 4 bytes of audio data", "Fallen.WAV",
                 "Die Tondatei „Fallen.WAV“ ist leer oder lässt sich nicht lesen"},
        TextCase{"Could not read RIFF header", "Fallen.WAV",
                 "Die Tondatei „Fallen.WAV“ ist leer oder lässt sich nicht lesen"},
        TextCase{"Unrecognized audio format", "Fallen.WAV",
                 "Die Tondatei „Fallen.WAV“ hat kein bekanntes Tonformat"},
        TextCase{"Could not find RIFF or WAVE identifiers (not a Waveform file)", "Fallen.WAV",
                 "Die Tondatei „Fallen.WAV“ hat kein bekanntes Tonformat"},
        TextCase{"RIFF form type is not WAVE (not a Waveform file)", "Fallen.WAV",
                 "Die Tondatei „Fallen.WAV“ hat kein bekanntes Tonformat"},
        TextCase{"Missing data chunk in WAVE file", "Fallen.WAV",
                 "In der Tondatei „Fallen.WAV“ fehlen die Tondaten"},
        TextCase{"Unknown WAVE format tag: 0x0063", "Fallen.WAV",
                 "Die Tondatei „Fallen.WAV“ ist in einer unbekannten Art kodiert"},
        // The game's own texts, and anything unforeseen, pass unchanged.
        TextCase{"Unbekannter Fehlercode", "Fallen.WAV", "Unbekannter Fehlercode"},
        TextCase{"Kein MCI-Gerät geöffnet", "Fallen.WAV", "Kein MCI-Gerät geöffnet"},
        TextCase{"SDL2_mixer nicht verfügbar", "Fallen.WAV", "SDL2_mixer nicht verfügbar"},
        TextCase{"Out of memory", "Fallen.WAV", "Out of memory"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// --- The music costs nothing until it plays -------------------------------------------------

// Whether the sound font was opened since the last look.
bool FontOpened(int watch) {
  char events[4096];
  return read(watch, events, sizeof events) > 0;
}

TEST_F(SoundTest, TheSynthesizerLoadsItsSoundFontAtTheFirstPlayNotAtTheOpen) {
  std::error_code missing;
  const std::filesystem::path installed =
      std::filesystem::canonical("/usr/share/sounds/sf2/default-GM.sf2", missing);
  if (missing) GTEST_SKIP() << "no General MIDI sound font installed";
  // A copy of our own: the watch sees every process that opens the file, and the tests
  // that run beside this one open the installed font whenever they play music.
  const std::filesystem::path font = folder_.Path() / "own-font.sf2";
  std::filesystem::copy_file(installed, font);
  // Without the force the mixer takes the synthesizer's own default font and the setting is
  // not looked at. The copy goes with the scratch folder, so the setting goes with the test.
  struct FontSetting {
    explicit FontSetting(const char* path) {
      setenv("SDL_SOUNDFONTS", path, 1);
      setenv("SDL_FORCE_SOUNDFONTS", "1", 1);
    }
    ~FontSetting() {
      unsetenv("SDL_SOUNDFONTS");
      unsetenv("SDL_FORCE_SOUNDFONTS");
    }
  } setting(font.c_str());
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, font.c_str(), IN_OPEN), 0);

  // The mixer looks at the font's header when it starts; that is all the open may do.
  MediaPlayer music("MP2");
  ASSERT_EQ(TryOpen(music, "long.mid"), std::nullopt);
  FontOpened(watch);
  // A file checked at the open is still refused there.
  EXPECT_EQ(TryOpen(music, "cut-track.mid"), "Unbekannter Fehlercode");
  ASSERT_EQ(TryOpen(music, "long.mid"), std::nullopt);
  EXPECT_FALSE(FontOpened(watch)) << "an open loaded the synthesizer";

  music.Play();
  EXPECT_TRUE(FontOpened(watch)) << "the first play did not load the synthesizer";
  EXPECT_TRUE(music.IsPlaying());
  music.Stop();
  music.Play();
  EXPECT_FALSE(FontOpened(watch)) << "loaded once per open file, not per play";
  close(watch);
}

// --- A synthesizer that fails at the first play fails like an open --------------------------

// What each call of a sequence threw, "-" for nothing.
using Outcomes = std::vector<std::string>;

std::string Outcome(const std::function<void()>& call) {
  try {
    call();
  } catch (const MediaError& error) {
    return error.what();
  }
  return "-";
}

TEST_F(SoundTest, ASynthesizerThatFailsAtTheFirstPlayIsReportedOnceThenNoDeviceIsOpen) {
  const std::string font = "/usr/share/sounds/sf2/default-GM.sf2";
  const std::string report = "Die Tondatei „" + font + "“ lässt sich nicht öffnen";
  detail::SetMusicLoadHook([font] { throw MediaError("Couldn't open " + font); });
  struct Case {
    const char* name;
    bool onAThread;     // loaded through TakeMusicLoad and FinishMusicLoad, as the window does
    Outcomes expected;  // play, stop, play (on a thread: play, stop, the finish, stop, play)
  };
  const Case cases[] = {
      {"on the player's thread", false, {report, kNoDeviceOpen, kNoDeviceOpen}},
      {"on a thread of its own", true, {"-", "-", report, kNoDeviceOpen, kNoDeviceOpen}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MediaPlayer music("MP2");
    ASSERT_EQ(TryOpen(music, "long.mid"), std::nullopt);
    Outcomes got;
    if (c.onAThread) {
      const std::shared_ptr<MusicLoad> load = music.TakeMusicLoad();
      ASSERT_NE(load, nullptr);
      EXPECT_EQ(music.TakeMusicLoad(), nullptr) << "a second load while one is out";
      got.push_back(Outcome([&] { music.Play(); }));
      got.push_back(Outcome([&] { music.Stop(); }));
      std::thread([&] { load->Run(); }).join();
      got.push_back(Outcome([&] { music.FinishMusicLoad(*load); }));
    } else {
      got.push_back(Outcome([&] { music.Play(); }));
    }
    got.push_back(Outcome([&] { music.Stop(); }));
    got.push_back(Outcome([&] { music.Play(); }));
    EXPECT_EQ(got, c.expected);
    EXPECT_FALSE(music.IsOpen());
  }
  detail::SetMusicLoadHook({});
}

TEST_F(SoundTest, AMusicLoadForAFileOpenedAnewIsDropped) {
  MediaPlayer music("MP2");
  ASSERT_EQ(TryOpen(music, "long.mid"), std::nullopt);
  const std::shared_ptr<MusicLoad> load = music.TakeMusicLoad();
  ASSERT_NE(load, nullptr);
  music.Play();
  load->Run();
  ASSERT_EQ(TryOpen(music, "long.mid"), std::nullopt);
  music.FinishMusicLoad(*load);
  EXPECT_FALSE(music.IsPlaying()) << "the old load started the new file";
  music.Play();  // loads by itself
  EXPECT_TRUE(music.IsPlaying());
}

// The load of an earlier open that finishes while the new file's own load is out is dropped as
// well: it must neither start the music nor end the wait for the right synthesizer.
TEST_F(SoundTest, AnOldMusicLoadFinishingDuringTheNewOneIsDropped) {
  MediaPlayer music("MP2");
  ASSERT_EQ(TryOpen(music, "long.mid"), std::nullopt);
  const std::shared_ptr<MusicLoad> old = music.TakeMusicLoad();
  ASSERT_NE(old, nullptr);
  ASSERT_EQ(TryOpen(music, "long.mid"), std::nullopt);
  const std::shared_ptr<MusicLoad> load = music.TakeMusicLoad();
  ASSERT_NE(load, nullptr);
  music.Play();
  old->Run();
  music.FinishMusicLoad(*old);
  EXPECT_FALSE(music.IsPlaying()) << "the old load started the new file";
  EXPECT_EQ(music.TakeMusicLoad(), nullptr) << "the new load counts as done";
  load->Run();
  music.FinishMusicLoad(*load);
  EXPECT_TRUE(music.IsPlaying());
}

// While the synthesizer loads, Play and Stop only note what was asked for last; the finished load
// follows the last of them, and from then on they act at once.
TEST_F(SoundTest, AFinishedMusicLoadFollowsTheLastPlayOrStop) {
  struct Case {
    const char* name;
    const char* during;  // p: Play, s: Stop, while the load is out
    bool sounds;         // once the load has been taken back
  };
  const Case cases[] = {
      {"nothing asked", "", false},
      {"play", "p", true},
      {"stop", "s", false},
      {"play, stop", "ps", false},
      {"play, stop, play", "psp", true},
      {"stop, play", "sp", true},
      {"play, play", "pp", true},
      {"play, stop, stop", "pss", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MediaPlayer music("MP2");
    ASSERT_EQ(TryOpen(music, "long.mid"), std::nullopt);
    const std::shared_ptr<MusicLoad> load = music.TakeMusicLoad();
    ASSERT_NE(load, nullptr);
    for (const char* call = c.during; *call != '\0'; ++call) {
      if (*call == 'p') {
        music.Play();
      } else {
        music.Stop();
      }
      EXPECT_FALSE(music.IsPlaying()) << "sounds before the synthesizer has loaded";
    }
    std::thread([&] { load->Run(); }).join();
    music.FinishMusicLoad(*load);
    EXPECT_EQ(music.IsPlaying(), c.sounds);
    EXPECT_EQ(music.TakeMusicLoad(), nullptr) << "a second load of loaded music";
    music.Stop();
    EXPECT_FALSE(music.IsPlaying());
    music.Play();
    EXPECT_TRUE(music.IsPlaying());
    music.Stop();
    EXPECT_FALSE(music.IsPlaying());
  }
}

// --- The device follows the extension, in any case -------------------------------------------

struct ExtensionCase {
  const char* file;
  bool music;
};

class ExtensionTest : public SoundTest, public ::testing::WithParamInterface<ExtensionCase> {};

TEST_P(ExtensionTest, ChoosesEffectOrMusicByTheExtension) {
  MediaPlayer player("MP1");
  ASSERT_EQ(TryOpen(player, GetParam().file), std::nullopt);
  player.Play();
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_EQ(Mix_PlayingMusic() != 0, GetParam().music);
}

INSTANTIATE_TEST_SUITE_P(
    Player, ExtensionTest,
    ::testing::Values(ExtensionCase{"good.wav", false}, ExtensionCase{"Fallen.WAV", false},
                      ExtensionCase{"tune.mid", true}, ExtensionCase{"TUNE.MID", true},
                      ExtensionCase{"tune.Midi", true}, ExtensionCase{"swapped.wav", false}),
    [](const auto& info) {
      std::string name = info.param.file;
      for (char& c : name) {
        if (c == '.') c = '_';
      }
      return name;
    });

// --- Playing to the end, and the two players together ----------------------------------------

struct EndCase {
  const char* name;
  const char* file;
  bool stopAfterEnd;  // the user unchecks "Musik" after the music has ended
};

class EndTest : public SoundTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndTest, PlayAfterTheEndStartsAgain) {
  MediaPlayer player("MP2");
  ASSERT_EQ(TryOpen(player, GetParam().file), std::nullopt);
  ends_ = 0;
  player.Play();
  // FluidSynth keeps a tune "playing" for about three seconds after its last note. The end is
  // seen on the audio thread, which tells it through the wake hook.
  ASSERT_TRUE(WaitUntil([&] { return ends_ > 0; }, 15s)) << "the wake hook was not called";
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_FALSE(MixerAudible());
  RestIfSilent();
  EXPECT_TRUE(detail::OutputResting());
  if (GetParam().stopAfterEnd) player.Stop();
  EXPECT_FALSE(player.IsPlaying());

  player.Play();
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_TRUE(MixerAudible());
  EXPECT_FALSE(detail::OutputResting());
}

INSTANTIATE_TEST_SUITE_P(Player, EndTest,
                         ::testing::Values(EndCase{"Effect", "good.wav", false},
                                           EndCase{"EffectStoppedAtTheEnd", "good.wav", true},
                                           EndCase{"Music", "tune.mid", false},
                                           EndCase{"MusicStoppedAtTheEnd", "tune.mid", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundTest, EffectsAndMusicSoundTogether) {
  MediaPlayer mp1("MP1");
  MediaPlayer mp2("MP2");
  ASSERT_EQ(TryOpen(mp2, "long.mid"), std::nullopt);
  ASSERT_EQ(TryOpen(mp1, "long.wav"), std::nullopt);
  mp2.Play();
  mp1.Play();
  // A new falling sound cuts off only the effects player's own sound.
  ASSERT_EQ(TryOpen(mp1, "Fallen.WAV"), std::nullopt);
  mp1.Play();
  EXPECT_TRUE(mp1.IsPlaying());
  EXPECT_TRUE(mp2.IsPlaying());
  mp2.Stop();
  EXPECT_TRUE(mp1.IsPlaying());
  EXPECT_FALSE(mp2.IsPlaying());
}

TEST_F(SoundTest, TwoEffectPlayersHaveChannelsOfTheirOwn) {
  auto first = std::make_unique<MediaPlayer>("A");
  MediaPlayer second("B");
  ASSERT_EQ(TryOpen(*first, "long.wav"), std::nullopt);
  ASSERT_EQ(TryOpen(second, "long.wav"), std::nullopt);
  first->Play();
  second.Play();
  EXPECT_TRUE(first->IsPlaying());
  EXPECT_TRUE(second.IsPlaying());
  first.reset();
  EXPECT_TRUE(second.IsPlaying());
  // A player made while the output runs gets a channel of its own as well.
  MediaPlayer third("C");
  ASSERT_EQ(TryOpen(third, "long.wav"), std::nullopt);
  third.Play();
  EXPECT_TRUE(second.IsPlaying());
  EXPECT_TRUE(third.IsPlaying());
}

TEST_F(SoundTest, APlayerThatLostTheMusicStreamLeavesTheOtherOneAlone) {
  MediaPlayer first("A");
  MediaPlayer second("B");
  ASSERT_EQ(TryOpen(first, "long.mid"), std::nullopt);
  ASSERT_EQ(TryOpen(second, "long.mid"), std::nullopt);
  first.Play();
  second.Play();  // there is one music stream: this ends the first player's music
  EXPECT_FALSE(first.IsPlaying());
  EXPECT_TRUE(second.IsPlaying());
  first.Stop();
  first.Close();
  EXPECT_TRUE(second.IsPlaying());
  EXPECT_TRUE(MixerAudible());
}

// --- No sound output at all, and signals --------------------------------------------------

// What the child prints for each file it opens: "<file>: ok" or "<file>: error <text>".
std::string ExpectedOpenReport(bool runningAsRoot) {
  std::string report = "good.wav: ok\ntune.mid: ok\nswapped.wav: ok\n";
  for (const BrokenFile& file : kBrokenFiles) {
    if (file.needsPermissions && runningAsRoot) continue;
    report += std::string(file.name) + ": error " + file.error + "\n";
  }
  return report + "Fallen.WAV: ok\n";
}

// The mixer library the child loads; another name makes it missing.
constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";

struct NoOutputCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> environment;
  const char* reason;    // part of the text SDL gives for the failed start
  const char* fallback;  // the driver tried next
};

class NoOutputTest : public SoundTest, public ::testing::WithParamInterface<NoOutputCase> {};

TEST_P(NoOutputTest, GameGoesOnSilentlyAndStillReportsBrokenFiles) {
  const NoOutputCase& c = GetParam();
  const bool root = geteuid() == 0;
  std::vector<std::string> args = {"open-each", c.fallback, kMixerLibrary,
                                   "good.wav",  "tune.mid", "swapped.wav"};
  for (const BrokenFile& file : kBrokenFiles) {
    if (!(file.needsPermissions && root)) args.push_back(file.name);
  }
  args.push_back("Fallen.WAV");

  const ChildResult result = RunChild(args, c.environment);

  ASSERT_TRUE(WIFEXITED(result.status) && WEXITSTATUS(result.status) == 0) << result.err;
  EXPECT_EQ(result.out, ExpectedOpenReport(root));
  // One line, said once for all the opens, and nothing else (libasound keeps quiet too).
  const std::string prefix = "plumpsel: keine Tonausgabe verfügbar (";
  const std::string suffix = "); das Spiel läuft ohne Ton weiter.\n";
  EXPECT_TRUE(result.err.starts_with(prefix) && result.err.ends_with(suffix) &&
              result.err.find('\n') == result.err.size() - 1)
      << result.err;
  EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Player, NoOutputTest,
    ::testing::Values(NoOutputCase{"UnknownDriver",
                                   {{"SDL_AUDIODRIVER", "plumpsel-no-such-driver"}},
                                   "Audio target 'plumpsel-no-such-driver' not available",
                                   "dummy"},
                      NoOutputCase{"DeviceCannotBeOpened",
                                   {{"SDL_AUDIODRIVER", "disk"},
                                    {"SDL_DISKAUDIOFILE", "/nonexistent-plumpsel/out.raw"}},
                                   "/nonexistent-plumpsel/out.raw",
                                   "dummy"},
                      NoOutputCase{
                          "AlsaWithoutThatDevice",
                          {{"SDL_AUDIODRIVER", "alsa"}, {"AUDIODEV", "plumpsel-no-such-device"}},
                          "",
                          "dummy"},
                      NoOutputCase{"FallbackFailsToo",
                                   {{"SDL_AUDIODRIVER", "plumpsel-no-such-driver"}},
                                   "Audio target 'plumpsel-no-such-driver' not available",
                                   "plumpsel-no-such-fallback"}),
    [](const auto& info) { return std::string(info.param.name); });

// Without the sound libraries nothing crashes: one line says why, and every open fails with a
// text the user can understand.
TEST_F(SoundTest, WithoutTheMixerEveryOpenFailsWithAClearTextAndOneLineSaysWhy) {
  const ChildResult result = RunChild({"open-each", "dummy", "libplumpsel-no-such-mixer.so",
                                       "good.wav", "tune.mid", "missing.wav", "Fallen.WAV"},
                                      {});

  ASSERT_TRUE(WIFEXITED(result.status) && WEXITSTATUS(result.status) == 0) << result.err;
  EXPECT_EQ(result.out,
            "good.wav: error SDL2_mixer nicht verfügbar\n"
            "tune.mid: error SDL2_mixer nicht verfügbar\n"
            "missing.wav: error SDL2_mixer nicht verfügbar\n"
            "Fallen.WAV: error SDL2_mixer nicht verfügbar\n");
  const std::string prefix = "plumpsel: SDL2_mixer nicht verfügbar (";
  const std::string suffix = "); keine Tondatei lässt sich öffnen.\n";
  EXPECT_TRUE(result.err.starts_with(prefix) && result.err.ends_with(suffix) &&
              result.err.find('\n') == result.err.size() - 1)
      << result.err;
  EXPECT_NE(result.err.find("libplumpsel-no-such-mixer.so"), std::string::npos) << result.err;
}

class SignalTest : public SoundTest, public ::testing::WithParamInterface<int> {};

// SDL would turn these signals into a quit event that the game never reads.
TEST_P(SignalTest, StillEndsTheProgramWhileMusicPlays) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    dup2(ready[1], STDOUT_FILENO);
    execl("/proc/self/exe", "/proc/self/exe", "--child", "play-and-wait", "long.mid",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ready[1]);
  char answer[6] = {};
  const ssize_t got = read(ready[0], answer, 5);
  close(ready[0]);
  ASSERT_EQ(std::string(answer, got > 0 ? got : 0), "ready");

  kill(pid, GetParam());
  int status = 0;
  const bool ended = WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 10s);
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  EXPECT_TRUE(ended) << "the signal was swallowed while sound was playing";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam());
}

INSTANTIATE_TEST_SUITE_P(Player, SignalTest, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) {
                           return std::string(info.param == SIGTERM ? "SIGTERM" : "SIGINT");
                         });

// --- The child's side ---------------------------------------------------------------------

// "open-each <fallback driver> <mixer library> <file>...": opens each file on one player, as the
// game opens its falling sounds, and prints what happened.
int OpenEach(int argc, char** argv) {
  alarm(60);  // the list holds FIFOs and devices: a blocking open ends the child, not the run
  detail::SetFallbackDriver(argv[0]);
  detail::SetSdlLibraries("libSDL2-2.0.so.0", argv[1]);
  {
    MediaPlayer player("MP1");
    for (int i = 2; i < argc; ++i) {
      player.SetFileName(argv[i]);
      try {
        player.Open();
        player.Play();
        std::printf("%s: ok\n", argv[i]);
      } catch (const MediaError& error) {
        std::printf("%s: error %s\n", argv[i], error.what());
      }
    }
  }
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(0);  // the parent reads stderr line by line; no leak report at exit
}

// "play-and-wait <file>": plays the file, says "ready" and waits for a signal.
int PlayAndWait(char* file) {
  MediaPlayer player("MP2");
  player.SetFileName(file);
  player.Open();
  player.Play();
  std::fputs("ready", stdout);
  std::fflush(stdout);
  for (;;) pause();
}

}  // namespace
}  // namespace plumpsel::sound::test

int main(int argc, char** argv) {
  using namespace plumpsel::sound::test;
  if (argc >= 3 && std::string(argv[1]) == "--child") {
    const std::string scenario = argv[2];
    if (scenario == "open-each" && argc >= 5) return OpenEach(argc - 3, argv + 3);
    if (scenario == "play-and-wait" && argc == 4) return PlayAndWait(argv[3]);
    return 2;
  }
  // By hand as well as under CTest: never make noise on the developer's speakers.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
