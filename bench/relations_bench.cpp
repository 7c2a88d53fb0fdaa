// A whole search of what is true in a figure of 200 points and 200 lines:
// free points, midpoints, lines through two points and perpendiculars, so that
// both chance and general relations are found and checked.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "tramix.h"
#include "tramix.hpp"

namespace {

FigureHandle BigFigure() {
  FigureHandle h = CREATEFIG(800, 600);
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coordinate(-35, 35);
  const auto name = [](char letter, int k) { return std::string(1, letter) + std::to_string(k); };
  for (int k = 0; k < 100; ++k)
    tramix::Exec(h, name('P', k) + " = POINT(" + std::to_string(coordinate(random)) + " , " +
                        std::to_string(coordinate(random)) + ")");
  for (int k = 0; k < 100; ++k)
    tramix::Exec(h, name('M', k) + " = MILIEU(" + name('P', k) + ", " + name('P', (k * 7 + 3) % 100) + ")");
  for (int k = 0; k < 100; ++k)
    tramix::Exec(h, name('D', k) + " = DROITE(" + name('P', k) + ", " + name('M', (k * 11 + 5) % 100) + ")");
  for (int k = 0; k < 100; ++k)
    tramix::Exec(h, name('Q', k) + " = PERPENDICULAIRE(" + name('D', k) + ", " + name('M', k) + ")");
  return h;
}

void BM_RelationsOf200PointsAnd200Lines(benchmark::State &state) {
  FigureHandle h = BigFigure();
  int64_t steps = 0, relations = 0;
  for (auto _ : state) {
    tramix_relations_start(h, 0);
    while (tramix_relations_step(h, TRAMIX_RELATIONS_MAX_STEP)) ++steps;
    relations = tramix_relation(h, 0, nullptr);
  }
  state.counters["steps"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kAvgIterations);
  state.counters["relations"] = static_cast<double>(relations);
  DESTROYFIG(&h);
}
BENCHMARK(BM_RelationsOf200PointsAnd200Lines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
