// The part a widget plays for assistive technology where the toolkit's guess from its class is
// wrong: a window that is a plain widget, panels that only hold controls, a picture.
#pragma once

#include <QAccessible>

class QWidget;

namespace plumpsel::ui {

/// From now on, plain widgets that are windows are windows to screen readers, and plain frames
/// are panels that only hold controls: neither is read as an empty frame of its own.
void InstallAccessibleRoles();

/// The part the widget plays for screen readers, in place of the one the toolkit gives its
/// class. Set before the widget is first shown.
void SetAccessibleRole(QWidget* widget, QAccessible::Role role);

}  // namespace plumpsel::ui
