// Speed of the computer's evaluation, of its log text and of the end test, on a fixed list of
// positions from the opening to a nearly full board.
#include <benchmark/benchmark.h>

#include <iterator>
#include <string>
#include <vector>

#include "Computer.h"
#include "Game.h"
#include "NullHost.h"
#include "RatingsLog.h"

namespace {

using plumpsel::Game;
using plumpsel::NullHost;

struct Position {
  const char* name;
  const char* moves;  // columns played alternately from player 1
};

// Empty, a middle game and a board with few free cells; none of them is decided.
const Position kPositions[] = {
    {"empty", ""},
    {"middle", "4453343256"},
    {"nearly_full", "366413341116116752135545364332552676452772"},
};
constexpr int kLastPosition = static_cast<int>(std::size(kPositions)) - 1;
/// The position of the measurements that take only one.
constexpr int kMiddleGame = 1;

/// A game at the given position, with player to move as the moves leave it. The seed is any
/// fixed one: only the evaluation is measured, never the draw.
struct Setup {
  NullHost host;
  Game game{host, plumpsel::SeededRandom(1)};
  explicit Setup(const char* moves) {
    game.Init();
    for (const char* m = moves; *m != '\0'; ++m) game.DropDisc(*m - '0');
  }
};

void BM_Evaluate(benchmark::State& state) {
  Setup setup(kPositions[state.range(0)].moves);
  state.SetLabel(kPositions[state.range(0)].name);
  for (auto _ : state) {
    plumpsel::Evaluation evaluation = plumpsel::Evaluate(setup.game);
    benchmark::DoNotOptimize(evaluation);
  }
}
BENCHMARK(BM_Evaluate)->DenseRange(0, kLastPosition)->Unit(benchmark::kMicrosecond);

void BM_RatingsLog(benchmark::State& state) {
  Setup setup(kPositions[kMiddleGame].moves);
  const plumpsel::Evaluation evaluation = plumpsel::Evaluate(setup.game);
  for (auto _ : state) {
    std::vector<std::string> lines =
        plumpsel::RatingsLog(evaluation, setup.game.Player, setup.game.Cols);
    benchmark::DoNotOptimize(lines);
  }
}
BENCHMARK(BM_RatingsLog)->Unit(benchmark::kMicrosecond);

void BM_CountLines(benchmark::State& state) {
  Setup setup(kPositions[kMiddleGame].moves);
  for (auto _ : state) benchmark::DoNotOptimize(setup.game.CountLines(2));
}
BENCHMARK(BM_CountLines);

void BM_HasFour(benchmark::State& state) {
  Setup setup(kPositions[state.range(0)].moves);
  state.SetLabel(kPositions[state.range(0)].name);
  for (auto _ : state) benchmark::DoNotOptimize(setup.game.HasFour());
}
BENCHMARK(BM_HasFour)->DenseRange(0, kLastPosition);

}  // namespace

BENCHMARK_MAIN();
