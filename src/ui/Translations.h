// The toolkit's own texts in German: context menus, scroll bar menus, the buttons of dialogs.
#pragma once

#include <QCoreApplication>
#include <QString>

namespace plumpsel::ui {

/// The file of Qt's German translation of its base modules, in Qt's translations folder
/// (Debian's qt6-translations-l10n). Only qtbase: qt_de.qm would also pull in the multimedia
/// catalogue, which the game does not use.
QString ToolkitTranslationFile();

/// Installs Qt's German translation into app, whatever the user's locale: every text the game
/// shows is German, the toolkit's included. Without the file the game runs on with the toolkit's
/// English texts; that is no error worth a box. Returns whether it was installed.
bool InstallToolkitTranslation(QCoreApplication& app);

}  // namespace plumpsel::ui
