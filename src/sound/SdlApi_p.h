// Lets a test make the sound libraries missing; production code never needs it.
#pragma once

namespace plumpsel::sound::detail {

/// The library names tried. Before the first load.
void SetSdlLibraries(const char* sdl, const char* mixer);

}  // namespace plumpsel::sound::detail
