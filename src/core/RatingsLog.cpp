// The text of the ratings log: one block of 23 lines per computer move, the numbers of a board
// column standing under each other in a fixed-pitch font.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Game.h"

namespace plumpsel {

namespace {

/// Every table value takes four characters; a longer number shifts the rest of its line.
constexpr int kFieldWidth = 4;

void AppendField(std::string& line, std::int32_t value) {
  line += IntToStrW(value, kFieldWidth);
}

}  // namespace

std::string IntToStrW(std::int32_t value, int width) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width) {
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  }
  return text;
}

void Game::CountLogLines(const Evaluation& evaluation, std::int32_t player,
                         std::vector<std::string>& lines) const {
  // Every count line carries the side the computer plays, also those with the opponent's lines.
  const std::string prefix = player == 1 ? "Spieler 1: " : "Spieler 2: ";
  for (int l = 2; l <= 4; ++l) {
    for (int t = 1; t <= 4; ++t) {
      std::string line = prefix + std::to_string(l) + "er = ";
      for (int i = 0; i <= Cols; ++i) AppendField(line, evaluation.LineCounts[t][l][i]);
      lines.push_back(std::move(line));
    }
  }
}

void Game::DeltaLogLines(const Evaluation& evaluation, std::vector<std::string>& lines) const {
  // The differences of the fourth trial enter the ratings but are not shown.
  for (int l = 2; l <= 4; ++l) {
    for (int t = 1; t <= 3; ++t) {
      std::string line = "D E L T A: " + std::to_string(l) + "er =     ";
      for (int c = 1; c <= Cols; ++c) AppendField(line, evaluation.Deltas[t][l][c]);
      lines.push_back(std::move(line));
    }
  }
}

void Game::RatingLogLines(const Evaluation& evaluation, std::vector<std::string>& lines) const {
  std::string line = "Gewichtung:          ";
  for (int c = 1; c <= Cols; ++c) AppendField(line, evaluation.Ratings[c]);
  lines.push_back(std::move(line));
  // The empty line separates the blocks of two moves.
  lines.emplace_back();
}

std::vector<std::string> Game::RatingsLog(const Evaluation& evaluation, std::int32_t player) const {
  std::vector<std::string> lines;
  lines.reserve(23);
  CountLogLines(evaluation, player, lines);
  DeltaLogLines(evaluation, lines);
  RatingLogLines(evaluation, lines);
  return lines;
}

}  // namespace plumpsel
