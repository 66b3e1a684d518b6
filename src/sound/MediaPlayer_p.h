// What tests may watch of the players: every operation, in order. Only tests include this.
#pragma once

#include <functional>
#include <string>

#include "MediaPlayer.h"

namespace plumpsel::sound {

/// Every operation of every player is reported here as one line, for tests that check what was
/// opened and played, in which order: "<name> open <file>", "<name> play", "<name> stop",
/// "<name> close", and "<name> error <text>" just before a MediaError is thrown.
/// An operation that fails reports its own line first, then the error line ("MP2 play",
/// "MP2 error Kein MCI-Gerät geöffnet"). The close inside Open is not reported; destroying a
/// player reports "<name> close" when it had a file open. Empty by default.
using Journal = std::function<void(const std::string& event)>;
void SetJournal(Journal journal);

}  // namespace plumpsel::sound
