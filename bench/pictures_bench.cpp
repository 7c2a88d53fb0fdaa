// A large figure as an SVG picture, against the same figure as a PNG through
// the Qt surface, each from the built figure to the finished file's bytes.
// Run one benchmark at a time under /usr/bin/time -v to compare peak memory.
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <fstream>
#include <optional>
#include <string>

#include "engine_figures.h"
#include "testing/amplifying.h"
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

// A megabyte of calls of a macro that makes hundreds of segments a call
// (one POLYGONE line, or sixteen), from reading the file to the picture's
// bytes: the work the figure's bound allows. Picture 0 is the PNG, 1 the SVG,
// 2 the TikZ picture.
void BM_AmplifiedFigure(benchmark::State &state) {
  tramix::bench::Workspace workspace;
  const std::string macros = workspace.Path("q.mac");
  const std::string figure = workspace.Path("big.fig");
  std::ofstream(macros, std::ios::binary) << tramix::testing::AmplifyingMacro(static_cast<int>(state.range(1)));
  std::ofstream(figure, std::ios::binary) << tramix::testing::AmplifyingFigure(1 << 20);
  const tramix::PictureFormat &png = *tramix::PictureFormatNamed(QStringLiteral("png"));
  std::size_t bytes = 0;
  for (auto _ : state) {
    FigureHandle h = CREATEFIG(Width, Height);
    tramix::SetMacroPath(h, macros);
    tramix::LoadFile(h, figure);
    if (state.range(0) == 0) {
      tramix::Picture picture;
      picture.size = QSize(Width, Height);
      picture.draw = [h](TramixSurface &surface) { DRAWFIG(h, &surface); };
      QString reason;
      const std::optional<QByteArray> file = png.encode(picture, reason);
      bytes = file ? static_cast<std::size_t>(file->size()) : 0;
    } else {
      DRAWFIG(h, nullptr);
      tramix::QtTextMetrics metrics;
      tramix::PictureOptions options;
      options.width = Width;
      options.height = Height;
      options.metrics = &metrics;
      const tramix::PictureResult picture =
          (state.range(0) == 1 ? tramix::WriteSvgPicture : tramix::WriteTikzPicture)(h, options);
      bytes = picture.bytes.size();
    }
    DESTROYFIG(&h);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

BENCHMARK(BM_AmplifiedFigure)->ArgsProduct({{0, 1, 2}, {1, 16}})->Unit(benchmark::kMillisecond)->Iterations(3);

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
