// A large figure as an SVG picture, against the same figure as a PNG through
// the Qt surface, each from the built figure to the finished file's bytes.
// Run one benchmark at a time under /usr/bin/time -v to compare peak memory.
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <string>

#include "engine_figures.h"
#include "tramix.hpp"
#include "tramix_pictures.h"
#include "tramix_qt.h"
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

void BM_Png(benchmark::State &state) {
  tramix::bench::Workspace workspace;
  FigureHandle h = MakeFigure(workspace, state.range(0));
  qint64 bytes = 0;
  for (auto _ : state) {
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      tramix::QtSurface surface(painter, tramix::QtSurface::Crisp);
      DRAWFIG(h, &surface);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    bytes = png.size();
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  DESTROYFIG(&h);
}

void BM_Svg(benchmark::State &state) {
  tramix::bench::Workspace workspace;
  FigureHandle h = MakeFigure(workspace, state.range(0));
  std::size_t bytes = 0;
  for (auto _ : state) {
    tramix::QtTextMetrics metrics;
    tramix::PictureOptions options;
    options.width = Width;
    options.height = Height;
    options.metrics = &metrics;
    const tramix::PictureResult svg = tramix::WriteSvgPicture(h, options);
    bytes = svg.bytes.size();
    benchmark::DoNotOptimize(svg.bytes.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  DESTROYFIG(&h);
}

void BM_Tikz(benchmark::State &state) {
  tramix::bench::Workspace workspace;
  FigureHandle h = MakeFigure(workspace, state.range(0));
  std::size_t bytes = 0;
  for (auto _ : state) {
    tramix::QtTextMetrics metrics;
    tramix::PictureOptions options;
    options.width = Width;
    options.height = Height;
    options.metrics = &metrics;
    const tramix::PictureResult tikz = tramix::WriteTikzPicture(h, options);
    bytes = tikz.bytes.size();
    benchmark::DoNotOptimize(tikz.bytes.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  DESTROYFIG(&h);
}

BENCHMARK(BM_Png)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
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
