// Qt aborts with a core dump when it finds no display to connect to, after four lines of its own
// about platform plugins; the user is better served by one line that says what is missing. While
// the windowing platform is being connected Qt's messages are held, and its fatal one is turned
// into that line and a plain exit. When Qt ends by itself with a readable message and no core dump
// where no display can be reached, this file and its two calls in Application.cpp can go.
#pragma once

namespace plumpsel::ui::detail {

/// Holds Qt's messages from now on; a fatal one ends the program with the one line. Called
/// before QApplication connects to the display.
void HoldPlatformMessages();
/// The platform is up: Qt's own handler again, and the held messages passed on to it as if
/// nothing had been in between.
void PassOnPlatformMessages();

}  // namespace plumpsel::ui::detail
