// Plumpsel: the application under its title, the main window, the ratings window, the loop.
#include "Platform.h"
#include "Unit1.h"
#include "Unit2.h"

int main(int argc, char* argv[]) {
  // The plain dispatcher reports the idle moment after posted events have been sent.
  qputenv("QT_NO_GLIB", "1");
  plumpsel::ui::Application app(argc, argv, QStringLiteral("Plumpsel"));
  plumpsel::ui::TForm1 form1(QStringLiteral(PLUMPSEL_DATA_DIR "/Start.wav"));
  plumpsel::ui::TForm2 form2;
  form1.show();
  return app.exec();
}
