// The ratings window: the ratings log, "Löschen" and "Schließen".
#pragma once

#include <QFrame>
#include <QStringList>
#include <QWidget>

#include "LogView.h"

class QPushButton;

namespace plumpsel::ui {

class TForm2;
/// The one ratings window; set while it exists. Like Form1, read by nothing of the program's own:
/// the main window reaches the log through RatingsLink.
extern TForm2* Form2;

/// Where the main window finds the ratings window. The main window is built first and writes
/// nothing while it is built; the ratings window, built second, joins the link and leaves it
/// when it goes. Both windows are given the link when they are made, so the one dependency
/// between them shows where they are made.
class RatingsLink {
 public:
  RatingsLink() = default;
  RatingsLink(const RatingsLink&) = delete;
  RatingsLink& operator=(const RatingsLink&) = delete;
  /// The ratings window that has joined; none before it is built and after it is gone.
  TForm2* Window() const { return window_; }

 private:
  friend class TForm2;
  TForm2* window_ = nullptr;
};

class TForm2 : public QWidget {
  Q_OBJECT
 public:
  /// A ratings window on its own, for the log alone.
  TForm2();
  /// The ratings window the main window writes to through link.
  explicit TForm2(RatingsLink& link);
  ~TForm2() override;

  // Controls, named as in the layout; the same default names mean other controls in the main
  // window.
  QFrame* Panel1;        // the button bar along the bottom
  QFrame* Panel2;        // the panel above it, holding the log
  LogView* Memo1;        // the ratings log ("Bewertungen"), filling Panel2
  QPushButton* btnLoe;   // "Löschen", left of the button bar
  QPushButton* Button1;  // "Schließen", right end of the button bar

  void btnLoeClick();
  void Button1Click();

  /// Adds one line at the end of the log, shown or hidden.
  void AppendLine(const QString& line);
  /// While held, the log is not repainted (while the main window runs a move or a wipe).
  void HoldRepaints(bool hold);
  /// The log's lines; an empty log has none, not even an empty one.
  QStringList Lines() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayoutControls();

  /// The link this window has joined, if any.
  RatingsLink* link_ = nullptr;
};

}  // namespace plumpsel::ui
