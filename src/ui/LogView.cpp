/*
 * Shows and edits a long text kept as lines in store_, painting only the lines in view. Long lines
 * wrap into rows, computed from columns_ whenever they are needed, while the scroll bar counts
 * lines. New edits go through InsertText or ReplaceText: Splice changes the store, Record keeps
 * the step for undo, and AfterEdit updates the scroll range, the view and assistive technology.
 * AppendLine adds lines without an undo step. Caret moves by key or mouse end in Moved, which
 * scrolls to the caret and ends the merging of typed characters.
 */
#include "LogView.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleHints>
#include <algorithm>

#include "LogViewAccessible.h"

namespace plumpsel::ui {

namespace {

// The left margin and the top margin of the text, as a text area keeps them.
constexpr int kMargin = 4;

// The pair \r\n has to go first: replaced singly, "a\r\nb" would turn into two line breaks. Splice
// splits at \n alone, so any other break left in the text would end up inside a line.
QString Normalized(QString text) {
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  return text;
}

}  // namespace

bool IsWordChar(QChar c) {
  return c.isLetterOrNumber() || c == QLatin1Char('_');
}

LogView::LogView(QWidget* parent) : QAbstractScrollArea(parent) {
  // The initializer of a local static runs once, so the factory is installed once per process,
  // however many views are made.
  static const bool factory = [] {
    QAccessible::installFactory(LogViewFactory);
    return true;
  }();
  (void)factory;
  setFocusPolicy(Qt::StrongFocus);
  // Without this attribute Qt sends the widget no input method events, and composed characters
  // could not be entered.
  setAttribute(Qt::WA_InputMethodEnabled);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  // The bar's value is a line number, so one step is one line and not a number of pixels.
  verticalScrollBar()->setSingleStep(1);
  // The log starts with one empty line.
  store_.Append(QString());
  UpdateMetrics();
}

LogView::~LogView() = default;

// Returns the column at which each row of a wrapped line starts; the first is always 0, also for
// an empty line. With 7 columns, "hello world" looks back from column 7, finds the blank at 5,
// skips it and yields 0 and 6.
std::vector<int> LogView::RowStarts(QStringView line, int columns) {
  std::vector<int> starts{0};
  columns = std::max(1, columns);
  int start = 0;
  const int size = static_cast<int>(line.size());
  while (size - start > columns) {
    // The last blank in reach ends the row; the blanks after a word hang at the row's end.
    int cut = -1;
    for (int i = start + columns; i > start; --i) {
      if (line[i].isSpace() && !line[i - 1].isSpace()) {
        cut = i;
        break;
      }
    }
    // A word longer than the row is cut at the full width, which also guarantees that each round
    // moves start forward.
    if (cut < 0) {
      cut = start + columns;
    } else {
      while (cut < size && line[cut].isSpace()) ++cut;
      // Only blanks are left: they stay on this row instead of making a row without text.
      if (cut >= size) break;
    }
    starts.push_back(cut);
    start = cut;
  }
  return starts;
}

// A column equal to a row's start belongs to that row and not to the end of the one above. With
// starts 0 and 6, column 5 is in row 0 and column 6 in row 1.
int LogView::RowOf(const std::vector<int>& starts, qsizetype col) {
  int row = 0;
  while (row + 1 < static_cast<int>(starts.size()) && starts[row + 1] <= col) ++row;
  return row;
}

QString LogView::LineText(qsizetype line) const {
  return store_.Line(line);
}

int LogView::RowsOf(qsizetype line) const {
  // The program's lines are shorter than the width: one row without looking at them.
  if (store_.LineLength(line) <= columns_) return 1;
  return static_cast<int>(RowStarts(LineText(line), columns_).size());
}

// Columns are placed by multiplying with advance_, so the layout counts on a font whose characters
// are all equally wide. A viewport 808 pixels wide with an advance of 8 gives (808 - 8) / 8 = 100
// columns. Must run again whenever the font or the width changes, and before UpdateRange, which
// wraps by columns_.
void LogView::UpdateMetrics() {
  const QFontMetricsF fm(font());
  // Measured over a hundred digits to keep the fraction of a pixel, since an error in one advance
  // would add up along the row.
  advance_ = fm.horizontalAdvance(QString(100, QLatin1Char('0'))) / 100.0;
  lineHeight_ = std::max(1, qCeil(fm.lineSpacing()));
  ascent_ = qCeil(fm.ascent());
  const int width = viewport()->width() - 2 * kMargin;
  columns_ = std::max(1, static_cast<int>(width / std::max<qreal>(advance_, 1)));
}

int LogView::RowsInView() const {
  // At least one row, even in a view too low for it, so that paging and scrolling can still move.
  return std::max(1, (viewport()->height() - kMargin) / lineHeight_);
}

void LogView::UpdateRange() {
  // From the end back, as many lines as fit in the view.
  const qsizetype lines = LinesOrOne();
  const int view = RowsInView();
  qsizetype top = lines - 1;
  int rows = RowsOf(top);
  while (top > 0) {
    const int above = RowsOf(top - 1);
    if (rows + above > view) break;
    rows += above;
    --top;
  }
  maxTop_ = top;
  tailRows_ = rows;
  // Changing the range can move the bar's value, which calls scrollContentsBy at once; the flag
  // keeps that call from overwriting topLine_ and topRow_.
  settingRange_ = true;
  QScrollBar* bar = verticalScrollBar();
  bar->setPageStep(view);
  bar->setRange(0, static_cast<int>(std::min<qsizetype>(maxTop_, INT_MAX)));
  settingRange_ = false;
  // A top past the new limit is pulled back. At the limit itself, a top row above 0 is kept only
  // when the tail is taller than the view, where it is needed to reach the lower rows.
  if (topLine_ > maxTop_ || (topLine_ == maxTop_ && topRow_ > 0 && rows <= view))
    SetTop(maxTop_, 0);
}

// Sets the first line and row in view and takes the bar along. The bar knows only lines, so
// topRow_ has to be kept apart from it.
void LogView::SetTop(qsizetype line, int row) {
  line = std::clamp<qsizetype>(line, 0, LinesOrOne() - 1);
  // The bar's value is compared too, because it may have moved while the flag was set and then no
  // longer matches topLine_.
  if (line == topLine_ && row == topRow_ && verticalScrollBar()->value() == line) return;
  topLine_ = line;
  topRow_ = std::max(0, row);
  settingRange_ = true;
  verticalScrollBar()->setValue(static_cast<int>(std::min<qsizetype>(line, INT_MAX)));
  settingRange_ = false;
  viewport()->update();
}

// Runs when the bar is moved from outside SetTop and UpdateRange. A wrapped line then starts at
// its first row, since the bar's value carries no row.
void LogView::scrollContentsBy(int, int) {
  if (settingRange_) return;
  topLine_ = verticalScrollBar()->value();
  topRow_ = 0;
  viewport()->update();
}

// Leaves the caret, the selection and the top line alone. The range is carried forward from the
// numbers UpdateRange left behind, so the work does not grow with the length of the log.
void LogView::AppendLine(QStringView line) {
  const bool empty = store_.LineCount() == 0;
  store_.Append(line);
  if (empty) {
    UpdateRange();
  } else {
    // The new line joins the tail in sight at the bottom; lines leave it at the top.
    tailRows_ += RowsOf(store_.LineCount() - 1);
    const int view = RowsInView();
    // With 25 rows in view and 25 in the tail, a new line of one row makes 26; dropping line
    // maxTop_ brings it back to 25 and moves the limit down by one. The last line itself is never
    // dropped, even when it is taller than the view.
    while (tailRows_ > view && maxTop_ < store_.LineCount() - 1) {
      tailRows_ -= RowsOf(maxTop_);
      ++maxTop_;
    }
    settingRange_ = true;
    verticalScrollBar()->setRange(0, static_cast<int>(std::min<qsizetype>(maxTop_, INT_MAX)));
    settingRange_ = false;
  }
  // A line added below the view changes nothing on the screen and needs no repaint.
  if (store_.LineCount() - 1 <= topLine_ + RowsInView()) viewport()->update();
  if (QAccessible::isActive() && isVisible()) {
    // Joining the line to the text also inserted the break before it, so the reported position is
    // one less than the line's start and the reported text begins with that break.
    const qsizetype at = store_.LineOffset(store_.LineCount() - 1);
    QAccessibleTextInsertEvent inserted(
        this, static_cast<int>(std::min<qsizetype>(at ? at - 1 : 0, INT_MAX)),
        empty ? line.toString() : QLatin1Char('\n') + line.toString());
    QAccessible::updateAccessibility(&inserted);
  }
}

// The undo steps go too: they hold positions in the text that has just been removed. The store is
// left with no line at all, which the callers of LinesOrOne allow for.
void LogView::clear() {
  store_.Clear();
  edits_ = {};
  undone_ = 0;
  mergeTyping_ = false;
  caret_ = anchor_ = {};
  preferredCol_ = -1;
  topLine_ = 0;
  topRow_ = 0;
  UpdateRange();
  viewport()->update();
  if (QAccessible::isActive() && isVisible()) {
    QAccessibleTextUpdateEvent updated(this, 0, QString(), QString());
    QAccessible::updateAccessibility(&updated);
  }
}

QStringList LogView::Lines() const {
  QStringList lines;
  lines.reserve(store_.LineCount());
  for (qsizetype l = 0; l < store_.LineCount(); ++l) lines.push_back(store_.Line(l));
  return lines;
}

QString LogView::toPlainText() const {
  return Lines().join(QLatin1Char('\n'));
}

// The line is limited first, because the limit of the column is the length of that line.
LogView::Pos LogView::Clamp(Pos pos) const {
  pos.line = std::clamp<qsizetype>(pos.line, 0, LinesOrOne() - 1);
  pos.col = std::clamp<qsizetype>(pos.col, 0, store_.LineLength(pos.line));
  return pos;
}

qsizetype LogView::OffsetOf(Pos pos) const {
  pos = Clamp(pos);
  return store_.LineOffset(pos.line) + pos.col;
}

// The inverse of OffsetOf; an offset on a line break gives the end of the line it closes.
LogView::Pos LogView::PosOf(qsizetype offset) const {
  offset = std::clamp<qsizetype>(offset, 0, store_.CharCount());
  const qsizetype line = store_.LineAt(offset);
  return Clamp({line, offset - store_.LineOffset(line)});
}

QString LogView::TextRange(Pos from, Pos to) const {
  from = Clamp(from);
  to = Clamp(to);
  // The ends may come in either order, as a selection made backwards gives them.
  if (to < from) std::swap(from, to);
  if (from.line == to.line) return LineText(from.line).mid(from.col, to.col - from.col);
  QString text = LineText(from.line).mid(from.col);
  for (qsizetype l = from.line + 1; l < to.line; ++l) {
    text += QLatin1Char('\n');
    text += LineText(l);
  }
  text += QLatin1Char('\n');
  text += LineText(to.line).left(to.col);
  return text;
}

QString LogView::SelectedText() const {
  return TextRange(anchor_, caret_);
}

LogView::Pos LogView::EndOf(Pos from, const QString& text) {
  const qsizetype breaks = text.count(QLatin1Char('\n'));
  if (breaks == 0) return {from.line, from.col + text.size()};
  return {from.line + breaks, text.size() - text.lastIndexOf(QLatin1Char('\n')) - 1};
}

// Swaps the text between from and to for text and returns the end of the new text. Both positions
// must be clamped and in order. The lines involved are replaced whole: putting "X" over columns 1
// to 3 of "hello" joins "h", "X" and "lo" into one new line. Undo, caret and view are left to the
// caller.
LogView::Pos LogView::Splice(Pos from, Pos to, const QString& text) {
  if (store_.LineCount() == 0) store_.Append(QString());
  const QString head = LineText(from.line).left(from.col);
  const QString tail = LineText(to.line).mid(to.col);
  const QStringList lines = (head + text + tail).split(QLatin1Char('\n'));
  store_.Replace(from.line, to.line - from.line + 1, lines);
  // Typing and deleting that leave no text leave no line, as a text area would.
  if (store_.LineCount() == 1 && store_.LineLength(0) == 0) store_.Clear();
  return EndOf(from, text);
}

// Expects caret_ to be set already. The range comes first, since lines may have gone and the top
// must be valid again before the view is scrolled to the caret.
void LogView::AfterEdit(qsizetype offset, const QString& removed, const QString& inserted) {
  UpdateRange();
  EnsureVisible(caret_);
  viewport()->update();
  if (QAccessible::isActive() && isVisible()) {
    const int at = static_cast<int>(std::min<qsizetype>(offset, INT_MAX));
    // Removal is reported before insertion, both at the same offset, so a replacement reads as two
    // steps that lead from the old text to the new.
    if (!removed.isEmpty()) {
      QAccessibleTextRemoveEvent e(this, at, removed);
      QAccessible::updateAccessibility(&e);
    }
    if (!inserted.isEmpty()) {
      QAccessibleTextInsertEvent e(this, at, inserted);
      QAccessible::updateAccessibility(&e);
    }
  }
  TellCaret();
}

// undone_ counts the steps now in effect: edits_ before it can be undone, those from it on can be
// redone.
void LogView::Record(Edit edit, bool mergeable) {
  edits_.resize(undone_);  // what was undone cannot be redone after a new edit
  if (mergeable && mergeTyping_ && !edits_.empty()) {
    Edit& last = edits_.back();
    // Joined only when the new text begins exactly where the last ended: "a" typed at column 0
    // ends at column 1, so a "b" typed there makes the step "ab". The caret kept for undo stays
    // the one from before the first character.
    if (last.removed.isEmpty() && edit.removed.isEmpty() &&
        EndOf(last.at, last.inserted) == edit.at) {
      last.inserted += edit.inserted;
      return;
    }
  }
  edits_.push_back(std::move(edit));
  undone_ = edits_.size();
  mergeTyping_ = mergeable;
}

// Replaces a given range instead of the selection, and its step never merges with typing.
void LogView::ReplaceText(Pos from, Pos to, const QString& text) {
  from = Clamp(from);
  to = Clamp(to);
  if (to < from) std::swap(from, to);
  const QString inserted = Normalized(text);
  const QString removed = TextRange(from, to);
  if (removed.isEmpty() && inserted.isEmpty()) return;
  // The offset, the removed text and the old caret are all taken before Splice, which changes the
  // text they are read from.
  const qsizetype offset = OffsetOf(from);
  Edit edit{from, removed, inserted, caret_, anchor_};
  caret_ = anchor_ = Splice(from, to, inserted);
  preferredCol_ = -1;
  Record(std::move(edit), false);
  AfterEdit(offset, removed, inserted);
}

// Replaces the selection with text; an empty text deletes it, which is how cut and the delete keys
// work. With neither a selection nor text there is no step to record.
void LogView::InsertText(const QString& text) {
  const Pos from = std::min(anchor_, caret_);
  const Pos to = std::max(anchor_, caret_);
  const QString inserted = Normalized(text);
  const QString removed = TextRange(from, to);
  if (removed.isEmpty() && inserted.isEmpty()) return;
  const qsizetype offset = OffsetOf(from);
  Edit edit{Clamp(from), removed, inserted, caret_, anchor_};
  caret_ = anchor_ = Splice(Clamp(from), Clamp(to), inserted);
  preferredCol_ = -1;
  // Characters typed one after the other are taken back together; a new line is a step alone.
  Record(std::move(edit), removed.isEmpty() && inserted.size() == 1 && inserted != "\n");
  AfterEdit(offset, removed, inserted);
}

// Finds the inserted text by its start and length in breaks and characters, and puts the removed
// text back in its place. The caret and anchor from before the edit return as well, so a replaced
// selection is selected again.
void LogView::undo() {
  if (undone_ == 0) return;
  const Edit& edit = edits_[--undone_];
  mergeTyping_ = false;
  const qsizetype offset = OffsetOf(edit.at);
  Splice(edit.at, EndOf(edit.at, edit.inserted), edit.removed);
  caret_ = Clamp(edit.caretBefore);
  anchor_ = Clamp(edit.anchorBefore);
  AfterEdit(offset, edit.inserted, edit.removed);
}

// Takes the next step that was undone; at this moment its removed text stands at edit.at, so that
// is the range to replace.
void LogView::redo() {
  if (undone_ == edits_.size()) return;
  const Edit& edit = edits_[undone_++];
  mergeTyping_ = false;
  const qsizetype offset = OffsetOf(edit.at);
  caret_ = anchor_ = Splice(edit.at, EndOf(edit.at, edit.removed), edit.inserted);
  AfterEdit(offset, edit.removed, edit.inserted);
}

void LogView::copy() const {
  if (HasSelection()) QGuiApplication::clipboard()->setText(SelectedText());
}

void LogView::cut() {
  if (!HasSelection()) return;
  copy();
  InsertText(QString());
}

void LogView::paste() {
  // Read through the clipboard as plain text and later normalized by InsertText, so line breaks of
  // other systems are accepted.
  const QString text = QGuiApplication::clipboard()->text();
  if (!text.isEmpty()) InsertText(text);
}

void LogView::selectAll() {
  anchor_ = {};
  caret_ = Clamp({LinesOrOne() - 1, store_.LineLength(LinesOrOne() - 1)});
  Moved(true);
  SetPrimarySelection();
}

// Fills the selection clipboard that a middle click pastes from, on platforms that have one. An
// empty selection leaves its content as it was.
void LogView::SetPrimarySelection() const {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (HasSelection() && clipboard->supportsSelection())
    clipboard->setText(SelectedText(), QClipboard::Selection);
}

// With keepAnchor the selection stretches from the old anchor to caret; without it the selection
// collapses. The remembered column for vertical moves is forgotten.
void LogView::SetCaret(Pos caret, bool keepAnchor) {
  caret_ = Clamp(caret);
  if (!keepAnchor) anchor_ = caret_;
  preferredCol_ = -1;
  Moved(true);
}

void LogView::Moved(bool keepAnchor) {
  (void)keepAnchor;
  // Text typed after a caret move starts an undo step of its own, even if the caret came back to
  // the same place.
  mergeTyping_ = false;
  EnsureVisible(caret_);
  RestartBlink();
  viewport()->update();
  TellCaret();
}

// Reports the selection, if there is one, and then the caret. Offsets are worked out only while
// assistive technology is listening.
void LogView::TellCaret() {
  if (!QAccessible::isActive() || !isVisible()) return;
  const int caret = static_cast<int>(std::min<qsizetype>(OffsetOf(caret_), INT_MAX));
  if (HasSelection()) {
    const qsizetype anchor = OffsetOf(anchor_);
    const qsizetype a = std::min(anchor, OffsetOf(caret_));
    const qsizetype b = std::max(anchor, OffsetOf(caret_));
    QAccessibleTextSelectionEvent selected(this, static_cast<int>(a), static_cast<int>(b));
    selected.setCursorPosition(caret);
    QAccessible::updateAccessibility(&selected);
  }
  QAccessibleTextCursorEvent moved(this, caret);
  QAccessible::updateAccessibility(&moved);
}

// Moves by wrapped rows, crossing into neighbouring lines as needed. Beyond the last row it stops
// at the end of the text, beyond the first at its start.
LogView::Pos LogView::RowStep(Pos pos, int rows) const {
  std::vector<int> starts = RowStarts(LineText(pos.line), columns_);
  int row = RowOf(starts, pos.col);
  // The column is counted from the start of the row; the remembered one wins, so that passing
  // through a short row does not lose it.
  const qsizetype col = preferredCol_ >= 0 ? preferredCol_ : pos.col - starts[row];
  qsizetype line = pos.line;
  while (rows > 0) {
    if (row + 1 < static_cast<int>(starts.size())) {
      ++row;
    } else if (line + 1 < LinesOrOne()) {
      ++line;
      starts = RowStarts(LineText(line), columns_);
      row = 0;
    } else {
      return {line, store_.LineLength(line)};
    }
    --rows;
  }
  while (rows < 0) {
    if (row > 0) {
      --row;
    } else if (line > 0) {
      --line;
      starts = RowStarts(LineText(line), columns_);
      row = static_cast<int>(starts.size()) - 1;
    } else {
      return {0, 0};
    }
    ++rows;
  }
  const qsizetype length = store_.LineLength(line);
  // A row that wraps ends one column before the next row's start, because RowOf would already
  // count that start as the next row.
  const qsizetype rowEnd = row + 1 < static_cast<int>(starts.size()) ? starts[row + 1] - 1 : length;
  return {line, std::min(starts[row] + col, rowEnd)};
}

// Skips back over separators and then over the word before them: in "foo bar" column 7 goes to 4,
// and 4 to 0. From column 0 it goes to the end of the line above.
LogView::Pos LogView::WordStart(Pos pos) const {
  const QString line = LineText(pos.line);
  qsizetype c = pos.col;
  while (c > 0 && !IsWordChar(line[c - 1])) --c;
  while (c > 0 && IsWordChar(line[c - 1])) --c;
  if (c == pos.col && pos.col == 0 && pos.line > 0)
    return {pos.line - 1, store_.LineLength(pos.line - 1)};
  return {pos.line, c};
}

// Stops at the start of the next word and not at the end of this one: in "foo bar" column 0 goes
// to 4. From the end of a line it goes to the start of the next.
LogView::Pos LogView::WordEnd(Pos pos) const {
  const QString line = LineText(pos.line);
  qsizetype c = pos.col;
  if (c >= line.size() && pos.line + 1 < LinesOrOne()) return {pos.line + 1, 0};
  while (c < line.size() && IsWordChar(line[c])) ++c;
  while (c < line.size() && !IsWordChar(line[c])) ++c;
  return {pos.line, c};
}

void LogView::moveCursor(QTextCursor::MoveOperation op, QTextCursor::MoveMode mode) {
  const bool keep = mode == QTextCursor::KeepAnchor;
  Pos to = caret_;
  const qsizetype last = LinesOrOne() - 1;
  bool vertical = false;
  switch (op) {
    case QTextCursor::Start:
      to = {0, 0};
      break;
    case QTextCursor::End:
      to = {last, store_.LineLength(last)};
      break;
    case QTextCursor::StartOfLine: {
      const auto starts = RowStarts(LineText(to.line), columns_);
      to.col = starts[RowOf(starts, to.col)];
      break;
    }
    case QTextCursor::EndOfLine: {
      const auto starts = RowStarts(LineText(to.line), columns_);
      const int row = RowOf(starts, to.col);
      // The end of a wrapped row is its last column, one short of the next row's start, so that
      // the caret stays on the row it was on.
      to.col = row + 1 < static_cast<int>(starts.size()) ? starts[row + 1] - 1
                                                         : store_.LineLength(to.line);
      break;
    }
    case QTextCursor::StartOfBlock:
      to.col = 0;
      break;
    case QTextCursor::EndOfBlock:
      to.col = store_.LineLength(to.line);
      break;
    case QTextCursor::Left:
    case QTextCursor::PreviousCharacter:
      // Without extending, a step to the side only closes the selection, and the caret lands on
      // the end it was heading for.
      if (!keep && HasSelection()) {
        to = std::min(caret_, anchor_);
      } else if (to.col > 0) {
        --to.col;
      } else if (to.line > 0) {
        to = {to.line - 1, store_.LineLength(to.line - 1)};
      }
      break;
    case QTextCursor::Right:
    case QTextCursor::NextCharacter:
      if (!keep && HasSelection()) {
        to = std::max(caret_, anchor_);
      } else if (to.col < store_.LineLength(to.line)) {
        ++to.col;
      } else if (to.line < last) {
        to = {to.line + 1, 0};
      }
      break;
    case QTextCursor::PreviousWord:
    case QTextCursor::WordLeft:
      to = WordStart(to);
      break;
    case QTextCursor::NextWord:
    case QTextCursor::WordRight:
      to = WordEnd(to);
      break;
    case QTextCursor::Up:
      to = RowStep(to, -1);
      vertical = true;
      break;
    case QTextCursor::Down:
      to = RowStep(to, 1);
      vertical = true;
      break;
    default:
      break;
  }
  // The first vertical move remembers the column it left from. caret_ still holds the old position
  // here, so this has to come before it is set; any other move resets the column to -1.
  if (vertical && preferredCol_ < 0) {
    const auto starts = RowStarts(LineText(caret_.line), columns_);
    preferredCol_ = caret_.col - starts[RowOf(starts, caret_.col)];
  }
  const qsizetype keepCol = vertical ? preferredCol_ : -1;
  caret_ = Clamp(to);
  if (!keep) anchor_ = caret_;
  preferredCol_ = keepCol;
  Moved(keep);
}

void LogView::EnsureVisible(Pos pos) {
  pos = Clamp(pos);
  const auto starts = RowStarts(LineText(pos.line), columns_);
  const int row = RowOf(starts, pos.col);
  if (pos.line < topLine_ || (pos.line == topLine_ && row < topRow_)) {
    SetTop(pos.line, row);
    return;
  }
  // Rows from the top of the view down to the caret's row.
  const int view = RowsInView();
  // Starts below zero by the rows of the top line that are scrolled out. The loop gives up once
  // the view is full, so a distant caret does not have every line before it measured.
  int rows = -topRow_;
  for (qsizetype l = topLine_; l < pos.line && rows <= view; ++l) rows += RowsOf(l);
  rows += row + 1;
  if (rows <= view) return;
  // Put the caret's row at the bottom: go back from it until the view is full.
  qsizetype line = pos.line;
  int topRow = row;
  int used = 1;
  while (used < view) {
    if (topRow > 0) {
      --topRow;
    } else if (line > 0) {
      --line;
      // Going back enters the line above at its last row.
      topRow = RowsOf(line) - 1;
    } else {
      break;
    }
    ++used;
  }
  SetTop(line, topRow);
}

// The cell of a character in viewport coordinates, used for the caret's repaint and for the input
// method.
QRect LogView::CharRect(Pos pos) const {
  pos = Clamp(pos);
  const auto starts = RowStarts(LineText(pos.line), columns_);
  const int row = RowOf(starts, pos.col);
  int y = kMargin - topRow_ * lineHeight_;
  if (pos.line < topLine_) {
    // The cap keeps the product within an int, however far above the view the line is.
    y -= static_cast<int>(std::min<qsizetype>(topLine_ - pos.line, 100000)) * lineHeight_;
  } else {
    // Adding stops at the lower edge of the viewport: for a position further down it is enough
    // that the result lies below it.
    for (qsizetype l = topLine_; l < pos.line && y < viewport()->height(); ++l)
      y += RowsOf(l) * lineHeight_;
  }
  y += row * lineHeight_;
  const int x = kMargin + qRound((pos.col - starts[row]) * advance_);
  return QRect(x, y, std::max(1, qRound(advance_)), lineHeight_);
}

// Any point gives a valid position: beyond the end of a row it is the row's last column, below the
// text a place in the last row.
LogView::Pos LogView::PosAtPoint(QPoint point) const {
  // Above the view, as when a selection is dragged past its top: the row above the top one.
  if (point.y() < 0) {
    const auto starts = RowStarts(LineText(topLine_), columns_);
    // topRow_ may be past the end of the line's rows if the line now wraps into fewer, so it is
    // limited first.
    const Pos top{topLine_, starts[std::min<std::size_t>(topRow_, starts.size() - 1)]};
    Pos above = RowStep(top, -1);
    if (top == Pos{}) return above;
    const qsizetype col = std::max<qsizetype>(0, qRound((point.x() - kMargin) / advance_));
    const auto aboveStarts = RowStarts(LineText(above.line), columns_);
    const int row = RowOf(aboveStarts, above.col);
    const qsizetype rowEnd = row + 1 < static_cast<int>(aboveStarts.size())
                                 ? aboveStarts[row + 1] - 1
                                 : store_.LineLength(above.line);
    above.col = std::min(aboveStarts[row] + col, rowEnd);
    return above;
  }
  // The row aimed at, counted from the first row of the top line, including those scrolled out.
  // With rows 16 pixels high, y = 50 and no hidden rows, it is (50 - 4) / 16 = 2.
  const int wanted = std::max(0, (point.y() - kMargin) / lineHeight_) + topRow_;
  qsizetype line = topLine_;
  int rows = 0;
  std::vector<int> starts = RowStarts(LineText(line), columns_);
  while (rows + static_cast<int>(starts.size()) <= wanted && line + 1 < LinesOrOne()) {
    rows += static_cast<int>(starts.size());
    ++line;
    starts = RowStarts(LineText(line), columns_);
  }
  const int row = std::min(wanted - rows, static_cast<int>(starts.size()) - 1);
  const qsizetype length = store_.LineLength(line);
  const qsizetype rowEnd = row + 1 < static_cast<int>(starts.size()) ? starts[row + 1] - 1 : length;
  // Rounding picks the nearer edge of the character, so a click on its right half puts the caret
  // behind it.
  const qsizetype col = std::max<qsizetype>(0, qRound((point.x() - kMargin) / advance_));
  return {line, std::min(starts[row] + col, rowEnd)};
}

// Starts at the top line, with y moved up by its hidden rows, and ends at the lower edge of the
// area to repaint, so the cost depends on the view and not on the log.
void LogView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QPalette& pal = palette();
  painter.setFont(font());
  const Pos selFrom = std::min(anchor_, caret_);
  const Pos selTo = std::max(anchor_, caret_);
  const int bottom = event->rect().bottom();
  int y = kMargin - topRow_ * lineHeight_;
  const bool caretVisible = hasFocus() && caretShown_;
  for (qsizetype line = topLine_; line < LinesOrOne() && y <= bottom; ++line) {
    QString text = LineText(line);
    qsizetype preeditAt = -1;
    if (!preedit_.isEmpty() && line == caret_.line) {
      preeditAt = caret_.col;
      // Text still being composed is shown at the caret but is not part of the store; the line is
      // wrapped with it, so its rows can differ from those of the stored line.
      text.insert(caret_.col, preedit_);
    }
    const auto starts = RowStarts(text, columns_);
    for (std::size_t r = 0; r < starts.size(); ++r, y += lineHeight_) {
      // The row is skipped but y still advances in the loop header, which keeps the rows below in
      // place.
      if (y + lineHeight_ < event->rect().top()) continue;
      const qsizetype b = starts[r];
      const qsizetype e = r + 1 < starts.size() ? starts[r + 1] : text.size();
      const QStringView row = QStringView(text).mid(b, e - b);
      painter.setPen(pal.color(QPalette::Text));
      painter.drawText(QPointF(kMargin, y + ascent_), row.toString());
      // The selection over the row, the line break as a blank after the line's end.
      const Pos rowFrom{line, b};
      const Pos rowTo{line, e};
      if (preeditAt < 0 && selFrom < selTo && selFrom <= rowTo && rowFrom <= selTo) {
        const qsizetype sb = selFrom.line == line ? std::max(b, selFrom.col) : b;
        const qsizetype se = selTo.line == line ? std::min(e, selTo.col) : e;
        const bool breakToo = selTo.line > line && r + 1 == starts.size();
        if (se > sb || breakToo) {
          const QRectF band(kMargin + sb * advance_, y, (se - sb + (breakToo ? 1 : 0)) * advance_,
                            lineHeight_);
          painter.fillRect(band, pal.color(QPalette::Highlight));
          painter.setPen(pal.color(QPalette::HighlightedText));
          painter.drawText(QPointF(kMargin + sb * advance_, y + ascent_), text.mid(sb, se - sb));
        }
      }
      // Composed text is underlined row by row, each row drawing only the part that falls between
      // its own start and end.
      if (preeditAt >= 0 && preeditAt < e && preeditAt + preedit_.size() > b) {
        const qsizetype pb = std::max(b, preeditAt);
        const qsizetype pe = std::min(e, preeditAt + preedit_.size());
        painter.setPen(pal.color(QPalette::Text));
        const qreal under = y + ascent_ + 2;
        painter.drawLine(QPointF(kMargin + (pb - b) * advance_, under),
                         QPointF(kMargin + (pe - b) * advance_, under));
      }
      // While text is being composed the caret stands behind it.
      const qsizetype caretCol = caret_.col + (preeditAt >= 0 ? preedit_.size() : 0);
      if (caretVisible && line == caret_.line && static_cast<int>(r) == RowOf(starts, caretCol)) {
        const qreal x = kMargin + (caretCol - b) * advance_;
        painter.fillRect(QRectF(x, y, 1, lineHeight_), pal.color(QPalette::Text));
      }
    }
  }
}

void LogView::resizeEvent(QResizeEvent* event) {
  // Has to be read before UpdateRange sets a new maximum; a view that stood at the end then stays
  // there after the resize.
  const bool following = verticalScrollBar()->value() == verticalScrollBar()->maximum();
  QAbstractScrollArea::resizeEvent(event);
  UpdateMetrics();
  UpdateRange();
  if (following) SetTop(maxTop_, 0);
}

void LogView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  // Another font changes the width of a character and with it every wrap, so the range is no
  // longer valid.
  if (event->type() == QEvent::FontChange) {
    UpdateMetrics();
    UpdateRange();
    viewport()->update();
  }
}

// Accepting a ShortcutOverride makes Qt deliver the key as an ordinary key press here instead of
// triggering a shortcut elsewhere in the window.
bool LogView::event(QEvent* event) {
  // Escape and Enter belong to the text area, not to the window's buttons.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape || key->matches(QKeySequence::Copy) ||
        key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut) ||
        key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
        key->matches(QKeySequence::SelectAll)) {
      event->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

void LogView::keyPressEvent(QKeyEvent* event) {
  using K = QKeySequence;
  struct Move {
    K::StandardKey key;
    QTextCursor::MoveOperation op;
    QTextCursor::MoveMode mode;
  };
  // Bindings are looked up as standard keys, so each platform's own combinations apply. Entries
  // with KeepAnchor extend the selection.
  static const Move moves[] = {
      {K::MoveToNextChar, QTextCursor::Right, QTextCursor::MoveAnchor},
      {K::MoveToPreviousChar, QTextCursor::Left, QTextCursor::MoveAnchor},
      {K::MoveToNextWord, QTextCursor::NextWord, QTextCursor::MoveAnchor},
      {K::MoveToPreviousWord, QTextCursor::PreviousWord, QTextCursor::MoveAnchor},
      {K::MoveToNextLine, QTextCursor::Down, QTextCursor::MoveAnchor},
      {K::MoveToPreviousLine, QTextCursor::Up, QTextCursor::MoveAnchor},
      {K::MoveToStartOfLine, QTextCursor::StartOfLine, QTextCursor::MoveAnchor},
      {K::MoveToEndOfLine, QTextCursor::EndOfLine, QTextCursor::MoveAnchor},
      {K::MoveToStartOfDocument, QTextCursor::Start, QTextCursor::MoveAnchor},
      {K::MoveToEndOfDocument, QTextCursor::End, QTextCursor::MoveAnchor},
      {K::SelectNextChar, QTextCursor::Right, QTextCursor::KeepAnchor},
      {K::SelectPreviousChar, QTextCursor::Left, QTextCursor::KeepAnchor},
      {K::SelectNextWord, QTextCursor::NextWord, QTextCursor::KeepAnchor},
      {K::SelectPreviousWord, QTextCursor::PreviousWord, QTextCursor::KeepAnchor},
      {K::SelectNextLine, QTextCursor::Down, QTextCursor::KeepAnchor},
      {K::SelectPreviousLine, QTextCursor::Up, QTextCursor::KeepAnchor},
      {K::SelectStartOfLine, QTextCursor::StartOfLine, QTextCursor::KeepAnchor},
      {K::SelectEndOfLine, QTextCursor::EndOfLine, QTextCursor::KeepAnchor},
      {K::SelectStartOfDocument, QTextCursor::Start, QTextCursor::KeepAnchor},
      {K::SelectEndOfDocument, QTextCursor::End, QTextCursor::KeepAnchor},
  };
  for (const Move& move : moves) {
    if (event->matches(move.key)) {
      moveCursor(move.op, move.mode);
      if (move.mode == QTextCursor::KeepAnchor) SetPrimarySelection();
      return;
    }
  }
  const bool pageDown = event->matches(K::MoveToNextPage) || event->matches(K::SelectNextPage);
  const bool pageUp =
      event->matches(K::MoveToPreviousPage) || event->matches(K::SelectPreviousPage);
  if (pageDown || pageUp) {
    const bool keep = event->matches(K::SelectNextPage) || event->matches(K::SelectPreviousPage);
    // One row less than the view, so that a row from the old page stays in sight; at least one, or
    // a tiny view could not page.
    const int rows = std::max(1, RowsInView() - 1);
    const qsizetype col = preferredCol_;
    caret_ = Clamp(RowStep(caret_, pageDown ? rows : -rows));
    if (!keep) anchor_ = caret_;
    preferredCol_ = col;
    // The view moves by as much as the caret, where it can.
    const qsizetype top = topLine_ + (pageDown ? rows : -rows);
    SetTop(std::clamp<qsizetype>(top, 0, maxTop_), 0);
    // Comes after SetTop so that EnsureVisible has the last word: rows and lines differ where
    // lines wrap, and the caret could otherwise end up outside the view.
    Moved(keep);
    if (keep) SetPrimarySelection();
    return;
  }
  if (event->matches(K::SelectAll)) return selectAll();
  if (event->matches(K::Copy)) return copy();
  // Tested before the delete keys below, as some platforms also bind Shift+Delete to Cut.
  if (event->matches(K::Cut)) return cut();
  if (event->matches(K::Paste)) return paste();
  if (event->matches(K::Undo)) return undo();
  if (event->matches(K::Redo)) return redo();
  if (event->matches(K::InsertParagraphSeparator) || event->matches(K::InsertLineSeparator)) {
    return InsertText(QStringLiteral("\n"));
  }
  if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete ||
      event->matches(K::DeleteStartOfWord) || event->matches(K::DeleteEndOfWord)) {
    if (!HasSelection()) {
      const bool back = event->key() == Qt::Key_Backspace || event->matches(K::DeleteStartOfWord);
      const bool word = event->matches(K::DeleteStartOfWord) || event->matches(K::DeleteEndOfWord);
      // Deleting without a selection first selects the character or word and then removes it. At
      // the very start or end of the text nothing gets selected, and InsertText returns without an
      // undo step.
      moveCursor(back ? (word ? QTextCursor::PreviousWord : QTextCursor::Left)
                      : (word ? QTextCursor::NextWord : QTextCursor::Right),
                 QTextCursor::KeepAnchor);
    }
    InsertText(QString());
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    // Consumed without effect; ignored, the key would travel on to the parent widget.
    event->accept();
    return;
  }
  const QString text = event->text();
  // Control characters and combinations with Ctrl or Meta are not typed text and go on to the base
  // class.
  if (!text.isEmpty() && text.at(0).isPrint() &&
      !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
    InsertText(text);
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

void LogView::mousePressEvent(QMouseEvent* event) {
  const Pos at = PosAtPoint(event->position().toPoint());
  if (event->button() == Qt::LeftButton) {
    selectingWords_ = false;
    // Qt reports a third click as a plain press, so it is recognized by the time since the double
    // click. The timer is invalidated at once, which makes a fourth click an ordinary one.
    if (sinceDoubleClick_.isValid() &&
        sinceDoubleClick_.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval()) {
      // The third click: the whole line, with its line break.
      sinceDoubleClick_.invalidate();
      anchor_ = {at.line, 0};
      caret_ = at.line + 1 < LinesOrOne() ? Pos{at.line + 1, 0}
                                          : Pos{at.line, store_.LineLength(at.line)};
      Moved(true);
      SetPrimarySelection();
      return;
    }
    SetCaret(at, event->modifiers() & Qt::ShiftModifier);
  } else if (event->button() == Qt::MiddleButton) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection()) return;
    const QString text = clipboard->text(QClipboard::Selection);
    if (text.isEmpty()) return;
    // Collapses the selection first, so the pasted text is inserted at the click and does not
    // replace what was selected. The text was fetched before, while the selection still stood.
    SetCaret(at);
    InsertText(text);
  }
}

void LogView::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  const Pos at = PosAtPoint(event->position().toPoint());
  if (selectingWords_) {
    // Word by word from the word first double-clicked.
    if (at < anchor_) {
      anchor_ = wordAnchorEnd_ < anchor_ ? anchor_ : wordAnchorEnd_;
      caret_ = WordStart(at);
    } else {
      caret_ = at;
    }
  } else {
    caret_ = Clamp(at);
  }
  Moved(true);
}

void LogView::mouseReleaseEvent(QMouseEvent* event) {
  // Waits for the end of the drag, so the clipboard is not filled anew at every mouse move.
  if (event->button() == Qt::LeftButton) SetPrimarySelection();
}

// Selects the word around the click; between two separators the selection is empty. It also starts
// the timer by which mousePressEvent knows a third click.
void LogView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const Pos at = PosAtPoint(event->position().toPoint());
  const QString line = LineText(at.line);
  qsizetype b = at.col;
  qsizetype e = at.col;
  while (b > 0 && IsWordChar(line[b - 1])) --b;
  while (e < line.size() && IsWordChar(line[e])) ++e;
  anchor_ = {at.line, b};
  caret_ = {at.line, e};
  wordAnchorEnd_ = caret_;
  selectingWords_ = true;
  sinceDoubleClick_.start();
  Moved(true);
  SetPrimarySelection();
}

// Committed text becomes an ordinary edit, while composed text is only kept for painting until the
// next event replaces or clears it.
void LogView::inputMethodEvent(QInputMethodEvent* event) {
  if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
    if (event->replacementLength() > 0) {
      // The input method gives the range to replace relative to the caret; it becomes the
      // selection, so that InsertText takes it out together with inserting the commit.
      anchor_ = Clamp({caret_.line, caret_.col + event->replacementStart()});
      caret_ = Clamp({caret_.line, anchor_.col + event->replacementLength()});
    }
    InsertText(event->commitString());
  }
  preedit_ = event->preeditString();
  viewport()->update();
  event->accept();
}

QVariant LogView::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
    case Qt::ImEnabled:
      return true;
    case Qt::ImCursorRectangle:
      // CharRect counts from the viewport, but Qt expects the rectangle in the coordinates of the
      // widget, which the frame shifts.
      return CharRect(caret_).translated(viewport()->pos());
    case Qt::ImFont:
      return font();
    case Qt::ImCursorPosition:
      return static_cast<int>(caret_.col);
    case Qt::ImAnchorPosition:
      // The surrounding text is the caret's line alone, so an anchor in another line has no
      // position in it and is given as the caret.
      return static_cast<int>(anchor_.line == caret_.line ? anchor_.col : caret_.col);
    case Qt::ImSurroundingText:
      return LineText(caret_.line);
    case Qt::ImCurrentSelection:
      return SelectedText();
    case Qt::ImHints:
      return static_cast<int>(Qt::ImhMultiLine);
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
}

// Makes the caret visible at once, so it can be followed while it moves. Each phase lasts half the
// flash time, 500 ms for 1000; a flash time of 0 leaves it shown steadily.
void LogView::RestartBlink() {
  caretShown_ = true;
  const int flash = QGuiApplication::styleHints()->cursorFlashTime();
  if (hasFocus() && flash > 0)
    blink_.start(flash / 2, this);
  else
    blink_.stop();
}

void LogView::timerEvent(QTimerEvent* event) {
  if (event->timerId() != blink_.timerId()) return QAbstractScrollArea::timerEvent(event);
  caretShown_ = !caretShown_;
  // Only the caret's cell is repainted, two pixels wider on each side to cover the rounding of its
  // position.
  viewport()->update(CharRect(caret_).adjusted(-2, 0, 2, 0));
}

void LogView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  RestartBlink();
  update();  // the focus frame
  viewport()->update();
}

void LogView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  // Nothing blinks where the keys do not go: the window rests.
  blink_.stop();
  update();
  viewport()->update();
}

// Which entries are enabled is settled when the menu is made, so it has to be built anew for each
// opening. The view is its parent and deletes it at the latest.
QMenu* LogView::MakeContextMenu() {
  // The toolkit's own words, in the language its translation gives them.
  const auto tr = [](const char* text) {
    return QCoreApplication::translate("QWidgetTextControl", text);
  };
  auto* menu = new QMenu(this);
  const auto add = [&](const char* text, auto slot, bool enabled, QKeySequence::StandardKey key) {
    QAction* action = menu->addAction(tr(text), this, slot);
    action->setEnabled(enabled);
    action->setShortcut(QKeySequence(key));
    return action;
  };
  add(
      "&Undo", [this] { undo(); }, UndoSteps() > 0, QKeySequence::Undo);
  add(
      "&Redo", [this] { redo(); }, RedoSteps() > 0, QKeySequence::Redo);
  menu->addSeparator();
  add(
      "Cu&t", [this] { cut(); }, HasSelection(), QKeySequence::Cut);
  add(
      "&Copy", [this] { copy(); }, HasSelection(), QKeySequence::Copy);
  add(
      "&Paste", [this] { paste(); }, !QGuiApplication::clipboard()->text().isEmpty(),
      QKeySequence::Paste);
  add(
      "Delete", [this] { InsertText(QString()); }, HasSelection(), QKeySequence::Delete);
  menu->addSeparator();
  add(
      "Select All", [this] { selectAll(); }, store_.CharCount() > 0, QKeySequence::SelectAll);
  return menu;
}

void LogView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = MakeContextMenu();
  // popup returns at once, so the menu has to delete itself on closing; otherwise each opening
  // would leave one behind until the view goes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

}  // namespace plumpsel::ui
