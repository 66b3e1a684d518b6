// The text of the ratings log: one block of 23 lines per computer move, the numbers of a board
// column standing under each other in a fixed-pitch font.
#include "RatingsLog.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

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

namespace {

/// The twelve count lines, by length and then by trial, the baseline before the columns.
void AppendCountLines(std::vector<std::string>& lines, const Evaluation& evaluation,
                      std::int32_t player, int cols) {
  // Every count line carries the side the computer plays, also those with the opponent's lines.
  const std::string prefix = PlayerName(player) + ": ";
  for (int l = kFirstLength; l <= kLastLength; ++l) {
    for (int t = OwnAttack; t <= OppReply; ++t) {
      std::string line = prefix + std::to_string(l) + "er = ";
      for (int i = 0; i <= cols; ++i) AppendField(line, evaluation.LineCounts[t][l][i]);
      lines.push_back(std::move(line));
    }
  }
}

/// The nine delta lines, by length and then by trial.
void AppendDeltaLines(std::vector<std::string>& lines, const Evaluation& evaluation, int cols) {
  // The differences of the fourth trial enter the ratings but are not shown.
  for (int l = kFirstLength; l <= kLastLength; ++l) {
    for (int t = OwnAttack; t <= OppAttack; ++t) {
      std::string line = "D E L T A: " + std::to_string(l) + "er =     ";
      for (int c = 1; c <= cols; ++c) AppendField(line, evaluation.Deltas[t][l][c]);
      lines.push_back(std::move(line));
    }
  }
}

/// The rating line and the empty line after it.
void AppendRatingLines(std::vector<std::string>& lines, const Evaluation& evaluation, int cols) {
  std::string line = "Gewichtung:          ";
  for (int c = 1; c <= cols; ++c) AppendField(line, evaluation.Ratings[c]);
  lines.push_back(std::move(line));
  // The empty line separates the blocks of two moves.
  lines.emplace_back();
}

}  // namespace

std::vector<std::string> RatingsLog(const Evaluation& evaluation, Cell player, int cols) {
  std::vector<std::string> lines;
  lines.reserve(kRatingsLogLines);
  AppendCountLines(lines, evaluation, player, cols);
  AppendDeltaLines(lines, evaluation, cols);
  AppendRatingLines(lines, evaluation, cols);
  return lines;
}

}  // namespace plumpsel
