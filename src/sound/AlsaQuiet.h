// libasound prints a dozen lines of its own to standard error when SDL asks it for a device that
// is not there, while the sound layer already says in one line all the user needs to know. Only
// the ALSA back end does this: when SDL no longer reaches the sound card through libasound, this
// file and its two calls in AudioSystem.cpp can go.
#pragma once

namespace plumpsel::sound::detail {

/// Turns libasound's printing of errors off (quiet) or back to its default. Does nothing when
/// libasound is not loaded, as on every other back end.
void QuietAlsa(bool quiet);

}  // namespace plumpsel::sound::detail
