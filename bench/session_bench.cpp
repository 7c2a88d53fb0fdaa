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

}  // namespace

BENCHMARK_MAIN();
