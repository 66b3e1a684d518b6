#include "SoundFile.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "MediaPlayer.h"
#include "SdlApi.h"

namespace plumpsel::sound::detail {
namespace {

struct RwCloser {
  void operator()(SDL_RWops* rw) const { Sdl().SDL_RWclose(rw); }
};
using RwPtr = std::unique_ptr<SDL_RWops, RwCloser>;

// SDL keeps an old text around after calls that succeed (a good MIDI load leaves "Couldn't open
// timidity.cfg" behind), so its text is only read after a call has failed by its return value,
// and every such call starts from a cleared text.
[[noreturn]] void FailWithSdlText() {
  const char* text = Sdl().SDL_GetError();
  throw MediaError(text != nullptr && *text != '\0' ? text : kUnknownError);
}

// Opening the file ourselves gives "Couldn't open <name>" for a missing or unreadable file; the
// mixer's own loaders only report that they were handed no data.
RwPtr OpenFile(const std::string& file_name) {
  if (file_name.empty()) throw MediaError(kUnknownError);
  Sdl().SDL_ClearError();
  RwPtr rw(Sdl().SDL_RWFromFile(file_name.c_str(), "rb"));
  if (!rw) FailWithSdlText();
  return rw;
}

Uint32 BigEndian32(const Uint8* p) {
  return (Uint32{p[0]} << 24) | (Uint32{p[1]} << 16) | (Uint32{p[2]} << 8) | Uint32{p[3]};
}

// FluidSynth takes any bytes for a MIDI file and plays silence, so the header and the first
// track are checked here: a file that is not MIDI must fail to open, not play nothing.
bool LooksLikeMidi(SDL_RWops* rw) {
  const Sint64 size = Sdl().SDL_RWsize(rw);
  Uint8 header[14];
  if (Sdl().SDL_RWread(rw, header, 1, sizeof header) != sizeof header) return false;
  if (std::memcmp(header, "MThd", 4) != 0) return false;
  const Uint32 header_length = BigEndian32(header + 4);
  const unsigned tracks = (unsigned{header[10]} << 8) | header[11];
  if (header_length < 6 || tracks == 0) return false;
  Sint64 chunk_start = 8 + Sint64{header_length};
  // Chunks of other kinds may come before the first track; they are skipped.
  for (;;) {
    Uint8 chunk[8];
    if (Sdl().SDL_RWseek(rw, chunk_start, RW_SEEK_SET) < 0) return false;
    if (Sdl().SDL_RWread(rw, chunk, 1, sizeof chunk) != sizeof chunk) return false;
    const Sint64 length = BigEndian32(chunk + 4);
    const Sint64 data_end = chunk_start + 8 + length;
    if (size >= 0 && data_end > size) return false;
    if (std::memcmp(chunk, "MTrk", 4) == 0) return length > 0;
    chunk_start = data_end;
  }
}

// Without a mixer a wave file can still be read by SDL itself, with the same texts as the
// mixer's loader gives for the same faults. The mixer renders MIDI given as an effect, too.
void CheckWave(SDL_RWops* rw) {
  char magic[4];
  if (Sdl().SDL_RWread(rw, magic, 1, sizeof magic) != sizeof magic) {
    throw MediaError("Couldn't read first 4 bytes of audio data");
  }
  if (std::memcmp(magic, "MThd", 4) == 0) return;  // checked by RejectBrokenMidi
  if (std::memcmp(magic, "RIFF", 4) != 0) throw MediaError("Unrecognized audio format");
  Sdl().SDL_RWseek(rw, 0, RW_SEEK_SET);
  SDL_AudioSpec format;
  Uint8* samples = nullptr;
  Uint32 length = 0;
  Sdl().SDL_ClearError();
  if (Sdl().SDL_LoadWAV_RW(rw, 0, &format, &samples, &length) == nullptr) FailWithSdlText();
  Sdl().SDL_FreeWAV(samples);
}

// The mixer renders a MIDI file handed to it as an effect, and would render a broken one as
// silence just like the music player does.
void RejectBrokenMidi(SDL_RWops* rw) {
  char magic[4];
  const bool midi = Sdl().SDL_RWread(rw, magic, 1, sizeof magic) == sizeof magic &&
                    std::memcmp(magic, "MThd", 4) == 0;
  Sdl().SDL_RWseek(rw, 0, RW_SEEK_SET);
  if (midi && !LooksLikeMidi(rw)) throw MediaError(kUnknownError);
  Sdl().SDL_RWseek(rw, 0, RW_SEEK_SET);
}

}  // namespace

Device DeviceFor(const std::string& file_name) {
  const auto slash = file_name.find_last_of('/');
  const auto dot = file_name.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    return Device::kWave;
  }
  std::string extension = file_name.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == "mid" || extension == "midi" ? Device::kSequencer : Device::kWave;
}

Mix_Chunk* LoadEffect(const std::string& file_name, bool load) {
  RwPtr rw = OpenFile(file_name);
  RejectBrokenMidi(rw.get());
  if (!load) {
    CheckWave(rw.get());
    return nullptr;
  }
  Sdl().SDL_ClearError();
  Mix_Chunk* chunk = Sdl().Mix_LoadWAV_RW(rw.release(), 1);
  if (chunk == nullptr) FailWithSdlText();
  return chunk;
}

Mix_Music* LoadMusic(const std::string& file_name, bool load) {
  RwPtr rw = OpenFile(file_name);
  if (!LooksLikeMidi(rw.get())) throw MediaError(kUnknownError);
  if (!load) return nullptr;
  Sdl().SDL_RWseek(rw.get(), 0, RW_SEEK_SET);
  Sdl().SDL_ClearError();
  Mix_Music* music = Sdl().Mix_LoadMUSType_RW(rw.release(), MUS_MID, 1);
  if (music == nullptr) FailWithSdlText();
  return music;
}

}  // namespace plumpsel::sound::detail
