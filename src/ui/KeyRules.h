// What a key means to the game: the digit keys that drop a disc wherever the focus is in the main
// window, and the keys of the focused board. Pure rules over a key event, read by the window's
// key entrances and tested as a table.
#pragma once

#include <QKeyEvent>
#include <optional>

namespace plumpsel::ui {

/// The column a digit key 1 to 7 names, on the main row or on the number pad (there only while it
/// types digits: with Num Lock off its keys move, and screen readers use them for their own
/// commands), held or not; 0 for any other key. Shift may be held, as some layouts need it for
/// digits; with Ctrl, Alt or Meta a digit is some other command.
int DigitColumn(const QKeyEvent& key);

/// The column a digit key plays. Held keys repeat, which no click does: only the first press
/// counts.
int ColumnOfKey(const QKeyEvent& key);

/// The keys of the focused board: Left and Right move the column marker, Home and End put it on
/// the first and last column, Down, Space and Return drop into the marked column.
enum class BoardKey { Left, Right, First, Last, Drop };

/// What a key typed on the focused board does there. Only bare keys: held with Shift, Ctrl, Alt
/// or Meta they are the desktop's or the screen reader's commands. The number pad's arrows, with
/// Num Lock off, count as arrows; a screen reader that takes them for its review commands never
/// lets them through.
std::optional<BoardKey> BoardKeyOf(const QKeyEvent& key);

}  // namespace plumpsel::ui
