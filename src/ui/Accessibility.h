// The part a widget plays for assistive technology where the toolkit's guess from its class is
// wrong: a window that is a plain widget, panels that only hold controls, a picture.
#pragma once

#include <QAccessible>

class QWidget;

namespace plumpsel::ui {

/// From now on, plain widgets that are windows are windows to screen readers, and plain frames
/// are panels that only hold controls: neither is read as an empty frame of its own.
void InstallAccessibleRoles();

/// From now on, what cannot be seen (in a hidden window, or hidden itself) tells assistive
/// technology nothing of how its text, its scroll bars, its name or its description change, and
/// a notification tells nothing of going away: a screen reader that is sent every line written
/// into a hidden log falls behind the game it reads. Seen, everything tells every change; a
/// reader that comes to it later reads it as it is then.
void SilenceUnseenChanges();

/// The part the widget plays for screen readers, in place of the one the toolkit gives its
/// class. Set before the widget is first shown.
void SetAccessibleRole(QWidget* widget, QAccessible::Role role);

}  // namespace plumpsel::ui
