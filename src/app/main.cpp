// Plumpsel: the command line, then the application under its title, the main window, the
// ratings window, the loop.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <iostream>

#include "CommandLine.h"
#include "MediaPlayer.h"
#include "Platform.h"
#include "Translations.h"
#include "Unit1.h"
#include "Unit2.h"

int main(int argc, char* argv[]) {
  // Before the application object: --help and --version must answer where there is no display.
  const plumpsel::app::CommandLineResult line =
      plumpsel::app::ReadCommandLine(argc, argv, PLUMPSEL_VERSION, std::cout, std::cerr);
  if (!line.start) return line.exitStatus;
  // While the program has no thread but this one.
  plumpsel::sound::NameStreamInEnvironment();

  plumpsel::ui::Application app(argc, argv, QStringLiteral("Plumpsel"));
  // Before the first window: the toolkit's own texts (context menus, dialog buttons) are German
  // like the game's.
  plumpsel::ui::InstallToolkitTranslation(app);
  // The sounds installed with the program, found from where the program itself lies, so that
  // any prefix, a staged or a moved install work; a sound in the working folder still wins.
  const QString data = QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                       QStringLiteral("/../share/plumpsel"));
  plumpsel::sound::SetDataFolder(QFile::encodeName(data).toStdString());
  // The main window first, then the ratings window, which joins the link the main window
  // writes through.
  plumpsel::ui::RatingsLink ratings;
  plumpsel::ui::TForm1 form1(ratings, data + QStringLiteral("/Start.wav"));
  plumpsel::ui::TForm2 form2(ratings);
  form1.show();
  return app.exec();
}
