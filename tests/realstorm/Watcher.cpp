#include "Watcher.h"

#include <sys/syscall.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

namespace plumpsel::realstorm {

void Watcher::Step() {
  Geometry g;
  int epoch;
  {
    std::lock_guard lock(s_.mutex);
    g = s_.geo;
    epoch = s_.geoEpoch;
  }
  const auto began = Clock::now();
  if (epoch != epoch_) {  // the window changed: start afresh once it has been redrawn
    epoch_ = epoch;
    falling_.reset();
    last_.reset();
    uncounted_ = true;
    settleUntil_ = began + std::chrono::milliseconds(500);
  }
  if (began < settleUntil_) return;
  QScreen* screen = QGuiApplication::primaryScreen();
  Lines img;
  img.ys = Layout(g).Lines();
  for (int y : img.ys) {
    img.rows.push_back(screen->grabWindow(0, g.x, g.y + y, g.w, 1).toImage());
    if (img.rows.back().width() != g.w) return;
  }
  const auto now = Clock::now();
  probe_.Sample(now);
  if (falling_) ++gapSyscalls_[ThreadProbe::SyscallName(probe_.MainSyscall())];
  ++frames;
  const Board b = Read(img, g);
  if (b.readable) {
    Track(b, Ms(now));
    // A frame that could not be read (a message box opening over the board, a repaint caught
    // halfway) ends the stillness, so the board seen after it starts a new one even when it
    // looks as before: the box that ends a game comes up after the last disc has landed.
    if (!stableSince_ || !last_ || !last_->SameCells(b)) {
      stableSince_ = now;
      if (last_ && s_.restWanted) {
        changedFrom_ = last_->Text();
        changedTo_ = b.Text();
      }
    }
    last_ = b;
  } else {
    ++unreadable;
    if (falling_) falling_->gapUnseen = falling_->unseen = true;
    lastWhy_ = b.why;
    lastUnreadable_ = now;
    stableSince_.reset();
  }
  if (s_.restWanted && !s_.restDone) WaitForRest(b, now);
}

void Watcher::Track(const Board& b, double t) {
  // Seen on two readings in a row, so that a reading taken while the X server was halfway
  // through showing a repaint does not count.
  const std::vector<int> floating = b.Floating();
  if (floating.size() > 1 && last_ && last_->Floating().size() > 1) {
    s_.Violation(QString("%1 discs in the air at once:\n%2").arg(floating.size()).arg(b.Text()));
    Save("two-in-the-air");
  }
  if (!last_) return;
  const Board& p = *last_;
  // Discs gone from under or beside the falling one: a wipe is under way. (The falling disc
  // itself may show in two rows on one reading, taken while its move was being shown.)
  const auto others = [&](const Board& x) {
    int n = 0;
    for (int c = 0; c < kCols; ++c)
      for (int r = 0; r < kRows; ++r)
        if (x.Disc(c, r) && !(falling_ && c == falling_->col && r <= falling_->row + 1)) ++n;
    return n;
  };
  if (others(b) < others(p)) falling_.reset();
  if (falling_) {
    Falling& f = *falling_;
    const int top = b.Top(f.col);
    if (top < 0 || b.cell[f.col][top] != f.colour) {
      falling_.reset();  // wiped or redrawn under us; not timed
      return;
    }
    if (top > f.row) {
      // A gap over more than one row means readings were missed: no measure of a row; nor is
      // one whose frames could not all be read.
      if (top == f.row + 1 && !f.gapUnseen) {
        rowGaps.push_back(t - f.last);
        if (rowGaps.back() > longestGap) {
          longestGap = rowGaps.back();
          longestGapSyscalls = gapSyscalls_;
        }
      } else
        ++missedRows;
      f.row = top;
      f.last = t;
      f.gapUnseen = false;
      gapSyscalls_.clear();
    }
    if (f.row >= f.rest) Land(f, t);
    return;
  }
  for (int c = 0; c < kCols; ++c) {
    const int top = b.Top(c);
    if (top < 0 || p.Disc(c, top)) continue;
    // A disc where the previous frame had none, at the top of its column: a move begins.
    if (lastLanding_ > 0) turnGaps.push_back(t - lastLanding_);
    // Where it will come to rest: on the discs the column held before the move. A reading whose
    // lines were grabbed on both sides of a repaint shows the falling disc in two rows at once,
    // and the lower copy must not pass for the disc it lands on.
    Falling f{c, top, top, b.cell[c][top], t, t, p.StackTop(c) - 1};
    gapSyscalls_.clear();
    if (f.row >= f.rest)
      Land(f, t);
    else
      falling_ = f;
    break;
  }
}

void Watcher::Land(const Falling& f, double t) {
  ++landed_;
  lastLanding_ = t;
  if (f.startRow == 0 && f.row > 0 && !f.unseen) falls.push_back({f.row, t - f.start});
  falling_.reset();
}

void Watcher::WaitForRest(const Board& b, Clock::time_point now) {
  if (!restStart_) restStart_ = lastProgress_ = now;
  // A game that still moves is not stuck: the computer playing both sides to the end takes more
  // than a minute on a busy machine. What is given up on is a minute without any change on the
  // board, or five minutes in all.
  if (stableSince_ && *stableSince_ > lastProgress_) lastProgress_ = *stableSince_;
  const auto waited = std::chrono::duration_cast<std::chrono::seconds>(now - *restStart_);
  const bool overdue =
      now - lastProgress_ > std::chrono::seconds(60) || waited > std::chrono::seconds(300);
  const auto why = [&](const char* what) {
    return QString("%1 (%2 s without a change on the board, %3 s since the rest was wanted)")
        .arg(what)
        .arg(std::chrono::duration_cast<std::chrono::seconds>(now - lastProgress_).count())
        .arg(waited.count());
  };
  ++syscallsSeen_[ThreadProbe::SyscallName(probe_.MainSyscall())];
  if (!b.readable) {
    ++unreadableWaiting_;
    if (overdue) GiveUpRest(why("the board could not be read") + ": " + b.why, "unreadable");
    return;
  }
  // Rest: the main thread waits in the event loop now, has spent next to no time on a processor
  // for a while, and the board has not changed meanwhile.
  const auto quiet = std::chrono::milliseconds(400);
  const long long ran = MainThreadRan();
  if (!waitingSince_ || ran - ranAtWaiting_ > 5000000) {
    waitingSince_ = now;
    ranAtWaiting_ = ran;
  }
  const bool waits = MainThreadWaits();
  const bool idle = now - *waitingSince_ >= quiet;
  const bool stable = stableSince_ && now - *stableSince_ >= quiet;
  if (waits && idle && stable) {
    CheckRest(b);
    restStart_.reset();
    waitingSince_.reset();
    ForgetWait();
    s_.restDone = true;
    return;
  }
  notWaiting_ += !waits;
  busy_ += !idle;
  changing_ += !stable;
  if (overdue)
    GiveUpRest(why("the program did not come to rest") + "; last board:\n" + b.Text(), "no-rest");
}

void Watcher::ForgetWait() {
  changedFrom_.clear();
  changedTo_.clear();
  syscallsSeen_.clear();
  notWaiting_ = busy_ = changing_ = unreadableWaiting_ = 0;
}

void Watcher::GiveUpRest(const QString& why, const char* shot) {
  std::ostringstream out;
  out << why.toStdString() << "\n";
  out << probe_.Report();
  out << "readings while waiting: main thread not in the event loop's wait " << notWaiting_
      << ", main thread ran over 5 ms within 400 ms " << busy_ << ", board changed within 400 ms "
      << changing_ << ", board unreadable " << unreadableWaiting_ << "\n";
  if (!changedTo_.isEmpty())
    out << "the board's last change while waiting, from:\n"
        << changedFrom_.toStdString() << "\nto:\n"
        << changedTo_.toStdString() << "\n";
  if (lastUnreadable_)
    out << "last unreadable frame "
        << std::chrono::duration<double>(Clock::now() - *lastUnreadable_).count()
        << " s ago: " << lastWhy_.toStdString() << "\n";
  out << "main thread's system call as read while waiting:";
  for (const auto& [name, n] : syscallsSeen_) out << "\n  " << n << "x " << name;
  const auto boxes = Windows("Plumpsel");
  out << "\nmessage boxes open: " << (boxes.empty() ? 0 : boxes.size() - 1)
      << "; ratings window open: " << (Windows("Bewertungen").empty() ? "no" : "yes") << "\n";
  const QString picture = Save(shot);
  out << "screenshot: " << (picture.isEmpty() ? "none" : picture.toStdString()) << "\n";
  if (!shots_.isEmpty()) {
    std::ofstream(QString("%1/%2-%3.txt").arg(shots_).arg(saved_).arg(shot).toStdString())
        << out.str();
  }
  s_.Violation(why);
  {
    std::lock_guard lock(s_.mutex);
    s_.evidence.push_back(out.str());
  }
  restStart_.reset();
  waitingSince_.reset();
  ForgetWait();
  s_.restDone = true;
}

bool Watcher::MainThreadWaits() const {
  std::ifstream in = MainThreadFile("syscall");
  long nr = -1;
  in >> nr;
  return nr == SYS_ppoll;  // ppoll: the event loop's wait (xcb waits for the X server with poll)
}

long long Watcher::MainThreadRan() const {
  std::ifstream in = MainThreadFile("schedstat");
  long long ns = 0;
  in >> ns;
  return ns;
}

std::ifstream Watcher::MainThreadFile(const char* name) const {
  const std::string task = "/proc/" + std::to_string(pid_) + "/task/" + std::to_string(pid_);
  return std::ifstream(task + "/" + name);
}

void Watcher::CheckRest(const Board& b) {
  ++rests;
  const int red = b.Count(kRed), yellow = b.Count(kYellow), discs = red + yellow;
  bool mayHaveWiped;
  {
    std::lock_guard lock(s_.mutex);
    mayHaveWiped = s_.mayHaveWiped;
    s_.mayHaveWiped = false;
  }
  const auto fail = [&](const QString& what) {
    s_.Violation(what + ":\n" + b.Text());
    Save("rest");
  };
  if (!b.Floating().empty()) fail("a disc floats after the program came to rest");
  if (std::abs(red - yellow) > 1) fail(QString("%1 red and %2 yellow discs").arg(red).arg(yellow));
  const bool redFour = b.Four(kRed), yellowFour = b.Four(kYellow);
  if (redFour && yellowFour) fail("both sides have four in a row");
  const Colour more = red > yellow ? kRed : kYellow, fewer = red > yellow ? kYellow : kRed;
  if (redFour || yellowFour) {
    const Colour winner = redFour ? kRed : kYellow;
    if (b.bar != winner) fail("the bar does not keep the winner's colour");
    if (red != yellow && winner != more) fail("the winner did not make the last move");
  } else if (discs == kCols * kRows) {
    if (b.bar != more) fail("after a draw the bar does not show the side that moved last");
  } else if (red != yellow && b.bar != fewer) {
    fail("the bar does not show the side to move");
  }
  // Without "Neues Spiel" every disc on the board has come with a fall seen on screen.
  if (!uncounted_ && !mayHaveWiped && discs != restDiscs_ + landed_)
    fail(QString("%1 discs on the board, %2 at the last rest and %3 falls seen since")
             .arg(discs)
             .arg(restDiscs_)
             .arg(landed_));
  restDiscs_ = discs;
  landed_ = 0;
  uncounted_ = false;
}

QString Watcher::Save(const char* what) {
  if (shots_.isEmpty() || saved_ > 5) return {};
  QDir().mkpath(shots_);
  const QString file = QString("%1/%2-%3.png").arg(shots_).arg(++saved_).arg(what);
  QGuiApplication::primaryScreen()->grabWindow(0).save(file);
  return file;
}

}  // namespace plumpsel::realstorm
