// A large figure as an SVG picture, against the same figure as a PNG through
// the Qt surface, each from the built figure to the finished file's bytes.
// Run one benchmark at a time under /usr/bin/time -v to compare peak memory.
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "engine_figures.h"
#include "tramix.hpp"
#include "tramix_pictures.h"
#include "tramix_qt_files.h"
#include "tramix_qt_metrics.h"

namespace {

constexpr int Width = 800;
constexpr int Height = 600;

FigureHandle MakeFigure(const tramix::bench::Workspace &workspace, long statements) {
  const FigureHandle h = CREATEFIG(Width, Height);
  tramix::SetMacroPath(h, workspace.MacroFile());
  for (const std::string &line : tramix::bench::Figure(statements)) tramix::Exec(h, line);
  DRAWFIG(h, nullptr);
  return h;
}

// The PNG as the editor and tramix-render write it, through the picture writer:
// smooth (the default), or with exact pixels when the second argument is 1.
void BM_Png(benchmark::State &state) {
  tramix::bench::Workspace workspace;
  FigureHandle h = MakeFigure(workspace, state.range(0));
  const tramix::PictureFormat &png = *tramix::PictureFormatNamed(QStringLiteral("png"));
  tramix::Picture picture;
  picture.size = QSize(Width, Height);
  picture.crisp = state.range(1) != 0;
  picture.draw = [h](TramixSurface &surface) { DRAWFIG(h, &surface); };
  qint64 bytes = 0;
  for (auto _ : state) {
    QString reason;
    const std::optional<QByteArray> file = png.encode(picture, reason);
    bytes = file ? file->size() : 0;
    benchmark::DoNotOptimize(file);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  DESTROYFIG(&h);
}

template <tramix::PictureResult (*Write)(FigureHandle, const tramix::PictureOptions &)>
void BM_Vector(benchmark::State &state) {
  tramix::bench::Workspace workspace;
  FigureHandle h = MakeFigure(workspace, state.range(0));
  std::size_t bytes = 0;
  for (auto _ : state) {
    tramix::QtTextMetrics metrics;
    tramix::PictureOptions options;
    options.width = Width;
    options.height = Height;
    options.metrics = &metrics;
    const tramix::PictureResult picture = Write(h, options);
    bytes = picture.bytes.size();
    benchmark::DoNotOptimize(picture.bytes.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  DESTROYFIG(&h);
}

void BM_Svg(benchmark::State &state) { BM_Vector<tramix::WriteSvgPicture>(state); }
void BM_Tikz(benchmark::State &state) { BM_Vector<tramix::WriteTikzPicture>(state); }

BENCHMARK(BM_Png)->ArgsProduct({{10000, 100000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Svg)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tikz)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
