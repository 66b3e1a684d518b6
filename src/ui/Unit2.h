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

  // Controls, named as in the layout; the same default names mean other controls in the main
  // window.
  QFrame* Panel1;         // the button bar along the bottom
  QFrame* Panel2;         // the panel above it, holding the log
  QPlainTextEdit* Memo1;  // the ratings log ("Bewertungen"), filling Panel2
  QPushButton* btnLoe;    // "Löschen", left of the button bar
  QPushButton* Button1;   // "Schließen", right end of the button bar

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
