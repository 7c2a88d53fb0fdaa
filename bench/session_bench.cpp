// The page session: a whole page run as a live run makes it, the colours of a
// line as a host asks at every repaint of it, and one move of a drag.
#include <benchmark/benchmark.h>

#include <string>

#include "tramix_session.h"

namespace {

// A page of lines points, each with its own numbers, and a comment every
// tenth line.
std::string Page(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) {
    if (i % 10 == 9) {
      text += "; a comment\n";
      continue;
    }
    text += 'P';
    text += std::to_string(i);
    text += " = POINT(";
    text += std::to_string(i % 97);
    text += " , ";
    text += std::to_string(i % 89);
    text += ")\n";
  }
  return text;
}

void BM_RunPage(benchmark::State &state) {
  TramixSession *session = tramix_session_create(800, 600);
  const std::string text = Page(static_cast<int>(state.range(0)));
  tramix_session_set_text(session, text.data(), text.size());
  for (auto _ : state) benchmark::DoNotOptimize(tramix_session_run(session, TRAMIX_RUN_NOW));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  tramix_session_destroy(session);
}
BENCHMARK(BM_RunPage)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Over the run budget, a line written at the end of a page of that many lines
// and the live run after it, which runs that line alone.
void BM_AppendedLiveRun(benchmark::State &state) {
  TramixSession *session = tramix_session_create(800, 600);
  int64_t now = 0;
  tramix_session_set_clock(
      session, [](void *clock) { return *static_cast<int64_t *>(clock) += TRAMIX_SESSION_BUDGET_NS + 1; }, &now);
  std::string text = Page(static_cast<int>(state.range(0)));
  tramix_session_set_text(session, text.data(), text.size());
  tramix_session_run(session, TRAMIX_RUN_NOW);
  int64_t added = 0;
  for (auto _ : state) {
    const std::string line = "Q" + std::to_string(added++ % 100000) + " = MILIEU(P0, P1)\n";
    size_t length = 0;
    tramix_session_text(session, &length);
    tramix_session_replace(session, length, length, line.data(), line.size());
    if (tramix_session_run(session, TRAMIX_RUN_LIVE) == 0) {
      state.SkipWithError("the appended line did not run");
      break;
    }
  }
  tramix_session_destroy(session);
}
BENCHMARK(BM_AppendedLiveRun)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LineStyles(benchmark::State &state) {
  const std::string line = "K = CERCLE(MILIEU1, 2.5e1)   ' the circle about the midpoint";
  TramixTokenStyle styles[64];
  for (auto _ : state) benchmark::DoNotOptimize(tramix_session_styles(line.data(), line.size(), styles, 64));
}
BENCHMARK(BM_LineStyles);

// A drag's move on a page of a thousand points: the session's part of a frame.
void BM_DragMove(benchmark::State &state) {
  TramixSession *session = tramix_session_create(800, 600);
  const std::string text = "A = POINT(0 , 0)\n" + Page(1000);
  tramix_session_set_text(session, text.data(), text.size());
  tramix_session_run(session, TRAMIX_RUN_NOW);
  DRAWFIG(tramix_session_figure(session), nullptr);
  tramix_session_pointer_down(session, 1, TRAMIX_POINTER_MOUSE, TRAMIX_BUTTON_PRIMARY, 400, 300);
  int x = 400;
  for (auto _ : state) {
    x = x == 400 ? 401 : 400;
    benchmark::DoNotOptimize(tramix_session_pointer_move(session, 1, x, 300));
  }
  tramix_session_destroy(session);
}
BENCHMARK(BM_DragMove);

// A surface that takes every drawing call and keeps nothing, so that the
// engine's whole drawing path runs.
struct TNullSurface final : TramixSurface {
  Object CreatePen(PenStyle, int, uint32_t) override { return 1; }
  Object CreateSolidBrush(uint32_t) override { return 2; }
  Object CreateFont(const char *, int) override { return 3; }
  Object Select(Object) override { return 0; }
  void Delete(Object) override {}
  void Rectangle(int, int, int, int) override {}
  void MoveTo(int, int) override {}
  void LineTo(int x, int y) override { benchmark::DoNotOptimize(x + y); }
  void Ellipse(int, int, int, int) override {}
  void SetPixel(int, int, uint32_t) override {}
  void TextExtent(const char *, int length, int *width, int *height) override {
    *width = 8 * length;
    *height = 16;
  }
  void TextOut(int, int, const char *, int) override {}
  void SetTextColour(uint32_t) override {}
  void SetTextBackground(uint32_t) override {}
  void SetTransparentBackground() override {}
  void SetTextAlign(TextAlign) override {}
};

// 500 points on a grid a unit apart and the 500 segments joining each to the
// next: 1,000 objects.
std::string GridPage() {
  std::string text;
  for (int i = 0; i < 500; ++i)
    text += "P" + std::to_string(i) + " = POINT(" + std::to_string(i % 40 - 20) + " , " + std::to_string(i / 40 - 12) +
            ")\n";
  for (int i = 0; i < 500; ++i)
    text += "S" + std::to_string(i) + " = SEGMENT(P" + std::to_string(i) + ", P" + std::to_string((i + 1) % 500) + ")\n";
  return text;
}

// From the click that finishes a construction to the drawn result on a page
// of 1,000 objects: the tool's clicks, the edit made in the text, the run and
// the drawing. One frame is 16 ms.
void BM_ConstructRunDraw(benchmark::State &state) {
  TramixSession *session = tramix_session_create(800, 600);
  const std::string text = GridPage();
  tramix_session_set_text(session, text.data(), text.size());
  tramix_session_run(session, TRAMIX_RUN_NOW);
  TNullSurface surface;
  DRAWFIG(tramix_session_figure(session), &surface);
  tramix_session_tool_select(session, TRAMIX_TOOL_SEGMENT);
  for (auto _ : state) {
    // P0 at (-20, -12) and P41 at (-19, -11), 10 pixels a unit about the centre.
    tramix_session_tool_move(session, TRAMIX_POINTER_MOUSE, 200, 420);
    tramix_session_tool_click(session, TRAMIX_POINTER_MOUSE, TRAMIX_BUTTON_PRIMARY, 200, 420);
    tramix_session_tool_move(session, TRAMIX_POINTER_MOUSE, 210, 410);
    tramix_session_tool_click(session, TRAMIX_POINTER_MOUSE, TRAMIX_BUTTON_PRIMARY, 210, 410);
    TramixToolEdit edit;
    if (!tramix_session_tool_take_edit(session, &edit)) {
      state.SkipWithError("no construction");
      break;
    }
    tramix_session_replace(session, static_cast<size_t>(edit.Begin), static_cast<size_t>(edit.End), edit.Text,
                           static_cast<size_t>(edit.Length));
    tramix_session_run(session, TRAMIX_RUN_NOW);
    DRAWFIG(tramix_session_figure(session), &surface);
    // The page back as it was, for the next round.
    state.PauseTiming();
    tramix_session_replace(session, static_cast<size_t>(edit.Begin),
                           static_cast<size_t>(edit.Begin + edit.Length), "", 0);
    tramix_session_run(session, TRAMIX_RUN_NOW);
    DRAWFIG(tramix_session_figure(session), nullptr);
    state.ResumeTiming();
  }
  tramix_session_destroy(session);
}
BENCHMARK(BM_ConstructRunDraw)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The pointer moving with a tool waiting for its second point, on the same
// page: candidates and the preview at every mouse move.
void BM_ToolHover(benchmark::State &state) {
  TramixSession *session = tramix_session_create(800, 600);
  const std::string text = GridPage();
  tramix_session_set_text(session, text.data(), text.size());
  tramix_session_run(session, TRAMIX_RUN_NOW);
  DRAWFIG(tramix_session_figure(session), nullptr);
  tramix_session_tool_select(session, TRAMIX_TOOL_SEGMENT);
  tramix_session_tool_click(session, TRAMIX_POINTER_MOUSE, TRAMIX_BUTTON_PRIMARY, 200, 420);
  int x = 300;
  for (auto _ : state) {
    x = x == 300 ? 303 : 300;
    benchmark::DoNotOptimize(tramix_session_tool_move(session, TRAMIX_POINTER_MOUSE, x, 333));
  }
  tramix_session_destroy(session);
}
BENCHMARK(BM_ToolHover)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
