// Prints what an X selection holds, as another program pasting it would get it: "primary" (what
// was last selected, pasted with the middle button) or "clipboard" (Ctrl+C). For the real-window
// tests of the ratings log. Usage: plumpsel_xselection primary|clipboard
#include <QClipboard>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  const bool primary = argc > 1 && QByteArray(argv[1]) == "primary";
  const QString text =
      QGuiApplication::clipboard()->text(primary ? QClipboard::Selection : QClipboard::Clipboard);
  std::fputs(text.toUtf8().constData(), stdout);
  return 0;
}
