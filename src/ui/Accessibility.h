// What the windows tell assistive technology beyond the controls' own names: the part a widget
// plays where the toolkit's guess is wrong, and changes of a description.
#pragma once

#include <QAccessible>

class QWidget;

namespace plumpsel::ui {

/// The part the widget plays for screen readers, in place of the one the toolkit gives its
/// class. Set before the widget is first shown.
void SetAccessibleRole(QWidget* widget, QAccessible::Role role);

/// Tells assistive technology that the widget's description has changed, so that a screen
/// reader can read it again.
void AnnounceDescription(QWidget* widget);

}  // namespace plumpsel::ui
