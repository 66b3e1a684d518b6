// The board and the title picture on a screen with twice the device pixels (run with
// QT_SCALE_FACTOR=2): drawn at device resolution, read and clicked in board image pixels.
#include <QMouseEvent>
#include <cmath>

#include "BoardBitmap.h"
#include "BoardImage_p.h"
#include "TitlePicture.h"
#include "UiTest.h"

using namespace plumpsel;
using namespace plumpsel::ui;
using namespace plumpsel::ui::test;

namespace {

QRgb ToQRgb(Rgb c) {
  return qRgb(c.r, c.g, c.b);
}

// The probes of the drawn board at 512 x 528 with a yellow disc in (2, 1), in board image
// pixels: they read the same at any ratio.
struct Probe {
  const char* what;
  int x, y;
  Rgb colour;
};
constexpr Probe kProbes[] = {
    {"centre of the hole (1, 1)", 36, 37, kBlack},
    {"centre of (2, 1)", 73 + 36, 37, kYellow},
    {"ground between (1, 1) and (2, 1)", 72, 37, kBlue},
    {"top-left corner", 0, 0, kBlack},
    {"bottom-right corner", 511, 527, kBlack},
    {"left of disc (1, 1)", 2, 37, kBlue},
    {"first pixel of disc (1, 1)", 3, 37, kBlack},
    {"last pixel of disc (1, 1)", 69, 37, kBlack},
    {"right of disc (1, 1)", 70, 37, kBlue},
    {"above disc (1, 1)", 36, 2, kBlue},
    {"top of disc (1, 1)", 36, 3, kBlack},
    {"bottom of disc (1, 1)", 36, 71, kBlack},
    {"below disc (1, 1)", 36, 72, kBlue},
    {"right strip", 510, 300, kBlue},
    {"bottom strip", 300, 526, kBlue},
    {"bottom border", 300, 527, kBlack},
};

// The board as the game draws it, straight onto a bitmap: ground, then every cell.
void DrawBoardOn(BoardBitmap& b, int w, int h, const std::function<Rgb(int, int)>& cell) {
  b.Resize(w, h);
  b.Rectangle(0, 0, w, h, kBlue);
  const int cw = w / 7, ch = h / 7;
  for (int col = 1; col <= 7; ++col) {
    for (int row = 1; row <= 7; ++row) {
      b.Ellipse((col - 1) * cw + 3, (row - 1) * ch + 3, col * cw - 3, row * ch - 3, cell(col, row));
    }
  }
}

// Whether device pixel (i, j) of a box w x h has its centre inside the ellipse the box bounds.
bool InExactEllipse(int i, int j, int w, int h) {
  const double dx = (i + 0.5 - w / 2.0) / (w / 2.0);
  const double dy = (j + 0.5 - h / 2.0) / (h / 2.0);
  return dx * dx + dy * dy <= 1.0;
}

int DeviceEdge(int v, double ratio) {
  return static_cast<int>(std::floor(v * ratio + 0.5));
}

// Sends a pointer move to fractional board image coordinates, as a high-ratio screen reports them.
// (Qt Test's own mouse functions miss the spot when QT_SCALE_FACTOR is set on Qt 6.4.)
void MoveTo(QWidget* image, QPointF p) {
  QMouseEvent move(QEvent::MouseMove, p, image->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(image, &move);
}

// A pointer move there, then a press and release of the left button.
void ClickAt(QWidget* image, QPointF p) {
  MoveTo(image, p);
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, p, image->mapToGlobal(p), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(image, &event);
  }
}

int DiscsIn(const Game& game, int col) {
  int n = 0;
  for (int row = 1; row <= game.Rows; ++row) n += game.GetCell(col, row) != 0 ? 1 : 0;
  return n;
}

}  // namespace

class HiDpiTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void boardIsDrawnAtDeviceResolution();
  void discsAreExactEllipsesAtDeviceSize_data();
  void discsAreExactEllipsesAtDeviceSize();
  void probesHoldInBoardImagePixels_data();
  void probesHoldInBoardImagePixels();
  void clicksMapToTheSameColumns();
  void newRatioRedrawsTheSamePicture();
  void titlePictureIsSharp();
  void movedToAnotherScreen();
};

void HiDpiTest::initTestCase() {
  SetPauseScale(0);
  Program<> program;
  if (program.form1->devicePixelRatioF() != 2) QSKIP("needs QT_SCALE_FACTOR=2");
}

// Pixel-doubling would make every aligned 2 x 2 block of device pixels one colour; along the
// edge of every disc some are not, and the picture holds 2 x 2 device pixels per board pixel.
void HiDpiTest::boardIsDrawnAtDeviceResolution() {
  Program<> program;
  TForm1& form = *program.form1;
  form.btnNeuClick();
  SetCell(form, 2, 7, 1);
  SetCell(form, 3, 7, -1);
  const BoardBitmap& b = form.Image1->Picture();
  QCOMPARE(b.Image().size(), QSize(1024, 1056));
  QCOMPARE(b.Image().devicePixelRatio(), 2.0);
  QCOMPARE(QSize(b.Width(), b.Height()), form.Image1->size());
  const QImage& img = b.Image();
  for (int col = 1; col <= 7; ++col) {
    for (int row = 1; row <= 7; ++row) {
      int mixed = 0;
      for (int y = 2 * (row - 1) * kCellHeight; y < 2 * row * kCellHeight; y += 2) {
        for (int x = 2 * (col - 1) * kCellWidth; x < 2 * col * kCellWidth; x += 2) {
          const QRgb c = img.pixel(x, y);
          mixed +=
              img.pixel(x + 1, y) != c || img.pixel(x, y + 1) != c || img.pixel(x + 1, y + 1) != c
                  ? 1
                  : 0;
        }
      }
      QVERIFY2(mixed > 20, qPrintable(QStringLiteral("cell %1, %2").arg(col).arg(row)));
    }
  }
}

// Each disc's box, scaled to device pixels, holds exactly the pixels whose centres lie in its
// ellipse: round and symmetric, not a magnified small disc. Its outline is as wide as a board
// image pixel, and its inside is the disc's colour.
void HiDpiTest::discsAreExactEllipsesAtDeviceSize_data() {
  QTest::addColumn<double>("ratio");
  QTest::newRow("125 %") << 1.25;
  QTest::newRow("150 %") << 1.5;
  QTest::newRow("200 %") << 2.0;
  QTest::newRow("300 %") << 3.0;
}

void HiDpiTest::discsAreExactEllipsesAtDeviceSize() {
  QFETCH(double, ratio);
  BoardBitmap b;
  b.SetDevicePixelRatio(ratio);
  DrawBoardOn(b, 512, 528, [](int col, int) { return col % 2 ? kRed : kYellow; });
  const QImage& img = b.Image();
  QCOMPARE(img.size(), QSize(DeviceEdge(512, ratio), DeviceEdge(528, ratio)));
  const int pen = static_cast<int>(std::floor(ratio + 0.5));
  for (const auto& [col, row] : {std::pair{1, 1}, {4, 4}, {7, 7}, {2, 6}}) {
    const int x1 = DeviceEdge((col - 1) * kCellWidth + 3, ratio),
              x2 = DeviceEdge(col * kCellWidth - 3, ratio);
    const int y1 = DeviceEdge((row - 1) * kCellHeight + 3, ratio),
              y2 = DeviceEdge(row * kCellHeight - 3, ratio);
    const int w = x2 - x1, h = y2 - y1;
    const QRgb fill = ToQRgb(col % 2 ? kRed : kYellow);
    const QString where = QStringLiteral("cell %1, %2").arg(col).arg(row);
    int outline = 0, inside = 0;
    // One device pixel of ground around the box, too.
    for (int j = -1; j <= h; ++j) {
      for (int i = -1; i <= w; ++i) {
        const QRgb c = img.pixel(x1 + i, y1 + j);
        const bool in = i >= 0 && j >= 0 && i < w && j < h && InExactEllipse(i, j, w, h);
        QVERIFY2(in == (c != ToQRgb(kBlue)), qPrintable(where + " coverage"));
        if (!in) continue;
        const bool deep = InExactEllipse(i - pen, j, w, h) && InExactEllipse(i + pen, j, w, h) &&
                          InExactEllipse(i, j - pen, w, h) && InExactEllipse(i, j + pen, w, h);
        QVERIFY2(!deep || c == fill, qPrintable(where + " inside"));
        outline += c == ToQRgb(kBlack) ? 1 : 0;
        inside += c == fill ? 1 : 0;
      }
    }
    // The outline's length times its width, roughly: the perimeter in device pixels times pen
    // (a 4-connected digital circle has about 0.9 of the perimeter in pixels).
    const double perimeter = std::numbers::pi * (w + h) / 2;
    QVERIFY2(outline > 0.8 * perimeter * pen && outline < 1.3 * perimeter * pen,
             qPrintable(where + QStringLiteral(" outline %1").arg(outline)));
    QVERIFY2(inside > 0, qPrintable(where));
  }
}

// The board read back pixel by pixel as the click test reads it, at ratio 2 in the window and
// at other ratios on the bitmap itself.
void HiDpiTest::probesHoldInBoardImagePixels_data() {
  QTest::addColumn<double>("ratio");
  QTest::addColumn<bool>("window");
  QTest::newRow("window at 200 %") << 2.0 << true;
  QTest::newRow("125 %") << 1.25 << false;
  QTest::newRow("150 %") << 1.5 << false;
  QTest::newRow("175 %") << 1.75 << false;
  QTest::newRow("300 %") << 3.0 << false;
}

void HiDpiTest::probesHoldInBoardImagePixels() {
  QFETCH(double, ratio);
  QFETCH(bool, window);
  std::unique_ptr<Program<>> program;
  BoardBitmap own;
  const BoardBitmap* b = &own;
  if (window) {
    program = std::make_unique<Program<>>();
    TForm1& form = *program->form1;
    form.btnNeuClick();
    SetCell(form, 2, 1, -1);
    form.DrawBoard();
    b = &form.Image1->Picture();
  } else {
    own.SetDevicePixelRatio(ratio);
    DrawBoardOn(own, 512, 528,
                [](int col, int row) { return col == 2 && row == 1 ? kYellow : kBlack; });
  }
  QCOMPARE(b->DevicePixelRatio(), ratio);
  for (const Probe& p : kProbes) {
    QVERIFY2(b->Pixel(p.x, p.y) == std::optional(p.colour), p.what);
  }
  QVERIFY(!b->Pixel(512, 0) && !b->Pixel(0, 528) && !b->Pixel(-1, 5));
}

// Pointer positions between two board image pixels, on the first and last pixel of each disc and
// at its centre, drop into that disc's column (three discs a column, alternating, so nobody
// wins); clicks on the ground between discs are ignored.
void HiDpiTest::clicksMapToTheSameColumns() {
  BoxWatcher boxes;
  Program<> program;
  TForm1& form = *program.form1;
  form.btnNeuClick();
  Game& game = State(form);
  for (int col = 1; col <= 7; ++col) {
    const double left = (col - 1) * kCellWidth + 3, right = col * kCellWidth - 4;
    for (const double x : {left + 0.5, (left + right) / 2, right + 0.75}) {
      const int before = DiscsIn(game, col);
      ClickAt(form.Image1, QPointF(x, 6 * kCellHeight + 37.5));
      QCOMPARE(MouseX(form), static_cast<int>(std::floor(x)));
      QVERIFY2(DiscsIn(game, col) == before + 1, qPrintable(QStringLiteral("x %1").arg(x)));
    }
  }
  const int discs = Discs(game);
  for (const QPointF p : {QPointF(72.5, 37), QPointF(36, 72.75)}) ClickAt(form.Image1, p);
  QCOMPARE(Discs(game), discs);
  QVERIFY(boxes.boxes.empty());
}

// A board moved to a screen of another ratio is redrawn there as if drawn there from the start:
// the last figure drawn in each box is what shows, discs caught in mid-fall included.
void HiDpiTest::newRatioRedrawsTheSamePicture() {
  const auto cell = [](int col, int row) { return (col + row) % 3 == 0 ? kRed : kBlack; };
  BoardBitmap moved;
  DrawBoardOn(moved, 512, 528, [](int, int) { return kBlack; });
  for (int col = 1; col <= 7; ++col) {
    for (int row = 1; row <= 7; ++row) {
      moved.Ellipse((col - 1) * kCellWidth + 3, (row - 1) * kCellHeight + 3, col * kCellWidth - 3,
                    row * kCellHeight - 3, kYellow);
      moved.Ellipse((col - 1) * kCellWidth + 3, (row - 1) * kCellHeight + 3, col * kCellWidth - 3,
                    row * kCellHeight - 3, cell(col, row));
    }
  }
  const QImage atOne = moved.Image();
  for (const double ratio : {2.0, 1.5, 1.0, 3.0, 1.0}) {
    moved.SetDevicePixelRatio(ratio);
    BoardBitmap fresh;
    fresh.SetDevicePixelRatio(ratio);
    DrawBoardOn(fresh, 512, 528, cell);
    QVERIFY2(moved.Image() == fresh.Image(), qPrintable(QString::number(ratio)));
  }
  QVERIFY(moved.Image() == atOne);
}

// Until the first new game the 2x title picture is on the screen, in the same 513 x 528 box;
// the picture itself is the 1x one sampled twice as finely.
void HiDpiTest::titlePictureIsSharp() {
  const QImage title = DecodeJpeg(TitleJpeg());
  const QImage sharp = SharpTitlePicture(title.size());
  QCOMPARE(sharp.size(), QSize(1026, 1056));
  QCOMPARE(sharp.devicePixelRatio(), 2.0);
  // Halved, it is the 1x picture within JPEG noise and the finer sampling of the coin.
  const QImage halved = sharp.scaled(513, 528, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_RGB32);
  double difference = 0;
  for (int y = 0; y < 528; ++y) {
    for (int x = 0; x < 513; ++x) {
      const QRgb a = halved.pixel(x, y), c = title.pixel(x, y);
      difference += std::abs(qRed(a) - qRed(c)) + std::abs(qGreen(a) - qGreen(c)) +
                    std::abs(qBlue(a) - qBlue(c));
    }
  }
  QVERIFY2(difference / (513 * 528 * 3) < 4,
           qPrintable(QString::number(difference / (513 * 528 * 3))));
  // It belongs to the picture at its built-in size only.
  QVERIFY(SharpTitlePicture(title.size() / 2).isNull());

  Program<> program;
  TForm1& form = *program.form1;
  QCOMPARE(TitlePicture(*form.Image1).size(), QSize(513, 528));
  QImage shown;
  const auto paints =
      QObject::connect(form.Image1, &BoardImage::painted, [&](const QImage& s) { shown = s; });
  form.Image1->repaint();
  QObject::disconnect(paints);
  QCOMPARE(shown.size(), QSize(1026, 1056));
  const QImage shot = form.grab().toImage();
  QCOMPARE(shot.devicePixelRatio(), 2.0);
  // The board image sits at (1, 1) of the window: device pixel (2, 2) onwards.
  for (const QPoint p : {QPoint(201, 401), QPoint(600, 700), QPoint(1021, 1053)}) {
    QCOMPARE(shot.pixel(2 + p.x(), 2 + p.y()), sharp.pixel(p));
  }
  // A picture given by the caller is shown as given, also a valid one of its own.
  Program<> other(kAllSounds, QByteArray());
  QVERIFY(TitlePicture(*other.form1->Image1).isNull());
  Program<> given(kAllSounds, TitleJpeg2x());
  const auto givenPaints = QObject::connect(given.form1->Image1, &BoardImage::painted,
                                            [&](const QImage& s) { shown = s; });
  given.form1->Image1->repaint();
  QObject::disconnect(givenPaints);
  QCOMPARE(shown, TitlePicture(*given.form1->Image1));
  QCOMPARE(shown.devicePixelRatio(), 1.0);
}

// Moved to a screen of another ratio and back, the board is drawn anew at each ratio from
// what it shows, a disc caught in mid-fall included, and still reads the same.
void HiDpiTest::movedToAnotherScreen() {
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (screens.size() < 2) QSKIP("needs a second screen");
  Program<> program;
  TForm1& form = *program.form1;
  form.btnNeuClick();
  SetCell(form, 4, 7, 1);
  form.DrawCell(4, 3, kRed);  // the disc on its way down: drawn, not stored
  const auto cell = [](int col, int row) {
    return col == 4 && (row == 7 || row == 3) ? kRed : kBlack;
  };
  for (QScreen* screen : {screens[1], screens[0]}) {
    const double ratio = screen->devicePixelRatio();
    QImage shown;
    const auto paints =
        QObject::connect(form.Image1, &BoardImage::painted, [&](const QImage& s) { shown = s; });
    form.windowHandle()->setScreen(screen);
    QVERIFY(RunUntil([&] { return shown.devicePixelRatio() == ratio; }, 5000));
    QObject::disconnect(paints);
    BoardBitmap fresh;
    fresh.SetDevicePixelRatio(ratio);
    DrawBoardOn(fresh, 512, 528, cell);
    QVERIFY(shown == fresh.Image());
    QVERIFY(form.Image1->Picture().Pixel(CellCentre(4, 3).x(), CellCentre(4, 3).y()) ==
            std::optional(kRed));
    QVERIFY(form.Image1->Picture().Pixel(72, 37) == std::optional(kBlue));
  }
}

PLUMPSEL_UI_TEST_MAIN(HiDpiTest)
#include "HiDpiTest.moc"
