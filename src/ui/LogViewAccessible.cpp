/*
 * Presents the log's text area to assistive technology through Qt's text and editable text
 * interfaces. Requests arrive as character offsets into the whole text, are turned into line and
 * column positions by the view, and the results are turned back into offsets. Reads of words and
 * lines go to the view's store, while caret moves and edits go through the view itself. Qt reaches
 * all this through the factory at the end, which makes one adapter for a matching view.
 */
#include "LogViewAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QString>
#include <algorithm>
#include <climits>

#include "LogView.h"

namespace plumpsel::ui {

namespace {

// Keeps no text, caret or selection of its own: every answer is computed from the view at the time
// of the call, so nothing here has to be updated when the log changes.
class LogViewAccessible : public QAccessibleWidget,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface {
 public:
  explicit LogViewAccessible(LogView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The casts matter because the result is a void pointer: each base has its own address inside
    // the object, and a plain this would give Qt the wrong one.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
      return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = true;
    s.multiLine = true;
    s.selectableText = true;
    return s;
  }

  // Selection and caret.
  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    // There is at most one selection, index 0; any other index, or no selection, leaves the empty
    // range 0 to 0.
    if (index != 0 || !View()->HasSelection()) return;
    const LogView::Pos caret = View()->Caret();
    const LogView::Pos anchor = View()->Anchor();
    // The caret may stand before the anchor, so the two are put in order. std::minmax returns
    // references, which is why both are named locals that outlive a and b.
    const auto [a, b] = std::minmax(caret, anchor);
    *start = Offset(a);
    *end = Offset(b);
  }
  int selectionCount() const override { return View()->HasSelection() ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  // Setting the caret where it already stands, without the extending flag, is what drops the
  // selection.
  void removeSelection(int) override { View()->SetCaret(View()->Caret()); }
  void setSelection(int, int start, int end) override {
    // The order counts: the first call places the caret at start, the second extends from there,
    // so the caret finishes at end even when end is the smaller offset.
    View()->SetCaret(View()->PosOf(start));
    View()->SetCaret(View()->PosOf(end), true);
  }
  int cursorPosition() const override { return Offset(View()->Caret()); }
  void setCursorPosition(int position) override { View()->SetCaret(View()->PosOf(position)); }

  // Text.
  QString text(QAccessible::Text t) const override {
    // The whole log as a value would be sent at every question; the text interface reads it.
    if (t == QAccessible::Value) return {};
    return QAccessibleWidget::text(t);
  }
  QString text(int start, int end) const override {
    return View()->TextRange(View()->PosOf(start), View()->PosOf(end));
  }
  int characterCount() const override { return Count(View()->Store().CharCount()); }

  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                       int* end) const override {
    const LogStore& store = View()->Store();
    // The end of the text is a valid offset; there a character request yields an empty range.
    offset = std::clamp(offset, 0, characterCount());
    switch (boundary) {
      case QAccessible::CharBoundary: {
        *start = offset;
        *end = std::min(offset + 1, characterCount());
        return text(*start, *end);
      }
      // A word runs to the start of the next one, separators included, but stays within its line:
      // in "foo bar", offset 1 gives "foo ", 0 to 4.
      case QAccessible::WordBoundary: {
        const LogView::Pos pos = View()->PosOf(offset);
        const QString line = store.Line(pos.line);
        qsizetype b = pos.col;
        qsizetype e = pos.col;
        while (b > 0 && IsWordChar(line[b - 1])) --b;
        while (e < line.size() && IsWordChar(line[e])) ++e;
        while (e < line.size() && !IsWordChar(line[e])) ++e;
        *start = Offset({pos.line, b});
        *end = Offset({pos.line, e});
        return line.mid(b, e - b);
      }
      case QAccessible::NoBoundary:
        *start = 0;
        *end = characterCount();
        return text(*start, *end);
      default: {  // lines, sentences and paragraphs: the log's line at offset, with its break
        const qsizetype line = store.LineAt(offset);
        *start = Count(store.LineOffset(line));
        // The last line has no successor to take an end from. With lines starting at 0 and 3 and 5
        // characters in all, offset 1 gives 0 to 3 and offset 4 gives 3 to 5.
        const bool last = line + 1 >= store.LineCount();
        *end = last ? characterCount() : Count(store.LineOffset(line + 1));
        return text(*start, *end);
      }
    }
  }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                           int* end) const override {
    int s = 0;
    int e = 0;
    textAtOffset(offset, boundary, &s, &e);
    // A unit that starts at 0 has nothing before it; otherwise the character just ahead of its
    // start lies in the preceding unit.
    if (s <= 0) {
      *start = *end = 0;
      return {};
    }
    return textAtOffset(s - 1, boundary, start, end);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                          int* end) const override {
    int s = 0;
    int e = 0;
    textAtOffset(offset, boundary, &s, &e);
    if (e >= characterCount() || e <= offset) {
      *start = *end = characterCount();
      return {};
    }
    return textAtOffset(e, boundary, start, end);
  }

  QRect characterRect(int offset) const override {
    // The view's rectangle is relative to the viewport, whereas Qt expects screen coordinates;
    // offsetAtPoint maps the other way.
    const QRect r = View()->CharRect(View()->PosOf(offset));
    return QRect(View()->viewport()->mapToGlobal(r.topLeft()), r.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    return Offset(View()->PosAtPoint(View()->viewport()->mapFromGlobal(point)));
  }
  void scrollToSubstring(int start, int) override { View()->EnsureVisible(View()->PosOf(start)); }
  // Reports the whole text as a single run without attributes.
  QString attributes(int offset, int* start, int* end) const override {
    *start = 0;
    *end = std::max(offset, characterCount());
    return {};
  }

  // Editing.
  void deleteText(int start, int end) override { replaceText(start, end, QString()); }
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  // Insertion arrives here as an empty range and deletion as an empty text, so all edits take one
  // path.
  void replaceText(int start, int end, const QString& text) override {
    View()->ReplaceText(View()->PosOf(start), View()->PosOf(end), text);
  }

 private:
  // The cast needs no check because the constructor accepts nothing but a LogView.
  LogView* View() const { return static_cast<LogView*>(widget()); }
  int Offset(LogView::Pos pos) const { return Count(View()->OffsetOf(pos)); }
  // Qt's interface counts in int, the store in qsizetype; larger values stop at INT_MAX instead of
  // wrapping to negative offsets.
  static int Count(qsizetype n) { return static_cast<int>(std::min<qsizetype>(n, INT_MAX)); }
};

}  // namespace

QAccessibleInterface* LogViewFactory(const QString& className, QObject* object) {
  // The name compared is the one from the meta-object, namespace included. Returning nullptr lets
  // Qt go on to its other factories.
  if (className != QLatin1String(LogView::staticMetaObject.className())) return nullptr;
  auto* view = qobject_cast<LogView*>(object);
  return view != nullptr ? new LogViewAccessible(view) : nullptr;
}

}  // namespace plumpsel::ui
