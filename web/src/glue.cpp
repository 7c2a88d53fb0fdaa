// What the page calls in the module besides the engine's own exports: the runs,
// frames and drags that hand the canvas surface to the engine, the tokens of a
// line for colouring, the figure's extent and its vector pictures. Only the
// public headers are used: the page sees what any other host of the engine sees.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "canvas_surface.h"
#include "tramix.hpp"
#include "tramix_pictures.h"
#include "tramix_text.hpp"

using tramix::web::CanvasSurface;
namespace text = tramix::text;

// The page reads the diagnostics the run leaves at these places (engine.js).
static_assert(sizeof(TramixDiagnostic) == 288);
static_assert(offsetof(TramixDiagnostic, Severity) == 2);
static_assert(offsetof(TramixDiagnostic, Problem) == 4);
static_assert(offsetof(TramixDiagnostic, Kind) == 8);
static_assert(offsetof(TramixDiagnostic, First) == 10);
static_assert(offsetof(TramixDiagnostic, Last) == 12);
static_assert(offsetof(TramixDiagnostic, Name) == 20);
static_assert(offsetof(TramixDiagnostic, Message) == 29);

namespace {

// Made at the first frame, once the page has set up the measuring of fonts.
CanvasSurface &Surface() {
  static CanvasSurface surface;
  return surface;
}

// How the page colours a token: by what the engine makes of it where it stands.
enum TokenStyle : int32_t {
  StyleName = 0,      // an object's name, or any other word among the arguments
  StyleConstruction,  // a construction keyword in the statement's place
  StyleCommand,       // a command in the statement's place
  StyleMacro,         // another word there: a macro call
  StyleColourRole,    // the colour setting before "="
  StyleColour,        // a colour's word
  StyleNumber,
};

// The separator that ended a token, or 0 at the end of the line.
unsigned char SeparatorAfter(std::string_view line, std::size_t end) {
  while (end < line.size() && text::CharClassOf(static_cast<unsigned char>(line[end])) == text::CharBlank) ++end;
  return end < line.size() ? static_cast<unsigned char>(line[end]) : 0;
}

int Word(const unsigned char *at) { return at[0] | at[1] << 8; }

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

// Runs a page as the editor does: the figure is emptied, then each line goes to
// EXECSTR in turn. lines holds count counted texts one after the other;
// diagnostics[i] receives what DIAGNOSTIC tells of line i (the object it made,
// or its problem).
EMSCRIPTEN_KEEPALIVE void tramix_web_run(FigureHandle h, const unsigned char *lines, int count,
                                         TramixDiagnostic *diagnostics) {
  RESETFIG(h);
  for (int i = 0; i < count; ++i) {
    EXECSTR(h, lines);
    lines += 1 + lines[0];
    diagnostics[i] = TramixDiagnostic{};
    DIAGNOSTIC(h, 0, &diagnostics[i]);
  }
}

// The tokens of a counted line as the engine reads it, three words each into
// out (room for 3 * 255): first byte, end byte (spaces inside a token, as in
// "MI LIEU", belong to it) and TokenStyle. Returns the number of tokens, or -1
// for a comment line.
EMSCRIPTEN_KEEPALIVE int tramix_web_tokens(const unsigned char *counted, int32_t *out) {
  const std::string_view line(reinterpret_cast<const char *>(counted + 1), counted[0]);
  if (text::IsCommentLine(line)) return -1;
  text::TTokenizer tokenizer(line);
  text::TToken token;
  int count = 0;
  // The first token is a name or a colour setting when "=" follows it; the
  // statement's word comes first, or next after a name.
  int statementAt = 0;
  while (tokenizer.Next(token)) {
    int32_t style = StyleName;
    const bool beforeEquals = SeparatorAfter(line, token.End) == '=';
    if (count == 0 && beforeEquals) {
      if (token.Folded().starts_with(text::ColourRolePrefix)) {
        style = token.Kind == text::TTokenKind::ColourRole ? StyleColourRole : StyleName;
        statementAt = -1;
      } else {
        statementAt = 1;
      }
    } else if (count == statementAt) {
      style = token.Kind == text::TTokenKind::ConstructionKeyword ? StyleConstruction
              : token.Kind == text::TTokenKind::CommandKeyword    ? StyleCommand
              : token.Kind == text::TTokenKind::Number            ? StyleNumber
                                                                  : StyleMacro;
    } else if (token.Kind == text::TTokenKind::Number) {
      style = StyleNumber;
    } else if (token.Kind == text::TTokenKind::ColourWord) {
      style = StyleColour;
    }
    out[3 * count] = static_cast<int32_t>(token.Begin);
    out[3 * count + 1] = static_cast<int32_t>(token.End);
    out[3 * count + 2] = style;
    ++count;
  }
  return count;
}

// Draws the figure into the command list and returns its length in words.
EMSCRIPTEN_KEEPALIVE int tramix_web_draw(FigureHandle h) {
  CanvasSurface &surface = Surface();
  surface.Begin();
  DRAWFIG(h, &surface);
  return static_cast<int>(surface.Commands().size());
}

EMSCRIPTEN_KEEPALIVE const int32_t *tramix_web_commands() { return Surface().Commands().data(); }

// Grabs the point at (x, y) as SELECTIONPOINT does, with its name in result256
// (empty when nothing was grabbed). The page draws a whole frame next, so the
// repaint of the point is not played.
EMSCRIPTEN_KEEPALIVE void tramix_web_select(FigureHandle h, int16_t x, int16_t y, unsigned char *result256) {
  CanvasSurface &surface = Surface();
  surface.Begin();
  SELECTIONPOINT(h, x, y, &surface, result256);
}

EMSCRIPTEN_KEEPALIVE void tramix_web_deselect(FigureHandle h) {
  CanvasSurface &surface = Surface();
  surface.Begin();
  DESELECTIONPOINT(h, &surface);
}

// The box around the points, circles and segments the lines of the last run
// named (the diagnostics it left), as of the last drawing, in figure units:
// box4 receives left, bottom, right, top. False when none of them is drawn.
EMSCRIPTEN_KEEPALIVE bool tramix_web_extent(FigureHandle h, const TramixDiagnostic *diagnostics, int count,
                                            double *box4) {
  double left = std::numeric_limits<double>::infinity(), bottom = left;
  double right = -left, top = -left;
  auto take = [&](double x0, double y0, double x1, double y1) {
    left = std::min({left, x0, x1});
    bottom = std::min({bottom, y0, y1});
    right = std::max({right, x0, x1});
    top = std::max({top, y0, y1});
  };
  constexpr int Shown = TRAMIX_FLAG_DEFINED | TRAMIX_FLAG_VISIBLE;
  unsigned char info[TRAMIX_INFO_SIZE];
  for (int i = 0; i < count; ++i) {
    const TramixDiagnostic &d = diagnostics[i];
    if (d.Outcome != TRAMIX_OUTCOME_CREATED || d.Name[0] == 0 || !GETINFO(h, d.Name, info)) continue;
    if ((Word(info + 11) & Shown) != Shown) continue;
    const int kind = Word(info + 9);
    const double a = tramix::InfoReal(info + 13), b = tramix::InfoReal(info + 19), c = tramix::InfoReal(info + 25),
                 e = tramix::InfoReal(info + 31);
    if (kind == TRAMIX_KIND_FREE_POINT || kind == TRAMIX_KIND_DEPENDENT_POINT) {
      take(a, b, a, b);
    } else if (kind == TRAMIX_KIND_CIRCLE) {
      take(a - c, b - c, a + c, b + c);
    } else if (kind == TRAMIX_KIND_SEGMENT) {
      take(a, b, c, e);
    }
  }
  if (!(left <= right) || !std::isfinite(right - left) || !std::isfinite(top - bottom)) return false;
  box4[0] = left;
  box4[1] = bottom;
  box4[2] = right;
  box4[3] = top;
  return true;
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
