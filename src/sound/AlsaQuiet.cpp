#include "AlsaQuiet.h"

#include <dlfcn.h>

namespace plumpsel::sound::detail {
namespace {

using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetErrorHandler = int (*)(ErrorHandler);

void Ignore(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

// Looked up, not linked: the game does not depend on libasound, and only finds it loaded when
// SDL has chosen the ALSA back end.
void QuietAlsa(bool quiet) {
  void* library = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
  if (library == nullptr) return;
  const auto setHandler =
      reinterpret_cast<SetErrorHandler>(dlsym(library, "snd_lib_error_set_handler"));
  if (setHandler != nullptr) setHandler(quiet ? &Ignore : nullptr);
  dlclose(library);
}

}  // namespace plumpsel::sound::detail
