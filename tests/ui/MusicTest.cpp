// "Musik" when the synthesizer or its sound font fails at the first play, and while it loads: the
// failure is reported once, like a failed open, and every later click, checking and unchecking,
// says "Kein MCI-Gerät geöffnet."; meanwhile the window goes on, a falling disc included.
#include <QCheckBox>
#include <QCursor>
#include <condition_variable>
#include <mutex>

#include "MediaControl_p.h"
#include "MediaPlayer.h"
#include "SoundFile_p.h"
#include "UiTest.h"
#include "Unit1_p.h"

using namespace plumpsel;
using namespace plumpsel::ui;
using namespace plumpsel::ui::test;

namespace {

// What the sound system says when the sound font the synthesizer needs cannot be read.
constexpr char kFontFailure[] = "Couldn't open /usr/share/sounds/sf2/default-GM.sf2";
const QString kFontReport =
    QStringLiteral("Die Tondatei „/usr/share/sounds/sf2/default-GM.sf2“ lässt sich nicht öffnen.");
const QString kNoDevice = QStringLiteral("Kein MCI-Gerät geöffnet.");

// Holds the synthesizer's load on its thread until the test lets it go, then makes it fail with
// `failure` (or succeed when empty). Installed for as long as it lives; lets go when it ends, so
// that no load is left waiting.
class HeldLoad {
 public:
  explicit HeldLoad(std::string failure) {
    sound::detail::SetMusicLoadHook([this, failure] {
      std::unique_lock<std::mutex> lock(mutex_);
      reached_ = true;
      released_.wait(lock, [this] { return free_; });
      if (!failure.empty()) throw sound::MediaError(failure);
    });
  }
  ~HeldLoad() {
    Release();
    sound::detail::SetMusicLoadHook({});
  }
  HeldLoad(const HeldLoad&) = delete;
  HeldLoad& operator=(const HeldLoad&) = delete;
  void Release() {
    const std::lock_guard<std::mutex> lock(mutex_);
    free_ = true;
    released_.notify_all();
  }
  bool Reached() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return reached_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  bool free_ = false;
  bool reached_ = false;
};

bool BusyCursorShown() {
  const QCursor* cursor = QGuiApplication::overrideCursor();
  return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
}

}  // namespace

class MusicTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { SetPauseScale(0); }
  void cleanup() { SetPauseScale(1); }
  void clicksWhenTheSynthesizerFails_data();
  void clicksWhenTheSynthesizerFails();
  void theWindowGoesOnWhileTheMusicLoads();
};

void MusicTest::clicksWhenTheSynthesizerFails_data() {
  QTest::addColumn<QString>("failure");      // empty: the synthesizer loads
  QTest::addColumn<int>("releaseAt");        // the load is let go right after this click
  QTest::addColumn<QStringList>("reports");  // the message boxes after each click, "-" for none;
                                             // the clicks check and uncheck in turn
  QTest::addColumn<bool>("playing");         // whether the music sounds after the last click
  QTest::addColumn<QString>("sounding");     // after each click: + the music sounds, - it does not

  QTest::newRow("fails at once: check, uncheck, check")
      << QString(kFontFailure) << 1 << QStringList{kFontReport, kNoDevice, kNoDevice} << false
      << "---";
  QTest::newRow("fails after the uncheck: check, uncheck, check")
      << QString(kFontFailure) << 2 << QStringList{"-", kFontReport, kNoDevice} << false << "---";
  QTest::newRow("fails after the second check: check, uncheck, check")
      << QString(kFontFailure) << 3 << QStringList{"-", "-", kFontReport} << false << "---";
  QTest::newRow("fails after the second uncheck: check, uncheck, check, uncheck")
      << QString(kFontFailure) << 4 << QStringList{"-", "-", "-", kFontReport} << false << "----";
  QTest::newRow("loads: check, uncheck, check")
      << QString() << 1 << QStringList{"-", "-", "-"} << true << "+-+";
  QTest::newRow("loads after the uncheck: check, uncheck, check")
      << QString() << 2 << QStringList{"-", "-", "-"} << true << "--+";
  // The load ends with the box as the last click left it: checked, the music starts then;
  // unchecked, it waits for the next check.
  QTest::newRow("loads after the second check: check, uncheck, check, uncheck")
      << QString() << 3 << QStringList{"-", "-", "-", "-"} << false << "--+-";
  QTest::newRow("loads after the second uncheck: check, uncheck, check, uncheck, check")
      << QString() << 4 << QStringList{"-", "-", "-", "-", "-"} << true << "----+";
}

void MusicTest::clicksWhenTheSynthesizerFails() {
  QFETCH(QString, failure);
  QFETCH(int, releaseAt);
  QFETCH(QStringList, reports);
  QFETCH(bool, playing);
  QFETCH(QString, sounding);

  Program<> program;
  QVERIFY(program.ready);
  TForm1& form = *program.form1;
  HeldLoad load(failure.toStdString());
  BoxWatcher watcher;
  for (int click = 1; click <= reports.size(); ++click) {
    const std::size_t before = watcher.boxes.size();
    QTest::mouseClick(form.cbxMusik, Qt::LeftButton);
    QCOMPARE(form.cbxMusik->isChecked(), click % 2 == 1);
    if (click == releaseAt) {
      QVERIFY(RunUntil([&] { return load.Reached(); }));
      load.Release();
      QVERIFY(RunUntil([&] { return !MediaControlPrivate::Loading(*form.MP2); }));
    } else if (click < releaseAt) {
      QVERIFY(BusyCursorShown());
    }
    QVERIFY(Settle(form));
    const QString& expected = reports[click - 1];
    QCOMPARE(watcher.boxes.size(), before + (expected == "-" ? 0 : 1));
    if (expected != "-") {
      QCOMPARE(watcher.boxes.back().text, expected);
      QCOMPARE(watcher.boxes.back().title, QStringLiteral("Plumpsel"));
      QCOMPARE(watcher.boxes.back().icon, QMessageBox::Critical);
    }
    QVERIFY2(MediaControlPrivate::IsPlaying(*form.MP2) == (sounding[click - 1] == '+'),
             qPrintable(QStringLiteral("after click %1").arg(click)));
  }
  QVERIFY(!BusyCursorShown());
  QCOMPARE(MediaControlPrivate::IsOpen(*form.MP2), failure.isEmpty());
  QCOMPARE(MediaControlPrivate::IsPlaying(*form.MP2), playing);
}

// A disc dropped while the synthesizer loads falls and lands; the music starts afterwards.
void MusicTest::theWindowGoesOnWhileTheMusicLoads() {
  Program<> program;
  QVERIFY(program.ready);
  TForm1& form = *program.form1;
  HeldLoad load({});
  form.btnNeuClick();
  QVERIFY(Settle(form));
  QTest::mouseClick(form.cbxMusik, Qt::LeftButton);
  QVERIFY(RunUntil([&] { return load.Reached(); }));
  QVERIFY(BusyCursorShown());
  SetPauseScale(1);  // the fall as the user sees it, 35 ms a row
  ClickBoard(form, HoleOf(4));
  QVERIFY(RunUntil([&] { return Discs(TForm1Private::State(form)) == 1; }));
  QVERIFY(MediaControlPrivate::Loading(*form.MP2));
  QVERIFY(!MediaControlPrivate::IsPlaying(*form.MP2));
  load.Release();
  QVERIFY(RunUntil([&] { return MediaControlPrivate::IsPlaying(*form.MP2); }));
  QVERIFY(!MediaControlPrivate::Loading(*form.MP2));
  QVERIFY(!BusyCursorShown());
}

PLUMPSEL_UI_TEST_MAIN(MusicTest)
#include "MusicTest.moc"
