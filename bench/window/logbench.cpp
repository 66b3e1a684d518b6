// What the ratings log costs in its text area as it grows to 2,000,000 lines: the heap that each
// appended line holds, the time to append one computer move's 23 lines at that length, and the
// times of what the user does to a long log: "Löschen", showing the window, scrolling to the
// top, resizing the window. The lines are shaped like the computer's own (a block of 23 per
// move, the last one empty), and are appended the way the game appends them, to the ratings
// window as shown on the screen. Each length is filled from an empty log, measured, and ends with
// "Löschen".
// Usage: plumpsel_logbench [LINES]   (default 100000: the lengths 1,000 / 100,000 / 1,000,000 /
// 2,000,000 up to LINES; needs a display, or QT_QPA_PLATFORM=offscreen)
#include <malloc.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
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

// The time of step until the window has painted what it leads to, in milliseconds.
double Millis(plumpsel::ui::TForm2& form, const std::function<void()>& step) {
  QElapsedTimer timer;
  timer.start();
  step();
  QApplication::processEvents();
  form.repaint();
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const int total = argc > 1 ? std::max(kBlock, std::atoi(argv[1])) : 100000;
  plumpsel::ui::TForm2 form;
  form.show();
  QApplication::processEvents();
  form.btnLoeClick();
  QApplication::processEvents();

  std::printf("  %8s %10s %10s %12s %10s %11s %8s %8s %9s\n", "lines", "bytes/line", "chars/line",
              "append 23 us", "repaint us", "Loeschen ms", "show ms", "top ms", "resize ms");
  int move = 0;
  for (int mark : {1000, 100000, 1000000, 2000000}) {
    if (mark > total) break;
    const std::size_t before = HeapInUse();
    int lines = 0;
    qint64 chars = 0;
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
    const double charsPerLine = static_cast<double>(chars) / lines;
    // One computer move's lines at this length, and the repaint the game lets follow them: the
    // median of a few.
    std::vector<qint64> times;
    std::vector<qint64> paints;
    for (int r = 0; r < 9; ++r) {
      std::vector<QString> block;
      for (int i = 0; i < kBlock; ++i) block.push_back(LogLine(move, i));
      QElapsedTimer timer;
      timer.start();
      for (const QString& line : block) form.AppendLine(line);
      times.push_back(timer.nsecsElapsed());
      timer.start();
      QApplication::processEvents();
      paints.push_back(timer.nsecsElapsed());
      lines += kBlock;
      ++move;
    }
    std::nth_element(times.begin(), times.begin() + 4, times.end());
    std::nth_element(paints.begin(), paints.begin() + 4, paints.end());
    form.hide();
    QApplication::processEvents();
    const double show = Millis(form, [&] { form.show(); });
    QScrollBar* bar = form.Memo1->verticalScrollBar();
    const double top = Millis(form, [&] { bar->setValue(0); });
    const QSize size = form.size();
    const double resize = Millis(form, [&] { form.resize(size.width() + 61, size.height()); });
    form.resize(size);
    QApplication::processEvents();
    const double clear = Millis(form, [&] { form.btnLoeClick(); });
    std::printf("  %8d %10.0f %10.1f %12.0f %10.0f %11.1f %8.1f %8.1f %9.1f\n", lines, perLine,
                charsPerLine, times[4] / 1000.0, paints[4] / 1000.0, clear, show, top, resize);
    std::fflush(stdout);
  }
  return 0;
}
