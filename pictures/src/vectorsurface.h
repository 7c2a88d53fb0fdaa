// The drawing state every vector picture keeps: the pens, brushes and fonts the
// engine makes, what is current, the pen position and the text settings, and
// the small text helpers the formats share. The formats only write.
#ifndef TRAMIX_PICTURES_VECTORSURFACE_H
#define TRAMIX_PICTURES_VECTORSURFACE_H

#include <string>
#include <string_view>
#include <vector>

#include "tramix.h"
#include "tramix_surface.hpp"
#include "tramix_pictures.h"
#include "tramix_text.hpp"

namespace tramix::pictures {

// A line from (x1, y1) to (x2, y2) in device pixels.
struct Segment {
  double x1, y1, x2, y2;
};

// Cuts s to the box [0, width] x [0, height]; false when nothing is left.
bool ClipToFrame(Segment &s, double width, double height);

// Windows-1252 bytes as UTF-8, each character through escape(char32_t, out),
// which appends it escaped or returns false to have it appended as UTF-8.
template <typename Escape>
void AppendUtf8(std::string &out, std::string_view text, Escape escape);

template <typename Escape>
void AppendUtf8(std::string &out, std::string_view text, Escape escape) {
  for (const char byte : text) {
    const char32_t c = codepage::Windows1252ToUnicode(static_cast<unsigned char>(byte));
    if (!escape(c, out)) text::AppendUtf8(out, c);
  }
}

// Appends a number with at most decimals digits after the point, without
// trailing zeros and without a negative zero.
void AppendNumber(std::string &out, double value, int decimals);

class VectorSurface : public SurfaceBase {
 public:
  struct Pen {
    PenStyle style = PenSolid;
    int width = 0;
    uint32_t colour = 0;
    // The stock pen draws nothing: a picture has no frame of its own.
    bool none = true;
  };
  struct Brush {
    uint32_t colour = 0;
    bool none = true;
  };
  struct Font {
    std::string face;
    int height = 0;
    TextMetrics::Font metrics;
  };

  VectorSurface(int width, int height, TextMetrics &metrics);

  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void TextExtent(const char *text, int length, int *width, int *height) override;
  void SetTextColour(uint32_t colour) override { textColour_ = colour & 0xFFFFFF; }
  void SetTextBackground(uint32_t colour) override { textBackground_ = colour & 0xFFFFFF; }
  void SetTransparentBackground() override { transparent_ = true; }
  void SetTextAlign(TextAlign align) override { align_ = align; }

 protected:
  // A line of the current pen, already cut to the frame; continues is true
  // when it starts where the last line ended, with the same pen, and no
  // BreakPath came between.
  virtual void Line(const Segment &s, bool continues) = 0;

  // A line of the current pen, cut to the frame and joined to the last one.
  void Stroke(Segment s);
  // Whether any of the circle's outline lies in the frame.
  bool CircleMeetsFrame(double cx, double cy, double r) const;
  // The circle's visible arcs as short lines, for circles too large for the
  // format to hold.
  void StrokeCircle(double cx, double cy, double r);

  Pen CurrentPen() const;
  Brush CurrentBrush() const;
  const Font &CurrentFont() const { return fonts_[static_cast<std::size_t>(FontEntry())]; }
  int TextWidth(std::string_view text);
  // The next line starts a path of its own.
  void BreakPath() { joinable_ = false; }
  // The position MoveTo and LineTo left, where the next line starts.
  int PenX() const { return x_; }
  int PenY() const { return y_; }

  int width_;
  int height_;
  TextMetrics &metrics_;
  uint32_t textColour_ = 0;
  uint32_t textBackground_ = 0xFFFFFF;
  bool transparent_ = false;
  TextAlign align_ = AlignLeftTop;

 private:
  void Made(Type type, int entry) override;
  void Selected(Type type) override {
    if (type == TypePen) BreakPath();
  }

  // The fonts with their measures, by entry of the font table.
  std::vector<Font> fonts_;
  int x_ = 0;
  int y_ = 0;
  // Where the last drawn line ended, to join the next one to it.
  bool joinable_ = false;
  double lastX_ = 0;
  double lastY_ = 0;
};

}  // namespace tramix::pictures

#endif
