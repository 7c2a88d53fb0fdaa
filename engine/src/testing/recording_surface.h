// A drawing surface for tests: records every drawing call with the pen, brush,
// font and text settings in force at that moment, and notes every breach of the
// object discipline the surface base finds (selecting or deleting what it never
// made, deleting a current or stock object, leaving an object alive or a stock
// object replaced).
#ifndef TRAMIX_TESTING_RECORDING_SURFACE_H
#define TRAMIX_TESTING_RECORDING_SURFACE_H

#include <string>
#include <vector>

#include "tramix_surface.hpp"

namespace tramix::testing {

class RecordingSurface : public SurfaceBase {
 public:
  enum class Type { Pen, Brush, Font };
  // A pen, brush or font as it was when a call was drawn with it.
  struct Tool {
    Type type = Type::Pen;
    PenStyle style = PenSolid;
    int width = 0;
    uint32_t colour = 0;
    std::string face;
    int height = 0;
    bool stock = false;
  };
  enum class Op { Rectangle, Line, Ellipse, Pixel, Text };
  struct Call {
    Op op;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // a line runs from (x1, y1) to (x2, y2)
    uint32_t pixelColour = 0;
    std::string text;
    Tool pen, brush, font;
    uint32_t textColour = 0, textBackground = 0;
    bool transparent = false;
    TextAlign align = AlignLeftTop;
  };

  // Every text is CharWidth pixels per byte wide and TextHeight high.
  int CharWidth = 8;
  int TextHeight = 16;

  std::vector<Call> calls;
  std::vector<std::string> faults;
  // Raised by Add together with one of the three counters below, and not lowered by Delete. The
  // stock objects are not counted, so a surface nobody created anything on shows 0.
  int created = 0;
  int pens = 0, brushes = 0, fonts = 0;

  // Every object a new entry, so that a deleted one is never taken for another.
  RecordingSurface() : SurfaceBase(Reuse::Never) {}

  // Faults so far, plus objects still alive and stock objects not current.
  std::vector<std::string> Audit() const {
    std::vector<std::string> all = faults;
    for (std::string &left : Unfinished()) all.push_back(std::move(left));
    return all;
  }

  std::vector<Call> Of(Op op) const {
    std::vector<Call> out;
    for (const Call &c : calls)
      if (c.op == op) out.push_back(c);
    return out;
  }

  void Rectangle(int left, int top, int right, int bottom) override {
    Record(Op::Rectangle, left, top, right, bottom);
  }
  void MoveTo(int x, int y) override {
    x_ = x;
    y_ = y;
  }
  void LineTo(int x, int y) override {
    Record(Op::Line, x_, y_, x, y);
    x_ = x;
    y_ = y;
  }
  void Ellipse(int left, int top, int right, int bottom) override {
    Record(Op::Ellipse, left, top, right, bottom);
  }
  void SetPixel(int x, int y, uint32_t colour) override {
    Record(Op::Pixel, x, y, x, y).pixelColour = colour;
  }
  void TextExtent(const char *, int length, int *width, int *height) override {
    *width = length * CharWidth;
    *height = TextHeight;
  }
  void TextOut(int x, int y, const char *text, int length) override {
    Record(Op::Text, x, y, x, y).text.assign(text, static_cast<std::size_t>(length));
  }
  void SetTextColour(uint32_t colour) override { textColour_ = colour; }
  void SetTextBackground(uint32_t colour) override { textBackground_ = colour; }
  void SetTransparentBackground() override { transparent_ = true; }
  void SetTextAlign(TextAlign align) override { align_ = align; }

 private:
  void Made(SurfaceBase::Type type, int) override {
    ++created;
    ++(type == TypePen ? pens : type == TypeBrush ? brushes : fonts);
  }
  void Fault(const char *what, Object object) override {
    faults.push_back(std::string(what) + " " + std::to_string(object));
  }
  Call &Record(Op op, int x1, int y1, int x2, int y2) {
    Call c;
    c.op = op;
    c.x1 = x1;
    c.y1 = y1;
    c.x2 = x2;
    c.y2 = y2;
    const PenValues &pen = PenOf(PenEntry());
    c.pen = {Type::Pen, pen.style, pen.width, pen.colour, {}, 0, PenEntry() == Stock};
    c.brush = {Type::Brush, PenSolid, 0, BrushOf(BrushEntry()).colour, {}, 0, BrushEntry() == Stock};
    const FontValues &font = FontOf(FontEntry());
    c.font = {Type::Font, PenSolid, 0, 0, font.face, font.height, FontEntry() == Stock};
    c.textColour = textColour_;
    c.textBackground = textBackground_;
    c.transparent = transparent_;
    c.align = align_;
    calls.push_back(c);
    return calls.back();
  }

  int x_ = 0, y_ = 0;
  uint32_t textColour_ = 0, textBackground_ = 0;
  bool transparent_ = false;
  TextAlign align_ = AlignLeftTop;
};

}  // namespace tramix::testing

#endif
