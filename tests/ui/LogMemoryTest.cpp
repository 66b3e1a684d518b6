// What the ratings log keeps of the lines the program writes, for an evening of games: no undo
// history, a few bytes more than their text, and after "Löschen" the freed log handed back to
// the system. Seen without timing anything: this program puts its own malloc_trim in front of
// the C library's and asks the log's store what it holds.
#include <dlfcn.h>

#include <QPushButton>
#include <functional>

#include "UiTest.h"

using namespace plumpsel;
using namespace plumpsel::ui;
using namespace plumpsel::ui::test;

namespace {

int trims = 0;
std::function<void()> onTrim;

}  // namespace

#ifdef __GLIBC__
// Seen by the program in front of the C library's own, which it then calls.
extern "C" int malloc_trim(std::size_t pad) {
  ++trims;
  if (onTrim) onTrim();
  using Trim = int (*)(std::size_t);
  static const auto next = reinterpret_cast<Trim>(dlsym(RTLD_NEXT, "malloc_trim"));
  return next != nullptr ? next(pad) : 0;
}
#endif

class LogMemoryTest : public QObject {
  Q_OBJECT
 private slots:
  void cleanup() { onTrim = nullptr; }
  void programLinesLeaveNoUndoHistory();
  void storeHoldsLittleMoreThanTheText();
  void loeschenHandsTheClearedLogBack();
};

// The user's own typing still has its history; the program's lines never get one.
void LogMemoryTest::programLinesLeaveNoUndoHistory() {
  TForm2 f;
  for (int i = 0; i < 46; ++i) f.AppendLine(QStringLiteral("Zeile %1").arg(i));
  QCOMPARE(f.Memo1->UndoSteps(), 0);
  f.Memo1->moveCursor(QTextCursor::End);
  QTest::keyClicks(f.Memo1, "x");
  QVERIFY(f.Memo1->UndoSteps() > 0);
}

// The program's lines are single-byte text: kept as such, a line costs its text and an index
// entry, however many there are. A line of other text is kept whole too.
void LogMemoryTest::storeHoldsLittleMoreThanTheText() {
  LogStore store;
  const QString line = QStringLiteral("Spieler 1: 2er =   12   3   0  -4   7  11   9   1");
  for (int i = 0; i < 10000; ++i) store.Append(line);
  const double perLine = static_cast<double>(store.Bytes()) / store.LineCount();
  QVERIFY2(perLine < line.size() + 8, qPrintable(QString::number(perLine)));
  const QString other = QStringLiteral("Grüße → 🙂");
  store.Append(other);
  QCOMPARE(store.Line(store.LineCount() - 1), other);
  QCOMPARE(store.Line(0), line);
  QCOMPARE(store.LineLength(store.LineCount() - 1), other.size());
}

// A long log is many small blocks spread over the heap; once the log is cleared, they are given
// back to the system, not only kept for reuse.
void LogMemoryTest::loeschenHandsTheClearedLogBack() {
#ifndef __GLIBC__
  QSKIP("the C library has no malloc_trim");
#endif
  TForm2 f;
  f.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  for (int i = 0; i < 2300; ++i) f.AppendLine(QStringLiteral("Zeile %1").arg(i));
  trims = 0;
  QStringList logAtTrim;
  onTrim = [&] { logAtTrim = f.Lines(); };
  QTest::mouseClick(f.btnLoe, Qt::LeftButton);
  QCOMPARE(trims, 1);
  QCOMPARE(logAtTrim, QStringList());
  // "Schließen" only hides the window and keeps the log.
  f.AppendLine(QStringLiteral("Zeile"));
  QTest::mouseClick(f.Button1, Qt::LeftButton);
  QCOMPARE(trims, 1);
}

PLUMPSEL_UI_TEST_MAIN(LogMemoryTest)
#include "LogMemoryTest.moc"
