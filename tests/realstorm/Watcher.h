// The watching half of the storm, on the main thread: the board read many times a second, every
// fall timed, and the invariants checked on every frame and at every rest. Its own file because
// it only looks: what is sent to the game is the actor's, and the two meet only in Shared.
#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Common.h"
#include "Reading.h"
#include "ThreadProbe.h"

namespace plumpsel::realstorm {

// The main thread's record of the game as seen on screen, shared with the action thread.
struct Shared {
  std::mutex mutex;
  Geometry geo;
  int geoEpoch = 0;           // raised whenever the window may have moved or resized
  bool mayHaveWiped = false;  // "Neues Spiel" (or Enter on it) since the last rest
  std::atomic<bool> restWanted{false};
  std::atomic<bool> restDone{false};
  std::atomic<bool> finished{false};
  QStringList violations;
  std::vector<std::string> evidence;  // what the program was doing when a rest did not come
  std::vector<std::string> steps;     // the actions sent, for the report of a failure

  void Violation(const QString& what) {
    std::lock_guard lock(mutex);
    if (!violations.contains(what)) violations << what;
  }
  /// Input went out that may press "Neues Spiel" and so wipe the board.
  void MayWipe() {
    std::lock_guard lock(mutex);
    mayHaveWiped = true;
  }
};

/// One fall timed on screen: the rows it fell and how long from its first cell to its landing.
struct Fall {
  int rows = 0;
  double ms = 0;
};

/// Reads the screen and judges what it shows; a failure goes to Shared::violations.
class Watcher {
 public:
  Watcher(Shared& shared, long pid, QString shots)
      : s_(shared), pid_(pid), shots_(std::move(shots)), probe_(pid) {}

  std::vector<Fall> falls;
  std::vector<double> rowGaps;   // between two rows of one fall on screen
  std::vector<double> turnGaps;  // from a landing to the first cell of the next fall
  long frames = 0, unreadable = 0, rests = 0, missedRows = 0;
  // The longest gap between two rows of a fall, and what the game's main thread was found doing
  // meanwhile: running (work on the event thread), a lock, or its pause.
  double longestGap = 0;
  std::map<std::string, int> longestGapSyscalls;

  /// One reading of the screen: the board tracked, and a wanted rest awaited and checked.
  void Step();

  QString LastUnreadable() const { return lastWhy_; }

 private:
  struct Falling {
    int col, startRow, row;
    Colour colour;
    double start, last;
    int rest;  // the row it lands in
    // Frames could not be read during the fall (a box over the board): the time until the next
    // row seen, and the fall as a whole, measure the box, not the game.
    bool gapUnseen = false, unseen = false;
  };

  void Track(const Board& b, double t);
  void Land(const Falling& f, double t);
  // Called while a rest is wanted: once the program's main thread has sat waiting for events
  // for a while with the same board on screen, the invariants of a settled game are checked.
  void WaitForRest(const Board& b, Clock::time_point now);
  void ForgetWait();
  // The wanted rest did not come: reported with what the program was doing at that moment, and
  // the storm let go on.
  void GiveUpRest(const QString& why, const char* shot);
  // The main thread blocked in poll: the event loop (or a message box's) waits for input. The
  // game's pauses are sleeps, so they do not count as rest.
  bool MainThreadWaits() const;
  /// Nanoseconds the main thread has run on a processor.
  long long MainThreadRan() const;
  std::ifstream MainThreadFile(const char* name) const;
  /// The invariants of a game at rest, against the board and the falls seen since the last rest.
  void CheckRest(const Board& b);
  // A picture of the whole screen, for a look at what broke an invariant.
  QString Save(const char* what);

  Shared& s_;
  long pid_;
  QString shots_;
  int epoch_ = -1;
  std::optional<Board> last_;
  std::optional<Falling> falling_;
  std::optional<Clock::time_point> stableSince_, restStart_, waitingSince_, lastUnreadable_;
  Clock::time_point lastProgress_;  // the board's last change while a rest is wanted
  Clock::time_point settleUntil_;
  double lastLanding_ = 0;
  long long ranAtWaiting_ = 0;
  int landed_ = 0, restDiscs_ = 0, saved_ = 0;
  bool uncounted_ = true;
  QString lastWhy_;
  ThreadProbe probe_;
  // While a rest is awaited: the main thread's system calls as read, and what held the rest off.
  std::map<std::string, int> syscallsSeen_;
  std::map<std::string, int> gapSyscalls_;  // since the falling disc's last row
  QString changedFrom_, changedTo_;
  int notWaiting_ = 0, busy_ = 0, changing_ = 0, unreadableWaiting_ = 0;
};

}  // namespace plumpsel::realstorm
