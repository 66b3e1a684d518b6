#include "Translations.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace plumpsel::ui {

QString ToolkitTranslationFile() {
  return QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm");
}

bool InstallToolkitTranslation(QCoreApplication& app) {
  // A child of the application: it lives as long as the texts it gives.
  auto* translator = new QTranslator(&app);
  if (!translator->load(ToolkitTranslationFile()) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return false;
  }
  return true;
}

}  // namespace plumpsel::ui
