// The event storm against the real program: seeded random user actions sent as real pointer and
// key events (xdotool) to the game running on an X server at its real pauses, while the board
// is read from the screen many times a second. Every fall is timed from its first cell on screen
// to its landing, and the game's invariants are checked from outside: on every readable frame no
// more than one disc is in the air, and whenever the program has come to rest, no disc floats,
// none sits between two cells, the numbers of discs fit the falls seen and the bottom bar shows
// the side to move.
//
//   plumpsel_realstorm --pid PID --window WID [--seed N] [--seconds S] [--paste FILE]
//                      [--shots DIR] [--no-input] [--falls FILE]
//
// PID is the game's process, WID its main window (client area unobscured, the ratings window
// and message boxes are moved out of its way). --paste first puts FILE's text into the ratings
// log through the clipboard, as a user pasting it would. --no-input sends no actions, for
// measuring the computer playing both sides alone. Exit status 0 when no invariant was broken,
// 1 otherwise; timings are reported, never judged. When the program does not come to rest, what
// it was doing at that moment (its threads' system calls, processor time and backtraces, read
// from /proc and gdb) is printed with the failure and kept beside the screenshots.
#include <sys/syscall.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QStringList>
#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Layout.h"
#include "StormActions.h"

namespace {

namespace layout = plumpsel::ui::layout;
using plumpsel::ui::test::DrawStormAction;
using plumpsel::ui::test::StormAction;

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point t) {
  static const Clock::time_point origin = Clock::now();
  return std::chrono::duration<double, std::milli>(t - origin).count();
}

// What a cell or a point of the board can show.
enum Colour : char { kEmpty = '.', kRed = 'R', kYellow = 'Y', kBlue = 'B', kOther = '?' };

Colour Classify(QRgb p) {
  const int r = qRed(p), g = qGreen(p), b = qBlue(p);
  if (r == 0 && g == 0 && b == 0) return kEmpty;
  if (r == 255 && g == 0 && b == 0) return kRed;
  if (r == 255 && g == 255 && b == 0) return kYellow;
  if (r == 0 && g == 0 && b == 255) return kBlue;
  return kOther;
}

constexpr int kCols = 7, kRows = 7;

// The main window's client area on the screen, and where its parts lie in it.
struct Geometry {
  int x = 0, y = 0, w = 0, h = 0;
  int BoardW() const { return layout::BoardSize(w, h).width(); }
  int BoardH() const { return layout::BoardSize(w, h).height(); }
  int ButtonY() const { return layout::ButtonY(h); }
  int SideX() const { return layout::BoxX(w); }
};

// One reading of the board: the cells (column-major, 0-based) and the bottom bar.
struct Board {
  std::array<std::array<Colour, kRows>, kCols> cell{};
  Colour bar = kOther;
  bool readable = false;
  QString why;  // why a frame could not be read

  int Count(Colour c) const {
    int n = 0;
    for (const auto& col : cell)
      for (Colour v : col) n += v == c;
    return n;
  }
  bool Disc(int c, int r) const { return cell[c][r] == kRed || cell[c][r] == kYellow; }
  /// Columns holding a disc with an empty cell under it.
  std::vector<int> Floating() const {
    std::vector<int> cols;
    for (int c = 0; c < kCols; ++c)
      for (int r = 0; r + 1 < kRows; ++r)
        if (Disc(c, r) && cell[c][r + 1] == kEmpty) {
          cols.push_back(c);
          break;
        }
    return cols;
  }
  /// The highest row of the discs that stand on the bottom of column c without a gap; kRows
  /// when the column is empty. A disc in the air above them is not counted.
  int StackTop(int c) const {
    int r = kRows;
    while (r > 0 && Disc(c, r - 1)) --r;
    return r;
  }
  /// The topmost disc of a column, or -1.
  int Top(int c) const {
    for (int r = 0; r < kRows; ++r)
      if (Disc(c, r)) return r;
    return -1;
  }
  bool Four(Colour who) const {
    static const int dirs[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
    for (int c = 0; c < kCols; ++c)
      for (int r = 0; r < kRows; ++r)
        for (const auto& d : dirs) {
          int k = 0;
          while (k < 4) {
            const int cc = c + k * d[0], rr = r + k * d[1];
            if (cc < 0 || cc >= kCols || rr < 0 || rr >= kRows || cell[cc][rr] != who) break;
            ++k;
          }
          if (k == 4) return true;
        }
    return false;
  }
  QString Text() const {
    QString s;
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kCols; ++c) s += QChar(cell[c][r]);
      s += '\n';
    }
    return s + "bar " + QChar(bar);
  }
  bool SameCells(const Board& o) const { return cell == o.cell && bar == o.bar; }
};

// Where the board is read: each cell at its centre and at four points around it, which all lie
// inside the disc, and the blue ground between two rows and between two columns, so that a disc
// drawn out of its cell shows. The cells are a seventh of the board image each way.
struct Layout {
  int cw = 0, ch = 0, dx = 0, dy = 0, barX = 0, barY = 0;
  explicit Layout(const Geometry& g)
      : cw(g.BoardW() / kCols),
        ch(g.BoardH() / kRows),
        dx(cw / 5),
        dy(ch / 5),
        barX((248 + (g.w - 96)) / 2),
        barY(g.ButtonY()) {}
  int Cx(int c) const { return 1 + c * cw + cw / 2; }
  int Cy(int r) const { return 1 + r * ch + ch / 2; }
  /// The rows of the client area that the reading looks at: a few lines per row of cells.
  std::vector<int> Lines() const {
    std::vector<int> ys;
    for (int r = 0; r < kRows; ++r) {
      ys.push_back(Cy(r) - dy);
      ys.push_back(Cy(r));
      ys.push_back(Cy(r) + dy);
      if (r + 1 < kRows) ys.push_back(1 + (r + 1) * ch);
    }
    ys.push_back(barY);
    return ys;
  }
};

// The pixels of the watched lines, one line each, as grabbed from the screen. Grabbing only these
// lines instead of the whole window keeps the watching from loading the X server, which the
// game needs for every row of a fall.
struct Lines {
  std::vector<int> ys;
  std::vector<QImage> rows;
  QRgb Pixel(int x, int y) const {
    for (std::size_t i = 0; i < ys.size(); ++i)
      if (ys[i] == y) return rows[i].pixel(x, 0);
    return 0x808080;
  }
};

Board Read(const Lines& img, const Geometry& g) {
  Board b;
  const Layout L(g);
  if (L.cw < 20 || L.ch < 20) {
    b.why = "board too small to read";
    return b;
  }
  const auto at = [&](int x, int y) { return Classify(img.Pixel(x, y)); };
  for (int c = 0; c < kCols; ++c) {
    for (int r = 0; r < kRows; ++r) {
      const int cx = L.Cx(c), cy = L.Cy(r);
      const Colour v = at(cx, cy);
      for (const auto& [x, y] :
           {std::pair{cx - L.dx, cy}, {cx + L.dx, cy}, {cx, cy - L.dy}, {cx, cy + L.dy}}) {
        if (at(x, y) != v) {
          b.why = QString("cell %1,%2 not of one colour").arg(c + 1).arg(r + 1);
          return b;
        }
      }
      if (v != kEmpty && v != kRed && v != kYellow) {
        b.why = QString("cell %1,%2 shows '%3'").arg(c + 1).arg(r + 1).arg(QChar(v));
        return b;
      }
      b.cell[c][r] = v;
      if (r + 1 < kRows && at(cx, 1 + (r + 1) * L.ch) != kBlue) {
        b.why = QString("no ground between rows %1 and %2 of column %3")
                    .arg(r + 1)
                    .arg(r + 2)
                    .arg(c + 1);
        return b;
      }
      if (c + 1 < kCols && at(1 + (c + 1) * L.cw, cy) != kBlue) {
        b.why = QString("no ground between columns %1 and %2 in row %3")
                    .arg(c + 1)
                    .arg(c + 2)
                    .arg(r + 1);
        return b;
      }
    }
  }
  b.bar = at(L.barX, L.barY);
  if (b.bar != kRed && b.bar != kYellow) {
    b.why = "bottom bar neither red nor yellow";
    return b;
  }
  b.readable = true;
  return b;
}

std::string Run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[512];
    while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
    pclose(p);
  }
  return out;
}

std::vector<std::string> Windows(const char* name) {
  std::istringstream in(
      Run(std::string("xdotool search --onlyvisible --name '^") + name + "$' 2>/dev/null"));
  std::vector<std::string> ids;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) ids.push_back(line);
  return ids;
}

// What the game's threads do, read from /proc, so that a rest that does not come is explained by
// the program's own state: where its main thread waits, and which thread used the processors.
class ThreadProbe {
 public:
  explicit ThreadProbe(long pid) : pid_(pid) {}

  /// Takes the run times of every thread now and then; the last few seconds are kept.
  void Sample(Clock::time_point now, bool force = false) {
    if (!force && !samples_.empty() && now - samples_.back().at < std::chrono::milliseconds(250))
      return;
    Snapshot snap{now, {}};
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(Task(), error)) {
      const std::string tid = entry.path().filename().string();
      std::ifstream stat(entry.path() / "schedstat");
      long long ns = 0;
      if (!(stat >> ns)) continue;
      snap.threads[std::atol(tid.c_str())] = {Read(tid, "comm"), ns};
    }
    samples_.push_back(std::move(snap));
    while (samples_.size() > 2 && now - samples_[1].at >= kSpan) samples_.pop_front();
  }

  /// The main thread's system call now ("running" while it is on a processor).
  std::string MainSyscall() const {
    std::istringstream in(Read(std::to_string(pid_), "syscall"));
    std::string first;
    in >> first;
    return first.empty() ? "gone" : first;
  }

  /// What a reading of MainSyscall() is, in words.
  static std::string SyscallName(const std::string& nr) {
    static const std::map<long, const char*> names = {
        {SYS_ppoll, "ppoll (event loop)"},
        {SYS_poll, "poll"},
        {SYS_futex, "futex (a lock, or an answer of the X server)"},
        {SYS_clock_nanosleep, "clock_nanosleep (a pause)"},
        {SYS_nanosleep, "nanosleep"},
        {SYS_read, "read"},
        {SYS_write, "write"},
        {SYS_writev, "writev"},
        {SYS_recvmsg, "recvmsg"},
        {SYS_sendmsg, "sendmsg"},
        {SYS_openat, "openat"},
        {SYS_mmap, "mmap"},
    };
    if (nr.empty() || !std::isdigit(static_cast<unsigned char>(nr[0]))) return nr;
    const auto it = names.find(std::atol(nr.c_str()));
    return it == names.end() ? "syscall " + nr : it->second;
  }

  /// Everything a report of a missing rest needs, read at the moment it is given up: the main
  /// thread's state, every thread's processor time over the last seconds, and a backtrace of
  /// every thread. Reading /proc comes first: the debugger stops the program.
  std::string Report() {
    std::ostringstream out;
    const std::string main = std::to_string(pid_);
    const std::string syscall = Read(main, "syscall");
    out << "main thread: syscall " << syscall.substr(0, syscall.find('\n')) << " ["
        << SyscallName(MainSyscall()) << "], wchan " << Read(main, "wchan") << ", state "
        << State(main) << '\n';
    Sample(Clock::now(), true);
    if (samples_.size() >= 2) {
      const Snapshot &from = samples_.front(), &to = samples_.back();
      out << "processor time per thread over the last "
          << std::chrono::duration<double>(to.at - from.at).count() << " s:\n";
      for (const auto& [tid, now] : to.threads) {
        const auto before = from.threads.find(tid);
        const long long ran = now.ns - (before == from.threads.end() ? 0 : before->second.ns);
        out << "  " << tid << (tid == pid_ ? " (main)" : "") << ' ' << now.name << ": "
            << ran / 1000000 << " ms" << (before == from.threads.end() ? " (new)" : "") << '\n';
      }
    }
    out << "backtraces:\n"
        << Run("timeout 60 gdb -nx -batch -p " + main +
               " -ex 'set pagination off' -ex 'thread apply all bt' 2>&1 | "
               "grep -vE '^\\[(New|Thread debugging|Inferior)|^Using host libthread_db'");
    return out.str();
  }

 private:
  static constexpr auto kSpan = std::chrono::seconds(5);

  struct Thread {
    std::string name;
    long long ns = 0;
  };
  struct Snapshot {
    Clock::time_point at;
    std::map<long, Thread> threads;
  };

  std::string Task() const { return "/proc/" + std::to_string(pid_) + "/task"; }

  std::string Read(const std::string& tid, const char* file) const {
    std::ifstream in(Task() + "/" + tid + "/" + file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }

  // The one-letter state from stat, after the name in parentheses.
  std::string State(const std::string& tid) const {
    const std::string stat = Read(tid, "stat");
    const auto close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? "?" : stat.substr(close + 2, 1);
  }

  long pid_;
  std::deque<Snapshot> samples_;
};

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

struct Fall {
  int rows = 0;
  double ms = 0;
};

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

  void Step() {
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

 private:
  void Track(const Board& b, double t) {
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

  struct Falling {
    int col, startRow, row;
    Colour colour;
    double start, last;
    int rest;  // the row it lands in
    // Frames could not be read during the fall (a box over the board): the time until the next
    // row seen, and the fall as a whole, measure the box, not the game.
    bool gapUnseen = false, unseen = false;
  };

  void Land(const Falling& f, double t) {
    ++landed_;
    lastLanding_ = t;
    if (f.startRow == 0 && f.row > 0 && !f.unseen) falls.push_back({f.row, t - f.start});
    falling_.reset();
  }

  // Called while a rest is wanted: once the program's main thread has sat waiting for events
  // for a while with the same board on screen, the invariants of a settled game are checked.
  void WaitForRest(const Board& b, Clock::time_point now) {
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

  void ForgetWait() {
    changedFrom_.clear();
    changedTo_.clear();
    syscallsSeen_.clear();
    notWaiting_ = busy_ = changing_ = unreadableWaiting_ = 0;
  }

  // The wanted rest did not come: reported with what the program was doing at that moment, and
  // the storm let go on.
  void GiveUpRest(const QString& why, const char* shot) {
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

  // The main thread blocked in poll: the event loop (or a message box's) waits for input. The
  // game's pauses are sleeps, so they do not count as rest.
  bool MainThreadWaits() const {
    std::ifstream in = MainThreadFile("syscall");
    long nr = -1;
    in >> nr;
    return nr == SYS_ppoll;  // ppoll: the event loop's wait (xcb waits for the X server with poll)
  }

  /// Nanoseconds the main thread has run on a processor.
  long long MainThreadRan() const {
    std::ifstream in = MainThreadFile("schedstat");
    long long ns = 0;
    in >> ns;
    return ns;
  }

  std::ifstream MainThreadFile(const char* name) const {
    const std::string task = "/proc/" + std::to_string(pid_) + "/task/" + std::to_string(pid_);
    return std::ifstream(task + "/" + name);
  }

  void CheckRest(const Board& b) {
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
    if (std::abs(red - yellow) > 1)
      fail(QString("%1 red and %2 yellow discs").arg(red).arg(yellow));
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

  // A picture of the whole screen, for a look at what broke an invariant.
  QString Save(const char* what) {
    if (shots_.isEmpty() || saved_ > 5) return {};
    QDir().mkpath(shots_);
    const QString file = QString("%1/%2-%3.png").arg(shots_).arg(++saved_).arg(what);
    QGuiApplication::primaryScreen()->grabWindow(0).save(file);
    return file;
  }

 public:
  QString LastUnreadable() const { return lastWhy_; }

 private:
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

class Actor {
 public:
  Actor(Shared& shared, std::string window, std::uint64_t seed)
      : s_(shared), window_(std::move(window)), rng_(seed) {}

  long actions = 0;

  void Xdo(const std::string& args) {
    // Bounded: a window that goes away between finding and focusing it must not stop the storm.
    std::system(("timeout 5 xdotool " + args + " >/dev/null 2>&1").c_str());
  }

  void ReadGeometry() {
    std::istringstream in(Run("xdotool getwindowgeometry --shell " + window_));
    Geometry g;
    for (std::string line; std::getline(in, line);) {
      const auto eq = line.find('=');
      if (eq == std::string::npos) continue;
      const std::string k = line.substr(0, eq);
      const int v = std::atoi(line.c_str() + eq + 1);
      if (k == "X") g.x = v;
      if (k == "Y") g.y = v;
      if (k == "WIDTH") g.w = v;
      if (k == "HEIGHT") g.h = v;
    }
    std::lock_guard lock(s_.mutex);
    s_.geo = g;
    ++s_.geoEpoch;
  }

  Geometry Geo() {
    std::lock_guard lock(s_.mutex);
    return s_.geo;
  }

  void ClickAt(int x, int y, int repeat = 1) {
    Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click --repeat " +
        std::to_string(repeat) + " --delay 40 1");
  }
  // A point in the main window's client area.
  void ClickClient(int x, int y, int repeat = 1) {
    const Geometry g = Geo();
    ClickAt(g.x + x, g.y + y, repeat);
  }

  /// Keeps the message boxes off the board, and closes them with Enter now and then.
  void TendBoxes(bool close) {
    const auto ids = Windows("Plumpsel");
    for (const std::string& id : ids) {
      if (id == window_) continue;
      if (std::find(moved_.begin(), moved_.end(), id) == moved_.end()) {
        Xdo("windowmove " + id + " 20 700");
        moved_.push_back(id);
      }
      if (close) {
        Log("Enter on the message box");
        // Closing an end-of-game box ends the move that showed it, and a "Neues Spiel" pressed
        // during that move wipes the board now; a rest may have been taken while the box was up.
        s_.MayWipe();
        Xdo("windowfocus --sync " + id + " key Return");
      }
    }
  }

  void NewGame() {
    Log("Neues Spiel");
    s_.MayWipe();
    ClickClient(layout::ButtonX(layout::kNeuAt), Geo().ButtonY());
  }

  void Perform() {
    // "Ende" is left out, since it would end the run.
    const StormAction kind = DrawStormAction([this](int n) { return Roll(n); }, false);
    ++actions;
    const Geometry g = Geo();
    const int bw = g.BoardW(), bh = g.BoardH(), barY = g.ButtonY(), side = g.SideX();
    switch (kind) {
      case StormAction::Click:
      case StormAction::DoubleClick:
      case StormAction::PressOutside: {
        int x, y;
        switch (Roll(8)) {
          case 0:
            x = std::array{0, bw - 1, bw}[Roll(3)];
            y = Roll(bh);
            break;
          case 1:
            x = Roll(bw);
            y = std::array{0, bh - 1, bh}[Roll(3)];
            break;
          default:
            x = Roll(bw);
            y = Roll(bh);
        }
        x += 1;
        y += 1;
        if (kind == StormAction::PressOutside) {
          Log("press on the board, release outside");
          Xdo("mousemove " + std::to_string(g.x + x) + " " + std::to_string(g.y + y) +
              " mousedown 1 mousemove " + std::to_string(g.x + g.w + 30) + " " +
              std::to_string(g.y + 30) + " mouseup 1");
        } else {
          Log(std::string(kind == StormAction::Click ? "click " : "double-click ") +
              std::to_string(x) + "," + std::to_string(y));
          ClickClient(x, y, kind == StormAction::Click ? 1 : 2);
        }
        break;
      }
      case StormAction::NewGame:
        NewGame();
        break;
      case StormAction::Computer:
        Log("Computer");
        ClickClient(layout::ButtonX(layout::kAutomatikAt), barY);
        break;
      case StormAction::Ratings:
        Log("Bewertungen");
        ClickClient(layout::ButtonX(layout::kButton1At), barY);
        break;
      case StormAction::Box1:
        Log("Spieler 1");
        ClickClient(side, layout::BoxY(layout::kBox1Top));
        break;
      case StormAction::Box2:
        Log("Spieler 2");
        ClickClient(side, layout::BoxY(layout::kBox2Top));
        break;
      case StormAction::Music:
        Log("Musik");
        ClickClient(side, layout::BoxY(layout::kMusikTop));
        break;
      case StormAction::Resize: {
        int w = layout::kForm1Size.width(), h = layout::kForm1Size.height();
        if (Roll(2) == 0) {
          w = 560 + Roll(341);
          h = 450 + Roll(351);
        }
        Log("resize " + std::to_string(w) + "x" + std::to_string(h));
        Xdo("windowsize --sync " + window_ + " " + std::to_string(w) + " " + std::to_string(h));
        ReadGeometry();
        break;
      }
      case StormAction::Escape: {
        const auto ratings = Windows("Bewertungen");
        Log("Escape");
        Xdo("windowfocus --sync " + (ratings.empty() ? window_ : ratings.front()) + " key Escape");
        break;
      }
      case StormAction::Enter:
        if (Windows("Plumpsel").size() > 1) {
          TendBoxes(true);
        } else {
          // Enter presses the main window's focused button, which may be "Neues Spiel".
          Log("Enter");
          s_.MayWipe();
          Xdo("windowfocus --sync " + window_ + " key Return");
        }
        break;
      case StormAction::End:  // never drawn here
        break;
      case StormAction::Digit:
      case StormAction::KeypadDigit: {
        const int digit = Roll(10);  // 0, 8 and 9 are no column
        // A key of the number pad is sent as the key itself, named by what it types with Num
        // Lock off; the X server's lock state decides whether the program gets a digit.
        static const char* const kPad[10] = {"KP_Insert", "KP_End",   "KP_Down", "KP_Next",
                                             "KP_Left",   "KP_Begin", "KP_Right", "KP_Home",
                                             "KP_Up",     "KP_Prior"};
        const std::string key =
            kind == StormAction::Digit ? std::to_string(digit) : std::string(kPad[digit]);
        Log((kind == StormAction::Digit ? "digit " : "number pad ") + std::to_string(digit) +
            (kind == StormAction::KeypadDigit ? (numLock_ ? " (Num Lock on)" : " (Num Lock off)")
                                              : ""));
        Xdo("windowfocus --sync " + window_ + " key " + key);
        break;
      }
      case StormAction::NumLock:
        numLock_ = !numLock_;
        Log(numLock_ ? "Num Lock on" : "Num Lock off");
        Xdo("key Num_Lock");
        break;
      case StormAction::Tab:
        Log("Tab");
        Xdo("windowfocus --sync " + window_ + " key Tab");
        break;
      case StormAction::Space:
        // Space presses the focused control, which may be "Neues Spiel".
        Log("Space");
        s_.MayWipe();
        Xdo("windowfocus --sync " + window_ + " key space");
        break;
      case StormAction::Clear:
      case StormAction::Close: {
        const auto ratings = Windows("Bewertungen");
        if (ratings.empty()) break;
        Log(kind == StormAction::Clear ? "Löschen" : "Schließen");
        const std::string id = ratings.front();
        Xdo("mousemove --window " + id + " " + (kind == StormAction::Clear ? "45" : "430") +
            " 553 click 1");
        break;
      }
    }
  }

  int Roll(int n) { return n <= 0 ? 0 : static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }

  void Log(const std::string& step) {
    std::lock_guard lock(s_.mutex);
    s_.steps.push_back(step);
  }

  Shared& s_;
  std::string window_;
  std::mt19937_64 rng_;
  std::vector<std::string> moved_;
  bool numLock_ = false;  // the X server starts with it off
};

// Puts text into the ratings log: shown, the text area clicked, the clipboard pasted at its end,
// the window closed again.
void Paste(Actor& actor, const QString& text) {
  QGuiApplication::clipboard()->setText(text);
  actor.ClickClient(layout::ButtonX(layout::kButton1At), actor.Geo().ButtonY());
  std::string id;
  for (int i = 0; i < 100 && id.empty(); ++i) {
    QCoreApplication::processEvents();
    const auto w = Windows("Bewertungen");
    if (!w.empty()) id = w.front();
  }
  actor.Xdo("mousemove --window " + id + " 200 200 click 1");
  actor.Xdo("windowfocus --sync " + id + " key ctrl+End");
  // The game asks this program for the clipboard's text, piece by piece for a long one, while
  // it handles the key; this program's event loop answers meanwhile.
  std::atomic<bool> sent{false};
  std::thread paste([&] {
    actor.Xdo("key ctrl+v");
    sent = true;
  });
  const auto serve = [](Clock::duration d) {
    for (const auto until = Clock::now() + d; Clock::now() < until;) {
      QCoreApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  };
  while (!sent) serve(std::chrono::milliseconds(20));
  paste.join();
  serve(std::chrono::seconds(3));
  actor.Xdo("mousemove --window " + id + " 430 553 click 1");
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  // The screen is read from the X server the game runs on, whatever platform the caller's
  // session would pick: on the headless platform, or on Wayland, every grab is a blank picture.
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication app(argc, argv);
  if (QGuiApplication::platformName() != "xcb") {
    std::fprintf(stderr, "plumpsel_realstorm: needs an X server, got platform '%s'\n",
                 qPrintable(QGuiApplication::platformName()));
    return 2;
  }
  long pid = 0;
  std::string window, pasteFile, fallsFile;
  std::uint64_t seed = 1;
  double seconds = 60;
  QString shots;
  bool input = true;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
    if (a == "--pid")
      pid = std::atol(next().c_str());
    else if (a == "--window")
      window = next();
    else if (a == "--seed")
      seed = std::strtoull(next().c_str(), nullptr, 10);
    else if (a == "--seconds")
      seconds = std::atof(next().c_str());
    else if (a == "--paste")
      pasteFile = next();
    else if (a == "--shots")
      shots = QString::fromStdString(next());
    else if (a == "--falls")
      fallsFile = next();
    else if (a == "--no-input")
      input = false;
    else {
      std::fprintf(stderr, "plumpsel_realstorm: unknown argument '%s'\n", a.c_str());
      return 2;
    }
  }
  if (pid <= 0 || window.empty()) {
    std::fprintf(stderr, "usage: plumpsel_realstorm --pid PID --window WID [options]\n");
    return 2;
  }

  Shared shared;
  Watcher watcher(shared, pid, shots);
  Actor actor(shared, window, seed);
  actor.ReadGeometry();
  if (!pasteFile.empty()) {
    QFile f(QString::fromStdString(pasteFile));
    if (!f.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "plumpsel_realstorm: cannot read %s\n", pasteFile.c_str());
      return 2;
    }
    Paste(actor, QString::fromUtf8(f.readAll()));
  }
  // Both sides to the computer and a first game; the storm goes on from there.
  actor.NewGame();
  actor.ClickClient(actor.Geo().SideX(), layout::BoxY(layout::kBox1Top));
  actor.ClickClient(actor.Geo().SideX(), layout::BoxY(layout::kBox2Top));

  std::thread actions([&] {
    // Holds the input until the watcher has seen the program at rest and checked the board.
    const auto rest = [&] {
      shared.restDone = false;
      shared.restWanted = true;
      while (!shared.restDone) {
        actor.TendBoxes(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      shared.restWanted = false;
    };
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    auto nextRest = Clock::now() + std::chrono::seconds(8);
    while (Clock::now() < end) {
      actor.TendBoxes(actor.Roll(3) == 0);
      if (input) actor.Perform();
      std::this_thread::sleep_for(std::chrono::milliseconds(20 + actor.Roll(300)));
      if (Clock::now() >= nextRest) {
        rest();
        nextRest = Clock::now() + std::chrono::seconds(8);
      }
    }
    rest();
    shared.finished = true;
  });
  while (!shared.finished) {
    watcher.Step();
    QCoreApplication::processEvents();
    // Rows of a fall last 35 ms; a few ms between readings is fine enough and leaves the
    // processors to the game and the X server.
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
  actions.join();

  std::vector<double> six;
  std::vector<double> perRow;
  for (const Fall& f : watcher.falls) {
    if (f.rows == 6) six.push_back(f.ms);
    perRow.push_back(f.ms / f.rows);
  }
  if (!fallsFile.empty()) {
    std::ofstream out(fallsFile);
    for (const Fall& f : watcher.falls) out << f.rows << ' ' << f.ms << '\n';
  }
  const auto maxOf = [](const std::vector<double>& v) {
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
  };
  std::printf("seed %llu: %ld actions, %ld frames (%ld unreadable), %ld rests checked\n",
              static_cast<unsigned long long>(seed), actor.actions, watcher.frames,
              watcher.unreadable, watcher.rests);
  std::printf("falls timed: %zu; per row median %.1f ms, longest %.1f ms (pause 35 ms)\n",
              watcher.falls.size(), Median(perRow), maxOf(perRow));
  std::printf("6-row falls: %zu; median %.1f ms, longest %.1f ms (pauses 210 ms)\n", six.size(),
              Median(six), maxOf(six));
  std::printf(
      "longest gap between two rows of a fall: %.1f ms (%zu gaps; %ld steps over more than one row "
      "between readings, not counted)\n",
      maxOf(watcher.rowGaps), watcher.rowGaps.size(), watcher.missedRows);
  if (!watcher.longestGapSyscalls.empty()) {
    std::printf("the game's main thread during the longest gap between two rows:");
    for (const auto& [name, n] : watcher.longestGapSyscalls)
      std::printf(" %dx %s;", n, name.c_str());
    std::printf("\n");
  }
  std::printf("landing to next first cell: median %.1f ms, longest %.1f ms\n",
              Median(watcher.turnGaps), maxOf(watcher.turnGaps));
  if (!shared.violations.isEmpty()) {
    std::printf("FAILED, seed %llu:\n", static_cast<unsigned long long>(seed));
    for (const QString& v : shared.violations) std::printf("  %s\n", qPrintable(v));
    for (const std::string& e : shared.evidence)
      std::printf("--- when the rest was given up:\n%s", e.c_str());
    std::printf("last actions:\n");
    const auto& steps = shared.steps;
    for (std::size_t i = steps.size() > 30 ? steps.size() - 30 : 0; i < steps.size(); ++i)
      std::printf("  %s\n", steps[i].c_str());
    return 1;
  }
  return 0;
}
