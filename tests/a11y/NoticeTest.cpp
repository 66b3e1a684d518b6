// The spoken notifications as assistive technology finds them: each line appears as a
// notification of its own, which goes away once the next one appears or a few seconds have
// passed, so that a reader's review of the window finds no old words. (That their going tells a
// reader nothing shows on the accessibility bus, a11y.py.)
#include <QAccessible>
#include <QWidget>
#include <vector>

#include "SpokenNotice.h"
#include "UiTest.h"

using namespace plumpsel::ui;
using namespace plumpsel::ui::test;

namespace {

// The notifications of window, as a screen reader finds them.
std::vector<QWidget*> Notices(QWidget& window) {
  std::vector<QWidget*> notices;
  for (QWidget* child : window.findChildren<QWidget*>()) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(child);
    if (iface != nullptr && iface->role() == QAccessible::Notification) notices.push_back(child);
  }
  return notices;
}

// The words of the notifications that show.
QStringList Showing(QWidget& window) {
  QStringList words;
  for (QWidget* notice : Notices(window)) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(notice);
    if (!iface->state().invisible) words << iface->text(QAccessible::Name);
  }
  return words;
}

}  // namespace

class NoticeTest : public QObject {
  Q_OBJECT
 private slots:
  void shownUntilTheNextOrForAFewSeconds_data();
  void shownUntilTheNextOrForAFewSeconds();
};

void NoticeTest::shownUntilTheNextOrForAFewSeconds_data() {
  QTest::addColumn<int>("lines");
  QTest::newRow("one line") << 1;
  QTest::newRow("two lines") << 2;
  QTest::newRow("every notification used, and the first again") << SpokenNotice::kKept + 1;
}

void NoticeTest::shownUntilTheNextOrForAFewSeconds() {
  QFETCH(int, lines);
  QWidget window;
  SpokenNotice notice(&window);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QCOMPARE(Showing(window), QStringList());
  QStringList said;
  for (int i = 1; i <= lines; ++i) {
    said << QStringLiteral("Rot: Spalte %1.").arg(i);
    notice.Say(said.back());
    QCOMPARE(Showing(window), QStringList{said.back()});
  }
  // Shown for a few seconds, then no more.
  RunFor(500);
  QCOMPARE(Showing(window), QStringList{said.back()});
  QVERIFY(RunUntil([&] { return Showing(window).isEmpty(); }, 30000));
}

PLUMPSEL_UI_TEST_MAIN(NoticeTest)
#include "NoticeTest.moc"
