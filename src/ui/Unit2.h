// The ratings window: the ratings log, "Löschen" and "Schließen".
#pragma once

#include <QFrame>
#include <QPlainTextEdit>
#include <QStringList>
#include <QWidget>

class QPushButton;

namespace plumpsel::ui {

class TForm2;
/// The one ratings window; set while it exists.
extern TForm2* Form2;

class TForm2 : public QWidget {
  Q_OBJECT
 public:
  TForm2();
  ~TForm2() override;

  QFrame* Panel1;
  QFrame* Panel2;
  QPlainTextEdit* Memo1;
  QPushButton* btnLoe;
  QPushButton* Button1;

  void btnLoeClick();
  void Button1Click();

  /// Adds one line at the end of the log, shown or hidden.
  void AppendLine(const QString& line);
  /// The log's lines. A text area cannot tell one empty line from no line at all; this can.
  QStringList Lines() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayoutControls();

  /// True while the empty text stands for one empty line: the one the window starts with, until
  /// the text first changes, or an empty line appended to a log without lines. Otherwise an
  /// empty text has no lines.
  bool initialEmptyLine_ = true;
};

}  // namespace plumpsel::ui
