// How long the first "Musik" click keeps the main window from handling events: the time spent
// in the click's handler, and the longest gap between two ticks of a 1 ms timer from the click
// until the music sounds, beside the longest gap of the idle loop before the click (the
// machine's own noise). The first play loads the synthesizer and its sound font.
// Run by bench/music-block.sh, once per process: only the first play of a run loads anything.
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "MediaControl_p.h"
#include "MediaPlayer.h"
#include "Platform.h"
#include "Unit1.h"
#include "Unit2.h"

int main(int argc, char** argv) {
  plumpsel::ui::Application app(argc, argv, QStringLiteral("Plumpsel"));
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <folder with Start.wav, Fallen.WAV, Start.mid>\n", argv[0]);
    return 2;
  }
  const QString sounds = QString::fromLocal8Bit(argv[1]);
  plumpsel::sound::SetDataFolder(QFile::encodeName(sounds).toStdString());
  plumpsel::ui::RatingsLink ratings;
  plumpsel::ui::TForm1 form1(ratings, sounds + QStringLiteral("/Start.wav"));
  plumpsel::ui::TForm2 form2(ratings);
  form1.show();
  using plumpsel::ui::MediaControlPrivate;
  while (!form1.MP2->isHidden()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

  QElapsedTimer clock;
  qint64 lastTick = 0;
  qint64 longestGap = 0;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    longestGap = std::max(longestGap, now - lastTick);
    lastTick = now;
  });
  ticker.start(1);
  clock.start();
  // The machine's own noise first: the longest gap over 300 ms with nothing to do.
  while (clock.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  const qint64 floor = longestGap;
  longestGap = 0;
  clock.restart();
  lastTick = 0;
  form1.cbxMusik->click();
  const qint64 inClick = clock.nsecsElapsed();
  longestGap = std::max(longestGap, inClick);
  QElapsedTimer limit;
  limit.start();
  while (!MediaControlPrivate::IsPlaying(*form1.MP2) && limit.elapsed() < 20000) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  const qint64 playing = clock.nsecsElapsed();
  std::printf("click %.1f ms  longest stall %.1f ms  playing after %.1f ms  idle floor %.1f ms%s\n",
              inClick / 1e6, longestGap / 1e6, playing / 1e6, floor / 1e6,
              MediaControlPrivate::IsPlaying(*form1.MP2) ? "" : "  (never played)");
  return 0;
}
