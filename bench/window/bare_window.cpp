// The yardstick for the game's start-up: a bare Qt window of the main window's size and place,
// filled with the bottom bar's red so the same pixel test sees it painted.
//
//   plumpsel_bare_window [--text]
//
// With --text it also shows one line of text in the window's font, so that a measurement can
// tell the one-time cost of setting up fonts, which every window with text pays, from the rest.
#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QWidget>
#include <cstring>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, QColor(255, 0, 0));
  window.setPalette(palette);
  window.setAutoFillBackground(true);
  window.move(281, 113);
  window.resize(636, 571);
  if (argc > 1 && std::strcmp(argv[1], "--text") == 0) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    auto* label = new QLabel(QStringLiteral("Neues Spiel"), &window);
    label->setFont(font);
    label->move(8, 8);
  }
  window.show();
  return app.exec();
}
