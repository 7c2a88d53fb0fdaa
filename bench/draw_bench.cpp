// Drawing a whole figure through the Qt surface, against the same primitives
// drawn straight with QPainter, and one drag frame as the editor makes it; each
// in the crisp and the smooth mode (the first argument: 0 crisp, 1 smooth).
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tramix.hpp"
#include "tramix_qt.h"
#include "tramix_surface.hpp"

namespace {

constexpr int Width = 800;
constexpr int Height = 600;

// A figure of exactly `objects` objects, made of blocks of free points, a
// midpoint, a segment, a line, a circle, the intersection of two lines and,
// every fifth block, a measure, spread over the visible window (80 x 60 units
// at the default scale).
std::vector<std::string> FigureLines(int objects) {
  std::mt19937 random(12345);
  std::uniform_real_distribution<double> x(-38, 38), y(-28, 28), radius(1, 4);
  auto coordinate = [](double v) { return std::to_string(std::lround(v * 10) / 10.0).substr(0, 6); };
  std::vector<std::string> lines;
  int count = 0;
  auto add = [&](std::string line) {
    if (count < objects) {
      lines.push_back(std::move(line));
      ++count;
    }
  };
  int k = 0;
  while (count < objects) {
    const std::string n = std::to_string(k);
    // The point a drag grabs: A0 on pixel (415, 275).
    add("A" + n + " = POINT(" + (k == 0 ? std::string("1.5 , 2.5") : coordinate(x(random)) + " , " + coordinate(y(random))) + ")");
    add("B" + n + " = POINT(" + coordinate(x(random)) + " , " + coordinate(y(random)) + ")");
    add("C" + n + " = POINT(" + coordinate(x(random)) + " , " + coordinate(y(random)) + ")");
    add("M" + n + " = MILIEU(A" + n + " , B" + n + ")");
    add("S" + n + " = SEGMENT(B" + n + " , C" + n + ")");
    add("D" + n + " = DROITE(A" + n + " , C" + n + ")");
    add("K" + n + " = CERCLE(M" + n + " , " + coordinate(radius(random)) + ")");
    if (k > 0) add("I" + n + " = INTERSECTION(D" + n + " , D" + std::to_string(k - 1) + ")");
    if (k % 5 == 0) add("MESURER(A" + n + " , B" + n + ")");
    ++k;
  }
  return lines;
}

FigureHandle MakeFigure(int objects) {
  const FigureHandle h = CREATEFIG(Width, Height);
  SETDIM(h, Width, Height);
  RESETFIG(h);
  for (const std::string &line : FigureLines(objects)) tramix::Exec(h, line);
  return h;
}

tramix::QtSurface::Drawing DrawingOf(int64_t mode) { return mode ? tramix::QtSurface::Smooth : tramix::QtSurface::Crisp; }

// What DRAWFIG asks for, kept so that it can be drawn again straight with
// QPainter. Text extents come from a real surface, so that the labels land
// where DRAWFIG puts them; texts become glyph runs once, so that drawing them
// shapes nothing.
class Recorder final : public tramix::SurfaceBase {
 public:
  enum Kind { OpFill, OpLine, OpEllipse, OpPixel, OpText };
  struct Op {
    Kind kind = OpFill;
    int pen = 0;
    QRect box;
    QPoint a, b;
    QColor colour;
    QGlyphRun run;
    QPen textPen;
  };

  // Every object an entry of its own, so that the pens the recorded drawing
  // names stay as they were.
  Recorder()
      : SurfaceBase(Reuse::Never), scratch_(8, 8, QImage::Format_RGB32), painter_(&scratch_), measure_(painter_) {
    pens.emplace_back(Qt::black, 0);
    measureFonts_.push_back(IdOf(TypeFont, Stock));
  }

  std::vector<Op> ops;
  // By entry of the pen table.
  std::vector<QPen> pens;

  void Rectangle(int left, int top, int right, int bottom) override {
    Op &op = ops.emplace_back();
    op.box = QRect(left, top, right - left, bottom - top);
    op.colour = QColor::fromRgb(0xFF000000u | BrushOf(BrushEntry()).colour);
  }
  void MoveTo(int x, int y) override { at_ = QPoint(x, y); }
  void LineTo(int x, int y) override {
    Op &op = ops.emplace_back();
    op.kind = OpLine;
    op.pen = PenEntry();
    op.a = at_;
    op.b = QPoint(x, y);
    at_ = QPoint(x, y);
  }
  void Ellipse(int left, int top, int right, int bottom) override {
    Op &op = ops.emplace_back();
    op.kind = OpEllipse;
    op.pen = PenEntry();
    op.box = QRect(left, top, right - left - 1, bottom - top - 1);
  }
  void SetPixel(int x, int y, uint32_t colour) override {
    Op &op = ops.emplace_back();
    op.kind = OpPixel;
    op.a = QPoint(x, y);
    op.colour = QColor::fromRgb(0xFF000000u | colour);
  }
  void TextExtent(const char *text, int length, int *width, int *height) override {
    measure_.TextExtent(text, length, width, height);
  }
  void TextOut(int x, int y, const char *text, int length) override {
    int w = 0, h = 0;
    measure_.TextExtent(text, length, &w, &h);
    if (!raw_.isValid()) raw_ = QRawFont::fromFont(painter_.font());
    const int ascent = painter_.fontMetrics().ascent();
    const QPoint at = align_ == AlignLeftTop ? QPoint(x, y + ascent) : QPoint(x - w / 2, y);
    Op &op = ops.emplace_back();
    op.kind = OpText;
    op.a = at;
    const QList<quint32> glyphs = raw_.glyphIndexesForString(tramix::FromWindows1252(QByteArrayView(text, length)));
    QList<QPointF> positions = raw_.advancesForGlyphIndexes(glyphs);
    qreal advance = 0;
    for (QPointF &p : positions) {
      const qreal next = advance + p.x();
      p = QPointF(advance, 0);
      advance = next;
    }
    op.run.setRawFont(raw_);
    op.run.setGlyphIndexes(glyphs);
    op.run.setPositions(positions);
    op.textPen = QPen(text_, 0);
  }
  void SetTextColour(uint32_t colour) override { text_ = QColor::fromRgb(0xFF000000u | colour); }
  void SetTextBackground(uint32_t) override {}
  void SetTransparentBackground() override {}
  void SetTextAlign(TextAlign align) override { align_ = align; }

 private:
  void Made(Type type, int entry) override {
    if (type == TypePen) {
      const PenValues &v = PenOf(entry);
      const Qt::PenStyle qt =
          v.style == PenDotted ? Qt::DotLine : v.style == PenDashDot ? Qt::DashDotLine : Qt::SolidLine;
      QPen pen(QColor::fromRgb(0xFF000000u | v.colour), v.width > 1 ? v.width : 0, qt, Qt::FlatCap);
      pen.setCosmetic(v.width <= 0);
      pens.resize(Entries(TypePen));
      pens[static_cast<std::size_t>(entry)] = pen;
    } else if (type == TypeFont) {
      // The labels are measured on a real surface, so that they land where DRAWFIG puts them.
      measureFonts_.resize(Entries(TypeFont));
      measureFonts_[static_cast<std::size_t>(entry)] =
          measure_.CreateFont(FontOf(entry).face.c_str(), FontOf(entry).height);
    }
  }
  void Selected(Type type) override {
    if (type == TypeFont) measure_.Select(measureFonts_[static_cast<std::size_t>(FontEntry())]);
  }

  QImage scratch_;
  QPainter painter_;
  QRawFont raw_;
  tramix::QtSurface measure_;
  std::vector<Object> measureFonts_;
  QColor text_;
  QPoint at_;
  TextAlign align_ = AlignLeftTop;
};

// The floor: the recorded primitives with QPainter alone, with the pens and
// glyph runs made beforehand; smooth strokes sit on pixel centres as the
// surface puts them.
void DrawStraight(QPainter &p, const Recorder &r, bool smooth) {
  p.setRenderHint(QPainter::Antialiasing, smooth);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  const QPen frame(Qt::black, 0);
  auto centre = [&](const QPen &pen) {
    const bool odd = pen.widthF() <= 1 || static_cast<int>(pen.widthF()) % 2 == 1;
    return smooth && odd ? QPointF(0.5, 0.5) : QPointF();
  };
  for (const Recorder::Op &op : r.ops) {
    switch (op.kind) {
      case Recorder::OpFill:
        p.fillRect(op.box, op.colour);
        p.setPen(frame);
        p.drawRect(op.box.adjusted(0, 0, -1, -1));
        break;
      case Recorder::OpLine: {
        const QPen &pen = r.pens[op.pen];
        p.setPen(pen);
        if (smooth)
          p.drawLine(QPointF(op.a) + centre(pen), QPointF(op.b) + centre(pen));
        else
          p.drawLine(op.a, op.b);
        break;
      }
      case Recorder::OpEllipse: {
        const QPen &pen = r.pens[op.pen];
        p.setPen(pen);
        p.drawEllipse(QRectF(op.box).translated(centre(pen)));
        break;
      }
      case Recorder::OpPixel:
        p.fillRect(QRect(op.a, QSize(1, 1)), op.colour);
        break;
      case Recorder::OpText:
        p.setPen(op.textPen);
        p.drawGlyphRun(op.a, op.run);
        break;
    }
  }
}

// One figure per size, built once and shared by the cases.
FigureHandle FigureOf(int objects) {
  static std::array<std::pair<int, FigureHandle>, 8> made{};
  for (auto &[n, h] : made)
    if (n == objects) return h;
  for (auto &[n, h] : made)
    if (n == 0) {
      n = objects;
      h = MakeFigure(objects);
      return h;
    }
  return MakeFigure(objects);
}

void BM_DrawFig(benchmark::State &state) {
  const FigureHandle h = FigureOf(static_cast<int>(state.range(1)));
  QImage image(Width, Height, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&image);
    tramix::QtSurface surface(painter, DrawingOf(state.range(0)));
    DRAWFIG(h, &surface);
  }
  state.counters["per_object"] =
      benchmark::Counter(static_cast<double>(state.range(1)), benchmark::Counter::kIsIterationInvariantRate |
                                                                   benchmark::Counter::kInvert);
}

// The baseline of a frame: the primitives of the figure straight with QPainter
// on one thread, into an image and painter kept from frame to frame.
void BM_RawFrame(benchmark::State &state) {
  const FigureHandle h = FigureOf(static_cast<int>(state.range(1)));
  const bool smooth = state.range(0) != 0;
  Recorder recorder;
  DRAWFIG(h, &recorder);
  QImage image(Width, Height, QImage::Format_RGB32);
  QPainter painter(&image);
  for (auto _ : state) DrawStraight(painter, recorder, smooth);
  state.counters["primitives"] = static_cast<double>(recorder.ops.size());
}

// A mouse move while a point is held, as the editor's pane makes it: move the
// point and repaint the whole figure through one surface kept on the pane's
// image (the third argument: the threads it draws with).
void BM_DragFrame(benchmark::State &state) {
  const FigureHandle h = FigureOf(static_cast<int>(state.range(1)));
  const int16_t px = 415, py = 275;
  DRAWFIG(h, nullptr);
  if (tramix::SelectPoint(h, px, py, nullptr).empty()) {
    state.SkipWithError("no point under the mouse");
    return;
  }
  QImage image(Width, Height, QImage::Format_RGB32);
  QPainter painter(&image);
  tramix::QtSurface surface(painter, DrawingOf(state.range(0)), static_cast<int>(state.range(2)));
  int frame = 0;
  for (auto _ : state) {
    MOVESELECT(h, static_cast<int16_t>(px + (frame++ % 2 ? 3 : -3)), py);
    DRAWFIG(h, &surface);
    surface.Finish();
  }
  // Back where it was, for the next run of this case.
  MOVESELECT(h, px, py);
  DESELECTIONPOINT(h, nullptr);
}

// Other work on the machine only ever adds time, so with repetitions the
// fastest run is the one to compare.
double Fastest(const std::vector<double> &runs) { return *std::min_element(runs.begin(), runs.end()); }

BENCHMARK(BM_DrawFig)
    ->ArgsProduct({{0, 1}, {100, 1000, 10000}})
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_RawFrame)
    ->ArgsProduct({{0, 1}, {100, 1000, 10000}})
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_DragFrame)
    ->ArgsProduct({{0, 1}, {100, 1000, 10000}, {1, 4, 8}})
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);

}  // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
