// The ratings log's text area: a store of lines made for millions of them, and a view that lays
// out and paints only the lines in sight. A general-purpose rich text document keeps some 700
// bytes for each line of about 45 characters; an evening of computer play writes hundreds of
// thousands of them.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QTextCursor>
#include <cstdint>
#include <string>
#include <vector>

#include "LogStore.h"

class QMenu;

namespace plumpsel::ui {

/// A character that belongs to a word: for a double click, Ctrl with the arrows and a screen
/// reader's words alike.
bool IsWordChar(QChar c);

/// The ratings log as the user sees and edits it. Spoken in the terms of the text area it stands
/// in for where the window and its tests ask the same of it.
class LogView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  /// A place in the text: a line and a character in it.
  struct Pos {
    qsizetype line = 0;
    qsizetype col = 0;
    friend bool operator==(const Pos&, const Pos&) = default;
    friend auto operator<=>(const Pos&, const Pos&) = default;
  };

  explicit LogView(QWidget* parent = nullptr);
  ~LogView() override;

  /// Adds a line at the end; the computer's lines are never part of what Undo takes back.
  void AppendLine(QStringView line);
  /// Removes every line: afterwards the text has none, not even an empty one.
  void clear();
  const LogStore& Store() const { return store_; }
  QStringList Lines() const;
  QString toPlainText() const;
  bool isReadOnly() const { return false; }
  QPlainTextEdit::LineWrapMode lineWrapMode() const { return QPlainTextEdit::WidgetWidth; }
  void moveCursor(QTextCursor::MoveOperation op,
                  QTextCursor::MoveMode mode = QTextCursor::MoveAnchor);

  Pos Caret() const { return caret_; }
  Pos Anchor() const { return anchor_; }
  void SetCaret(Pos caret, bool keepAnchor = false);
  bool HasSelection() const { return caret_ != anchor_; }
  QString SelectedText() const;
  /// Replaces the selection with text, as typed or pasted: Undo takes it back.
  void InsertText(const QString& text);
  /// Replaces from..to with text, taken back by Undo as one step.
  void ReplaceText(Pos from, Pos to, const QString& text);
  int UndoSteps() const { return static_cast<int>(undone_); }
  int RedoSteps() const { return static_cast<int>(edits_.size() - undone_); }
  void undo();
  void redo();
  void copy() const;
  void cut();
  void paste();
  void selectAll();

  /// Offsets in the whole text, for assistive technology.
  qsizetype OffsetOf(Pos pos) const;
  Pos PosOf(qsizetype offset) const;
  QString TextRange(Pos from, Pos to) const;
  /// Where the character at pos is drawn, in the viewport's coordinates.
  QRect CharRect(Pos pos) const;
  Pos PosAtPoint(QPoint viewportPoint) const;
  /// Scrolls so that pos is in sight.
  void EnsureVisible(Pos pos);
  /// The first line in sight, and the row of it at the top, for tests of the view.
  qsizetype TopLine() const { return topLine_; }
  int TopRow() const { return topRow_; }
  /// How many characters a row holds at the present width.
  int Columns() const { return columns_; }
  /// Where the rows of a line begin at columns characters a row: lines wrap at blanks.
  static std::vector<int> RowStarts(QStringView line, int columns);
  /// The context menu, made as it is shown; for tests.
  QMenu* MakeContextMenu();
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void changeEvent(QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  bool event(QEvent* event) override;

 private:
  struct Edit {
    Pos at;
    QString removed;
    QString inserted;
    Pos caretBefore;
    Pos anchorBefore;
  };
  /// The end of text put in at from.
  static Pos EndOf(Pos from, const QString& text);
  /// The raw change of the lines, for edits and their undoing alike; returns the end of text.
  Pos Splice(Pos from, Pos to, const QString& text);
  void Record(Edit edit, bool mergeable);
  void AfterEdit(qsizetype offset, const QString& removed, const QString& inserted);
  qsizetype LinesOrOne() const { return std::max<qsizetype>(1, store_.LineCount()); }
  QString LineText(qsizetype line) const;
  Pos Clamp(Pos pos) const;
  Pos WordStart(Pos pos) const;
  Pos WordEnd(Pos pos) const;
  /// The row of a line that shows the caret at col; a caret at a row's end shows at the next
  /// row's start, but at the end of the line on its last row.
  static int RowOf(const std::vector<int>& starts, qsizetype col);
  int RowsOf(qsizetype line) const;
  /// One visual row up or down from pos, keeping the column the caret came from.
  Pos RowStep(Pos pos, int rows) const;
  void UpdateMetrics();
  /// The scroll range: the last line that can be at the top with the end in sight.
  void UpdateRange();
  void SetTop(qsizetype line, int row);
  int RowsInView() const;
  void Moved(bool keepAnchor);
  void TellCaret();
  void SetPrimarySelection() const;
  void RestartBlink();

  LogStore store_;
  Pos caret_;
  Pos anchor_;
  qsizetype preferredCol_ = -1;  // the column kept over Up and Down, -1 for the caret's
  std::vector<Edit> edits_;
  std::size_t undone_ = 0;  // edits_[0, undone_) can be undone, the rest redone
  bool mergeTyping_ = false;
  QString preedit_;
  qsizetype topLine_ = 0;
  int topRow_ = 0;
  // The last line that can be at the top, and the rows from it to the end: kept as lines are
  // appended, so that following the newest line costs the same at any length.
  qsizetype maxTop_ = 0;
  int tailRows_ = 0;
  int columns_ = 80;
  qreal advance_ = 7;
  int lineHeight_ = 14;
  int ascent_ = 11;
  bool settingRange_ = false;
  bool caretShown_ = true;
  bool selectingWords_ = false;
  Pos wordAnchorEnd_;
  QBasicTimer blink_;
  QElapsedTimer sinceDoubleClick_;  // a press soon after a double click selects the line
};

}  // namespace plumpsel::ui
