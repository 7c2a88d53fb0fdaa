// The SVG picture: one pixel per user unit, strokes through pixel centres so
// that one-pixel lines stay sharp, texts as <text> a drawing program can edit.
#include <charconv>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "pictureframe.h"
#include "tramix_pictures.h"
#include "vectorsurface.h"

namespace tramix::pictures {
namespace {

// 24 bytes hold the longest 64-bit value, 20 characters with its sign, so the conversion cannot
// run out of room.
void AppendInt(std::string &out, long value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

// A pixel's centre: the integer and a half.
void AppendCentre(std::string &out, double value) {
  const double v = value + 0.5;
  const double whole = static_cast<double>(static_cast<long>(v));
  // A centre that already lies on a half comes out whole: 10.5 becomes 11 and is written without
  // decimals, while 10 becomes 10.5 and goes through AppendNumber.
  if (v == whole) {
    AppendInt(out, static_cast<long>(v));
  } else {
    AppendNumber(out, v, 2);
  }
}

// Writes the low 24 bits from the highest digit down, so 0xFF8000 gives #ff8000; bits above them
// are ignored.
void AppendColour(std::string &out, uint32_t colour) {
  static constexpr char Hex[] = "0123456789abcdef";
  out += '#';
  for (int shift = 20; shift >= 0; shift -= 4) out += Hex[(colour >> shift) & 0xF];
}

// True means that a replacement was written; false leaves the character for the caller to write.
// Tabs and line breaks are below 0x20 too, so they become U+FFFD like the other controls.
bool EscapeXml(char32_t c, std::string &out) {
  switch (c) {
    case '&': out += "&amp;"; return true;
    case '<': out += "&lt;"; return true;
    case '>': out += "&gt;"; return true;
    case '"': out += "&quot;"; return true;
    case '\'': out += "&apos;"; return true;
    default:
      // XML has no place for the C0 controls, not even as references.
      if (c < 0x20) {
        out += "\xEF\xBF\xBD";
        return true;
      }
      return false;
  }
}

// Builds the document in out_ in drawing order. Lines gather in one open path element, so whatever
// writes another element or a group tag must call Flush first, or its markup would land inside the
// path's d attribute. Positions of the locus are kept apart and written by Finish.
class SvgSurface final : public VectorSurface {
 public:
  SvgSurface(int width, int height, TextMetrics &metrics, const std::string &title)
      : VectorSurface(width, height, metrics) {
    out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"";
    AppendInt(out_, width);
    out_ += "\" height=\"";
    AppendInt(out_, height);
    out_ += "\" viewBox=\"0 0 ";
    AppendInt(out_, width);
    out_ += ' ';
    AppendInt(out_, height);
    out_ += "\">\n";
    if (!title.empty()) {
      out_ += "<title>";
      // The title is UTF-8 already; only the markup characters need escaping.
      for (const char c : title)
        if (!EscapeXml(static_cast<unsigned char>(c), out_)) out_ += c;
      out_ += "</title>\n";
    }
  }

  // Call once, after the drawing: it moves out_ away. The locus comes last, outside any group, and
  // so is painted over the objects.
  std::string Finish() {
    Flush();
    if (inGroup_) out_ += "</g>\n";
    inGroup_ = false;
    WriteLocus();
    out_ += "</svg>\n";
    return std::move(out_);
  }

  void BeginObject(const char *name, int length) override {
    // The open path still belongs to the previous object, so it is ended before that object's
    // group is closed.
    Flush();
    if (inGroup_) out_ += "</g>\n";
    inGroup_ = true;
    if (name == nullptr || length <= 0) {
      out_ += "<g>\n";
      return;
    }
    out_ += "<g id=\"";
    AppendId(std::string_view(name, static_cast<std::size_t>(length)));
    out_ += "\">\n";
  }

  void EndObject() override {
    Flush();
    if (inGroup_) out_ += "</g>\n";
    inGroup_ = false;
  }

  // Right and bottom lie just outside the box. With left 10 and right 20 the fill starts at 10 and
  // is 10 wide, while the outline runs through pixel centres, from 10.5 and 9 wide. The fill is
  // written first so that the outline stays on top.
  void Rectangle(int left, int top, int right, int bottom) override {
    if (!NormaliseBox(left, top, right, bottom)) return;
    Flush();
    if (!CurrentBrush().none) {
      out_ += "<rect x=\"";
      AppendBox(left, top, right - left, bottom - top);
      out_ += "\" fill=\"";
      AppendColour(out_, CurrentBrush().colour);
      out_ += "\"/>\n";
    }
    if (!CurrentPen().none) {
      out_ += "<rect x=\"";
      AppendBox(left + 0.5, top + 0.5, right - left - 1, bottom - top - 1);
      out_ += '"';
      AppendStroke(CurrentPen());
      out_ += "/>\n";
    }
  }

  void Ellipse(int left, int top, int right, int bottom) override {
    if (CurrentPen().none || !NormaliseBox(left, top, right, bottom)) return;
    Flush();
    // Centred on the centre pixel's middle, as the strokes are.
    const double rx = (right - left) / 2.0;
    const double ry = (bottom - top) / 2.0;
    // Only circles are tested against the frame; an ellipse with unequal radii is written wherever
    // it lies.
    if (rx == ry && !CircleMeetsFrame(left + rx, top + ry, rx)) return;
    out_ += rx == ry ? "<circle cx=\"" : "<ellipse cx=\"";
    AppendCentre(out_, left + rx);
    out_ += "\" cy=\"";
    AppendCentre(out_, top + ry);
    if (rx == ry) {
      out_ += "\" r=\"";
      AppendNumber(out_, rx, 1);
    } else {
      out_ += "\" rx=\"";
      AppendNumber(out_, rx, 1);
      out_ += "\" ry=\"";
      AppendNumber(out_, ry, 1);
    }
    out_ += '"';
    AppendStroke(CurrentPen());
    out_ += "/>\n";
  }

  void SetPixel(int x, int y, uint32_t colour) override {
    // Pixels outside any object are the positions a traced point recorded:
    // the locus, written as the path through them.
    if (!inGroup_) {
      // Drops a position equal to the one just before it; one that returns later is kept, as the
      // path passes through it again. The whole locus takes the colour of the last pixel recorded.
      if (locus_.empty() || locus_.back() != std::pair{x, y}) locus_.emplace_back(x, y);
      locusColour_ = colour & 0xFFFFFF;
      return;
    }
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Flush();
    out_ += "<rect x=\"";
    AppendBox(x, y, 1, 1);
    out_ += "\" fill=\"";
    AppendColour(out_, colour & 0xFFFFFF);
    out_ += "\"/>\n";
  }

  void TextOut(int x, int y, const char *text, int length) override {
    if (text == nullptr || length <= 0) return;
    Flush();
    const std::string_view bytes(text, static_cast<std::size_t>(length));
    const Font &font = CurrentFont();
    const bool centred = align_ == AlignCentreBaseline;
    // With centred alignment y is the baseline already; otherwise it is the top of the cell, so y
    // 100 with an ascent of 14 puts the baseline at 114.
    const int baseline = centred ? y : y + font.metrics.ascent;
    if (!transparent_) {
      const int width = TextWidth(bytes);
      out_ += "<rect x=\"";
      // The box spans the whole cell, from the ascent above the baseline, and comes before the
      // text so as to lie behind it.
      AppendBox(centred ? x - width / 2 : x, baseline - font.metrics.ascent, width, font.metrics.height);
      out_ += "\" fill=\"";
      AppendColour(out_, textBackground_);
      out_ += "\"/>\n";
    }
    out_ += "<text x=\"";
    AppendInt(out_, x);
    out_ += "\" y=\"";
    AppendInt(out_, baseline);
    out_ += "\" font-family=\"";
    // The face stands in a quoted attribute, where a raw quote would end the value early; hence
    // EscapeXml here as well.
    AppendUtf8(out_, font.face, EscapeXml);
    out_ += "\" font-size=\"";
    AppendNumber(out_, font.metrics.size, 2);
    out_ += "\" fill=\"";
    AppendColour(out_, textColour_);
    // Each piece closes the quote of the attribute before it, so this one leaves its own value
    // open for the xml:space piece to close.
    if (centred) out_ += "\" text-anchor=\"middle";
    // Spaces in a label count, as they do on the screen.
    out_ += "\" xml:space=\"preserve\">";
    AppendUtf8(out_, bytes, EscapeXml);
    out_ += "</text>\n";
  }

 protected:
  // A continuing segment starts where the last one ended, so only its end is written: (0,0)-(10,0)
  // followed by (10,0)-(10,5) gives M0.5 0.5 L10.5 0.5 L10.5 5.5. A path's first segment must not
  // be a continuing one, or its M would have no point.
  void Line(const Segment &s, bool continues) override {
    if (!pathOpen_) {
      out_ += "<path d=\"M";
      // Copied because the stroke is written only in Flush, when the current pen may be another.
      pathPen_ = CurrentPen();
      pathOpen_ = true;
    } else if (!continues) {
      out_ += " M";
    }
    if (!continues) {
      AppendCentre(out_, s.x1);
      out_ += ' ';
      AppendCentre(out_, s.y1);
    }
    out_ += " L";
    AppendCentre(out_, s.x2);
    out_ += ' ';
    AppendCentre(out_, s.y2);
  }

 private:
  void WriteLocus() {
    if (locus_.empty()) return;
    out_ += "<path class=\"locus\" d=\"";
    for (std::size_t i = 0; i < locus_.size(); ++i) {
      out_ += i == 0 ? "M" : " L";
      AppendCentre(out_, locus_[i].first);
      out_ += ' ';
      AppendCentre(out_, locus_[i].second);
    }
    // A single position still shows, as the dot it was.
    out_ += locus_.size() == 1 ? " h0\" stroke-linecap=\"square" : "\" stroke-linejoin=\"round";
    out_ += "\" fill=\"none\" stroke=\"";
    AppendColour(out_, locusColour_);
    out_ += "\" stroke-width=\"1\"/>\n";
  }

  void Flush() {
    BreakPath();
    if (!pathOpen_) return;
    out_ += '"';
    AppendStroke(pathPen_);
    out_ += "/>\n";
    pathOpen_ = false;
  }

  // Expects the caller to have opened the x attribute and leaves the height's quote for the caller
  // to close.
  void AppendBox(double x, double y, double w, double h) {
    AppendNumber(out_, x, 1);
    out_ += "\" y=\"";
    AppendNumber(out_, y, 1);
    out_ += "\" width=\"";
    AppendNumber(out_, w, 1);
    out_ += "\" height=\"";
    AppendNumber(out_, h, 1);
  }

  void AppendStroke(const Pen &pen) {
    // Widths of 0 or less are drawn as 1, and a width of 1 is not written because it is SVG's
    // default.
    const int w = pen.width > 1 ? pen.width : 1;
    out_ += " fill=\"none\" stroke=\"";
    AppendColour(out_, pen.colour);
    out_ += '"';
    if (w > 1) {
      out_ += " stroke-width=\"";
      AppendInt(out_, w);
      out_ += '"';
    }
    // The patterns of the screen's pens, in pen widths.
    if (pen.style == PenDotted) {
      out_ += " stroke-dasharray=\"";
      AppendInt(out_, w);
      out_ += ' ';
      AppendInt(out_, 2 * w);
      out_ += '"';
    } else if (pen.style == PenDashDot) {
      out_ += " stroke-dasharray=\"";
      AppendInt(out_, 4 * w);
      out_ += ' ';
      AppendInt(out_, 2 * w);
      out_ += ' ';
      AppendInt(out_, w);
      out_ += ' ';
      AppendInt(out_, 2 * w);
      out_ += '"';
    } else if (w > 1) {
      // Round ends go to solid pens only; on a dashed stroke they would lengthen each dash into
      // its gaps.
      out_ += " stroke-linecap=\"round\" stroke-linejoin=\"round\"";
    }
  }

  // A name met again gets -2, -3 and so on; no mangled name holds a -.
  void AppendId(std::string_view name) {
    MangleId(name, id_);
    out_ += id_;
    // A new id starts at 0 in the map, so its first use counts 1 and gets no suffix; a second
    // object named A becomes A-2.
    const int seen = ++seen_[id_];
    if (seen > 1) {
      out_ += '-';
      AppendInt(out_, seen);
    }
  }

  std::string out_;
  std::string id_;
  std::unordered_map<std::string, int> seen_;
  // Also tells SetPixel whether a pixel belongs to an object or to the locus.
  bool inGroup_ = false;
  // The trace's positions in recording order, and its colour.
  std::vector<std::pair<int, int>> locus_;
  uint32_t locusColour_ = 0;
  bool pathOpen_ = false;
  Pen pathPen_;
};

}  // namespace

// "P1" stays as it is, "1a" becomes _31a and "A'" becomes A_27. The underscore is itself written
// as _5F, so a name that looks mangled cannot collide with a mangled one.
void MangleId(std::string_view name, std::string &id) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  id.clear();
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    const bool digit = c >= '0' && c <= '9';
    if (letter || (digit && i > 0)) {
      id += static_cast<char>(c);
    } else {
      id += '_';
      id += Hex[c >> 4];
      id += Hex[c & 0xF];
    }
  }
}

}  // namespace tramix::pictures

namespace tramix {

PictureResult WriteSvgPicture(FigureHandle figure, const PictureOptions &options) {
  PictureResult result;
  // Declared before the surface so that it outlives it, since the surface measures with it when
  // the caller lends no metrics.
  LiberationMetrics liberation;
  if (auto error = pictures::PrepareFigure(figure, options)) {
    result.error = *error;
    return result;
  }
  pictures::SvgSurface surface(options.width, options.height, options.metrics ? *options.metrics : liberation,
                               options.title);
  DRAWFIG(figure, &surface);
  result.bytes = surface.Finish();
  result.ok = true;
  return result;
}

}  // namespace tramix
