// The yardstick for the game's start-up: a bare Qt window of the main window's size and place,
// filled with the bottom bar's red so the same pixel test sees it painted.
#include <QApplication>
#include <QPalette>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, QColor(255, 0, 0));
  window.setPalette(palette);
  window.setAutoFillBackground(true);
  window.move(281, 113);
  window.resize(636, 571);
  window.show();
  return app.exec();
}
