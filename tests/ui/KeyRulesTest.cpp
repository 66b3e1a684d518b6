// What a key means to the game, as a table: the digit keys and the keys of the focused board.
#include <gtest/gtest.h>

#include <QInputDevice>
#include <QKeyEvent>
#include <optional>
#include <ostream>

#include "KeyRules.h"

namespace plumpsel::ui {
namespace {

struct KeyCase {
  const char* name;
  int key;
  Qt::KeyboardModifiers modifiers;
  bool held;
  int digit;   // DigitColumn
  int played;  // ColumnOfKey
  std::optional<BoardKey> board;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.name;
}

class KeyRulesTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyRulesTest, Means) {
  const KeyCase& c = GetParam();
  // A device of the test's own: the toolkit's default keyboard, made without an application,
  // would never be freed.
  const QInputDevice keyboard(QStringLiteral("keyboard"), 1, QInputDevice::DeviceType::Keyboard);
  const QKeyEvent key(QEvent::KeyPress, c.key, c.modifiers, 0, 0, 0, QString(), c.held, 1,
                      &keyboard);
  EXPECT_EQ(DigitColumn(key), c.digit);
  EXPECT_EQ(ColumnOfKey(key), c.played);
  EXPECT_EQ(BoardKeyOf(key), c.board);
}

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kPad = Qt::KeypadModifier;
constexpr std::nullopt_t kNoBoardKey = std::nullopt;

const KeyCase kCases[] = {
    // Digits 1 to 7 name their column on the main row and on the pad; held, they play nothing.
    {"One", Qt::Key_1, kNone, false, 1, 1, kNoBoardKey},
    {"Seven", Qt::Key_7, kNone, false, 7, 7, kNoBoardKey},
    {"SevenOnThePad", Qt::Key_7, kPad, false, 7, 7, kNoBoardKey},
    {"FourHeld", Qt::Key_4, kNone, true, 4, 0, kNoBoardKey},
    {"ThreeWithShift", Qt::Key_3, Qt::ShiftModifier, false, 3, 3, kNoBoardKey},
    {"ThreeWithCtrl", Qt::Key_3, Qt::ControlModifier, false, 0, 0, kNoBoardKey},
    {"ThreeWithAlt", Qt::Key_3, Qt::AltModifier, false, 0, 0, kNoBoardKey},
    {"TwoWithMeta", Qt::Key_2, Qt::MetaModifier, false, 0, 0, kNoBoardKey},
    // Outside 1 to 7 no digit names a column.
    {"Zero", Qt::Key_0, kNone, false, 0, 0, kNoBoardKey},
    {"Eight", Qt::Key_8, kNone, false, 0, 0, kNoBoardKey},
    {"Nine", Qt::Key_9, kPad, false, 0, 0, kNoBoardKey},
    // The board's keys, bare or from the pad with Num Lock off, held or not.
    {"Left", Qt::Key_Left, kNone, false, 0, 0, BoardKey::Left},
    {"RightHeld", Qt::Key_Right, kNone, true, 0, 0, BoardKey::Right},
    {"LeftOnThePad", Qt::Key_Left, kPad, false, 0, 0, BoardKey::Left},
    {"Home", Qt::Key_Home, kNone, false, 0, 0, BoardKey::First},
    {"End", Qt::Key_End, kNone, false, 0, 0, BoardKey::Last},
    {"Down", Qt::Key_Down, kNone, false, 0, 0, BoardKey::Drop},
    {"Space", Qt::Key_Space, kNone, false, 0, 0, BoardKey::Drop},
    {"Return", Qt::Key_Return, kNone, false, 0, 0, BoardKey::Drop},
    {"EnterOnThePad", Qt::Key_Enter, kPad, false, 0, 0, BoardKey::Drop},
    // Up moves nothing; with any modifier the board's keys are someone else's commands.
    {"Up", Qt::Key_Up, kNone, false, 0, 0, kNoBoardKey},
    {"ShiftRight", Qt::Key_Right, Qt::ShiftModifier, false, 0, 0, kNoBoardKey},
    {"CtrlHome", Qt::Key_Home, Qt::ControlModifier, false, 0, 0, kNoBoardKey},
    {"AltDown", Qt::Key_Down, Qt::AltModifier, false, 0, 0, kNoBoardKey},
    {"ShiftTab", Qt::Key_Backtab, Qt::ShiftModifier, false, 0, 0, kNoBoardKey},
};

INSTANTIATE_TEST_SUITE_P(Keys, KeyRulesTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace plumpsel::ui
