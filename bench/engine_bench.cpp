// The engine's own benchmarks: executing generated figures line by line,
// recomputing them, writing and reading them back, and the engine's share of a
// drag frame. At the end the cost per statement of the largest figure is
// compared with that of the smallest for each of them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine_figures.h"
#include "tramix.h"
#include "tramix.hpp"
#include "tramix_surface.hpp"

namespace {

using tramix::bench::Workspace;

Workspace &Files() {
  static Workspace workspace;
  return workspace;
}

// The generated lines as the counted texts EXECSTR takes, one after another in
// one block, so that only the engine's work is timed.
struct CountedLines {
  std::vector<unsigned char> bytes;
  std::vector<std::size_t> starts;
};

const CountedLines &Lines(long statements) {
  static std::map<long, CountedLines> figures;
  CountedLines &lines = figures[statements];
  if (!lines.starts.empty()) return lines;
  for (const std::string &line : tramix::bench::Figure(statements)) {
    lines.starts.push_back(lines.bytes.size());
    lines.bytes.push_back(static_cast<unsigned char>(line.size()));
    lines.bytes.insert(lines.bytes.end(), line.begin(), line.end());
  }
  return lines;
}

void ExecuteAll(FigureHandle h, const CountedLines &lines) {
  for (std::size_t start : lines.starts) EXECSTR(h, lines.bytes.data() + start);
}

// A figure of the size the editor's pane usually has, at a scale that shows the
// whole grid the generated blocks are laid out on.
FigureHandle NewFigure() {
  FigureHandle h = CREATEFIG(800, 600);
  ECHELLE(h, 18);
  tramix::SetMacroPath(h, Files().MacroFile());
  return h;
}

void Build(FigureHandle h, const CountedLines &lines) {
  RESETFIG(h);
  ExecuteAll(h, lines);
}

// Cost per statement, in seconds, next to Google Benchmark's time per iteration.
void CountStatements(benchmark::State &state) {
  state.counters["per_stmt"] =
      benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}

void BM_Execute(benchmark::State &state) {
  const auto &lines = Lines(state.range(0));
  FigureHandle h = NewFigure();
  for (auto _ : state) {
    state.PauseTiming();
    RESETFIG(h);
    state.ResumeTiming();
    ExecuteAll(h, lines);
  }
  CountStatements(state);
  DESTROYFIG(&h);
}

void BM_Recompute(benchmark::State &state) {
  FigureHandle h = NewFigure();
  Build(h, Lines(state.range(0)));
  for (auto _ : state) DRAWFIG(h, nullptr);
  CountStatements(state);
  DESTROYFIG(&h);
}

// Every line executed, then the one recompute that the first drawing does: the
// engine's whole work from a script's output to a figure ready to paint.
void BM_ExecuteAndRecompute(benchmark::State &state) {
  const auto &lines = Lines(state.range(0));
  FigureHandle h = NewFigure();
  for (auto _ : state) {
    state.PauseTiming();
    RESETFIG(h);
    state.ResumeTiming();
    ExecuteAll(h, lines);
    DRAWFIG(h, nullptr);
  }
  CountStatements(state);
  DESTROYFIG(&h);
}

void BM_RoundTrip(benchmark::State &state) {
  FigureHandle h = NewFigure();
  Build(h, Lines(state.range(0)));
  const std::string file = Files().Path("round-trip.fig");
  for (auto _ : state) {
    if (!tramix::SaveFigure(h, file)) state.SkipWithError("SAUVERFIG failed");
    tramix::LoadFile(h, file);
  }
  CountStatements(state);
  DESTROYFIG(&h);
}

// A surface that takes every call and draws nothing, so that only the engine's
// side of a frame is measured.
class NullSurface : public tramix::SurfaceBase {
 public:
  NullSurface() : SurfaceBase(Reuse::SameValues) {}
  void Rectangle(int, int, int, int) override {}
  void MoveTo(int x, int) override { benchmark::DoNotOptimize(x); }
  void LineTo(int x, int) override { benchmark::DoNotOptimize(x); }
  void Ellipse(int, int, int, int) override {}
  void SetPixel(int, int, uint32_t) override {}
  void TextExtent(const char *, int length, int *width, int *height) override {
    *width = 7 * length;
    *height = 14;
  }
  void TextOut(int, int, const char *, int) override {}
  void SetTextColour(uint32_t) override {}
  void SetTextBackground(uint32_t) override {}
  void SetTransparentBackground() override {}
  void SetTextAlign(TextAlign) override {}
};

// One mouse move with a point held: the move, then the whole figure recomputed
// and painted, as the editor does for every move; highlighted, with the
// objects of a relation shown (the names are looked up once, not per frame).
void DragFrames(benchmark::State &state, bool highlighted) {
  FigureHandle h = NewFigure();
  Build(h, Lines(state.range(0)));
  if (highlighted) {
    std::string names(1, '\0');
    for (const char *name : {"A0", "D0", "K0", "M0", "S0", "I0"}) {
      names.append(1, static_cast<char>(std::strlen(name))).append(name);
      ++names[0];
    }
    tramix_highlight(h, reinterpret_cast<const unsigned char *>(names.data()));
  }
  NullSurface surface;
  DRAWFIG(h, &surface);
  // A0 sits at (-20, -15), 40 pixels left of and 30 below the centre at scale 18.
  const int16_t x = 400 - 360;
  const int16_t y = 300 + 270;
  if (tramix::SelectPoint(h, x, y, &surface) != "A0") state.SkipWithError("A0 was not grabbed");
  int16_t step = 0;
  for (auto _ : state) {
    step = static_cast<int16_t>((step + 1) % 20);
    MOVESELECT(h, static_cast<int16_t>(x + step), static_cast<int16_t>(y - step));
    DRAWFIG(h, &surface);
  }
  DESELECTIONPOINT(h, &surface);
  CountStatements(state);
  DESTROYFIG(&h);
}

void BM_DragFrame(benchmark::State &state) { DragFrames(state, false); }
void BM_HighlightedDragFrame(benchmark::State &state) { DragFrames(state, true); }

void Sizes(benchmark::internal::Benchmark *b) {
  b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Execute)->Apply(Sizes);
BENCHMARK(BM_Recompute)->Apply(Sizes);
BENCHMARK(BM_ExecuteAndRecompute)->Apply(Sizes);
BENCHMARK(BM_RoundTrip)->Apply(Sizes);
BENCHMARK(BM_DragFrame)->Apply(Sizes);
BENCHMARK(BM_HighlightedDragFrame)->Apply(Sizes);

// The console report, followed by the ratio of the cost per statement at the
// largest figure to that at the smallest, per benchmark.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run> &runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
      const std::string name = run.run_name.function_name;
      const long size = std::stol(run.run_name.args);
      const double perStatement = run.real_accumulated_time / static_cast<double>(run.iterations) / size;
      auto &best = costs_[name][size];
      best = best == 0 ? perStatement : std::min(best, perStatement);
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::FILE *out = stdout;
    std::fprintf(out, "\n%-24s %14s %14s %8s\n", "cost per statement", "smallest", "largest", "ratio");
    for (const auto &[name, bySize] : costs_) {
      if (bySize.size() < 2) continue;
      const auto &[small, smallCost] = *bySize.begin();
      const auto &[large, largeCost] = *bySize.rbegin();
      std::fprintf(out, "%-24s %8.1f ns/%-4s %8.1f ns/%-4s %7.2fx\n", name.c_str(), smallCost * 1e9,
                   Short(small).c_str(), largeCost * 1e9, Short(large).c_str(), largeCost / smallCost);
    }
  }

 private:
  static std::string Short(long size) { return size % 1000 == 0 ? std::to_string(size / 1000) + "k" : std::to_string(size); }
  std::map<std::string, std::map<long, double>> costs_;
};

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
