// What the main window tells a screen reader about the game: the words of each change as a
// notification, the board in words as its description, and the column the keyboard's marker
// stands on. The window tells it what happened; it keeps what it needs to say it once.
#pragma once

#include <QString>
#include <optional>

#include "Game.h"

class QWidget;

namespace plumpsel::ui {

class SpokenNotice;

class GameSpeech {
 public:
  /// The notifications become children of window; board carries the board's description. Both
  /// must outlive this.
  GameSpeech(QWidget* window, QWidget* board);

  /// A disc of side has come to rest in col during the running action.
  void DiscLanded(int col, Cell side) { landing_ = Landing{col, side}; }
  /// What the action that just ended did to the board: the landed disc (byComputer: the
  /// computer's) or, after a wipe, the new game; then whose turn it is or how the game ended.
  /// Said once for each change; nothing for an action that changed nothing.
  void SayChange(const Game& game, bool gameStarted, bool wiped, bool byComputer);
  /// Puts the board in words, after the last change's words, into the board's description
  /// when that has changed.
  void DescribeBoard(const Game& game, bool gameStarted);
  /// The marker's column and what stands in it.
  void SayColumn(const Game& game, int column);
  /// A drop the keyboard chose that a full column refused.
  void SayFullColumn(int column);

 private:
  QWidget* board_;
  SpokenNotice* notice_;
  /// The running action's disc where it came to rest; cleared once said, which every action
  /// ends with, so the next action finds none.
  struct Landing {
    int col = 0;
    Cell side = 0;
  };
  std::optional<Landing> landing_;
  /// The words of the last change, which also begin the board's description.
  QString lastChange_;
};

}  // namespace plumpsel::ui
