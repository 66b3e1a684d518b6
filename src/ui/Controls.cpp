#include "Controls.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

namespace plumpsel::ui {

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
  button->setGeometry(QRect(at, kButtonSize));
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
