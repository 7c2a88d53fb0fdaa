// The TikZ picture: coordinates in figure units, the x and y units set to the
// figure's scale, so that the source reads as if written by hand; the frame
// clips it, and every line is cut to the frame so that no coordinate lies far
// outside it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "pictureframe.h"
#include "tramix_pictures.h"
#include "vectorsurface.h"

namespace tramix::pictures {
namespace {

// Pixels are taken at 96 per inch, as on a screen: a pixel is 0.75 bp.
constexpr double PointsPerPixel = 0.75;
// TeX's lengths stop short of 16384 pt: no coordinate may lie further than
// this many pixels from the picture's centre.
constexpr double MaxOffset = 20000;
// The largest page TeX can make, in pixels.
constexpr int MaxPagePixels = 21000;
// A view panned away from the origin is written in the figure's own units as
// long as its centre lies within this many pixels of the origin, which keeps
// every coordinate inside TeX's lengths; beyond, coordinates count from the
// frame's centre.
constexpr double MaxCentrePixels = 16383 / PointsPerPixel - MaxOffset - 1;

bool EscapeLatex(char32_t c, std::string &out) {
  switch (c) {
    case '\\': out += "\\textbackslash{}"; return true;
    case '{': out += "\\{"; return true;
    case '}': out += "\\}"; return true;
    case '#': out += "\\#"; return true;
    case '$': out += "\\$"; return true;
    case '%': out += "\\%"; return true;
    case '&': out += "\\&"; return true;
    case '_': out += "\\_"; return true;
    case '~': out += "\\textasciitilde{}"; return true;
    case '^': out += "\\textasciicircum{}"; return true;
    case 0xB0: out += "\\textdegree{}"; return true;
    default:
      if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
        out += '?';
        return true;
      }
      return false;
  }
}

void AppendColourName(std::string &out, uint32_t colour) {
  char name[16];
  std::snprintf(name, sizeof name, "tramix%06X", static_cast<unsigned>(colour & 0xFFFFFF));
  out += name;
}

class TikzSurface final : public VectorSurface {
 public:
  TikzSurface(int width, int height, double scale, double centreX, double centreY, TextMetrics &metrics)
      : VectorSurface(width, height, metrics), scale_(scale) {
    if (std::fabs(centreX * scale_) <= MaxCentrePixels && std::fabs(centreY * scale_) <= MaxCentrePixels) {
      centreX_ = centreX;
      centreY_ = centreY;
    }
    // Enough decimals to tell neighbouring pixels apart, and no more.
    decimals_ = std::clamp(static_cast<int>(std::ceil(std::log10(scale_))) + 1, 1, 6);
    body_ += "\\clip ";
    AppendPoint(0, height_);
    body_ += " rectangle ";
    AppendPoint(width_, 0);
    body_ += ";\n";
  }

  std::string Finish(bool standalone) {
    EndPath();
    std::string out;
    out.reserve(body_.size() + 1024);
    if (standalone) {
      out += "\\documentclass{article}\n\\usepackage{tikz}\n\\usepackage[paperwidth=";
      AppendNumber(out, width_ * PointsPerPixel, 2);
      out += "bp,paperheight=";
      AppendNumber(out, height_ * PointsPerPixel, 2);
      out += "bp,margin=0pt]{geometry}\n\\pagestyle{empty}\n\\begin{document}\n\\noindent\n";
    }
    out += "\\begin{tikzpicture}[x=";
    AppendNumber(out, scale_ * PointsPerPixel, 4);
    out += "bp,y=";
    AppendNumber(out, scale_ * PointsPerPixel, 4);
    out += "bp]\n";
    std::sort(colours_.begin(), colours_.end());
    for (const uint32_t colour : colours_) {
      char rgb[32];
      std::snprintf(rgb, sizeof rgb, "}{RGB}{%u,%u,%u}\n", (colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
      out += "\\definecolor{";
      AppendColourName(out, colour);
      out += rgb;
    }
    out += body_;
    out += "\\end{tikzpicture}\n";
    if (standalone) out += "\\end{document}\n";
    return out;
  }

  void BeginObject(const char *name, int length) override {
    EndPath();
    if (name == nullptr || length <= 0) return;
    body_ += "% ";
    AppendUtf8(body_, std::string_view(name, static_cast<std::size_t>(length)), [](char32_t c, std::string &out) {
      if (c >= 0x20 && (c < 0x7F || c >= 0xA0)) return false;
      out += '?';
      return true;
    });
    body_ += '\n';
  }

  void EndObject() override { EndPath(); }

  void Rectangle(int left, int top, int right, int bottom) override {
    if (!NormaliseBox(left, top, right, bottom)) return;
    EndPath();
    if (!CurrentBrush().none) {
      body_ += "\\fill[";
      UseColour(CurrentBrush().colour);
      body_ += "] ";
      AppendBox(left, top, right, bottom);
    }
    if (!CurrentPen().none) {
      body_ += "\\draw";
      AppendPen(CurrentPen());
      body_ += ' ';
      AppendBox(left, top, right, bottom);
    }
  }

  void Ellipse(int left, int top, int right, int bottom) override {
    if (CurrentPen().none || !NormaliseBox(left, top, right, bottom)) return;
    const double cx = (left + right) / 2.0;
    const double cy = (top + bottom) / 2.0;
    const bool circle = right - left == bottom - top;
    if (circle && !CircleMeetsFrame(cx, cy, (right - left) / 2.0)) return;
    EndPath();
    const auto far = [&](double pixels, int size) { return std::fabs(pixels - size / 2.0) > MaxOffset; };
    if (far(left, width_) || far(right, width_) || far(top, height_) || far(bottom, height_)) {
      // TeX would overflow on the circle's centre or radius.
      if (circle) StrokeCircle(cx, cy, (right - left) / 2.0);
      EndPath();
      return;
    }
    body_ += "\\draw";
    AppendPen(CurrentPen());
    body_ += ' ';
    AppendPoint(cx, cy);
    if (circle) {
      body_ += " circle[radius=";
      AppendLength((right - left) / 2.0);
    } else {
      body_ += " ellipse[x radius=";
      AppendLength((right - left) / 2.0);
      body_ += ", y radius=";
      AppendLength((bottom - top) / 2.0);
    }
    body_ += "];\n";
  }

  void SetPixel(int x, int y, uint32_t colour) override {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    EndPath();
    body_ += "\\fill[";
    UseColour(colour & 0xFFFFFF);
    body_ += "] ";
    AppendBox(x, y, x + 1, y + 1);
  }

  void TextOut(int x, int y, const char *text, int length) override {
    if (text == nullptr || length <= 0) return;
    EndPath();
    const std::string_view bytes(text, static_cast<std::size_t>(length));
    body_ += "\\node[";
    if (align_ == AlignCentreBaseline) {
      body_ += "anchor=base";
    } else {
      // A label placed by its top-left corner sits with its bottom-right
      // corner on the point; anchored there, it keeps touching the point
      // whatever size the document's font gives it.
      body_ += "anchor=south east";
      x += TextWidth(bytes);
      y += CurrentFont().metrics.height;
    }
    body_ += ", inner sep=0pt, text=";
    UseColour(textColour_);
    if (!transparent_) {
      body_ += ", fill=";
      UseColour(textBackground_);
    }
    body_ += "] at ";
    AppendPoint(x, y);
    body_ += " {";
    AppendUtf8(body_, bytes, EscapeLatex);
    body_ += "};\n";
  }

 protected:
  void Line(const Segment &s, bool continues) override {
    if (!continues) {
      EndPath();
      body_ += "\\draw";
      AppendPen(CurrentPen());
      body_ += ' ';
      AppendPoint(s.x1, s.y1);
      pathOpen_ = true;
    }
    body_ += " -- ";
    AppendPoint(s.x2, s.y2);
  }

 private:
  void EndPath() {
    BreakPath();
    if (!pathOpen_) return;
    body_ += ";\n";
    pathOpen_ = false;
  }

  // A device pixel position in figure units.
  void AppendPoint(double x, double y) {
    body_ += '(';
    AppendNumber(body_, centreX_ + (x - width_ / 2.0) / scale_, decimals_);
    body_ += ',';
    AppendNumber(body_, centreY_ + (height_ / 2.0 - y) / scale_, decimals_);
    body_ += ')';
  }

  void AppendLength(double pixels) { AppendNumber(body_, pixels / scale_, decimals_); }

  void AppendBox(int left, int top, int right, int bottom) {
    AppendPoint(left, bottom);
    body_ += " rectangle ";
    AppendPoint(right, top);
    body_ += ";\n";
  }

  void UseColour(uint32_t colour) {
    if (std::find(colours_.begin(), colours_.end(), colour) == colours_.end()) colours_.push_back(colour);
    AppendColourName(body_, colour);
  }

  // The screen's pens: a zero width draws one pixel; dotted and dash-dot
  // patterns are counted in pen widths; thick solid lines have round ends.
  void AppendPen(const Pen &pen) {
    const double w = (pen.width > 1 ? pen.width : 1) * PointsPerPixel;
    body_ += '[';
    UseColour(pen.colour);
    body_ += ", line width=";
    AppendNumber(body_, w, 2);
    body_ += "bp";
    const auto dash = [&](std::initializer_list<double> pattern) {
      body_ += ", dash pattern=";
      bool on = true;
      for (const double length : pattern) {
        body_ += on ? "on " : " off ";
        AppendNumber(body_, length * w, 2);
        body_ += "bp";
        if (!on) body_ += ' ';
        on = !on;
      }
      if (body_.back() == ' ') body_.pop_back();
    };
    if (pen.style == PenDotted) {
      dash({1, 2});
    } else if (pen.style == PenDashDot) {
      dash({4, 2, 1, 2});
    } else if (pen.width > 1) {
      body_ += ", line cap=round, line join=round";
    }
    body_ += ']';
  }

  double scale_;
  // The figure point at the frame's centre, as far as TeX can take it.
  double centreX_ = 0;
  double centreY_ = 0;
  int decimals_ = 2;
  std::string body_;
  // Colours used so far; a picture has a handful.
  std::vector<uint32_t> colours_;
  bool pathOpen_ = false;
};

}  // namespace
}  // namespace tramix::pictures

namespace tramix {

PictureResult WriteTikzPicture(FigureHandle figure, const PictureOptions &options) {
  PictureResult result;
  ApproximateMetrics approximate;
  if (options.standalone && (options.width > pictures::MaxPagePixels || options.height > pictures::MaxPagePixels)) {
    result.error = "a LaTeX page can be at most 21000 pixels each way";
    return result;
  }
  if (auto error = pictures::PrepareFigure(figure, options)) {
    result.error = *error;
    return result;
  }
  double centreX = 0, centreY = 0;
  GETCENTRE(figure, &centreX, &centreY);
  pictures::TikzSurface surface(options.width, options.height, GETUNIT(figure), centreX, centreY,
                                options.metrics ? *options.metrics : approximate);
  DRAWFIG(figure, &surface);
  result.bytes = surface.Finish(options.standalone);
  result.ok = true;
  return result;
}

}  // namespace tramix
