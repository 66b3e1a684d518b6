/*
 * Builds the sound tests' fixtures and probes the running mixer. A test holds a ScratchFolder,
 * which moves the process into a new folder, then has WriteSoundFiles fill that folder; the broken
 * files are mostly cut or patched from the good wave and tune written first. kBrokenFiles pairs
 * such names with the error text each must produce, so table and writer have to change together.
 * RunChild starts the same executable again and collects its output through two files in the
 * working folder, which is process-wide state that every bare file name here depends on.
 */
#include "SoundTestSupport.h"

#include <SDL_mixer.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "ByteWriter.h"

extern char** environ;

namespace plumpsel::sound::test {
namespace fs = std::filesystem;

namespace {

// A 440 Hz sine, about 100 frames a period at 44.1 kHz. The peak of 8000 stays well inside 16
// bits: frame 25 lies near the first crest and gives 7999 after truncation.
std::int16_t Tone(int frame) {
  return static_cast<std::int16_t>(
      8000 * std::sin(2 * std::numbers::pi * 440.0 * frame / static_cast<double>(kSampleRate)));
}

// A socket file stays behind when its socket is closed; opening it fails at once.
void MakeSocket(const fs::path& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string name = path.string();
  // The name must leave room for its terminating zero, which the copy below includes, so a deep
  // temporary folder makes this throw.
  if (fd < 0 || name.size() >= sizeof address.sun_path) throw std::runtime_error("no socket");
  std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
  const int bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  close(fd);
  if (bound != 0) throw std::runtime_error("cannot bind " + name);
}

}  // namespace

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string, not
// an exception.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteWav(const fs::path& path, int frames, const std::function<std::int16_t(int)>& sample) {
  std::string out = bytes::WaveHeader(2, kSampleRate, static_cast<std::uint32_t>(frames));
  for (int frame = 0; frame < frames; ++frame) {
    // The unsigned cast keeps the bit pattern of negative samples: -1 becomes 0xFFFF.
    const auto value = static_cast<std::uint16_t>(sample(frame));
    bytes::PutLe16(out, value);
    bytes::PutLe16(out, value);
  }
  bytes::WriteFile(path, out);
}

// Each note becomes an on and an off event at absolute times, which are sorted and then written as
// the gaps between them. The note {72, 0, 100} gives gaps of 0 and 100. Times must not be
// negative, and key and program must fit MIDI's 7-bit data bytes (0 to 127).
void WriteMidi(const fs::path& path, const std::vector<Note>& notes, int program) {
  // 480 ticks per quarter at 480000 microseconds per quarter: one tick is one millisecond.
  struct Event {
    int time;
    std::string bytes;
  };
  std::vector<Event> events;
  for (const Note& note : notes) {
    events.push_back({note.startMs, {'\x90', static_cast<char>(note.key), '\x64'}});
    events.push_back({note.startMs + note.lengthMs, {'\x80', static_cast<char>(note.key), 0}});
  }
  // Stable, so that events at the same time keep their order. When one note ends at 100 and the
  // next on the same key starts at 100, listing them in playing order puts the off first;
  // reversed, it would cut the new note short.
  std::stable_sort(events.begin(), events.end(),
                   [](const Event& a, const Event& b) { return a.time < b.time; });

  // The length is given because the text begins with a zero byte, where a plain C string would
  // end. The tempo bytes 07 53 00 are 480000.
  std::string track = std::string("\x00\xFF\x51\x03\x07\x53\x00", 7);
  track += std::string("\x00\xC0", 2) + static_cast<char>(program);
  int now = 0;
  for (const Event& event : events) {
    bytes::PutVarLength(track, static_cast<std::uint32_t>(event.time - now));
    track += event.bytes;
    now = event.time;
  }
  track += std::string("\x00\xFF\x2F\x00", 4);

  // Format 0: the one track holds everything.
  bytes::WriteFile(path, bytes::MidiHeader(0, 1, 480) + bytes::MidiTrackChunk(track));
}

ScratchFolder::ScratchFolder() {
  std::string pattern = (fs::temp_directory_path() / "plumpsel-sound-XXXXXX").string();
  // mkdtemp replaces the X's in place, so the string must be writable and holds the real name only
  // afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  previous_ = fs::current_path();
  fs::current_path(path_);
}

// Leaves the folder before deleting it, and takes the error_code forms so that nothing throws from
// the destructor. remove_all deletes the /dev/zero links themselves and does not follow them.
ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  fs::current_path(previous_, ignored);
  fs::remove_all(path_, ignored);
}

// The two "missing" names must stay unwritten; every other named row needs its file made in
// WriteSoundFiles.
const std::vector<BrokenFile> kBrokenFiles = {
    {"missing.wav", "Die Tondatei „missing.wav“ lässt sich nicht öffnen", false},
    {"missing.mid", "Die Tondatei „missing.mid“ lässt sich nicht öffnen", false},
    {"empty.wav", "Die Tondatei „empty.wav“ ist leer oder lässt sich nicht lesen", false},
    {"empty.mid", "Unbekannter Fehlercode", false},
    {"text.wav", "Die Tondatei „text.wav“ hat kein bekanntes Tonformat", false},
    {"text.mid", "Unbekannter Fehlercode", false},
    {"riff-avi.wav", "Die Tondatei „riff-avi.wav“ hat kein bekanntes Tonformat", false},
    {"truncated.wav", "In der Tondatei „truncated.wav“ fehlen die Tondaten", false},
    {"odd-coding.wav", "Die Tondatei „odd-coding.wav“ ist in einer unbekannten Art kodiert", false},
    {"truncated.mid", "Unbekannter Fehlercode", false},
    {"cut-track.mid", "Unbekannter Fehlercode", false},  // the first track runs past the end
    {"swapped.mid", "Unbekannter Fehlercode", false},    // holds a wave
    {"cut-midi.wav", "Unbekannter Fehlercode", false},   // holds the truncated MIDI
    {"folder.wav", "Die Tondatei „folder.wav“ ist keine gewöhnliche Datei", false},
    {"folder.mid", "Die Tondatei „folder.mid“ ist keine gewöhnliche Datei", false},
    // Each of these would hold the game up for good, or fill its memory, if it were read.
    {"fifo.wav", "Die Tondatei „fifo.wav“ ist keine gewöhnliche Datei", false},
    {"fifo.mid", "Die Tondatei „fifo.mid“ ist keine gewöhnliche Datei", false},
    {"socket.wav", "Die Tondatei „socket.wav“ ist keine gewöhnliche Datei", false},
    {"zero.wav", "Die Tondatei „zero.wav“ ist keine gewöhnliche Datei", false},
    {"zero.mid", "Die Tondatei „zero.mid“ ist keine gewöhnliche Datei", false},
    {"huge.wav", "Die Tondatei „huge.wav“ ist größer als 64 MiB", false},
    {"huge.mid", "Die Tondatei „huge.mid“ ist größer als 16 MiB", false},
    {"", "Unbekannter Fehlercode", false},
    {"unreadable.wav", "Die Tondatei „unreadable.wav“ lässt sich nicht öffnen", true},
    {"unreadable.mid", "Die Tondatei „unreadable.mid“ lässt sich nicht öffnen", true},
};

// Needs a folder without these files, since copy_file throws when its target exists. The good
// files come first because later steps copy or cut them.
void WriteSoundFiles(const fs::path& folder) {
  WriteWav(folder / "good.wav", kSampleRate / 10, Tone);
  WriteWav(folder / "long.wav", 3 * kSampleRate, Tone);
  fs::copy_file(folder / "good.wav", folder / "Fallen.WAV");
  WriteMidi(folder / "tune.mid", {{72, 0, 100}}, 16);
  WriteMidi(folder / "long.mid", {{72, 0, 4000}}, 16);
  fs::copy_file(folder / "tune.mid", folder / "TUNE.MID");
  fs::copy_file(folder / "tune.mid", folder / "tune.Midi");

  bytes::WriteFile(folder / "empty.wav", "");
  bytes::WriteFile(folder / "empty.mid", "");
  bytes::WriteFile(folder / "text.wav", "Dies ist keine Tondatei.\n");
  bytes::WriteFile(folder / "text.mid", "Dies ist keine Tondatei.\n");
  // Cut right after the format chunk, before the samples.
  bytes::WriteFile(folder / "truncated.wav", ReadBytes(folder / "good.wav").substr(0, 36));
  // Cut right after the MIDI header, before the first track.
  bytes::WriteFile(folder / "truncated.mid", ReadBytes(folder / "tune.mid").substr(0, 14));
  fs::copy_file(folder / "truncated.mid", folder / "cut-midi.wav");
  const std::string tune = ReadBytes(folder / "tune.mid");
  // The last four bytes are the end-of-track event, while the track chunk's stated length still
  // counts them.
  bytes::WriteFile(folder / "cut-track.mid", tune.substr(0, tune.size() - 4));
  std::string avi = ReadBytes(folder / "good.wav");
  // Offset 8 holds the RIFF form type. The trailing space keeps it four bytes long, so nothing
  // behind it shifts.
  avi.replace(8, 4, "AVI ");
  bytes::WriteFile(folder / "riff-avi.wav", avi);
  std::string odd = ReadBytes(folder / "good.wav");
  // The RIFF header takes 12 bytes and the format chunk's own header 8, so byte 20 is the low byte
  // of the coding tag.
  odd[20] = 99;  // a coding that no wave reader knows
  bytes::WriteFile(folder / "odd-coding.wav", odd);
  for (const char* name : {"fifo.wav", "fifo.mid"}) {
    if (mkfifo((folder / name).c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
  }
  MakeSocket(folder / "socket.wav");
  fs::create_symlink("/dev/zero", folder / "zero.wav");
  fs::create_symlink("/dev/zero", folder / "zero.mid");
  // Sparse: as large as they say, without taking the space.
  bytes::WriteFile(folder / "huge.wav", "RIFF");
  // One byte over the limit: 64 MiB is 67108864, so the file has 67108865.
  fs::resize_file(folder / "huge.wav", (std::uintmax_t{64} << 20) + 1);
  bytes::WriteFile(folder / "huge.mid", "MThd");
  fs::resize_file(folder / "huge.mid", (std::uintmax_t{16} << 20) + 1);
  fs::copy_file(folder / "tune.mid", folder / "swapped.wav");
  fs::copy_file(folder / "good.wav", folder / "swapped.mid");
  fs::create_directory(folder / "folder.wav");
  fs::create_directory(folder / "folder.mid");
  for (const char* name : {"unreadable.wav", "unreadable.mid"}) {
    // The content is valid, so only the permissions can make opening fail.
    fs::copy_file(folder / (std::string(name) == "unreadable.wav" ? "good.wav" : "tune.mid"),
                  folder / name);
    fs::permissions(folder / name, fs::perms::none);
  }
}

// The condition is tested before the clock, so even a bound of zero tests it once. The steady
// clock keeps changes of the system time from stretching or cutting the wait.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds bound) {
  const auto giveUp = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

bool MixerAudible() {
  // With the mixer closed its channel count is stale and the channels are gone.
  if (Mix_QuerySpec(nullptr, nullptr, nullptr) == 0) return false;
  // An argument of -1 only asks for the number of channels and changes nothing.
  const int channels = Mix_AllocateChannels(-1);
  for (int channel = 0; channel < channels; ++channel) {
    // SDL_mixer counts a paused channel as playing, so both questions are needed; the same holds
    // for music below.
    if (Mix_Playing(channel) != 0 && Mix_Paused(channel) == 0) return true;
  }
  return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

ChildResult RunChild(const std::vector<std::string>& args,
                     const std::vector<std::pair<std::string, std::string>>& environment) {
  std::vector<std::string> argumentStrings = {"/proc/self/exe", "--child"};
  argumentStrings.insert(argumentStrings.end(), args.begin(), args.end());

  // A map, so that an entry from the caller replaces an inherited one instead of standing beside
  // it.
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const auto equals = text.find('=');
    // Splits at the first equals sign only: A=b=c gives the name A and the value b=c.
    if (equals != std::string::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
  }
  for (const auto& [name, value] : environment) variables[name] = value;
  std::vector<std::string> environmentStrings;
  for (const auto& [name, value] : variables) environmentStrings.push_back(name + '=' + value);

  // Everything the child needs is prepared before fork: between fork and exec only plain
  // system calls are safe.
  auto pointers = [](std::vector<std::string>& strings) {
    std::vector<char*> result;
    // These pointers lead into the strings themselves, so neither string list may change until
    // execve has run.
    for (std::string& s : strings) result.push_back(s.data());
    result.push_back(nullptr);
    return result;
  };
  std::vector<char*> argv = pointers(argumentStrings);
  std::vector<char*> envp = pointers(environmentStrings);

  const fs::path outPath = fs::current_path() / ".child-out";
  const fs::path errPath = fs::current_path() / ".child-err";
  // Files, unlike pipes, cannot fill up and block the child while the parent waits. Their names
  // are fixed, so only one child at a time may run in a working folder.
  const int outFd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const int errFd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (outFd < 0 || errFd < 0) throw std::runtime_error("cannot create the child's output");

  const pid_t pid = fork();
  if (pid == 0) {
    // The copies made by dup2 lack the close-on-exec flag, so they outlive execve while the
    // original descriptors close.
    dup2(outFd, STDOUT_FILENO);
    dup2(errFd, STDERR_FILENO);
    execve(argv[0], argv.data(), envp.data());
    // Reached only when execve fails. _exit skips exit handlers and the stdio buffers inherited
    // from the parent, whose text would otherwise be written twice.
    _exit(127);
  }
  close(outFd);
  close(errFd);
  ChildResult result;
  if (pid < 0) throw std::runtime_error("fork failed");
  // Waits without a time limit, and the output is read only once the child has ended.
  waitpid(pid, &result.status, 0);
  result.out = ReadBytes(outPath);
  result.err = ReadBytes(errPath);
  fs::remove(outPath);
  fs::remove(errPath);
  return result;
}

}  // namespace plumpsel::sound::test
