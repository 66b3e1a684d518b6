// What tests read of the main window besides what the user sees: the game state, the guards of
// a running action and of the idle path. Only tests include this.
#pragma once

#include "Unit1.h"

namespace plumpsel::ui {

/// A friend of TForm1 that lets a test reach its inside.
class TForm1Private {
 public:
  static Game& State(TForm1& form) { return form.game_; }
  static const Game& State(const TForm1& form) { return form.game_; }
  static bool MoveOrWipeRunning(const TForm1& form) { return form.gate_.Running(); }
  static bool NewGamePending(const TForm1& form) { return form.gate_.NewGamePending(); }
  static bool IdleBusy(const TForm1& form) { return form.gate_.IdleBusy(); }
  static bool GameStarted(const TForm1& form) { return form.GameStarted; }
  static bool Busy(const TForm1& form) { return form.Busy; }
  static int MouseX(const TForm1& form) { return form.MouseX; }
};

/// True while a computer move started by the idle handler is under way.
inline bool IdleBusy(const TForm1& form) {
  return TForm1Private::IdleBusy(form);
}
/// True once "Neues Spiel" has been pressed.
inline bool GameStarted(const TForm1& form) {
  return TForm1Private::GameStarted(form);
}
/// True while a board click's or a digit key's move runs.
inline bool Busy(const TForm1& form) {
  return TForm1Private::Busy(form);
}
/// The last pointer position over the board image, horizontally.
inline int MouseX(const TForm1& form) {
  return TForm1Private::MouseX(form);
}

/// The core's game state: Board, Player and the rest.
inline Game& State(TForm1& form) {
  return TForm1Private::State(form);
}
inline const Game& State(const TForm1& form) {
  return TForm1Private::State(form);
}
/// Stores a cell value and draws it, as a position set up for a test.
inline void SetCell(TForm1& form, int col, int row, Cell value) {
  State(form).SetCell(col, row, value);
}
/// True while a move or a wipe is being carried out.
inline bool MoveOrWipeRunning(const TForm1& form) {
  return TForm1Private::MoveOrWipeRunning(form);
}
/// True while a "Neues Spiel" pressed during a running action waits for its end.
inline bool NewGamePending(const TForm1& form) {
  return TForm1Private::NewGamePending(form);
}

}  // namespace plumpsel::ui
