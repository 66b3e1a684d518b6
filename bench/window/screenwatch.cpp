// Watches pixels of the X screen and prints, for each watched point, the wall-clock time (ns since
// the epoch, like `date +%s%N`) whenever its colour changes. Used by the measuring scripts to see
// when a window is first painted and when each row of a falling disc reaches the screen, without
// touching the program that is measured.
//
//   screenwatch TIMEOUT_MS X,Y[=RRGGBB] [X,Y[=RRGGBB] ...]
//
// Prints "ready" once it watches, then lines "<ns> <index> <RRGGBB>". Ends when every point that
// names a colour has shown it, or when the timeout has passed.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>
#include <vector>

namespace {

struct Point {
  int x = 0, y = 0;
  std::optional<QRgb> wanted;
  std::optional<QRgb> last;
  bool reached = false;
};

long long NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

int main(int argc, char** argv) {
  // It reads the X server's screen without grabbing the server, whatever platform the caller's
  // session would give Qt (see tests/realstorm/PICTURES.md).
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: screenwatch TIMEOUT_MS X,Y[=RRGGBB] ...\n");
    return 2;
  }
  const long long timeoutNs = std::atoll(argv[1]) * 1000000LL;
  std::vector<Point> points;
  QRect bounds;
  for (int i = 2; i < argc; ++i) {
    Point p;
    unsigned colour = 0;
    const int n = std::sscanf(argv[i], "%d,%d=%x", &p.x, &p.y, &colour);
    if (n < 2) {
      std::fprintf(stderr, "screenwatch: bad point '%s'\n", argv[i]);
      return 2;
    }
    if (n == 3) p.wanted = qRgb((colour >> 16) & 255, (colour >> 8) & 255, colour & 255);
    points.push_back(p);
    bounds = bounds.united(QRect(p.x, p.y, 1, 1));
  }
  QScreen* screen = QGuiApplication::primaryScreen();
  std::printf("ready\n");
  std::fflush(stdout);
  const long long start = NowNs();
  while (NowNs() - start < timeoutNs) {
    // One grab of the box around all points keeps the points' samples simultaneous.
    const QImage image =
        screen->grabWindow(0, bounds.x(), bounds.y(), bounds.width(), bounds.height()).toImage();
    const long long t = NowNs();
    bool allReached = true;
    for (std::size_t i = 0; i < points.size(); ++i) {
      Point& p = points[i];
      const QRgb c = image.pixel(p.x - bounds.x(), p.y - bounds.y()) & 0xffffff;
      if (!p.last || *p.last != c) {
        std::printf("%lld %zu %06x\n", t, i, c);
        p.last = c;
      }
      if (p.wanted && c == (*p.wanted & 0xffffff)) p.reached = true;
      if (p.wanted && !p.reached) allReached = false;
    }
    std::fflush(stdout);
    bool anyWanted = false;
    for (const Point& p : points) anyWanted = anyWanted || p.wanted.has_value();
    if (anyWanted && allReached) return 0;
    // A short rest between grabs: polling flat out takes a whole core from the program being
    // measured (and more from the X server that serves each grab), which on a small machine
    // slows exactly the start-up we time. 1 ms is well under the 35 ms rows of a fall.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Timed out: a failure only when a wanted colour never showed.
  for (const Point& p : points)
    if (p.wanted && !p.reached) return 1;
  return 0;
}
