// The controls both windows are built of, their font, their fixed colours, the plain message box
// and the busy cursor.
#pragma once

#include <QFont>
#include <QIcon>
#include <QPoint>
#include <QSize>
#include <QString>

#include "Layout.h"

class QCheckBox;
class QColor;
class QFrame;
class QMessageBox;
class QPushButton;
class QWidget;

namespace plumpsel::ui {

/// A push button of layout::kButtonSize at `at` in parent; Enter clicks it while it has the focus,
/// as Space does.
QPushButton* MakeButton(QWidget* parent, const QString& caption, QPoint at);

/// A raised panel with a bevel `bevel` pixels wide that paints its own background.
QFrame* MakePanel(QWidget* parent, int bevel);

/// The windows' font, standing in for "MS Sans Serif", 8 points (11 pixels high).
QFont WindowFont();

/// The window icon, the ring disc at 16 and 32 pixels, for the title bar of every window.
QIcon WindowIcon();

/// Widens a message box so the window manager shows its whole caption beside the title bar's
/// buttons, however short the text.
void KeepCaptionVisible(QMessageBox& box);

/// A modal message box with an OK button, captioned with the application title.
void ShowMessageBox(const QString& text, QWidget* parent = nullptr);

/// Fills the widget's background with color, whatever the desktop's theme.
void SetBackground(QWidget* widget, const QColor& color);
/// Gives the widget a palette of its own, every colour set, so that it follows neither its parent
/// nor the colour its parent changes to.
void KeepOwnPalette(QWidget* widget);
/// A check box of the side bar at height top, on a background and with a caption colour of its
/// own.
QCheckBox* MakeCheckBox(QWidget* parent, const QString& caption, int top, const QColor& back,
                        const QColor& text);
/// A disabled caption that stays readable on the box's own colour.
void SetDisabledCaption(QCheckBox* box, const QColor& back);

/// Shows the busy cursor over all of the program's windows while it lives.
class BusyCursor {
 public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace plumpsel::ui
