/*
 * Turns key events into game moves by looking only at the key code, the modifiers and the repeat
 * flag, and answers 0 or nullopt for keys that mean nothing here.
 */
#include "KeyRules.h"

namespace plumpsel::ui {

int DigitColumn(const QKeyEvent& key) {
  if ((key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) != Qt::NoModifier) return 0;
  if (key.key() < Qt::Key_1 || key.key() > Qt::Key_7) return 0;
  // Qt numbers its digit keys consecutively, so Key_4 minus Key_0 gives column 4.
  return key.key() - Qt::Key_0;
}

int ColumnOfKey(const QKeyEvent& key) {
  return key.isAutoRepeat() ? 0 : DigitColumn(key);
}

std::optional<BoardKey> BoardKeyOf(const QKeyEvent& key) {
  if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return std::nullopt;
  switch (key.key()) {
    case Qt::Key_Left:
      return BoardKey::Left;
    case Qt::Key_Right:
      return BoardKey::Right;
    case Qt::Key_Home:
      return BoardKey::First;
    case Qt::Key_End:
      return BoardKey::Last;
    case Qt::Key_Down:
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return BoardKey::Drop;
    default:
      return std::nullopt;
  }
}

}  // namespace plumpsel::ui
