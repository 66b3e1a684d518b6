// The SDL2 and SDL2_mixer functions the sound layer calls, looked up in the libraries at run time.
// Loading the mixer and its many dependencies (FluidSynth and the codecs) costs the game a good
// part of its start-up when they are linked; loaded by hand they come in only when the first
// sound is opened, after the window is up. The headers still give the types and constants.
// Internal to the sound layer.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

namespace plumpsel::sound::detail {

#define PLUMPSEL_SDL_FUNCTIONS(X) \
  X(SDL_ClearError)               \
  X(SDL_GetError)                 \
  X(SDL_InitSubSystem)            \
  X(SDL_QuitSubSystem)            \
  X(SDL_SetHint)                  \
  X(SDL_SetHintWithPriority)      \
  X(SDL_ResetHint)                \
  X(SDL_RWFromConstMem)           \
  X(SDL_LoadWAV_RW)               \
  X(SDL_FreeWAV)                  \
  X(SDL_GetAudioDeviceStatus)     \
  X(SDL_LockAudioDevice)          \
  X(SDL_UnlockAudioDevice)        \
  X(SDL_GetTicks)                 \
  X(SDL_TLSCleanup)

#define PLUMPSEL_MIXER_FUNCTIONS(X) \
  X(Mix_Init)                       \
  X(Mix_Quit)                       \
  X(Mix_OpenAudio)                  \
  X(Mix_CloseAudio)                 \
  X(Mix_AllocateChannels)           \
  X(Mix_ReserveChannels)            \
  X(Mix_LoadWAV_RW)                 \
  X(Mix_LoadMUSType_RW)             \
  X(Mix_FreeChunk)                  \
  X(Mix_FreeMusic)                  \
  X(Mix_PlayChannelTimed)           \
  X(Mix_HaltChannel)                \
  X(Mix_Pause)                      \
  X(Mix_Resume)                     \
  X(Mix_Playing)                    \
  X(Mix_Paused)                     \
  X(Mix_PlayMusic)                  \
  X(Mix_HaltMusic)                  \
  X(Mix_PauseMusic)                 \
  X(Mix_ResumeMusic)                \
  X(Mix_PlayingMusic)               \
  X(Mix_PausedMusic)                \
  X(Mix_ChannelFinished)            \
  X(Mix_HookMusicFinished)          \
  X(Mix_SetPostMix)

/// One pointer per function, named like the function itself.
struct SdlApi {
#define PLUMPSEL_SDL_POINTER(name) decltype(&::name) name = nullptr;
  PLUMPSEL_SDL_FUNCTIONS(PLUMPSEL_SDL_POINTER)
  PLUMPSEL_MIXER_FUNCTIONS(PLUMPSEL_SDL_POINTER)
#undef PLUMPSEL_SDL_POINTER
};

/// The text of an open when the libraries could not be loaded.
inline constexpr const char* kMixerMissing = "SDL2_mixer nicht verfügbar";

/// Loads the libraries and looks up every function, once per run; later calls give the first
/// result. nullptr when a library or a function is missing; reason then says what failed.
/// Not thread-safe: the audio system makes sure only one thread gets here at a time.
const SdlApi* LoadSdlApi(std::string& reason);

/// The table after a successful LoadSdlApi. Only for code that runs on an open mixer or file.
const SdlApi& Sdl();

}  // namespace plumpsel::sound::detail
