// Where the two windows open: at their fixed points and sizes where the screen has room, moved
// just enough where it has not, and shrunk where a window is larger than the screen's free area.
// The table runs on the pure arithmetic; the windows themselves are checked on the screen this
// test runs on (1280 x 1024 at 200 %, so 640 x 512 free).
#include <QPushButton>
#include <QScreen>
#include <cmath>

#include "UiTest.h"
#include "WindowPlace.h"

using namespace plumpsel::ui;
using namespace plumpsel::ui::test;

Q_DECLARE_METATYPE(plumpsel::ui::WindowPlace)

namespace {

// The layouts' own places and client sizes.
constexpr WindowPlace kMain{QPoint(281, 113), QSize(636, 571)};
constexpr WindowPlace kRatings{QPoint(629, 164), QSize(475, 574)};

// A screen of width x height device pixels at a scale, with a panel of `panel` device pixels
// along its top, as the free area in device-independent pixels.
QRect Area(int width, int height, double scale, int panel = 0) {
  const int top = static_cast<int>(std::lround(panel / scale));
  return QRect(0, top, static_cast<int>(width / scale), static_cast<int>(height / scale) - top);
}

}  // namespace

namespace QTest {
template <>
char* toString(const WindowPlace& p) {
  return qstrdup(QStringLiteral("at (%1, %2), %3 x %4")
                     .arg(p.place.x())
                     .arg(p.place.y())
                     .arg(p.size.width())
                     .arg(p.size.height())
                     .toUtf8()
                     .constData());
}
}  // namespace QTest

class WindowPlaceTest : public QObject {
  Q_OBJECT
 private slots:
  void fitToArea_data();
  void fitToArea();
  void shrunkKeepsTheBoardsShape_data();
  void shrunkKeepsTheBoardsShape();
  void windowsFitThisScreen();
};

void WindowPlaceTest::fitToArea_data() {
  QTest::addColumn<WindowPlace>("wanted");
  QTest::addColumn<QRect>("area");
  QTest::addColumn<WindowPlace>("expected");

  const auto kept = [](WindowPlace w) { return w; };
  // Main window: outer 644 x 598 at (281, 113), so it reaches (925, 711).
  QTest::newRow("main 1920x1080 100 %: kept") << kMain << Area(1920, 1080, 1) << kept(kMain);
  QTest::newRow("main 1280x1024 100 %: kept") << kMain << Area(1280, 1024, 1) << kept(kMain);
  QTest::newRow("main 1024x768 100 %, 32 px panel: kept")
      << kMain << Area(1024, 768, 1, 32) << kept(kMain);
  QTest::newRow("main 1920x1080 150 %: kept, 9 px to spare")
      << kMain << Area(1920, 1080, 1.5) << kept(kMain);
  QTest::newRow("main 3840x2160 200 %: kept") << kMain << Area(3840, 2160, 2) << kept(kMain);
  QTest::newRow("main 800x600 100 %: moved up and left")
      << kMain << Area(800, 600, 1) << WindowPlace{QPoint(156, 2), kMain.size};
  QTest::newRow("main 1280x1024 150 %: moved up and left")
      << kMain << Area(1280, 1024, 1.5) << WindowPlace{QPoint(209, 84), kMain.size};
  QTest::newRow("main 1366x768 125 %: moved up")
      << kMain << Area(1366, 768, 1.25) << WindowPlace{QPoint(281, 16), kMain.size};
  QTest::newRow("main 1920x1080 200 %: shrunk in height, kept its left")
      << kMain << Area(1920, 1080, 2) << WindowPlace{QPoint(281, 0), QSize(636, 540 - 27)};
  QTest::newRow("main 1280x1024 200 %: shrunk to the whole area")
      << kMain << Area(1280, 1024, 2) << WindowPlace{QPoint(0, 0), QSize(640 - 8, 512 - 27)};
  QTest::newRow("main 1280x1024 200 %, 48 px panel: shrunk below the panel")
      << kMain << Area(1280, 1024, 2, 48) << WindowPlace{QPoint(0, 24), QSize(640 - 8, 488 - 27)};
  QTest::newRow("main, area right of the point: moved onto it")
      << kMain << QRect(1920, 0, 1280, 1024) << WindowPlace{QPoint(1920, 113), kMain.size};
  QTest::newRow("main, no screen: kept") << kMain << QRect() << kept(kMain);
  // The edges, pixel by pixel: a frame that just fits stays where it is, one pixel more moves
  // or shrinks it by that pixel.
  QTest::newRow("main, area exactly its frame: kept")
      << kMain << QRect(281, 113, 644, 598) << kept(kMain);
  QTest::newRow("main, one pixel short at the right: moved left by one")
      << kMain << QRect(0, 0, 924, 1024) << WindowPlace{QPoint(280, 113), kMain.size};
  QTest::newRow("main, one pixel short at the bottom: moved up by one")
      << kMain << QRect(0, 0, 1280, 710) << WindowPlace{QPoint(281, 112), kMain.size};
  QTest::newRow("main, area as tall as its frame: moved to the top, not shrunk")
      << kMain << QRect(0, 0, 1280, 598) << WindowPlace{QPoint(281, 0), kMain.size};
  QTest::newRow("main, area one pixel lower than its frame: shrunk by one")
      << kMain << QRect(0, 0, 1280, 597) << WindowPlace{QPoint(281, 0), QSize(636, 570)};
  QTest::newRow("main, area as wide as its frame: moved to the left edge, not shrunk")
      << kMain << QRect(0, 0, 644, 1024) << WindowPlace{QPoint(0, 113), kMain.size};
  QTest::newRow("main, area one pixel narrower than its frame: shrunk by one")
      << kMain << QRect(0, 0, 643, 1024) << WindowPlace{QPoint(0, 113), QSize(635, 571)};
  // A screen left of or above the primary one has negative coordinates.
  QTest::newRow("main, screen left of the origin: moved onto it")
      << kMain << QRect(-1280, 0, 1280, 1024) << WindowPlace{QPoint(-644, 113), kMain.size};
  QTest::newRow("main, area below the point: moved down onto it")
      << kMain << QRect(0, 1024, 1280, 1024) << WindowPlace{QPoint(281, 1024), kMain.size};
  QTest::newRow("main, screen above the origin: moved onto it")
      << kMain << QRect(0, -1000, 1280, 1000) << WindowPlace{QPoint(281, -598), kMain.size};
  QTest::newRow("main, small screen left of the origin: shrunk to it")
      << kMain << QRect(-640, -512, 640, 512)
      << WindowPlace{QPoint(-640, -512), QSize(640 - 8, 512 - 27)};
  // Ratings window: outer 483 x 601 at (629, 164), so it reaches (1112, 765).
  QTest::newRow("ratings 1280x1024 100 %: kept")
      << kRatings << Area(1280, 1024, 1) << kept(kRatings);
  QTest::newRow("ratings 1024x768 100 %: moved left")
      << kRatings << Area(1024, 768, 1) << WindowPlace{QPoint(541, 164), kRatings.size};
  QTest::newRow("ratings 1280x1024 150 %: moved up and left")
      << kRatings << Area(1280, 1024, 1.5) << WindowPlace{QPoint(370, 81), kRatings.size};
  QTest::newRow("ratings 1280x1024 200 %: shrunk in height, moved left")
      << kRatings << Area(1280, 1024, 2) << WindowPlace{QPoint(157, 0), QSize(475, 512 - 27)};
}

void WindowPlaceTest::fitToArea() {
  QFETCH(WindowPlace, wanted);
  QFETCH(QRect, area);
  QFETCH(WindowPlace, expected);
  const WindowPlace got = FitToArea(wanted, kLayoutFrame, area);
  QCOMPARE(got, expected);
  if (!area.isEmpty()) {
    // Whatever the case, every pixel of the frame is on the free area.
    QVERIFY(area.contains(QRect(got.place, got.size.grownBy(kLayoutFrame))));
  }
}

// The main window, shrunk to a small screen in one direction, shrinks in the other as well, so
// that the board beside its bars keeps the shape of 512 x 528 and its discs stay round.
void WindowPlaceTest::shrunkKeepsTheBoardsShape_data() {
  QTest::addColumn<QRect>("area");
  QTest::addColumn<WindowPlace>("expected");
  QTest::newRow("1920x1080 200 %: shrunk in height, so in width")
      << Area(1920, 1080, 2) << WindowPlace{QPoint(281, 0), QSize(455 + 124, 470 + 43)};
  QTest::newRow("1280x1024 200 %: the height decides, moved less far left")
      << Area(1280, 1024, 2) << WindowPlace{QPoint(80, 0), QSize(428 + 124, 442 + 43)};
  QTest::newRow("1280x1024 200 %, 48 px panel")
      << Area(1280, 1024, 2, 48) << WindowPlace{QPoint(103, 24), QSize(405 + 124, 418 + 43)};
  QTest::newRow("one pixel narrower than its frame: the width decides")
      << QRect(0, 0, 643, 1024) << WindowPlace{QPoint(0, 113), QSize(511 + 124, 526 + 43)};
  QTest::newRow("only moved: kept") << Area(800, 600, 1) << WindowPlace{QPoint(156, 2), kMain.size};
  QTest::newRow("no room beside the bars: shrunk to the area as it is")
      << QRect(0, 0, 100, 50) << WindowPlace{QPoint(0, 0), QSize(92, 23)};
}

void WindowPlaceTest::shrunkKeepsTheBoardsShape() {
  QFETCH(QRect, area);
  QFETCH(WindowPlace, expected);
  QCOMPARE(FitToArea(kMain, kLayoutFrame, area, QSize(124, 43)), expected);
}

// Both windows as the program builds them, on a screen too small for them at this scale: every
// control can be reached, and the layout follows the smaller size.
void WindowPlaceTest::windowsFitThisScreen() {
  Program<> program;
  const QRect area = program.form1->screen()->availableGeometry();
  if (area.width() >= 644 && area.height() >= 598) QSKIP("needs a screen smaller than the window");
  for (QWidget* window :
       {static_cast<QWidget*>(program.form1.get()), static_cast<QWidget*>(program.form2.get())}) {
    const QRect outer(window->pos(), window->size().grownBy(kLayoutFrame));
    QVERIFY2(area.contains(outer), qPrintable(window->windowTitle()));
  }
  TForm1& f = *program.form1;
  QVERIFY(f.rect().contains(f.btnEnde->geometry().translated(f.Panel2->pos())));
  QVERIFY(f.rect().contains(f.Panel3->geometry()));
  QCOMPARE(f.Panel2->geometry().bottom(), f.height() - 1);
  // Cells of the same proportions as at the layout's size (73 x 75), so round discs.
  const double shape = double(f.Image1->width()) / f.Image1->height();
  QVERIFY2(std::abs(shape - 512.0 / 528.0) < 0.01, qPrintable(QString::number(shape)));
}

PLUMPSEL_UI_TEST_MAIN(WindowPlaceTest)
#include "WindowPlaceTest.moc"
