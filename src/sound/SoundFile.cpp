#include "SoundFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string_view>
#include <utility>

#include "MediaPlayer.h"
#include "SdlApi.h"
#include "SoundFile_p.h"

namespace plumpsel::sound::detail {
namespace {

std::string& TheDataFolder() {
  static std::string folder;
  return folder;
}

// SDL keeps an old text around after calls that succeed (a good MIDI load leaves "Couldn't open
// timidity.cfg" behind), so its text is only read after a call has failed by its return value,
// and every such call starts from a cleared text.
[[noreturn]] void FailWithSdlText() {
  const char* text = Sdl().SDL_GetError();
  throw MediaError(text != nullptr && *text != '\0' ? text : kUnknownError);
}

// The sound system's own wording, so that the user's text comes from one table below.
[[noreturn]] void FailToOpen(const std::string& fileName) {
  throw MediaError("Couldn't open " + fileName);
}

[[noreturn]] void FailNotAFile(const std::string& fileName) {
  throw MediaError("Die Tondatei „" + fileName + "“ ist keine gewöhnliche Datei");
}

[[noreturn]] void FailTooLarge(const std::string& fileName, std::size_t cap) {
  throw MediaError("Die Tondatei „" + fileName + "“ ist größer als " + std::to_string(cap >> 20) +
                   " MiB");
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

 private:
  int fd_;
};

// Non-blocking, so that a FIFO without a writer or a device cannot hold the game up in the open
// itself; what it is, is then asked of the very descriptor that is read, never of the name again.
int OpenWithoutBlocking(const std::string& path) {
  int fd;
  do {
    fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Reads at most cap + 1 bytes: a file that grows while it is read is refused all the same.
bool ReadAll(int fd, std::size_t cap, std::vector<unsigned char>& bytes) {
  std::array<unsigned char, 65536> buffer;
  for (;;) {
    const ssize_t got = read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + got);
    if (bytes.size() > cap) return true;
  }
}

std::uint32_t BigEndian32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

bool StartsWith(const std::vector<unsigned char>& bytes, std::size_t offset, const char* magic) {
  const std::size_t length = std::strlen(magic);
  return bytes.size() >= offset + length && std::memcmp(bytes.data() + offset, magic, length) == 0;
}

// FluidSynth takes any bytes for a MIDI file and plays silence, so the header and the first
// track are checked here: a file that is not MIDI must fail to open, not play nothing.
bool LooksLikeMidi(const std::vector<unsigned char>& bytes) {
  const std::size_t size = bytes.size();
  if (size < 14 || !StartsWith(bytes, 0, "MThd")) return false;
  const std::uint32_t headerLength = BigEndian32(bytes.data() + 4);
  const unsigned tracks = (unsigned{bytes[10]} << 8) | bytes[11];
  if (headerLength < 6 || tracks == 0) return false;
  std::uint64_t chunkStart = 8 + std::uint64_t{headerLength};
  // Chunks of other kinds may come before the first track; they are skipped.
  for (;;) {
    if (chunkStart + 8 > size) return false;
    const std::uint64_t length = BigEndian32(bytes.data() + chunkStart + 4);
    const std::uint64_t dataEnd = chunkStart + 8 + length;
    if (dataEnd > size) return false;
    if (std::memcmp(bytes.data() + chunkStart, "MTrk", 4) == 0) return length > 0;
    chunkStart = dataEnd;
  }
}

// The one check of an effect's header, with and without a mixer, in the texts the mixer's own
// loader gives for the same faults. The mixer renders a MIDI file handed to it as an effect, and
// would render a broken one as silence just like the music player does.
void CheckEffectHeader(const std::vector<unsigned char>& bytes) {
  if (bytes.size() < 4) throw MediaError("Couldn't read first 4 bytes of audio data");
  if (StartsWith(bytes, 0, "MThd")) {
    if (!LooksLikeMidi(bytes)) throw MediaError(kUnknownError);
    return;
  }
  if (!StartsWith(bytes, 0, "RIFF")) throw MediaError("Unrecognized audio format");
  if (!StartsWith(bytes, 8, "WAVE")) {
    throw MediaError("RIFF form type is not WAVE (not a Waveform file)");
  }
}

SDL_RWops* MemoryOf(const std::vector<unsigned char>& bytes) {
  Sdl().SDL_ClearError();
  SDL_RWops* rw = Sdl().SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (rw == nullptr) FailWithSdlText();
  return rw;
}

// The sound system's texts for the faults a user meets, each as the start of its text, and the
// sentence the user reads instead; %1 stands for the file. Anything else passes unchanged.
struct Translation {
  std::string_view pattern;
  std::string_view sentence;
};
constexpr std::array kGermanTexts = {
    Translation{"Couldn't open ", "Die Tondatei „%1“ lässt sich nicht öffnen"},
    Translation{"Couldn't read first 4 bytes of audio data",
                "Die Tondatei „%1“ ist leer oder lässt sich nicht lesen"},
    Translation{"Could not read RIFF header",
                "Die Tondatei „%1“ ist leer oder lässt sich nicht lesen"},
    Translation{"Unrecognized audio format", "Die Tondatei „%1“ hat kein bekanntes Tonformat"},
    Translation{"Could not find RIFF or WAVE identifiers",
                "Die Tondatei „%1“ hat kein bekanntes Tonformat"},
    Translation{"RIFF form type is not WAVE", "Die Tondatei „%1“ hat kein bekanntes Tonformat"},
    Translation{"Missing data chunk in WAVE file", "In der Tondatei „%1“ fehlen die Tondaten"},
    Translation{"Unknown WAVE format tag",
                "Die Tondatei „%1“ ist in einer unbekannten Art kodiert"},
};

}  // namespace

Device DeviceFor(const std::string& fileName) {
  const auto slash = fileName.find_last_of('/');
  const auto dot = fileName.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    return Device::kWave;
  }
  std::string extension = fileName.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == "mid" || extension == "midi" ? Device::kSequencer : Device::kWave;
}

void SetDataFolder(std::string folder) {
  TheDataFolder() = std::move(folder);
}

SoundBytes ReadSoundFile(const std::string& fileName) {
  if (fileName.empty()) throw MediaError(kUnknownError);
  const std::size_t cap =
      DeviceFor(fileName) == Device::kSequencer ? kMusicSizeCap : kEffectSizeCap;

  // The working folder first, so that a folder with sounds of its own wins; a file there that
  // exists but cannot be opened is reported, not passed over.
  std::vector<std::string> paths = {fileName};
  if (fileName.front() != '/' && !TheDataFolder().empty()) {
    paths.push_back(TheDataFolder() + '/' + fileName);
  }
  int fd = -1;
  std::string path;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    fd = OpenWithoutBlocking(paths[i]);
    if (fd >= 0) {
      path = paths[i];
      break;
    }
    const int error = errno;
    if ((error == ENOENT || error == ENOTDIR) && i + 1 < paths.size()) continue;
    // A socket cannot be opened at all: it is named for what it is.
    struct stat info;
    if (error != ENOENT && stat(paths[i].c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
      FailNotAFile(fileName);
    }
    FailToOpen(fileName);
  }
  const Descriptor descriptor(fd);

  struct stat info;
  if (fstat(fd, &info) != 0) FailToOpen(fileName);
  if (!S_ISREG(info.st_mode)) FailNotAFile(fileName);
  if (static_cast<std::uint64_t>(info.st_size) > cap) FailTooLarge(fileName, cap);

  SoundBytes file{path, {}};
  file.bytes.reserve(static_cast<std::size_t>(info.st_size));
  if (!ReadAll(fd, cap, file.bytes)) FailToOpen(fileName);
  if (file.bytes.size() > cap) FailTooLarge(fileName, cap);
  return file;
}

Mix_Chunk* LoadEffect(const SoundBytes& file, bool load) {
  CheckEffectHeader(file.bytes);
  if (!load) {
    // Without a mixer SDL itself reads the wave, with the same texts as the mixer's loader.
    if (StartsWith(file.bytes, 0, "MThd")) return nullptr;
    SDL_AudioSpec format;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    SDL_RWops* rw = MemoryOf(file.bytes);
    Sdl().SDL_ClearError();
    if (Sdl().SDL_LoadWAV_RW(rw, 1, &format, &samples, &length) == nullptr) FailWithSdlText();
    Sdl().SDL_FreeWAV(samples);
    return nullptr;
  }
  SDL_RWops* rw = MemoryOf(file.bytes);
  Sdl().SDL_ClearError();
  Mix_Chunk* chunk = Sdl().Mix_LoadWAV_RW(rw, 1);
  if (chunk == nullptr) FailWithSdlText();
  return chunk;
}

void CheckMusic(const SoundBytes& file) {
  if (!LooksLikeMidi(file.bytes)) throw MediaError(kUnknownError);
}

namespace {
// Set by a test before music loads and left alone while it does, so it needs no lock.
std::function<void()>& TheMusicLoadHook() {
  static std::function<void()> hook;
  return hook;
}
}  // namespace

void SetMusicLoadHook(std::function<void()> hook) {
  TheMusicLoadHook() = std::move(hook);
}

void RunMusicLoadHook() {
  if (const std::function<void()>& hook = TheMusicLoadHook()) hook();
}

Mix_Music* LoadMusic(const SoundBytes& file) {
  RunMusicLoadHook();
  SDL_RWops* rw = MemoryOf(file.bytes);
  Sdl().SDL_ClearError();
  Mix_Music* music = Sdl().Mix_LoadMUSType_RW(rw, MUS_MID, 1);
  if (music == nullptr) FailWithSdlText();
  return music;
}

std::string UserText(const std::string& text, const std::string& shownName,
                     const std::string& path) {
  for (const Translation& translation : kGermanTexts) {
    if (!text.starts_with(translation.pattern)) continue;
    // "Couldn't open" names a file itself: ours by the path it was opened by, or another one
    // that the sound system needed (which then keeps its name).
    std::string file = shownName;
    if (translation.pattern.ends_with(' ')) {
      const std::string named = text.substr(translation.pattern.size());
      if (named != path && named != shownName) file = named;
    }
    std::string sentence(translation.sentence);
    sentence.replace(sentence.find("%1"), 2, file);
    return sentence;
  }
  return text;
}

}  // namespace plumpsel::sound::detail
