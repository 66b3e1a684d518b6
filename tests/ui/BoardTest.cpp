// The board bitmap's figures, the title picture decoder and the drawn board's pixels.
#include <QSignalSpy>

#include "BoardBitmap.h"
#include "BoardImage_p.h"
#include "TitlePicture.h"
#include "UiTest.h"

using namespace plumpsel;
using namespace plumpsel::ui;
using namespace plumpsel::ui::test;

namespace {

constexpr Rgb kGround{10, 200, 30};  // a colour no figure uses, to see what a figure touched
constexpr Rgb kFill{255, 0, 0};

bool Is(const BoardBitmap& b, int x, int y, Rgb c) {
  return b.Pixel(x, y) == std::optional(c);
}

}  // namespace

class BoardTest : public QObject {
  Q_OBJECT
 private slots:
  void ellipseKeepsTheCornerRule();
  void rectangleKeepsTheCornerRule();
  void degenerateBoxesDrawNothing();
  void titlePictureDecodes();
  void damagedPicturesGiveNoImage_data();
  void damagedPicturesGiveNoImage();
  void damagedTitleLeavesTheBoardImageEmpty();
  void drawnBoardAtStoredSize();
  void drawnBoardAtOddSizes_data();
  void drawnBoardAtOddSizes();
  void resizeBeforeFirstGameKeepsTitle();
};

// Every size up to 48 x 48 and a few large flat and thin ones: the figure stays inside its box,
// touches all four sides, is symmetric, and its outline is exactly its covered pixels that
// have an uncovered neighbour, so it has no gaps.
void BoardTest::ellipseKeepsTheCornerRule() {
  std::vector<std::pair<int, int>> sizes;
  for (int w = 1; w <= 48; ++w) {
    for (int h = 1; h <= 48; ++h) sizes.emplace_back(w, h);
  }
  for (const auto& s : {std::pair{67, 69}, {300, 2}, {2, 300}, {500, 3}, {3, 500}, {255, 254}}) {
    sizes.push_back(s);
  }
  for (const auto& [w, h] : sizes) {
    BoardBitmap b;
    b.Resize(w + 4, h + 4);
    b.Rectangle(-1, -1, w + 5, h + 5, kGround);  // its outline falls outside the picture
    const auto ground = [&](int x, int y) { return Is(b, x, y, kGround); };
    b.Ellipse(2, 2, 2 + w, 2 + h, kFill);
    const QString where = QStringLiteral("%1 x %2").arg(w).arg(h);
    const auto covered = [&](int i, int j) {
      return i >= 0 && j >= 0 && i < w && j < h && !ground(2 + i, 2 + j);
    };
    bool top = false, bottom = false, left = false, right = false;
    for (int y = 0; y < h + 4; ++y) {
      for (int x = 0; x < w + 4; ++x) {
        const int i = x - 2, j = y - 2;
        const bool inBox = i >= 0 && j >= 0 && i < w && j < h;
        if (!inBox) {
          QVERIFY2(ground(x, y), qPrintable(where + " outside the box"));
          continue;
        }
        if (!covered(i, j)) continue;
        QVERIFY2(covered(w - 1 - i, j) && covered(i, h - 1 - j), qPrintable(where + " symmetry"));
        top |= j == 0, bottom |= j == h - 1, left |= i == 0, right |= i == w - 1;
        const bool edge =
            !covered(i - 1, j) || !covered(i + 1, j) || !covered(i, j - 1) || !covered(i, j + 1);
        QVERIFY2(Is(b, x, y, edge ? kBlack : kFill), qPrintable(where + " outline"));
      }
    }
    QVERIFY2(top && bottom && left && right, qPrintable(where + " touches its box"));
  }
}

void BoardTest::rectangleKeepsTheCornerRule() {
  for (const auto& [w, h] : {std::pair{2, 2}, {3, 7}, {10, 4}, {512, 528}}) {
    BoardBitmap b;
    b.Resize(w + 2, h + 2);
    b.Rectangle(0, 0, w + 2, h + 2, kGround);
    b.Rectangle(1, 1, 1 + w, 1 + h, kFill);
    for (int y = 1; y <= h; ++y) {
      for (int x = 1; x <= w; ++x) {
        const bool edge = x == 1 || y == 1 || x == w || y == h;
        QVERIFY(Is(b, x, y, edge ? kBlack : kFill));
      }
    }
    QVERIFY(Is(b, w + 1, h, kBlack));  // the surrounding outline, untouched
    QVERIFY(!Is(b, 0, 0, kFill));
  }
}

void BoardTest::degenerateBoxesDrawNothing() {
  BoardBitmap b;
  b.Resize(20, 20);
  b.Rectangle(0, 0, 20, 20, kGround);
  const QImage before = b.Image();
  for (const auto& [x1, y1, x2, y2] :
       {std::array{5, 5, 5, 9}, {5, 5, 9, 5}, {9, 9, 3, 3}, {3, 3, -3, -3}, {-10, -10, -2, 40}}) {
    b.Ellipse(x1, y1, x2, y2, kFill);
    if (x2 <= x1 || y2 <= y1) b.Rectangle(x1, y1, x2, y2, kFill);
  }
  // A figure partly off the picture is clipped, never fails.
  b.Ellipse(15, 15, 40, 40, kFill);
  QCOMPARE(b.Image().copy(0, 0, 14, 14), before.copy(0, 0, 14, 14));
  BoardBitmap empty;
  empty.Resize(0, 0);
  empty.Rectangle(0, 0, 0, 0, kFill);
  empty.Ellipse(0, 0, 5, 5, kFill);
  QVERIFY(empty.IsNull());
  QVERIFY(!empty.Pixel(0, 0));
}

void BoardTest::titlePictureDecodes() {
  const QImage title = DecodeJpeg(TitleJpeg());
  QCOMPARE(title.size(), QSize(513, 528));
}

void BoardTest::damagedPicturesGiveNoImage_data() {
  QTest::addColumn<QByteArray>("bytes");
  const QByteArray good = TitleJpeg();
  QByteArray flipped = good;
  for (int i = 200; i < flipped.size(); i += 97) flipped[i] = static_cast<char>(flipped[i] ^ 0x5a);
  QTest::newRow("empty") << QByteArray();
  QTest::newRow("not a picture") << QByteArray("Plumpsel, no JPEG at all");
  QTest::newRow("header only") << good.left(300);
  QTest::newRow("cut in half") << good.left(good.size() / 2);
  QTest::newRow("damaged data") << flipped;
}

void BoardTest::damagedPicturesGiveNoImage() {
  QFETCH(QByteArray, bytes);
  QVERIFY(DecodeJpeg(bytes).isNull());
}

void BoardTest::damagedTitleLeavesTheBoardImageEmpty() {
  Program<> program(kAllSounds, TitleJpeg().left(1000));
  QVERIFY(TitlePicture(*program.form1->Image1).isNull());
  program.form1->btnNeuClick();
  QVERIFY(program.form1->Image1->HasBitmap());
}

void BoardTest::drawnBoardAtStoredSize() {
  SetPauseScale(0);
  Program<> program;
  TForm1& form = *program.form1;
  QCOMPARE(form.Image1->size(), QSize(512, 528));
  form.btnNeuClick();
  SetCell(form, 2, 1, -1);
  form.DrawBoard();
  const BoardBitmap& b = form.Image1->Picture();
  QCOMPARE(b.Image().size(), QSize(512, 528));
  QVERIFY(Is(b, 36, 37, kBlack));        // centre of the hole (1, 1)
  QVERIFY(Is(b, 72 + 37, 37, kYellow));  // centre of (2, 1)
  QVERIFY(Is(b, 72, 37, kBlue));
  QVERIFY(Is(b, 0, 0, kBlack));
  QVERIFY(Is(b, 511, 527, kBlack));
  // The disc of (1, 1) covers x 3..69 and y 3..71.
  QVERIFY(Is(b, 2, 37, kBlue) && Is(b, 3, 37, kBlack) && Is(b, 69, 37, kBlack) &&
          Is(b, 70, 37, kBlue));
  QVERIFY(Is(b, 36, 2, kBlue) && Is(b, 36, 3, kBlack) && Is(b, 36, 71, kBlack) &&
          Is(b, 36, 72, kBlue));
  // The strips: x 511 is the border; y 525..526 ground, 527 border.
  QVERIFY(Is(b, 510, 300, kBlue) && Is(b, 300, 526, kBlue) && Is(b, 300, 527, kBlack));
}

// Client sizes around the small end, with the board image they leave (client - 124, - 43).
void BoardTest::drawnBoardAtOddSizes_data() {
  QTest::addColumn<QSize>("image");
  QTest::newRow("511 wide") << QSize(511, 528);
  QTest::newRow("multiple of 7") << QSize(700, 350);
  QTest::newRow("8 x 8") << QSize(8, 8);
  QTest::newRow("7 x 7") << QSize(7, 7);
  QTest::newRow("6 x 3") << QSize(6, 3);
  QTest::newRow("1 x 1") << QSize(1, 1);
  QTest::newRow("0 x 0") << QSize(0, 0);
}

void BoardTest::drawnBoardAtOddSizes() {
  QFETCH(QSize, image);
  SetPauseScale(0);
  Program<> program;
  TForm1& form = *program.form1;
  form.btnNeuClick();
  form.resize(image.width() + 124, image.height() + 43);
  QCOMPARE(form.Image1->size(), image);
  SetCell(form, 7, 7, 1);  // drawing a cell never fails either
  const BoardBitmap& b = form.Image1->Picture();
  QCOMPARE(b.Image().size(), image);
  if (image.width() == 511) QVERIFY(Is(b, 510, 37, kBlack));  // border inside column 7's box
  // Clicks anywhere, the border column included, never leave 1..Cols: an ignored click or a move.
  for (const QPoint p : {QPoint(image.width() - 1, image.height() / 2), QPoint(0, 0),
                         QPoint(image.width() + 5, 3)}) {
    form.Image1MouseMove(p.x(), p.y());
    form.Image1Click();
  }
  QVERIFY(Discs(State(form)) <= 3);
}

void BoardTest::resizeBeforeFirstGameKeepsTitle() {
  Program<> program;
  TForm1& form = *program.form1;
  const QImage title = TitlePicture(*form.Image1);
  form.resize(300, 200);
  form.resize(900, 800);
  QVERIFY(!form.Image1->HasBitmap());
  QCOMPARE(TitlePicture(*form.Image1), title);
  QCOMPARE(form.Image1->size(), QSize(900 - 124, 800 - 43));
}

PLUMPSEL_UI_TEST_MAIN(BoardTest)
#include "BoardTest.moc"
