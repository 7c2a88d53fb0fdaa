// Name lookups when one name is defined over and over, against the same work
// with a fresh name for every object. A figure that keeps redefining A (a
// point, then the midpoint of that A and B, and again) must cost no more per
// statement than one whose names never repeat: MILIEU first asks for a
// segment A, which never exists, whatever number of points A there are.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tramix.h"
#include "tramix.hpp"

namespace {

constexpr int Statements = 100000;

std::vector<std::string> Redefinitions() {
  std::vector<std::string> lines{"B = POINT(3, 4)"};
  for (int i = 0; i < Statements / 2; ++i) {
    lines.push_back("A = POINT(1, 1)");
    lines.push_back("A = MILIEU(A, B)");
  }
  return lines;
}

std::vector<std::string> DistinctNames() {
  std::vector<std::string> lines{"B = POINT(3, 4)"};
  for (int i = 0; i < Statements / 2; ++i) {
    const std::string n = std::to_string(i);
    lines.push_back("P" + n + " = POINT(1, 1)");
    lines.push_back("M" + n + " = MILIEU(P" + n + ", B)");
  }
  return lines;
}

void Run(benchmark::State &state, const std::vector<std::string> &lines) {
  std::vector<tramix::CountedText> counted;
  counted.reserve(lines.size());
  for (const std::string &line : lines) counted.emplace_back(line);
  FigureHandle h = CREATEFIG(800, 600);
  for (auto _ : state) {
    RESETFIG(h);
    for (const tramix::CountedText &line : counted) EXECSTR(h, line.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
  DESTROYFIG(&h);
}

void BM_OneNameRedefined(benchmark::State &state) { Run(state, Redefinitions()); }
void BM_DistinctNames(benchmark::State &state) { Run(state, DistinctNames()); }

BENCHMARK(BM_OneNameRedefined)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DistinctNames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
