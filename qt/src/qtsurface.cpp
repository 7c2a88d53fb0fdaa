#include <QPainter>
#include <QTransform>
#include <QRect>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <condition_variable>
#include <functional>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

#include "tramix_qt.h"
#include "tramix_text.hpp"

namespace tramix {

namespace {

QColor ColourOf(uint32_t rgb) {
  return QColor::fromRgb(static_cast<QRgb>(0xFF000000u | (rgb & 0xFFFFFFu)));
}

Qt::PenStyle QtStyleOf(TramixSurface::PenStyle style) {
  switch (style) {
    case TramixSurface::PenDotted:
      return Qt::DotLine;
    case TramixSurface::PenDashDot:
      return Qt::DashDotLine;
    default:
      return Qt::SolidLine;
  }
}

QPen MakePen(TramixSurface::PenStyle style, int width, uint32_t colour) {
  const Qt::PenStyle qtStyle = QtStyleOf(style);
  // A one-pixel line with flat ends stops short of its end pixel; wider solid
  // strokes get round ends, as a thick pen on paper would.
  const bool round = width > 1 && qtStyle == Qt::SolidLine;
  QPen pen(QBrush(ColourOf(colour)), width > 1 ? width : 0, qtStyle, round ? Qt::RoundCap : Qt::FlatCap,
           round ? Qt::RoundJoin : Qt::MiterJoin);
  pen.setCosmetic(width <= 0);
  return pen;
}

int Rounded(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// Far beyond any device, yet small enough that sizes and offsets computed from
// it cannot overflow, whatever a caller passes.
constexpr int CoordinateLimit = 1 << 24;

int Clamp(int v) { return std::clamp(v, -CoordinateLimit, CoordinateLimit); }

// A box given by two corners in any order, held within the coordinate limits;
// false when it has no inside to fill or outline.
bool NormaliseBox(int &left, int &top, int &right, int &bottom) {
  left = Clamp(left);
  top = Clamp(top);
  right = Clamp(right);
  bottom = Clamp(bottom);
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  return right != left && bottom != top;
}

}  // namespace

// A font whose cell (ascent plus descent) is height pixels tall, as a positive
// height asks; a negative height gives the size of the characters themselves.
QFont SurfaceFont(const QString &face, int height) {
  QFont font(face);
  font.setKerning(false);
  if (height == 0) return font;
  const int wanted = std::abs(height);
  font.setPixelSize(wanted);
  if (height > 0) {
    const int cell = QFontMetrics(font).height();
    if (cell > wanted) {
      int size = std::max(1, static_cast<int>(std::lround(double(wanted) * wanted / cell)));
      font.setPixelSize(size);
      while (size > 1 && QFontMetrics(font).height() > wanted) font.setPixelSize(--size);
    }
  }
  return font;
}

QtSurface::QtSurface(QPainter &painter, Drawing drawing, int threads)
    : SurfaceBase(Reuse::SameValues),
      painter_(painter),
      smooth_(drawing != Crisp),
      deviceScale_(std::max<qreal>(std::sqrt(std::abs(painter.deviceTransform().determinant())), 1e-6)),
      exactPixels_(!smooth_ && painter.deviceTransform().type() <= QTransform::TxTranslate) {
  // The bands draw on the image's memory through painters of their own, which
  // know nothing of a clip, and must write where the painter does.
  QPaintDevice *device = painter_.device();
  if (threads > 1 && device != nullptr && device->devType() == QInternal::Image && !painter_.hasClipping()) {
    auto *image = static_cast<QImage *>(device);
    if (image->depth() == 32 && image->isDetached()) {
      bands_ = image;
      threads_ = threads;
    }
  }
  painter_.save();
  painter_.setRenderHint(QPainter::Antialiasing, smooth_);
  if (smooth_) painter_.setRenderHint(QPainter::TextAntialiasing, true);
  // Enough entries to keep what draws every pen a figure uses in one repaint,
  // so that the next repaint finds them all again.
  pens_.reserve(Keep);
  brushes_.reserve(Keep);
  fonts_.reserve(Keep);

  // The stock objects are the painter's.
  PenSlot &pen = pens_.emplace_back();
  pen.pen = painter_.pen();
  // A thin line leaves its end pixel only with flat ends.
  if (pen.pen.widthF() <= 1) pen.pen.setCapStyle(Qt::FlatCap);
  pen.offset = StrokeOffset(pen.pen);
  painter_.setPen(pen.pen);
  brushes_.emplace_back().brush = painter_.brush();
  FontSlot &font = fonts_.emplace_back();
  font.font = painter_.font();
  font.advances.fill(-1);
  font.glyphs.fill(-1);
  appliedFontValue_ = painter_.font();
  // Shapes are outlined only; Rectangle fills with the selected brush itself.
  painter_.setBrush(Qt::NoBrush);

  text_.reserve(256);
  runGlyphs_.reserve(256);
  runPositions_.reserve(256);
}

QtSurface::~QtSurface() {
  Finish();
  painter_.restore();
}

void QtSurface::Made(Type type, int entry) {
  const auto at = static_cast<std::size_t>(entry);
  if (type == TypePen) {
    const PenValues &v = PenOf(entry);
    pens_.resize(Entries(TypePen));
    PenSlot &p = pens_[at];
    p.pen = MakePen(v.style == PenDotted || v.style == PenDashDot ? v.style : PenSolid, std::max(v.width, 0),
                    v.colour & 0xFFFFFF);
    p.offset = StrokeOffset(p.pen);
    p.opFrame = 0;
  } else if (type == TypeBrush) {
    brushes_.resize(Entries(TypeBrush));
    brushes_[at].brush = QBrush(ColourOf(BrushOf(entry).colour));
  } else {
    const FontValues &v = FontOf(entry);
    fonts_.resize(Entries(TypeFont));
    FontSlot &f = fonts_[at];
    f.font = SurfaceFont(FromWindows1252(QByteArrayView(v.face.data(), qsizetype(v.face.size()))), v.height);
    f.metrics.reset();
    f.advances.fill(-1);
    f.raw.reset();
    f.glyphs.fill(-1);
    ++f.generation;
  }
}

// QPainter itself skips a pen it already holds, so handing it over on every
// stroke costs a comparison and keeps the surface right even when the caller
// drew on the painter in between.
void QtSurface::ApplyPen() { painter_.setPen(pens_[PenEntry()].pen); }

// An antialiased stroke centred on a pixel edge would share its ink between two
// rows; centred on pixel centres it covers the rows the crisp mode sets.
QPointF QtSurface::StrokeOffset(const QPen &pen) const {
  if (!smooth_) return QPointF();
  const qreal width = pen.isCosmetic() || pen.widthF() == 0 ? 1 : std::round(pen.widthF() * deviceScale_);
  const qreal half = std::fmod(width, 2) == 1 ? 0.5 / deviceScale_ : 0;
  return QPointF(half, half);
}

void QtSurface::PaintFill(const QRect &box, const QColor &colour) {
  if (bands_ == nullptr) {
    painter_.fillRect(box, colour);
    return;
  }
  Op &op = ops_.emplace_back();
  op.kind = Op::FillColour;
  op.box = box;
  op.colour = colour;
}

void QtSurface::PaintFill(const QRect &box, const QBrush &brush) {
  if (bands_ == nullptr) {
    painter_.fillRect(box, brush);
    return;
  }
  Op &op = ops_.emplace_back();
  op.kind = Op::FillBrush;
  op.box = box;
  op.first = static_cast<int>(opBrushes_.size());
  opBrushes_.push_back(brush);
}

void QtSurface::PaintOutline(Op::Kind kind, const QRectF &box) {
  if (bands_ == nullptr) {
    ApplyPen();
    painter_.setBrush(Qt::NoBrush);
    if (kind == Op::Ellipse)
      painter_.drawEllipse(box);
    else
      painter_.drawRect(box);
    return;
  }
  StrokedOp(kind, box).box = box;
}

// A drawing with the current pen, which shows nowhere beyond the pen's reach
// around extent.
QtSurface::Op &QtSurface::StrokedOp(Op::Kind kind, const QRectF &extent) {
  Op &op = ops_.emplace_back();
  op.kind = kind;
  PenSlot &slot = pens_[PenEntry()];
  const QPen &pen = slot.pen;
  op.pen = OpPen(pen, slot.opIndex, slot.opFrame);
  const qreal reach = pen.widthF() + 1;
  op.bounds = extent.normalized().adjusted(-reach, -reach, reach, reach);
  return op;
}

int QtSurface::OpFont(const QFont &font) {
  for (std::size_t i = opFonts_.size(); i-- > 0;)
    if (opFonts_[i].isCopyOf(font) || opFonts_[i] == font) return static_cast<int>(i);
  opFonts_.push_back(font);
  return static_cast<int>(opFonts_.size() - 1);
}

// Each pen goes to the list once a frame, found again by where it is kept.
int QtSurface::OpPen(const QPen &pen, int &opIndex, uint32_t &opFrame) {
  if (opFrame != opFrame_) {
    opFrame = opFrame_;
    opIndex = static_cast<int>(opPens_.size());
    opPens_.push_back(pen);
  }
  return opIndex;
}

// Whole-pixel ends go to Qt's integer line drawing, which is what sets the
// crisp mode's exact pixels.
void QtSurface::PaintLine(QPoint from, QPoint to) {
  if (bands_ == nullptr) {
    ApplyPen();
    painter_.drawLine(from, to);
    return;
  }
  Op &op = StrokedOp(Op::PixelLine, QRectF(QPointF(from), QPointF(to)));
  op.a = from;
  op.b = to;
}

void QtSurface::PaintLine(QPointF from, QPointF to) {
  if (bands_ == nullptr) {
    ApplyPen();
    painter_.drawLine(from, to);
    return;
  }
  Op &op = StrokedOp(Op::Line, QRectF(QPointF(from), QPointF(to)));
  op.a = from;
  op.b = to;
}

// Rows per band below which a thread costs more than it saves.
constexpr int MinBandRows = 16;

// The threads that draw the bands, made once and kept for every frame. A
// thread the system refuses to make (threads or address space exhausted) is
// simply not there: the frame draws in fewer bands, and never waits for a
// band no thread will ever take.
class BandWorkers {
 public:
  static BandWorkers &Shared() {
    // Never destroyed: a frame drawn while the program ends keeps its threads.
    static auto *workers = new BandWorkers;
    return *workers;
  }
  // How many threads there are, making up to wanted of them.
  int Reserve(int wanted) {
    std::lock_guard lock(mutex_);
    while (static_cast<int>(threads_.size()) < wanted) {
      try {
        threads_.emplace_back([this] { Serve(); });
      } catch (const std::system_error &) {
        break;
      }
    }
    return static_cast<int>(threads_.size());
  }
  void Run(std::function<void()> job) {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    ready_.notify_one();
  }

 private:
  void Serve() {
    for (;;) {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return !jobs_.empty(); });
      std::function<void()> job = std::move(jobs_.back());
      jobs_.pop_back();
      lock.unlock();
      job();
    }
  }
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
};

void QtSurface::Finish() {
  if (bands_ == nullptr || ops_.empty()) return;
  const int height = bands_->height();
  BandWorkers &workers = BandWorkers::Shared();
  const int count = std::clamp(height / MinBandRows, 1, 1 + workers.Reserve(threads_ - 1));
  Band band{bands_->bits(),          bands_->width(),       height, bands_->bytesPerLine(), bands_->format(),
            painter_.deviceTransform(), painter_.renderHints()};
  std::latch done(count - 1);
  for (int i = 1; i < count; ++i) {
    workers.Run([this, &band, &done, i, count, height] {
      DrawBand(band, height * i / count, height * (i + 1) / count);
      done.count_down();
    });
  }
  DrawBand(band, 0, height / count);
  done.wait();
  ops_.clear();
  opGlyphs_.clear();
  opPositions_.clear();
  opTexts_.clear();
  opPens_.clear();
  ++opFrame_;
  if (opFrame_ == 0) ++opFrame_;
  opFonts_.clear();
  opBrushes_.clear();
}

void QtSurface::DrawBand(const Band &band, int top, int bottom) const {
  if (bottom <= top) return;
  // The whole image, clipped to the band: the strokes keep the coordinates
  // they have on the painter, and so their exact pixels.
  QImage whole(band.bits, band.width, band.height, band.bytesPerLine, band.format);
  QPainter painter(&whole);
  painter.setClipRect(QRect(0, top, band.width, bottom - top));
  painter.setRenderHints(band.hints);
  painter.setTransform(band.transform);
  painter.setBrush(Qt::NoBrush);
  const QRectF view = band.transform.isInvertible()
                          ? band.transform.inverted().mapRect(QRectF(0, top, band.width, bottom - top))
                          : QRectF();
  // Pens of the band's own, so that the threads do not share reference counts.
  std::vector<QPen> pens;
  pens.reserve(opPens_.size());
  for (const QPen &pen : opPens_) {
    QPen own(QBrush(pen.color()), pen.widthF(), pen.style(), pen.capStyle(), pen.joinStyle());
    own.setCosmetic(pen.isCosmetic());
    own.setMiterLimit(pen.miterLimit());
    own.setDashOffset(pen.dashOffset());
    if (pen.style() == Qt::CustomDashLine) own.setDashPattern(pen.dashPattern());
    pens.push_back(own);
  }
  // Raw fonts are made in the thread that draws with them: font engines are
  // not shared between threads.
  std::vector<QRawFont> raws(opFonts_.size());
  int current = -1;
  auto setPen = [&](int pen) {
    if (pen == current) return;
    current = pen;
    painter.setPen(pens[static_cast<std::size_t>(pen)]);
  };
  QGlyphRun run;
  for (const Op &op : ops_) {
    if (!view.isNull() && !op.bounds.isNull() && !op.bounds.intersects(view)) continue;
    switch (op.kind) {
      case Op::FillColour:
        painter.fillRect(op.box.toRect(), op.colour);
        break;
      case Op::FillBrush:
        painter.fillRect(op.box.toRect(), opBrushes_[static_cast<std::size_t>(op.first)]);
        break;
      case Op::Outline:
        setPen(op.pen);
        painter.drawRect(op.box);
        break;
      case Op::Ellipse:
        setPen(op.pen);
        painter.drawEllipse(op.box);
        break;
      case Op::PixelLine:
        setPen(op.pen);
        painter.drawLine(op.a.toPoint(), op.b.toPoint());
        break;
      case Op::Line:
        setPen(op.pen);
        painter.drawLine(op.a, op.b);
        break;
      case Op::Glyphs: {
        QRawFont &raw = raws[static_cast<std::size_t>(op.font)];
        if (!raw.isValid()) raw = QRawFont::fromFont(opFonts_[static_cast<std::size_t>(op.font)]);
        run.setRawFont(raw);
        run.setRawData(opGlyphs_.data() + op.first, opPositions_.data() + op.first, op.count);
        setPen(op.pen);
        painter.drawGlyphRun(op.a, run);
        break;
      }
      case Op::Text:
        setPen(op.pen);
        painter.setFont(opFonts_[static_cast<std::size_t>(op.font)]);
        painter.drawText(op.a, opTexts_[static_cast<std::size_t>(op.first)]);
        break;
    }
  }
}

QtSurface::TextPen &QtSurface::ApplyTextPen() {
  TextPen *found = nullptr;
  for (TextPen &p : textPens_) {
    if (p.valid && p.colour == textColour_) {
      found = &p;
      break;
    }
  }
  if (found == nullptr) {
    found = &textPens_[nextTextPen_];
    nextTextPen_ = (nextTextPen_ + 1) % textPens_.size();
    found->colour = textColour_;
    found->pen = MakePen(PenSolid, 0, textColour_);
    found->valid = true;
    found->opFrame = 0;
  }
  if (bands_ == nullptr) painter_.setPen(found->pen);
  return *found;
}

// Setting a font makes QPainter resolve it afresh, so it is done only when the
// painter does not hold the very font given last.
void QtSurface::ApplyFont() {
  const FontSlot &slot = fonts_[FontEntry()];
  if (appliedFont_.slot == FontEntry() && appliedFont_.generation == slot.generation &&
      painter_.font().isCopyOf(appliedFontValue_))
    return;
  painter_.setFont(slot.font);
  appliedFont_ = {FontEntry(), slot.generation};
  appliedFontValue_ = painter_.font();
}

const QFontMetrics &QtSurface::Metrics() {
  ApplyFont();
  FontSlot &font = fonts_[FontEntry()];
  // Measured on the painter's own font, which is resolved against the device,
  // so that a printer page measures at its own resolution.
  if (!font.metrics) font.metrics.emplace(painter_.fontMetrics());
  return *font.metrics;
}

int QtSurface::Advance(const char *text, int length) {
  if (text == nullptr || length <= 0) return 0;
  ApplyFont();
  std::array<qreal, 256> &advances = fonts_[FontEntry()].advances;
  // Fractional advances, rounded once for the whole text as Qt's own layout does.
  qreal width = 0;
  for (int i = 0; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    qreal &advance = advances[byte];
    if (advance < 0)
      advance = QFontMetricsF(painter_.font())
                    .horizontalAdvance(QChar(static_cast<char16_t>(codepage::Windows1252ToUnicode(byte))));
    width += advance;
  }
  return qRound(width);
}

const QString &QtSurface::Text(const char *text, int length) {
  if (text == nullptr || length < 0) length = 0;
  text_.resize(length);
  QChar *out = text_.data();
  for (int i = 0; i < length; ++i)
    out[i] = QChar(static_cast<char16_t>(codepage::Windows1252ToUnicode(static_cast<unsigned char>(text[i]))));
  return text_;
}

// A label of plain characters, as nearly every label is, goes to the painter
// as glyphs laid out from the advances the extents use, which is what shaping
// would give for a font without kerning, at a fraction of the cost. Anything
// else (control and invisible characters, characters the font lacks) is left
// to the painter's text drawing.
bool QtSurface::DrawGlyphs(QPointF origin, const char *text, int length, TextPen &textPen) {
  FontSlot &font = fonts_[FontEntry()];
  if (!font.raw) {
    font.raw.emplace(QRawFont::fromFont(painter_.font()));
    font.glyphs.fill(-1);
  }
  if (!font.raw->isValid()) return false;
  if (length > runGlyphs_.capacity()) return false;
  runGlyphs_.resize(length);
  for (int i = 0; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    int64_t &glyph = font.glyphs[byte];
    if (glyph < 0) {
      glyph = 0;
      const char32_t c = codepage::Windows1252ToUnicode(byte);
      const QChar qc(static_cast<char16_t>(c));
      const bool plain = qc.isPrint() && qc.category() != QChar::Other_Format && !qc.isMark();
      quint32 index = 0;
      int count = 1;
      if (plain && font.raw->glyphIndexesForChars(&qc, 1, &index, &count) && count == 1) glyph = index;
    }
    if (glyph == 0) return false;
    runGlyphs_[i] = static_cast<quint32>(glyph);
  }
  Advance(text, length);
  runPositions_.resize(length);
  qreal x = 0;
  for (int i = 0; i < length; ++i) {
    runPositions_[i] = QPointF(x, 0);
    x += font.advances[static_cast<unsigned char>(text[i])];
  }
  if (bands_ != nullptr) {
    Op &op = ops_.emplace_back();
    op.kind = Op::Glyphs;
    op.a = origin;
    op.pen = OpPen(textPen.pen, textPen.opIndex, textPen.opFrame);
    op.font = OpFont(painter_.font());
    // A glyph may reach beyond its cell and its advance, though not by a cell.
    const qreal cell = Metrics().height();
    op.bounds = QRectF(origin.x() - cell, origin.y() - 2 * cell, runPositions_.back().x() + 3 * cell, 4 * cell);
    op.first = static_cast<int>(opGlyphs_.size());
    op.count = length;
    opGlyphs_.insert(opGlyphs_.end(), runGlyphs_.begin(), runGlyphs_.end());
    opPositions_.insert(opPositions_.end(), runPositions_.begin(), runPositions_.end());
    return true;
  }
  run_.setRawFont(*font.raw);
  run_.setGlyphIndexes(runGlyphs_);
  run_.setPositions(runPositions_);
  painter_.drawGlyphRun(origin, run_);
  // The run lets go of the lists, so that the next text fills them in place.
  run_.setGlyphIndexes(QList<quint32>());
  run_.setPositions(QList<QPointF>());
  return true;
}

void QtSurface::Rectangle(int left, int top, int right, int bottom) {
  if (!NormaliseBox(left, top, right, bottom)) return;
  const QBrush &brush = brushes_[BrushEntry()].brush;
  if (brush.style() != Qt::NoBrush) PaintFill(QRect(left, top, right - left, bottom - top), brush);
  // Qt's outline of a w-wide rectangle covers w + 1 pixels.
  PaintOutline(Op::Outline,
               QRectF(QPointF(left, top) + pens_[PenEntry()].offset, QSizeF(right - left - 1, bottom - top - 1)));
}

void QtSurface::MoveTo(int x, int y) { position_ = QPoint(Clamp(x), Clamp(y)); }

void QtSurface::LineTo(int x, int y) {
  const QPoint from = position_;
  const QPoint to(Clamp(x), Clamp(y));
  position_ = to;
  if (from == to) return;
  const QPen &pen = pens_[PenEntry()].pen;
  if (!exactPixels_) {
    const QPointF offset = pens_[PenEntry()].offset;
    PaintLine(QPointF(from) + offset, QPointF(to) + offset);
    return;
  }
  const long long dx = static_cast<long long>(to.x()) - from.x();
  const long long dy = static_cast<long long>(to.y()) - from.y();
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const long long major = xMajor ? dx : dy;
  // Qt sets the pixels of a thin line from its lower end up to, not including,
  // its upper end along the major axis, whatever the direction. That is the
  // wanted result when the line runs towards larger coordinates. Otherwise the
  // line is drawn from the pixel just after its end up to its start, and the
  // start pixel is set on its own.
  if (major > 0 || pen.style() == Qt::NoPen || pen.widthF() > 1) {
    PaintLine(from, to);
    return;
  }
  const double step = 1.0 / static_cast<double>(-major);
  const QPoint afterEnd = xMajor ? QPoint(to.x() + 1, to.y() + Rounded(static_cast<double>(-dy) * step))
                                 : QPoint(to.x() + Rounded(static_cast<double>(-dx) * step), to.y() + 1);
  if (afterEnd != from) {
    // Qt takes a diagonal as running along x. When that flips which end of the
    // rest it leaves out, the rest is drawn one diagonal step back instead,
    // where the end it leaves out lies just before the pixel after the end.
    const QPoint rest = from - afterEnd;
    if (!xMajor && std::abs(rest.x()) == std::abs(rest.y()) && rest.x() < 0) {
      const QPoint back(-1, 1);
      PaintLine(afterEnd - back, from - back);
    } else {
      PaintLine(afterEnd, from);
    }
  }
  PaintFill(QRect(from.x(), from.y(), 1, 1), pen.color());
}

void QtSurface::Ellipse(int left, int top, int right, int bottom) {
  if (!NormaliseBox(left, top, right, bottom)) return;
  PaintOutline(Op::Ellipse,
               QRectF(QPointF(left, top) + pens_[PenEntry()].offset, QSizeF(right - left - 1, bottom - top - 1)));
}

void QtSurface::SetPixel(int x, int y, uint32_t colour) {
  PaintFill(QRect(Clamp(x), Clamp(y), 1, 1), ColourOf(colour));
}

void QtSurface::TextExtent(const char *text, int length, int *width, int *height) {
  const int w = Advance(text, length);
  if (width != nullptr) *width = w;
  if (height != nullptr) *height = Metrics().height();
}

void QtSurface::TextOut(int x, int y, const char *text, int length) {
  if (text == nullptr || length <= 0) return;
  const QFontMetrics &metrics = Metrics();
  x = Clamp(x);
  y = Clamp(y);
  int left = x;
  int baseline = y + metrics.ascent();
  const bool centred = align_ == AlignCentreBaseline;
  if (centred || !transparent_) {
    const int width = Advance(text, length);
    if (centred) {
      left = x - width / 2;
      baseline = y;
    }
    if (!transparent_) PaintFill(QRect(left, baseline - metrics.ascent(), width, metrics.height()), textBackground_);
  }
  TextPen &textPen = ApplyTextPen();
  if (DrawGlyphs(QPointF(left, baseline), text, length, textPen)) return;
  if (bands_ == nullptr) {
    painter_.drawText(QPoint(left, baseline), Text(text, length));
    return;
  }
  Op &op = ops_.emplace_back();
  op.kind = Op::Text;
  op.a = QPointF(left, baseline);
  op.pen = OpPen(textPen.pen, textPen.opIndex, textPen.opFrame);
  op.font = OpFont(painter_.font());
  op.first = static_cast<int>(opTexts_.size());
  opTexts_.push_back(Text(text, length));
}

void QtSurface::SetTextColour(uint32_t colour) { textColour_ = colour & 0xFFFFFF; }

void QtSurface::SetTextBackground(uint32_t colour) { textBackground_ = ColourOf(colour); }

void QtSurface::SetTransparentBackground() { transparent_ = true; }

void QtSurface::SetTextAlign(TextAlign align) { align_ = align == AlignCentreBaseline ? AlignCentreBaseline : AlignLeftTop; }

}  // namespace tramix
