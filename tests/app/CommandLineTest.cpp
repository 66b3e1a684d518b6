// What the command line asks of main: start, or answer and end with a status, for each argument
// list, Qt's own options in every form Qt reads them included.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "CommandLine.h"

namespace plumpsel::app {
namespace {

struct Case {
  const char* name;
  std::vector<const char*> args;  // after the program's own name
  bool start;
  int status;
  const char* out;  // what standard output starts with
  int errLines;     // lines on standard error
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

const Case kCases[] = {
    {"Nothing", {}, true, 0, "", 0},
    {"Help", {"--help"}, false, 0, "Aufruf: plumpsel", 0},
    {"HelpShort", {"-h"}, false, 0, "Aufruf: plumpsel", 0},
    {"Version", {"--version"}, false, 0, "plumpsel 9.8.7\n", 0},
    {"VersionShort", {"-v"}, false, 0, "plumpsel 9.8.7\n", 0},
    {"HelpAfterAQtOption", {"-platform", "xcb", "--help"}, false, 0, "Aufruf: plumpsel", 0},
    // Qt's options with their value as the next argument, with one dash and with two.
    {"PlatformAndValue", {"-platform", "offscreen"}, true, 0, "", 0},
    {"PlatformTwoDashes", {"--platform", "offscreen"}, true, 0, "", 0},
    {"DisplayTwoDashes", {"--display", ":1"}, true, 0, "", 0},
    {"StyleThenSession", {"-style", "fusion", "-session", "abc"}, true, 0, "", 0},
    // ... and joined to it by "=".
    {"StyleEquals", {"-style=fusion"}, true, 0, "", 0},
    {"StyleEqualsTwoDashes", {"--style=fusion"}, true, 0, "", 0},
    {"StylesheetEqualsTwoDashes", {"--stylesheet=a.qss"}, true, 0, "", 0},
    {"EqualsTakesNoNextArgument", {"--style=fusion", "--reverse"}, true, 0, "", 0},
    // Qt's flags, which take no value: the next argument is read for itself.
    {"Flags", {"-reverse", "--sync", "-nograb", "--dograb", "-widgetcount"}, true, 0, "", 0},
    {"FlagThenWrongArgument", {"--reverse", "spare"}, false, 2, "", 1},
    // The value is taken as it is, even when it looks like an option.
    {"ValueThatLooksLikeAnOption", {"-title", "--help"}, true, 0, "", 0},
    // Refused: one line on standard error, status 2, nothing on standard output.
    {"Unknown", {"--bogus"}, false, 2, "", 1},
    {"UnknownWithValue", {"--bogus=1"}, false, 2, "", 1},
    {"NotAnOption", {"spare"}, false, 2, "", 1},
    {"LoneDash", {"-"}, false, 2, "", 1},
    {"TwoDashesAlone", {"--"}, false, 2, "", 1},
    {"NameMissing", {"--=xcb"}, false, 2, "", 1},
    {"EmptyArgument", {""}, false, 2, "", 1},
    {"ValueMissing", {"-platform"}, false, 2, "", 1},
    {"ValueMissingTwoDashes", {"--display"}, false, 2, "", 1},
    {"ValueMissingAfterOthers", {"-reverse", "-style=fusion", "--geometry"}, false, 2, "", 1},
    {"PrefixOfAnOption", {"--plat", "xcb"}, false, 2, "", 1},
    {"OptionWithSuffix", {"--platforms", "xcb"}, false, 2, "", 1},
    {"HelpWithValue", {"--help=1"}, false, 2, "", 1},
    // Qt reads a value joined by "=" only for the style and the style sheet: any other option
    // written so would be passed on and silently ignored, the game starting as if it were not
    // there (on another platform, another display).
    {"PlatformEquals", {"-platform=offscreen"}, false, 2, "", 1},
    {"PlatformEqualsTwoDashes", {"--platform=offscreen"}, false, 2, "", 1},
    {"DisplayEquals", {"--display=:1"}, false, 2, "", 1},
    {"GeometryEquals", {"-geometry=640x480"}, false, 2, "", 1},
    {"FlagWithValue", {"--reverse=1"}, false, 2, "", 1},
    {"ThreeDashes", {"---platform", "xcb"}, false, 2, "", 1},
    // The first wrong argument ends the reading: no help after it.
    {"WrongThenHelp", {"--bogus", "--help"}, false, 2, "", 1},
};

class CommandLineTest : public testing::TestWithParam<Case> {};

TEST_P(CommandLineTest, AnswersOrStarts) {
  const Case& c = GetParam();
  std::vector<const char*> argv{"plumpsel"};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  argv.push_back(nullptr);  // as the system passes it
  std::ostringstream out;
  std::ostringstream err;
  const CommandLineResult got =
      ReadCommandLine(static_cast<int>(argv.size()) - 1, argv.data(), "9.8.7", out, err);
  EXPECT_EQ(got.start, c.start);
  EXPECT_EQ(got.exitStatus, c.status);
  EXPECT_TRUE(out.str().starts_with(c.out)) << out.str();
  if (*c.out == '\0') {
    EXPECT_EQ(out.str(), "");
  }
  const std::string error = err.str();
  EXPECT_EQ(static_cast<int>(std::count(error.begin(), error.end(), '\n')), c.errLines) << error;
  if (c.errLines == 1) {
    // The line names the argument it refuses and where to read more.
    EXPECT_TRUE(error.starts_with("plumpsel: ")) << error;
    EXPECT_NE(error.find("--help"), std::string::npos) << error;
  }
}

INSTANTIATE_TEST_SUITE_P(Arguments, CommandLineTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
}  // namespace plumpsel::app
