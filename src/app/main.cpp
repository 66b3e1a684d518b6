// Plumpsel: the application under its title, the main window, the ratings window, the loop.
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "MediaPlayer.h"
#include "Platform.h"
#include "Unit1.h"
#include "Unit2.h"

int main(int argc, char* argv[]) {
  plumpsel::ui::Application app(argc, argv, QStringLiteral("Plumpsel"));
  // The sounds installed with the program, found from where the program itself lies, so that
  // any prefix, a staged or a moved install work; a sound in the working folder still wins.
  const QString data = QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                       QStringLiteral("/../share/plumpsel"));
  plumpsel::sound::SetDataFolder(QFile::encodeName(data).toStdString());
  plumpsel::ui::TForm1 form1(data + QStringLiteral("/Start.wav"));
  plumpsel::ui::TForm2 form2;
  form1.show();
  return app.exec();
}
