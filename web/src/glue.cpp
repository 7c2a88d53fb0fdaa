// What the page calls in the module besides the engine's and the page
// session's own exports: the frames that hand the canvas surface to the
// engine, the layout of the session's records, the figure's vector pictures.
// Only the public headers are used: the page sees what any other host of the
// engine sees.
#include <emscripten.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "canvas_surface.h"
#include "tramix.hpp"
#include "tramix_pictures.h"
#include "tramix_session.h"
#include "tramix_text.hpp"

using tramix::web::CanvasSurface;

namespace {

// Made at the first frame, once the page has set up the measuring of fonts.
CanvasSurface &Surface() {
  static CanvasSurface surface;
  return surface;
}

// Label extents for the vector pictures, from the very measures the canvas lays
// its labels out with.
class CanvasMetrics final : public tramix::TextMetrics {
 public:
  Font FontOf(std::string_view face, int height) override {
    const CanvasSurface::Sizes sizes = Measures(face, height).sizes;
    Font font;
    font.size = sizes.em;
    font.height = sizes.cell;
    font.ascent = sizes.ascent;
    return font;
  }
  int TextWidth(std::string_view face, int height, std::string_view text) override {
    const CanvasSurface::Measures &measures = Measures(face, height);
    float width = 0;
    for (unsigned char c : text) width += measures.advances[c];
    return static_cast<int>(std::lround(width));
  }

 private:
  static const CanvasSurface::Measures &Measures(std::string_view face, int height) {
    return Surface().MeasuresOf(std::string(face).c_str(), height);
  }
};

}  // namespace

extern "C" {

// Draws the session's figure into the command list and returns its length in
// words.
EMSCRIPTEN_KEEPALIVE int tramix_web_draw(const TramixSession *session) {
  CanvasSurface &surface = Surface();
  surface.Begin();
  DRAWFIG(tramix_session_figure(session), &surface);
  return static_cast<int>(surface.Commands().size());
}

EMSCRIPTEN_KEEPALIVE const int32_t *tramix_web_commands() { return Surface().Commands().data(); }

// The session's records as the compiler lays them out: for each record of
// page/engine.js's Records, in its order, the size and then the offset of
// each field in the order engine.js names them; a -1 closes the table.
EMSCRIPTEN_KEEPALIVE const int32_t *tramix_web_layout() {
#define TRAMIX_FIELD(record, field) static_cast<int32_t>(offsetof(record, field))
  static const int32_t table[] = {
      sizeof(TramixMark),
      TRAMIX_FIELD(TramixMark, Line),
      TRAMIX_FIELD(TramixMark, Begin),
      TRAMIX_FIELD(TramixMark, End),
      TRAMIX_FIELD(TramixMark, Severity),
      TRAMIX_FIELD(TramixMark, Problem),
      TRAMIX_FIELD(TramixMark, Message),
      sizeof(TramixTokenStyle),
      TRAMIX_FIELD(TramixTokenStyle, Begin),
      TRAMIX_FIELD(TramixTokenStyle, End),
      TRAMIX_FIELD(TramixTokenStyle, Style),
      sizeof(TramixHover),
      TRAMIX_FIELD(TramixHover, Cursor),
      TRAMIX_FIELD(TramixHover, Line),
      TRAMIX_FIELD(TramixHover, Name),
      sizeof(TramixEdit),
      TRAMIX_FIELD(TramixEdit, Begin),
      TRAMIX_FIELD(TramixEdit, End),
      TRAMIX_FIELD(TramixEdit, Line),
      TRAMIX_FIELD(TramixEdit, Length),
      TRAMIX_FIELD(TramixEdit, Text),
      sizeof(TramixFileForm),
      TRAMIX_FIELD(TramixFileForm, Encoding),
      TRAMIX_FIELD(TramixFileForm, LineEnd),
      TRAMIX_FIELD(TramixFileForm, FinalEnd),
      TRAMIX_FIELD(TramixFileForm, Unusual),
      sizeof(TramixPreview),
      TRAMIX_FIELD(TramixPreview, Kind),
      TRAMIX_FIELD(TramixPreview, X1),
      TRAMIX_FIELD(TramixPreview, Y1),
      TRAMIX_FIELD(TramixPreview, X2),
      TRAMIX_FIELD(TramixPreview, Y2),
      TRAMIX_FIELD(TramixPreview, Radius),
      sizeof(TramixToolEdit),
      TRAMIX_FIELD(TramixToolEdit, Begin),
      TRAMIX_FIELD(TramixToolEdit, End),
      TRAMIX_FIELD(TramixToolEdit, SelectBegin),
      TRAMIX_FIELD(TramixToolEdit, SelectEnd),
      TRAMIX_FIELD(TramixToolEdit, Length),
      TRAMIX_FIELD(TramixToolEdit, Text),
      TRAMIX_FIELD(TramixToolEdit, Line),
      sizeof(TramixObjectAt),
      TRAMIX_FIELD(TramixObjectAt, Kind),
      TRAMIX_FIELD(TramixObjectAt, Flags),
      TRAMIX_FIELD(TramixObjectAt, Line),
      TRAMIX_FIELD(TramixObjectAt, Defined),
      TRAMIX_FIELD(TramixObjectAt, Name),
      TRAMIX_FIELD(TramixObjectAt, Statement),
      sizeof(TramixMenuItem),
      TRAMIX_FIELD(TramixMenuItem, Command),
      TRAMIX_FIELD(TramixMenuItem, Checked),
      TRAMIX_FIELD(TramixMenuItem, Caption),
      -1,
  };
#undef TRAMIX_FIELD
  return table;
}

// The browser tests' clock for the run budget: every reading moves it on by
// step nanoseconds; a step of 0 gives the session its steady clock back.
EMSCRIPTEN_KEEPALIVE void tramix_web_step_clock(TramixSession *session, double step) {
  static int64_t now = 0;
  static int64_t by = 0;
  by = static_cast<int64_t>(step);
  tramix_session_set_clock(session, by > 0 ? +[](void *) { return now += by; } : nullptr, nullptr);
}

// The figure as an SVG picture (format 0) or a tikzpicture (format 1) of
// width x height pixels, the drawing area the picture leaves set. Returns the
// UTF-8 text, valid until the next call, with its length in *length; null when
// the picture could not be made.
EMSCRIPTEN_KEEPALIVE const char *tramix_web_picture(FigureHandle h, int format, int width, int height,
                                                    int32_t *length) {
  static CanvasMetrics metrics;
  static tramix::PictureResult result;
  tramix::PictureOptions options;
  options.width = width;
  options.height = height;
  options.metrics = &metrics;
  result = format == 0 ? tramix::WriteSvgPicture(h, options) : tramix::WriteTikzPicture(h, options);
  if (!result.ok) return nullptr;
  *length = static_cast<int32_t>(result.bytes.size());
  return result.bytes.data();
}

// The Unicode characters of the 256 bytes of Windows-1252, in which the engine
// names its objects and draws its labels.
EMSCRIPTEN_KEEPALIVE const uint16_t *tramix_web_windows_1252() {
  static uint16_t table[256];
  for (int b = 0; b < 256; ++b)
    table[b] = static_cast<uint16_t>(tramix::codepage::Windows1252ToUnicode(static_cast<unsigned char>(b)));
  return table;
}

}  // extern "C"
