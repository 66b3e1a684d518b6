#include "Controls.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <cstdint>
#include <vector>

#include "RingIcon.h"

namespace plumpsel::ui {

namespace {

// Drawn, not read from an image file: reading any image file makes Qt load all of its image
// plugins first, which would cost the start of the game a noticeable moment. The title bar gets
// the icon's two small images of few colours, each ring with its closed 1-pixel black border;
// the desktop's larger icons are the smooth ones.
QPixmap RingIconPixmap(int size) {
  const std::vector<std::uint8_t> pixels = ring_icon::Pixels(size);
  QImage image(size, size, QImage::Format_ARGB32);
  for (int y = 0; y < size; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < size; ++x) {
      const auto index =
          static_cast<ring_icon::Index>(pixels[static_cast<std::size_t>(y) * size + x]);
      const ring_icon::Rgba p = ring_icon::ColourOf(index);
      row[x] = qRgba(p.r, p.g, p.b, p.a);
    }
  }
  return QPixmap::fromImage(std::move(image));
}

}  // namespace

// A message box sizes itself to its text, and for a short one ("Unentschieden") that is too
// narrow for the window manager to show the caption "Plumpsel" beside its buttons: it cuts the
// caption to "P…". The room asked for is the caption in a bold face a third larger than the
// window font, as title bars use, plus room for a title bar's icon and three buttons.
void KeepCaptionVisible(QMessageBox& box) {
  QFont titleFont = box.font();
  titleFont.setBold(true);
  if (titleFont.pixelSize() > 0) {
    titleFont.setPixelSize(titleFont.pixelSize() * 4 / 3);
  } else {
    titleFont.setPointSizeF(titleFont.pointSizeF() * 4 / 3);
  }
  const QFontMetrics metrics(titleFont);
  const int buttons = 4 * metrics.height() * 2;  // the icon and three buttons, each two lines high
  const int width = metrics.horizontalAdvance(box.windowTitle()) + buttons;
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
}

QPushButton* MakeButton(QWidget* parent, const QString& caption, QPoint at) {
  auto* button = new QPushButton(caption, parent);
  button->setGeometry(QRect(at, layout::kButtonSize));
  button->setAutoDefault(true);
  return button;
}

QFrame* MakePanel(QWidget* parent, int bevel) {
  auto* panel = new QFrame(parent);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setLineWidth(bevel);
  panel->setAutoFillBackground(true);
  return panel;
}

QFont WindowFont() {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(11);
  return font;
}

QIcon WindowIcon() {
  QIcon icon;
  icon.addPixmap(RingIconPixmap(16));
  icon.addPixmap(RingIconPixmap(32));
  return icon;
}

void ShowMessageBox(const QString& text, QWidget* parent) {
  QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), text, QMessageBox::Ok,
                  parent);
  KeepCaptionVisible(box);
  box.exec();
}

BusyCursor::BusyCursor() {
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor() {
  QGuiApplication::restoreOverrideCursor();
}

}  // namespace plumpsel::ui
