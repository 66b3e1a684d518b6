// What Qt's German translation gives for the toolkit's own texts, looked up in its catalogue by a
// translator of its own, for the menu test to expect: one line per text, the accelerator's "&"
// removed. Usage: plumpsel_qt_words <context> <source text>...
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <iostream>

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QTranslator german;
  const QString file =
      QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm");
  if (argc < 3 || !german.load(file)) {
    std::cerr << "usage: plumpsel_qt_words <context> <text>... (needs " << file.toStdString()
              << ")\n";
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    const QString word = german.translate(argv[1], argv[i]);
    if (word.isEmpty()) {
      std::cerr << "no German for " << argv[1] << " \"" << argv[i] << "\"\n";
      return 1;
    }
    std::cout << QString(word).remove(QLatin1Char('&')).toStdString() << '\n';
  }
  return 0;
}
