// The fault table, tried on the real windows: damaged sound files, no sound output, a damaged
// title picture, a window shrunk to nothing; and closing the main window while the music plays.
// For each fault: the program starts or goes on, the user sees exactly the expected message (or
// none), a move that failed leaves the game as it was, and a later move works.
#include <unistd.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <cstdio>

#include "AudioSystem_p.h"
#include "BoardImage_p.h"
#include "MediaPlayer_p.h"
#include "UiTest.h"

using namespace plumpsel;
using namespace plumpsel::ui;
using namespace plumpsel::ui::test;

namespace {

enum class Damage { Missing, Empty, Text, Truncated, Unreadable, Folder };

// Puts the damage in place of the named file of the folder.
bool Inflict(const SoundFolder& folder, const QString& name, Damage damage) {
  const QString path = folder.Path(name);
  QFile file(path);
  switch (damage) {
    case Damage::Missing:
      return file.remove();
    case Damage::Empty:
      return file.resize(0);
    case Damage::Text:
      return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
             file.write("Dies ist keine Klangdatei.\n") > 0;
    case Damage::Truncated:
      return file.resize(file.size() / 2);
    case Damage::Unreadable:
      return file.setPermissions({});
    case Damage::Folder:
      return file.remove() && QDir(folder.Path({})).mkdir(name);
  }
  return false;
}

// Puts the good file back, whatever stands in its place.
bool Repair(const SoundFolder& folder, const QString& name) {
  const QString path = folder.Path(name);
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
  if (QFileInfo(path).isDir()) QDir(path).removeRecursively();
  QFile::remove(path);
  return folder.Restore(name);
}

QStringList Texts(const BoxWatcher& boxes, size_t from = 0) {
  QStringList texts;
  for (size_t i = from; i < boxes.boxes.size(); ++i) texts << boxes.boxes[i].text;
  return texts;
}

// The game as the user sees it, to tell that a failed move left it alone.
struct Seen {
  std::array<std::array<Cell, kMaxSize + 1>, kMaxSize + 1> board;
  int player;
  QColor panel;
  bool operator==(const Seen&) const = default;
};
Seen Look(const TForm1& f) {
  return {State(f).Board, State(f).Player, f.Panel2->palette().color(QPalette::Window)};
}

// The computer's draws in every entry.
constexpr std::uint64_t kSeed = 1;

// Clicks and waits until the program has done everything the click brings.
void Click(TForm1& f, QWidget* widget) {
  QTest::mouseClick(widget, Qt::LeftButton);
  Settle(f);
}
void ClickHole(TForm1& f, int col) {
  ClickBoard(f, HoleOf(col));
  Settle(f);
}

const QString kNoDevice = QStringLiteral("Kein MCI-Gerät geöffnet.");

}  // namespace

class FaultTest : public QObject {
  Q_OBJECT
  void PlaySilently(bool fallbackWorks);

 private slots:
  void init() { SetPauseScale(0); }
  void soundFile_data();
  void soundFile();
  void noSoundDevice();
  void noSoundAtAll();
  void titlePicture_data();
  void titlePicture();
  void shrunkToNothing_data();
  void shrunkToNothing();
  void closeWhileMusicPlays();
};

void FaultTest::soundFile_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<Damage>("damage");
  QTest::addColumn<QString>("message");  // what the user is shown; empty: nothing
  const struct {
    const char* file;
    Damage damage;
    const char* name;
    const char* message;
  } table[] = {
      {"Start.wav", Damage::Missing, "missing", ""},
      {"Start.wav", Damage::Empty, "empty", ""},
      {"Start.wav", Damage::Text, "text", ""},
      {"Start.wav", Damage::Truncated, "truncated", ""},
      {"Start.wav", Damage::Unreadable, "mode 000", ""},
      {"Start.wav", Damage::Folder, "a folder", ""},
      {"Fallen.WAV", Damage::Missing, "missing",
       "Die Tondatei „Fallen.WAV“ lässt sich nicht öffnen."},
      {"Fallen.WAV", Damage::Empty, "empty",
       "Die Tondatei „Fallen.WAV“ ist leer oder lässt sich nicht lesen."},
      {"Fallen.WAV", Damage::Text, "text",
       "Die Tondatei „Fallen.WAV“ hat kein bekanntes Tonformat."},
      {"Fallen.WAV", Damage::Truncated, "truncated", ""},
      {"Fallen.WAV", Damage::Unreadable, "mode 000",
       "Die Tondatei „Fallen.WAV“ lässt sich nicht öffnen."},
      {"Fallen.WAV", Damage::Folder, "a folder",
       "Die Tondatei „Fallen.WAV“ ist keine gewöhnliche Datei."},
      {"Start.mid", Damage::Missing, "missing",
       "Die Tondatei „Start.mid“ lässt sich nicht öffnen."},
      {"Start.mid", Damage::Empty, "empty", "Unbekannter Fehlercode."},
      {"Start.mid", Damage::Text, "text", "Unbekannter Fehlercode."},
      {"Start.mid", Damage::Truncated, "truncated", ""},
      {"Start.mid", Damage::Unreadable, "mode 000",
       "Die Tondatei „Start.mid“ lässt sich nicht öffnen."},
      {"Start.mid", Damage::Folder, "a folder",
       "Die Tondatei „Start.mid“ ist keine gewöhnliche Datei."},
  };
  for (const auto& row : table) {
    QTest::addRow("%s %s", row.file, row.name)
        << QString(row.file) << row.damage << QString::fromUtf8(row.message);
  }
}

void FaultTest::soundFile() {
  QFETCH(QString, file);
  QFETCH(Damage, damage);
  QFETCH(QString, message);
  if (damage == Damage::Unreadable && geteuid() == 0)
    QSKIP("running as root, a file of mode 000 can still be read; the folder row covers it");
  SoundFolder folder;
  QVERIFY(Inflict(folder, file, damage));
  BoxWatcher boxes;
  Program<> w(folder, TitleJpeg(), kSeed);
  TForm1& f = *w.form1;
  // Only the music is opened where a message can be shown; a bad start sound is not reported.
  QCOMPARE(Texts(boxes),
           file == "Start.mid" && !message.isEmpty() ? QStringList{message} : QStringList{});
  Click(f, f.btnNeu);
  const Seen before = Look(f);
  size_t seen = boxes.boxes.size();
  ClickHole(f, 4);
  if (file == "Fallen.WAV" && !message.isEmpty()) {
    QCOMPARE(Texts(boxes, seen), QStringList{message});
    QCOMPARE(boxes.boxes.back().icon, QMessageBox::Critical);
    QCOMPARE(boxes.boxes.back().title, QStringLiteral("Plumpsel"));
    QVERIFY(Look(f) == before);
    QVERIFY(!Busy(f) && !MoveOrWipeRunning(f));
    // The file back in place, the next click makes the move.
    QVERIFY(Repair(folder, file));
    seen = boxes.boxes.size();
    ClickHole(f, 4);
  }
  QCOMPARE(Texts(boxes, seen), QStringList{});
  QCOMPARE(State(f).GetCell(4, 7), 1);
  QCOMPARE(State(f).Player, -1);
  // "Musik" both ways: without its file each click is reported, and the box keeps its state.
  const QString music = file == "Start.mid" && !message.isEmpty() ? kNoDevice : QString();
  for (const bool checked : {true, false}) {
    seen = boxes.boxes.size();
    Click(f, f.cbxMusik);
    QCOMPARE(f.cbxMusik->isChecked(), checked);
    QCOMPARE(Texts(boxes, seen), music.isEmpty() ? QStringList{} : QStringList{music});
  }
  // The game goes on: the computer answers for player 2.
  seen = boxes.boxes.size();
  Click(f, f.btnAutomatik);
  QCOMPARE(Discs(State(f)), 2);
  QCOMPARE(Texts(boxes, seen), QStringList{});
}

// Run by their own test entries with a sound driver that cannot start: the game is silent but
// fully playable, says why once on standard error, and the errors of the files are still
// reported. Without the silent fallback either, nothing changes for the user.
void FaultTest::PlaySilently(bool fallbackWorks) {
  if (qgetenv("SDL_AUDIODRIVER") == "dummy")
    QSKIP("needs a sound driver that fails; the faults.noSound* entries run it");
  if (!fallbackWorks) sound::detail::SetFallbackDriver("plumpsel-no-such-fallback");
  StderrCapture stderrLines;
  SoundFolder folder;
  BoxWatcher boxes;
  Program<> w(folder, TitleJpeg(), kSeed);
  TForm1& f = *w.form1;
  QCOMPARE(Texts(boxes), QStringList{});
  Click(f, f.btnNeu);
  Click(f, f.cbxMusik);
  for (int col : {1, 2, 1}) ClickHole(f, col);
  Click(f, f.btnAutomatik);
  QCOMPARE(Discs(State(f)), 4);
  QCOMPARE(State(f).Player, 1);
  Click(f, f.cbxMusik);
  QVERIFY(!f.cbxMusik->isChecked());
  QCOMPARE(Texts(boxes), QStringList{});
  const QStringList said = stderrLines.Lines();
  QCOMPARE(said.size(), 1);
  QVERIFY2(said[0].startsWith("plumpsel: ") && said[0].contains("ohne Ton"), qPrintable(said[0]));
  QVERIFY(folder.Remove("Fallen.WAV"));
  const Seen before = Look(f);
  ClickHole(f, 5);
  QCOMPARE(Texts(boxes), QStringList{"Die Tondatei „Fallen.WAV“ lässt sich nicht öffnen."});
  QVERIFY(Look(f) == before);
}

void FaultTest::noSoundDevice() {
  PlaySilently(true);
}

void FaultTest::noSoundAtAll() {
  PlaySilently(false);
}

void FaultTest::titlePicture_data() {
  QTest::addColumn<QByteArray>("picture");
  const QByteArray good = TitleJpeg();
  QByteArray flipped = good;
  for (qsizetype i = flipped.size() / 3; i < flipped.size() - 2; i += 97)
    flipped[i] = char(~flipped[i]);
  QTest::newRow("empty") << QByteArray();
  QTest::newRow("text") << QByteArray("Dies ist kein Bild.");
  QTest::newRow("header only") << good.left(200);
  QTest::newRow("cut in half") << good.left(good.size() / 2);
  QTest::newRow("bits flipped in the scan data") << flipped;
  QTest::newRow("no end marker") << good.left(good.size() - 2);
}

void FaultTest::titlePicture() {
  QFETCH(QByteArray, picture);
  SoundFolder folder;
  BoxWatcher boxes;
  Program<> w(folder, picture, kSeed);
  TForm1& f = *w.form1;
  QVERIFY(f.isVisible());
  QVERIFY(!f.Image1->HasBitmap());
  ClickHole(f, 3);  // the title takes no clicks, whatever is left of it
  QCOMPARE(Discs(State(f)), 0);
  Click(f, f.btnNeu);
  QVERIFY(f.Image1->HasBitmap());
  ClickHole(f, 3);
  QCOMPARE(State(f).GetCell(3, 7), 1);
  QCOMPARE(Texts(boxes), QStringList{});
}

void FaultTest::shrunkToNothing_data() {
  QTest::addColumn<bool>("gameUnderWay");
  QTest::newRow("before the first game") << false;
  QTest::newRow("game under way") << true;
}

void FaultTest::shrunkToNothing() {
  QFETCH(bool, gameUnderWay);
  SoundFolder folder;
  BoxWatcher boxes;
  Program<> w(folder, TitleJpeg(), kSeed);
  TForm1& f = *w.form1;
  const QSize size = f.size();
  const QSize image = f.Image1->size();
  if (gameUnderWay) {
    Click(f, f.btnNeu);
    for (int col : {2, 2, 5}) ClickHole(f, col);
  }
  const Seen before = Look(f);
  f.resize(0, 0);
  Settle(f);
  // Clicks where the board was, and the buttons that draw on it, on a board of no size.
  ClickHole(f, 4);
  if (gameUnderWay) Click(f, f.btnAutomatik);
  const int discs = Discs(State(f));
  QCOMPARE(discs, gameUnderWay ? 4 : 0);
  f.resize(size);
  Settle(f);
  QCOMPARE(f.Image1->size(), image);
  QCOMPARE(Texts(boxes), QStringList{});
  if (!gameUnderWay) {
    QVERIFY(Look(f) == before);
    QVERIFY(!f.Image1->HasBitmap());
    QVERIFY(!TitlePicture(*f.Image1).isNull());
    Click(f, f.btnNeu);
  }
  // Every disc is drawn where it is stored, and the next move is taken.
  for (int col = 1; col <= 7; ++col) {
    for (int row = 1; row <= 7; ++row) {
      const QPoint centre = CellCentre(col, row);
      const std::optional<Rgb> pixel = f.Image1->Picture().Pixel(centre.x(), centre.y());
      QVERIFY(pixel.has_value());
      QVERIFY(*pixel == State(f).ColorOf(State(f).GetCell(col, row)));
    }
  }
  const int player = State(f).Player;
  ClickHole(f, 7);
  QCOMPARE(State(f).GetCell(7, 7), player);
  QCOMPARE(Discs(State(f)), discs + 1);
}

// The child's side of closeWhileMusicPlays: the real windows and loop, the music switched on,
// then "Ende". Prints the journal, the moment of the close and the loop's result.
int CloseWithMusic() {
  SetPauseScale(0);
  sound::SetJournal([](const std::string& line) { std::printf("%s\n", line.c_str()); });
  SoundFolder folder;
  int result = -1;
  QElapsedTimer clock;
  {
    Program<> w(folder, TitleJpeg(), kSeed);
    QTest::mouseClick(w.form1->cbxMusik, Qt::LeftButton);
    QTimer::singleShot(0, [&] {
      std::printf("closing\n");
      clock.start();
      QTest::mouseClick(w.form1->btnEnde, Qt::LeftButton);
    });
    std::fflush(stdout);
    result = QApplication::exec();
    std::printf("loop ended after %lld ms with %d\n", clock.elapsed(), result);
  }
  std::printf("windows gone\n");
  sound::SetJournal({});
  std::fflush(stdout);
  return result;
}

void FaultTest::closeWhileMusicPlays() {
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(), {"--close-with-music"});
  QVERIFY(child.waitForFinished(60000));
  const QStringList out = QString::fromUtf8(child.readAllStandardOutput()).split('\n');
  QCOMPARE(child.exitStatus(), QProcess::NormalExit);
  QCOMPARE(child.exitCode(), 0);
  const qsizetype closing = out.indexOf("closing");
  QVERIFY2(closing > 0 && out.indexOf("MP2 play") >= 0 && out.indexOf("MP2 play") < closing,
           qPrintable(out.join('|')));
  // The music was playing when "Ende" was clicked; it is closed with the windows.
  QVERIFY(!out.mid(closing).contains("MP2 stop"));
  const qsizetype ended = out.indexOf(QRegularExpression("loop ended after .*"));
  QVERIFY(ended > closing);
  QVERIFY(out.mid(ended).contains("MP2 close"));
  QVERIFY(out.contains("windows gone"));
  std::printf("close with music: %s\n", qPrintable(out[ended]));
}

int main(int argc, char** argv) {
  Application app(argc, argv, QStringLiteral("Plumpsel"));
  if (argc > 1 && QByteArray(argv[1]) == "--close-with-music") return CloseWithMusic();
  FaultTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "FaultTest.moc"
