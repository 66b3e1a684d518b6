#include "CommandLine.h"

#include <algorithm>
#include <array>
#include <ostream>
#include <string_view>

namespace plumpsel::app {
namespace {

constexpr std::string_view kUsage =
    "Aufruf: plumpsel [OPTION]\n"
    "Vier in einer Reihe auf einem 7x7-Brett. Ohne Option startet das Spiel.\n"
    "\n"
    "  -h, --help     diese Hilfe zeigen und beenden\n"
    "  -v, --version  die Version zeigen und beenden\n"
    "\n"
    "Die üblichen Optionen von Qt, etwa -platform NAME oder -display ANZEIGE, gehen an Qt.\n";

// The standard options of QApplication that a user of any Qt program may give, with a value
// (the next argument) or without. Qt takes them out of argv itself.
constexpr std::array<std::string_view, 14> kQtOptionsWithValue = {
    "platform",        "platformpluginpath",
    "platformtheme",   "plugin",
    "qwindowgeometry", "geometry",
    "qwindowtitle",    "title",
    "qwindowicon",     "icon",
    "display",         "style",
    "stylesheet",      "session"};
constexpr std::array<std::string_view, 5> kQtFlags = {"reverse", "widgetcount", "nograb", "dograb",
                                                      "sync"};
// The only options whose value Qt also reads joined by "=". Any other option written so would be
// passed on and then ignored by Qt: the game would start as if it had not been given.
constexpr std::array<std::string_view, 2> kQtOptionsWithJoinedValue = {"style", "stylesheet"};

template <std::size_t N>
bool Contains(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Qt accepts its options with one dash or two, and "-style=NAME" as well as "-style NAME".
std::string_view QtOptionName(std::string_view arg) {
  arg.remove_prefix(arg.starts_with("--") ? 2 : 1);
  return arg.substr(0, arg.find('='));
}

CommandLineResult Refuse(std::ostream& err, std::string_view what, std::string_view arg) {
  err << "plumpsel: " << what << " \u201e" << arg << "\u201c (siehe plumpsel --help)\n";
  return {false, 2};
}

}  // namespace

CommandLineResult ReadCommandLine(int argc, const char* const* argv, const char* version,
                                  std::ostream& out, std::ostream& err) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      out << kUsage;
      return {false, 0};
    }
    if (arg == "-v" || arg == "--version") {
      out << "plumpsel " << version << '\n';
      return {false, 0};
    }
    if (arg.size() < 2 || arg[0] != '-') return Refuse(err, "unerwartetes Argument", arg);
    const std::string_view name = QtOptionName(arg);
    const bool joined = arg.find('=') != std::string_view::npos;
    if (joined && !Contains(kQtOptionsWithJoinedValue, name)) {
      return Refuse(err, "unbekannte Option", arg);
    }
    if (Contains(kQtFlags, name)) continue;
    if (!Contains(kQtOptionsWithValue, name)) return Refuse(err, "unbekannte Option", arg);
    if (joined) continue;
    if (i + 1 == argc) return Refuse(err, "Wert fehlt für", arg);
    ++i;
  }
  return {true, 0};
}

}  // namespace plumpsel::app
