// The game started where no display can be reached: one line of its own on standard error and
// exit status 1, instead of Qt's lines and an abort with a core dump.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A display number with no X server behind it, as far as the socket folder tells.
QString UnusedDisplay() {
  for (int n = 4711; n < 4811; ++n) {
    if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
      return QStringLiteral(":%1").arg(n);
  }
  return {};
}

}  // namespace

class NoDisplayTest : public QObject {
  Q_OBJECT
 private slots:
  void refusedPlainly_data();
  void refusedPlainly();
};

void NoDisplayTest::refusedPlainly_data() {
  QTest::addColumn<QStringList>("set");  // NAME=value; every other display variable is unset
  QTest::newRow("neither X nor Wayland") << QStringList{};
  QTest::newRow("X display without a server") << QStringList{"DISPLAY=" + UnusedDisplay()};
  QTest::newRow("X11 asked for, no display") << QStringList{"QT_QPA_PLATFORM=xcb"};
  QTest::newRow("Wayland asked for, no compositor")
      << QStringList{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=plumpsel-no-compositor"};
  QTest::newRow("Wayland session, no compositor")
      << QStringList{"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=plumpsel-no-compositor"};
}

void NoDisplayTest::refusedPlainly() {
  QFETCH(QStringList, set);
  QTemporaryDir folder;
  QTemporaryDir runtime;
  QVERIFY(folder.isValid() && runtime.isValid());
  QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name :
       {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
    env.remove(QString::fromLatin1(name));
  env.insert("XDG_RUNTIME_DIR", runtime.path());
  env.insert("SDL_AUDIODRIVER", "dummy");
  for (const QString& pair : set) {
    const qsizetype eq = pair.indexOf('=');
    QVERIFY(eq > 0 && eq + 1 < pair.size());
    env.insert(pair.left(eq), pair.mid(eq + 1));
  }
  QProcess game;
  game.setProcessEnvironment(env);
  game.setWorkingDirectory(folder.path());
  game.start(QStringLiteral(PLUMPSEL_GAME_BINARY), {});
  QVERIFY(game.waitForStarted());
  QVERIFY(game.waitForFinished(60000));
  const QString out = QString::fromUtf8(game.readAllStandardOutput());
  const QString err = QString::fromUtf8(game.readAllStandardError());
  QCOMPARE(game.exitStatus(), QProcess::NormalExit);
  QCOMPARE(game.exitCode(), 1);
  QCOMPARE(out, QString());
  QVERIFY2(err.startsWith("plumpsel: ") && err.endsWith('\n') && err.count('\n') == 1,
           qPrintable(err));
  // Nothing was dumped in the working folder either.
  QCOMPARE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

QTEST_GUILESS_MAIN(NoDisplayTest)
#include "NoDisplayTest.moc"
