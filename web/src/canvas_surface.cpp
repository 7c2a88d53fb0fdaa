#include "canvas_surface.h"

#include <emscripten.h>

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

// A figure's font is its face name and height; a page has a handful at most, and
// a page that keeps making new ones reuses the last slot.
constexpr std::size_t MaxFonts = 32;
constexpr std::size_t MaxFaceBytes = TRAMIX_MAX_FONT_NAME;

}  // namespace

CanvasSurface::CanvasSurface() {
  commands_.reserve(1 << 16);
  fonts_.reserve(MaxFonts);
  pens_.push_back({-1, 0, 0});
  brushes_.push_back(-1);
  // The surface's own font until the engine selects its label font.
  CreateFont("sans-serif", 16);
}

void CanvasSurface::Begin() {
  commands_.clear();
  // The engine deletes what it makes within a call; starting each call from the
  // surface's own objects alone keeps any object it did not from piling up.
  pens_.resize(1);
  brushes_.resize(1);
  penFree_.clear();
  brushFree_.clear();
  pen_ = brush_ = font_ = 0;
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

TramixSurface::Object CanvasSurface::CreatePen(PenStyle style, int width, uint32_t colour) {
  const Pen pen{style, width < 0 ? 0 : width, Colour(colour)};
  std::size_t index;
  if (!penFree_.empty()) {
    index = static_cast<std::size_t>(penFree_.back());
    penFree_.pop_back();
    pens_[index] = pen;
  } else {
    index = pens_.size();
    pens_.push_back(pen);
  }
  // The player may hold what the slot held before.
  if (static_cast<int>(index) == sentPen_) sentPen_ = -1;
  return static_cast<Object>(index << 2 | TypePen);
}

TramixSurface::Object CanvasSurface::CreateSolidBrush(uint32_t colour) {
  std::size_t index;
  if (!brushFree_.empty()) {
    index = static_cast<std::size_t>(brushFree_.back());
    brushFree_.pop_back();
    brushes_[index] = Colour(colour);
  } else {
    index = brushes_.size();
    brushes_.push_back(Colour(colour));
  }
  if (static_cast<int>(index) == sentBrush_) sentBrush_ = -1;
  return static_cast<Object>(index << 2 | TypeBrush);
}

TramixSurface::Object CanvasSurface::CreateFont(const char *faceName, int height) {
  const std::string face(faceName == nullptr ? "" : faceName,
                         faceName == nullptr ? 0 : strnlen(faceName, MaxFaceBytes));
  for (std::size_t i = 0; i < fonts_.size(); ++i)
    if (fonts_[i].height == height && fonts_[i].face == face) return static_cast<Object>(i << 2 | TypeFont);
  if (fonts_.size() == MaxFonts) fonts_.pop_back();
  const std::size_t index = fonts_.size();
  Font &font = fonts_.emplace_back();
  font.face = face;
  font.height = height;
  static_assert(sizeof(Sizes) == 3 * sizeof(int32_t));
  tramix_web_measure_font(static_cast<int>(index), font.face.data(), static_cast<int>(font.face.size()), height,
                          font.measures.advances.data(), &font.measures.sizes.cell);
  if (static_cast<int>(index) == sentFont_) sentFont_ = -1;
  return static_cast<Object>(index << 2 | TypeFont);
}

TramixSurface::Object CanvasSurface::Select(Object object) {
  const int type = object & 3;
  const auto index = static_cast<std::size_t>(object >> 2);
  auto swap = [&](int &current, std::size_t size) -> Object {
    if (object <= 0 || index >= size) return 0;
    const Object previous = current << 2 | type;
    current = static_cast<int>(index);
    return previous;
  };
  switch (type) {
    case TypePen: return swap(pen_, pens_.size());
    case TypeBrush: return swap(brush_, brushes_.size());
    case TypeFont: return swap(font_, fonts_.size());
    default: return 0;
  }
}

void CanvasSurface::Delete(Object object) {
  const int type = object & 3;
  const int index = object >> 2;
  // The surface's own objects stay, and fonts are kept with their measures.
  if (object <= 0 || index == 0) return;
  if (type == TypePen && static_cast<std::size_t>(index) < pens_.size()) penFree_.push_back(index);
  if (type == TypeBrush && static_cast<std::size_t>(index) < brushes_.size()) brushFree_.push_back(index);
}

// Each object gets a pen of its own, mostly like the last one: only a pen that
// draws differently is sent, so that the player can go on with the same path.
void CanvasSurface::UsePen() {
  if (sentPen_ == pen_) return;
  const Pen &pen = pens_[static_cast<std::size_t>(pen_)];
  sentPen_ = pen_;
  if (pen.style == sent_.style && pen.width == sent_.width && pen.colour == sent_.colour) return;
  Emit({OpPen, pen.style, pen.width, pen.colour});
  sent_ = pen;
}

void CanvasSurface::UseBrush() {
  if (sentBrush_ == brush_) return;
  Emit({OpBrush, brushes_[static_cast<std::size_t>(brush_)]});
  sentBrush_ = brush_;
}

void CanvasSurface::UseFont() {
  if (sentFont_ == font_) return;
  Emit({OpFont, font_});
  sentFont_ = font_;
}

const CanvasSurface::Font &CanvasSurface::CurrentFont() { return fonts_[static_cast<std::size_t>(font_)]; }

const CanvasSurface::Measures &CanvasSurface::MeasuresOf(const char *face, int height) {
  return fonts_[static_cast<std::size_t>(CreateFont(face, height) >> 2)].measures;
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
  const Font &font = CurrentFont();
  float w = 0;
  for (int i = 0; text != nullptr && i < length; ++i) w += font.measures.advances[static_cast<unsigned char>(text[i])];
  if (width != nullptr) *width = static_cast<int>(std::lround(w));
  if (height != nullptr) *height = font.measures.sizes.cell;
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
