#include "canvas_surface.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstring>

// Asks the page to measure a font: it keeps the face and height under the
// font's number for the player, and fills the advance of every Windows-1252
// byte, then the cell height (ascent plus descent), the ascent and the em in
// pixels, three words from sizes.
EM_JS(void, tramix_web_measure_font, (int font, const char *face, int length, int height, float *advances, int32_t *sizes), {
  Module.measureFont(font, face, length, height, advances, sizes);
});

namespace tramix::web {

namespace {

// The page's own font until the engine selects its label font.
constexpr int StockFontHeight = 16;
// A face longer than any a figure keeps is cut.
constexpr std::size_t MaxFaceBytes = TRAMIX_MAX_FONT_NAME;

}  // namespace

// Fonts, pens and brushes keep their values when freed, so that the next call
// making the same ones finds them, measures and all.
CanvasSurface::CanvasSurface() : SurfaceBase(Reuse::SameValues, FontValues{"sans-serif", StockFontHeight}) {
  commands_.reserve(1 << 16);
  measures_.reserve(Keep);
  Made(TypeFont, Stock);
}

void CanvasSurface::Begin() {
  commands_.clear();
  // The engine deletes what it makes within a call; starting each call from the
  // surface's own objects alone keeps any object it did not from piling up.
  ReleaseAll();
  sentPen_ = sentBrush_ = sentFont_ = -1;
  sent_ = {-2, -1, -1};
  textColour_ = 0;
  sentTextColour_ = -1;
  textBack_ = 0xFFFFFF;
  sentTextBack_ = -2;
  transparent_ = false;
  align_ = AlignLeftTop;
  sentAlign_ = -1;
  x_ = y_ = 0;
}

void CanvasSurface::Made(Type type, int entry) {
  // The player may hold what the entry held before.
  if (type == TypePen && entry == sentPen_) sentPen_ = -1;
  if (type == TypeBrush && entry == sentBrush_) sentBrush_ = -1;
  if (type != TypeFont) return;
  if (entry == sentFont_) sentFont_ = -1;
  measures_.resize(Entries(TypeFont));
  const FontValues &font = FontOf(entry);
  static_assert(sizeof(Sizes) == 3 * sizeof(int32_t));
  Measures &measures = measures_[static_cast<std::size_t>(entry)];
  tramix_web_measure_font(entry, font.face.data(), static_cast<int>(std::min(font.face.size(), MaxFaceBytes)),
                          font.height, measures.advances.data(), &measures.sizes.cell);
}

// Each object gets a pen of its own, mostly like the last one: only a pen that
// draws differently is sent, so that the player can go on with the same path.
void CanvasSurface::UsePen() {
  if (sentPen_ == PenEntry()) return;
  // The stock pen draws nothing.
  const PenValues &v = PenOf(PenEntry());
  const Pen pen = PenEntry() == Stock ? Pen{-1, 0, 0} : Pen{static_cast<int32_t>(v.style), v.width < 0 ? 0 : v.width, Colour(v.colour)};
  sentPen_ = PenEntry();
  if (pen.style == sent_.style && pen.width == sent_.width && pen.colour == sent_.colour) return;
  Emit({OpPen, pen.style, pen.width, pen.colour});
  sent_ = pen;
}

void CanvasSurface::UseBrush() {
  if (sentBrush_ == BrushEntry()) return;
  // The stock brush fills nothing.
  Emit({OpBrush, BrushEntry() == Stock ? -1 : Colour(BrushOf(BrushEntry()).colour)});
  sentBrush_ = BrushEntry();
}

void CanvasSurface::UseFont() {
  if (sentFont_ == FontEntry()) return;
  Emit({OpFont, FontEntry()});
  sentFont_ = FontEntry();
}

const CanvasSurface::Measures &CanvasSurface::MeasuresOf(const char *face, int height) {
  // Made and freed at once: the entry keeps its values, and the measures with them.
  const Object font = CreateFont(face, height);
  const Measures &measures = measures_[static_cast<std::size_t>(EntryOf(font))];
  Delete(font);
  return measures;
}

void CanvasSurface::Rectangle(int left, int top, int right, int bottom) {
  UsePen();
  UseBrush();
  Emit({OpRectangle, left, top, right, bottom});
}

void CanvasSurface::MoveTo(int x, int y) {
  x_ = x;
  y_ = y;
}

void CanvasSurface::LineTo(int x, int y) {
  if (x != x_ || y != y_) {
    UsePen();
    Emit({OpLine, x_, y_, x, y});
  }
  x_ = x;
  y_ = y;
}

void CanvasSurface::Ellipse(int left, int top, int right, int bottom) {
  UsePen();
  Emit({OpEllipse, left, top, right, bottom});
}

void CanvasSurface::SetPixel(int x, int y, uint32_t colour) { Emit({OpPixel, x, y, Colour(colour)}); }

void CanvasSurface::TextExtent(const char *text, int length, int *width, int *height) {
  const Measures &font = measures_[static_cast<std::size_t>(FontEntry())];
  float w = 0;
  for (int i = 0; text != nullptr && i < length; ++i) w += font.advances[static_cast<unsigned char>(text[i])];
  if (width != nullptr) *width = static_cast<int>(std::lround(w));
  if (height != nullptr) *height = font.sizes.cell;
}

void CanvasSurface::TextOut(int x, int y, const char *text, int length) {
  if (text == nullptr || length <= 0) return;
  if (length > TRAMIX_MAX_LINE_BYTES) length = TRAMIX_MAX_LINE_BYTES;
  UseFont();
  if (sentTextColour_ != textColour_) Emit({OpTextColour, sentTextColour_ = textColour_});
  const int32_t back = transparent_ ? -1 : textBack_;
  if (sentTextBack_ != back) Emit({OpTextBack, sentTextBack_ = back});
  if (sentAlign_ != align_) Emit({OpTextAlign, sentAlign_ = align_});
  Emit({OpText, x, y, length});
  const std::size_t start = commands_.size();
  commands_.resize(start + static_cast<std::size_t>((length + 3) / 4), 0);
  std::memcpy(commands_.data() + start, text, static_cast<std::size_t>(length));
}

void CanvasSurface::SetTextColour(uint32_t colour) { textColour_ = Colour(colour); }

void CanvasSurface::SetTextBackground(uint32_t colour) { textBack_ = Colour(colour); }

void CanvasSurface::SetTransparentBackground() { transparent_ = true; }

void CanvasSurface::SetTextAlign(TextAlign align) {
  align_ = align == AlignCentreBaseline ? AlignCentreBaseline : AlignLeftTop;
}

}  // namespace tramix::web
