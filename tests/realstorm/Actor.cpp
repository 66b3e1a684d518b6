#include "Actor.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <thread>
#include <utility>

#include "Common.h"
#include "StormActions.h"

namespace plumpsel::realstorm {

using plumpsel::ui::test::DrawStormAction;
using plumpsel::ui::test::StormAction;

void Actor::Xdo(const std::string& args) {
  // Bounded: a window that goes away between finding and focusing it must not stop the storm.
  std::system(("timeout 5 xdotool " + args + " >/dev/null 2>&1").c_str());
}

void Actor::ReadGeometry() {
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

Geometry Actor::Geo() {
  std::lock_guard lock(s_.mutex);
  return s_.geo;
}

void Actor::ClickAt(int x, int y, int repeat) {
  Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click --repeat " +
      std::to_string(repeat) + " --delay 40 1");
}

void Actor::ClickClient(int x, int y, int repeat) {
  const Geometry g = Geo();
  ClickAt(g.x + x, g.y + y, repeat);
}

void Actor::TendBoxes(bool close) {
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

void Actor::NewGame() {
  Log("Neues Spiel");
  s_.MayWipe();
  ClickClient(layout::ButtonX(layout::kNeuAt), Geo().ButtonY());
}

void Actor::Perform() {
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
      static const char* const kPad[10] = {"KP_Insert", "KP_End",   "KP_Down",  "KP_Next",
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

void Actor::Log(const std::string& step) {
  std::lock_guard lock(s_.mutex);
  s_.steps.push_back(step);
}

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

}  // namespace plumpsel::realstorm
