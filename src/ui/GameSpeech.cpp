#include "GameSpeech.h"

#include <QLatin1Char>
#include <QWidget>
#include <string>

#include "BoardDescription.h"
#include "SpokenNotice.h"

namespace plumpsel::ui {

GameSpeech::GameSpeech(QWidget* window, QWidget* board)
    : board_(board), notice_(new SpokenNotice(window)) {}

void GameSpeech::SayChange(const Game& game, bool gameStarted, bool wiped, bool byComputer) {
  std::string change;
  if (wiped) {
    change = kNewGameWords;
  } else if (landing_) {
    change = MoveWords(landing_->side, landing_->col, byComputer);
  } else {
    return;  // a refused move: nothing changed
  }
  landing_.reset();
  lastChange_ = QString::fromStdString(change);
  DescribeBoard(game, gameStarted);
  // Also while the board has the focus: Orca (43) fails on a changed description of the
  // element it is on, so it would say nothing there.
  notice_->Say(lastChange_ + QLatin1Char(' ') + QString::fromStdString(BoardState(game)));
}

void GameSpeech::DescribeBoard(const Game& game, bool gameStarted) {
  QString text = QString::fromStdString(BoardDescription(game, gameStarted));
  if (!lastChange_.isEmpty()) text = lastChange_ + QLatin1Char(' ') + text;
  if (text == board_->accessibleDescription()) return;
  // Tells assistive technology of the change, so that a screen reader can read it again.
  board_->setAccessibleDescription(text);
}

void GameSpeech::SayColumn(const Game& game, int column) {
  notice_->Say(QString::fromStdString(ColumnWords(game, column)));
}

void GameSpeech::SayFullColumn(int column) {
  // Refused as a click would be, with nothing on the screen; but a listener who chose the
  // column by ear would otherwise not know that nothing happened.
  notice_->Say(QString::fromStdString(FullColumnWords(column)));
}

}  // namespace plumpsel::ui
