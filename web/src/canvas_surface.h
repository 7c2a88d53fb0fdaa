// A drawing surface that records the engine's calls as a list of 32-bit words,
// which the page reads straight out of the module's memory after the call and
// plays onto an HTML canvas. A whole frame thus crosses to JavaScript once, and
// the only call the other way is the measuring of a font the first time it is
// met.
#ifndef TRAMIX_WEB_CANVAS_SURFACE_H
#define TRAMIX_WEB_CANVAS_SURFACE_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tramix.h"
#include "tramix_surface.hpp"

namespace tramix::web {

// The words of the command list: an opcode followed by its operands. The page's
// player (web/page/canvas.js) reads the same numbers.
enum Op : int32_t {
  OpPen = 1,         // style, width, colour: the pen later strokes use
  OpBrush = 2,       // colour, or -1 for no fill: the brush rectangles fill with
  OpFont = 3,        // font number (see FontFace): the font later texts use
  OpRectangle = 4,   // left, top, right, bottom
  OpLine = 5,        // x0, y0, x1, y1
  OpEllipse = 6,     // left, top, right, bottom
  OpPixel = 7,       // x, y, colour
  OpTextColour = 8,  // colour
  OpTextBack = 9,    // colour, or -1 for transparent
  OpTextAlign = 10,  // TramixSurface::TextAlign
  OpText = 11,       // x, y, length, then the Windows-1252 bytes packed four to a word
};

class CanvasSurface final : public SurfaceBase {
 public:
  CanvasSurface();

  // Starts a new call: the list empties, keeping its memory, and the surface's
  // own objects (no pen, no fill, the default font) are current again.
  void Begin();
  const std::vector<int32_t> &Commands() const { return commands_; }

  // What the page measured of a face (Windows-1252 bytes) at a height, for the
  // canvas and for anything else that lays out the same labels: the advance of
  // each byte, and the cell (ascent plus descent), the ascent and the em in
  // pixels. A face and height is measured the first time it is asked for.
  struct Sizes {
    int32_t cell = 0, ascent = 0, em = 0;
  };
  struct Measures {
    std::array<float, 256> advances{};
    Sizes sizes;
  };
  const Measures &MeasuresOf(const char *face, int height);

  void Rectangle(int left, int top, int right, int bottom) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Ellipse(int left, int top, int right, int bottom) override;
  void SetPixel(int x, int y, uint32_t colour) override;
  void TextExtent(const char *text, int length, int *width, int *height) override;
  void TextOut(int x, int y, const char *text, int length) override;
  void SetTextColour(uint32_t colour) override;
  void SetTextBackground(uint32_t colour) override;
  void SetTransparentBackground() override;
  void SetTextAlign(TextAlign align) override;

 private:
  struct Pen {
    int32_t style, width, colour;
  };
  // An entry of the object table took new values.
  void Made(Type type, int entry) override;

  static int32_t Colour(uint32_t colour) { return static_cast<int32_t>(colour & 0xFFFFFF); }
  void Emit(std::initializer_list<int32_t> words) { commands_.insert(commands_.end(), words); }
  void UsePen();
  void UseBrush();
  void UseFont();

  std::vector<int32_t> commands_;
  // The measured advances, by entry of the font table: the entries keep their
  // values across frames, so a face and height is measured by the page once
  // per run of the page (the number the page keeps it under is the entry).
  std::vector<Measures> measures_;
  // What the player holds, so that each state is sent only when it changes.
  int sentPen_ = -1, sentBrush_ = -1, sentFont_ = -1;
  Pen sent_{-2, -1, -1};
  int32_t textColour_ = 0, sentTextColour_ = -1;
  int32_t textBack_ = 0xFFFFFF, sentTextBack_ = -2;
  bool transparent_ = false;
  int32_t align_ = AlignLeftTop, sentAlign_ = -1;
  int x_ = 0, y_ = 0;
};

}  // namespace tramix::web

#endif
