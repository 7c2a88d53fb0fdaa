// What the page calls in the module besides the engine's own exports: the runs,
// frames and drags that hand the canvas surface to the engine, and a few
// questions about the construction the C interface does not answer yet.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "api/figure.h"
#include "canvas_surface.h"
#include "tramix_text.hpp"
#include "objects/circles.h"
#include "objects/geoobject.h"
#include "tramix.h"

using tramix::TFigure;
using tramix::web::CanvasSurface;

namespace {

// Made at the first frame, once the page has set up the measuring of fonts.
CanvasSurface &Surface() {
  static CanvasSurface surface;
  return surface;
}

long IndexOf(const TFigure &figure, const tramix::TGeoObject *object) {
  const auto &objects = figure.Construction->Objects();
  for (std::size_t i = 0; i < objects.size(); ++i)
    if (objects[i].get() == object) return static_cast<long>(i);
  return -1;
}

}  // namespace

extern "C" {

// Runs a page as the editor does: the figure is emptied, then each line goes to
// EXECSTR in turn. lines holds count counted texts one after the other;
// objectsAfter[i] receives the number of objects once line i has run, which
// tells the page which line made which object.
EMSCRIPTEN_KEEPALIVE void tramix_web_run(FigureHandle h, const unsigned char *lines, int count, int32_t *objectsAfter) {
  RESETFIG(h);
  const TFigure *figure = tramix::FigureOf(h);
  for (int i = 0; i < count; ++i) {
    EXECSTR(h, lines);
    lines += 1 + lines[0];
    objectsAfter[i] = figure ? static_cast<int32_t>(figure->Construction->Objects().size()) : 0;
  }
}

// Draws the figure into the command list and returns its length in words.
EMSCRIPTEN_KEEPALIVE int tramix_web_draw(FigureHandle h) {
  CanvasSurface &surface = Surface();
  surface.Begin();
  DRAWFIG(h, &surface);
  return static_cast<int>(surface.Commands().size());
}

EMSCRIPTEN_KEEPALIVE const int32_t *tramix_web_commands() { return Surface().Commands().data(); }

// Grabs the point at (x, y) as SELECTIONPOINT does, with its name in result256;
// returns its place in the construction, or -1 when nothing was grabbed. The
// page draws a whole frame next, so the repaint of the point is not played.
EMSCRIPTEN_KEEPALIVE long tramix_web_select(FigureHandle h, int16_t x, int16_t y, unsigned char *result256) {
  CanvasSurface &surface = Surface();
  surface.Begin();
  SELECTIONPOINT(h, x, y, &surface, result256);
  const TFigure *figure = tramix::FigureOf(h);
  if (!figure || !figure->Selected) return -1;
  return IndexOf(*figure, figure->Selected);
}

EMSCRIPTEN_KEEPALIVE void tramix_web_deselect(FigureHandle h) {
  CanvasSurface &surface = Surface();
  surface.Begin();
  DESELECTIONPOINT(h, &surface);
}

// The statement that writes object number index as it now stands, as a counted
// Windows-1252 text in result256; false when there is no such object. This
// stands in for the engine's statement-of-object export until the C interface
// has it.
EMSCRIPTEN_KEEPALIVE bool tramix_web_statement(FigureHandle h, long index, unsigned char *result256) {
  const TFigure *figure = tramix::FigureOf(h);
  if (!figure || index < 0) return false;
  const auto &objects = figure->Construction->Objects();
  if (static_cast<std::size_t>(index) >= objects.size() || !objects[static_cast<std::size_t>(index)]) return false;
  try {
    const std::string text = objects[static_cast<std::size_t>(index)]->SourceText();
    const std::size_t length = std::min<std::size_t>(text.size(), 255);
    result256[0] = static_cast<unsigned char>(length);
    std::memcpy(result256 + 1, text.data(), length);
    return true;
  } catch (...) {
    return false;
  }
}

// The box around every drawn point and circle, as of the last drawing, in
// figure units: box4 receives left, bottom, right, top. False when nothing
// bounded is drawn.
EMSCRIPTEN_KEEPALIVE bool tramix_web_extent(FigureHandle h, double *box4) {
  const TFigure *figure = tramix::FigureOf(h);
  if (!figure) return false;
  double left = std::numeric_limits<double>::infinity(), bottom = left;
  double right = -left, top = -left;
  auto take = [&](double x0, double y0, double x1, double y1) {
    left = std::min(left, x0);
    bottom = std::min(bottom, y0);
    right = std::max(right, x1);
    top = std::max(top, y1);
  };
  for (const auto &object : figure->Construction->Objects()) {
    if (!object || !tramix::IsVisible(object.get()) || !tramix::IsUsable(object.get())) continue;
    if (object->Kind & tramix::MaskPoints) {
      const auto &p = static_cast<const tramix::TGeoPoint &>(*object);
      take(p.X, p.Y, p.X, p.Y);
    } else if (object->Kind == tramix::KindCircle) {
      const auto &c = static_cast<const tramix::TCircle &>(*object);
      take(c.CentreX - c.Radius, c.CentreY - c.Radius, c.CentreX + c.Radius, c.CentreY + c.Radius);
    }
  }
  if (!(left <= right) || !std::isfinite(right - left) || !std::isfinite(top - bottom)) return false;
  box4[0] = left;
  box4[1] = bottom;
  box4[2] = right;
  box4[3] = top;
  return true;
}

// The Unicode characters of the 256 bytes of code page 850, then of the 256 of
// Windows-1252: the page converts texts with the engine's own tables.
EMSCRIPTEN_KEEPALIVE const uint16_t *tramix_web_code_pages() {
  static uint16_t table[512];
  for (int b = 0; b < 256; ++b) {
    table[b] = static_cast<uint16_t>(tramix::codepage::Cp850ToUnicode(static_cast<unsigned char>(b)));
    table[256 + b] = static_cast<uint16_t>(tramix::codepage::Windows1252ToUnicode(static_cast<unsigned char>(b)));
  }
  return table;
}

}  // extern "C"
