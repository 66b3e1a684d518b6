// What the ratings log costs in its text area: the heap that each appended line holds as the log
// grows to 100,000 lines, and the time to append one computer move's 23 lines at that length.
// The lines are shaped like the computer's own (a block of 23 per move, the last one empty), and
// are appended the way the game appends them, to the ratings window as shown on the screen.
// Usage: plumpsel_logbench [LINES]   (default 100000; needs a display, or
// QT_QPA_PLATFORM=offscreen)
#include <malloc.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Unit2.h"

namespace {

constexpr int kBlock = 23;

QString LogLine(int move, int i) {
  if (i == kBlock - 1) return {};
  QString line = i < 12   ? QStringLiteral("Spieler %1: %2er =").arg(1 + move % 2).arg(2 + i / 4)
                 : i < 21 ? QStringLiteral("D E L T A: %1er =    ").arg(2 + (i - 12) / 3)
                          : QStringLiteral("Gewichtung:         ");
  for (int c = 0; c < 7; ++c) line += QStringLiteral("%1").arg((move * 7 + i * 3 + c) % 90, 4);
  return line;
}

// Large arrays (the text, the block and fragment tables, the undo list) are mapped on their own
// once they pass the mmap threshold: they count too.
std::size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const int total = argc > 1 ? std::max(kBlock, std::atoi(argv[1])) : 100000;
  plumpsel::ui::TForm2 form;
  form.show();
  QApplication::processEvents();

  const std::size_t before = HeapInUse();
  int lines = 0;
  int move = 0;
  qint64 chars = 0;
  std::printf("  %8s %14s %16s %22s\n", "lines", "bytes/line", "chars/line",
              "append 23 lines (us)");
  for (int mark : {1000, 10000, 100000, 1000000}) {
    if (mark > total) break;
    while (lines + kBlock <= mark) {
      for (int i = 0; i < kBlock; ++i) {
        const QString line = LogLine(move, i);
        chars += line.size() + 1;
        form.AppendLine(line);
      }
      lines += kBlock;
      ++move;
      // The game lets the window paint between two moves.
      QApplication::processEvents();
    }
    QApplication::processEvents();
    const double perLine = static_cast<double>(HeapInUse() - before) / lines;
    // One computer move's lines at this length: the median of a few.
    std::vector<qint64> times;
    for (int r = 0; r < 9; ++r) {
      QElapsedTimer timer;
      timer.start();
      for (int i = 0; i < kBlock; ++i) {
        const QString line = LogLine(move, i);
        chars += line.size() + 1;
        form.AppendLine(line);
      }
      QApplication::processEvents();
      times.push_back(timer.nsecsElapsed());
      lines += kBlock;
      ++move;
    }
    std::nth_element(times.begin(), times.begin() + 4, times.end());
    std::printf("  %8d %14.0f %16.1f %22.0f\n", lines, perLine, static_cast<double>(chars) / lines,
                times[4] / 1000.0);
  }
  return 0;
}
