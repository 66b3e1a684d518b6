// Sound files made on the spot for the sound tests, a scratch folder that the tests work in,
// waiting on the mixer's state, and running this test program again as a child process.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ByteWriter.h"

namespace plumpsel::sound::test {

using bytes::kSampleRate;

/// Writes a 16-bit stereo wave file at 44.1 kHz; sample(frame) goes to both channels.
void WriteWav(const std::filesystem::path& path, int frames,
              const std::function<std::int16_t(int frame)>& sample);

/// One note of a MIDI tune, in milliseconds.
struct Note {
  int key;
  int startMs;
  int lengthMs;
};
/// Writes a format-0 MIDI file playing the notes on one instrument (a General MIDI program).
void WriteMidi(const std::filesystem::path& path, const std::vector<Note>& notes, int program);

/// The whole content of a file.
std::string ReadBytes(const std::filesystem::path& path);

/// A fresh folder under the system's temporary folder, made the working folder while it lives
/// (the game finds its sounds by bare name in the working folder, and so do the tests).
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

/// The sound files every sound test can use, by bare name in the scratch folder:
/// "good.wav" (0.1 s tone), "long.wav" (3 s tone), "Fallen.WAV" (a copy of good.wav),
/// "tune.mid" (one 0.1 s note), "long.mid" (one 4 s note), "TUNE.MID" and "tune.Midi" (copies),
/// "swapped.wav" (holds MIDI, which the effects player renders as well), and the broken and
/// hostile ones listed in kBrokenFiles (FIFOs, a socket, links to /dev/zero, sparse files beyond
/// the size caps).
void WriteSoundFiles(const std::filesystem::path& folder);

/// A file that must fail to open, and the text the user then sees.
struct BrokenFile {
  const char* name;
  const char* error;
  bool needsPermissions;  // readable anyway when the tests run as root
};
extern const std::vector<BrokenFile> kBrokenFiles;

/// Polls until done() holds or the bound has passed; true when done() held.
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds bound = std::chrono::seconds(10));

/// Whether any sound is audible in the mixer right now, on any channel or the music stream.
bool MixerAudible();

/// Result of running this program again with "--child" arguments.
struct ChildResult {
  int status = -1;  // as waitpid gives it
  std::string out;
  std::string err;
};
/// Runs this test program as a child with the given arguments after "--child" and the extra
/// environment, in the working folder, and waits for it to end.
ChildResult RunChild(const std::vector<std::string>& args,
                     const std::vector<std::pair<std::string, std::string>>& environment);

}  // namespace plumpsel::sound::test
