#include "Controls.h"

#include <QApplication>
#include <QCheckBox>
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

void SetBackground(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, color);
  widget->setPalette(palette);
  widget->setBackgroundRole(QPalette::Window);
  widget->setAutoFillBackground(true);
}

// The bottom bar takes the colour of the side to move, so a button on it that followed the bar
// would get a new palette at every turn. The style keeps each painted button face in the pixmap
// cache under its palette's key: a new face of about 7 KB per button and turn, kept until the
// cache's 10 MB are full. A palette of the button's own, every colour set, leaves the bar's
// colour out of the button altogether.
void KeepOwnPalette(QWidget* widget) {
  QPalette palette = QApplication::palette(widget);
  palette.setResolveMask(~QPalette::ResolveMask{0});
  widget->setPalette(palette);
}

// A check box on a colour of its own also has a caption colour of its own: the desktop's window
// text, near white on a dark desktop, would all but vanish on the yellow box.
QCheckBox* MakeCheckBox(QWidget* parent, const QString& caption, int top, const QColor& back,
                        const QColor& text) {
  auto* box = new QCheckBox(caption, parent);
  box->setGeometry(QRect(QPoint(layout::kBoxLeft, top), layout::kBoxSize));
  SetBackground(box, back);
  QPalette palette = box->palette();
  palette.setColor(QPalette::WindowText, text);
  box->setPalette(palette);
  return box;
}

// The player boxes are disabled until the first game. The style's light grey for a disabled
// caption is barely readable on pure yellow; the box's own colour darkened to 40 % still looks
// dimmed but keeps a contrast of more than 3:1 on both backgrounds.
void SetDisabledCaption(QCheckBox* box, const QColor& back) {
  const QColor dimmed(back.red() * 2 / 5, back.green() * 2 / 5, back.blue() * 2 / 5);
  QPalette palette = box->palette();
  palette.setColor(QPalette::Disabled, QPalette::WindowText, dimmed);
  palette.setColor(QPalette::Disabled, QPalette::Text, dimmed);
  box->setPalette(palette);
}

}  // namespace plumpsel::ui
