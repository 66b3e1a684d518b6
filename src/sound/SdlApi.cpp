/*
 * Opens the two sound libraries with dlopen and fills one process-wide table of function pointers
 * from them. The first LoadSdlApi does all the work and keeps its outcome, failure text included,
 * for later calls. Sdl then hands out the same table without loading anything.
 */
#include "SdlApi.h"

#include <dlfcn.h>

#include "SdlApi_p.h"

namespace plumpsel::sound::detail {
namespace {

struct Loader {
  std::string sdlLibrary = "libSDL2-2.0.so.0";
  std::string mixerLibrary = "libSDL2_mixer-2.0.so.0";
  bool tried = false;
  bool loaded = false;
  std::string reason;
  SdlApi api;
};

Loader& TheLoader() {
  static Loader loader;
  return loader;
}

// The handles are never closed: the mixer's audio thread and the exit hook use the libraries
// up to the very end of the run.
void* OpenLibrary(const std::string& name, std::string& reason) {
  void* handle = dlopen(name.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* text = dlerror();
    reason = text != nullptr ? text : name;
  }
  return handle;
}

template <typename Function>
bool Resolve(void* library, const char* name, Function& function, std::string& reason) {
  // Clears any older error, so that the text read below belongs to this lookup.
  dlerror();
  void* symbol = dlsym(library, name);
  if (symbol == nullptr) {
    const char* text = dlerror();
    reason = text != nullptr ? text : name;
    return false;
  }
  function = reinterpret_cast<Function>(symbol);
  return true;
}

// Stops at the first library or function that is missing, which may leave the table half filled.
bool Load(Loader& loader) {
  void* sdl = OpenLibrary(loader.sdlLibrary, loader.reason);
  if (sdl == nullptr) return false;
  void* mixer = OpenLibrary(loader.mixerLibrary, loader.reason);
  if (mixer == nullptr) return false;
  SdlApi& api = loader.api;
  const auto fromSdl = [&](const char* name, auto& function) {
    return Resolve(sdl, name, function, loader.reason);
  };
  const auto fromMixer = [&](const char* name, auto& function) {
    return Resolve(mixer, name, function, loader.reason);
  };
// SDL_GetError, for example, is looked up as "SDL_GetError" and stored in api.SDL_GetError.
#define PLUMPSEL_SDL_LOOKUP(name) \
  if (!fromSdl(#name, api.name)) return false;
#define PLUMPSEL_MIXER_LOOKUP(name) \
  if (!fromMixer(#name, api.name)) return false;
  PLUMPSEL_SDL_FUNCTIONS(PLUMPSEL_SDL_LOOKUP)
  PLUMPSEL_MIXER_FUNCTIONS(PLUMPSEL_MIXER_LOOKUP)
#undef PLUMPSEL_SDL_LOOKUP
#undef PLUMPSEL_MIXER_LOOKUP
  return true;
}

}  // namespace

const SdlApi* LoadSdlApi(std::string& reason) {
  Loader& loader = TheLoader();
  if (!loader.tried) {
    loader.tried = true;
    loader.loaded = Load(loader);
    // Drops the pointers found before the failure, so that the table is either complete or all
    // null.
    if (!loader.loaded) loader.api = SdlApi{};
  }
  reason = loader.reason;
  return loader.loaded ? &loader.api : nullptr;
}

// Before a successful load the pointers are null: the reference may be taken, but nothing called
// through it.
const SdlApi& Sdl() {
  return TheLoader().api;
}

// Changes nothing once a load was tried, even a failed one.
void SetSdlLibraries(const char* sdl, const char* mixer) {
  Loader& loader = TheLoader();
  loader.sdlLibrary = sdl;
  loader.mixerLibrary = mixer;
}

}  // namespace plumpsel::sound::detail
