// Plumpsel: the application under its title, the main window, the ratings window, the loop.
#include "MediaPlayer.h"
#include "Platform.h"
#include "Unit1.h"
#include "Unit2.h"

int main(int argc, char* argv[]) {
  // The plain dispatcher reports the idle moment after posted events have been sent.
  qputenv("QT_NO_GLIB", "1");
  plumpsel::ui::Application app(argc, argv, QStringLiteral("Plumpsel"));
  // The sound libraries load and the output starts once the main window is up, when the first
  // idle call opens the music; the start sound, opened and played on the way, follows then.
  // Loading them first would hold up the window's first picture noticeably.
  plumpsel::sound::DeferStart();
  plumpsel::ui::TForm1 form1(QStringLiteral(PLUMPSEL_DATA_DIR "/Start.wav"));
  plumpsel::ui::TForm2 form2;
  form1.show();
  return app.exec();
}
