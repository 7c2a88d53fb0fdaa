// The TikZ picture: coordinates in figure units, the x and y units set to the
// figure's scale, named points as coordinates and what is built on them drawn
// through their names, so that the source reads as if written by hand; the
// frame clips it, and every line is cut to the frame so that no coordinate
// lies far outside it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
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
// TeX reads no number beyond 16383; coordinates stay below this one.
constexpr double MaxNumber = 16000;
// Above this scale the unit itself comes near TeX's largest length; the
// picture then counts in FallbackPixels, as it does when TeX's numbers could
// not reach the frame's edges in figure units.
constexpr double MaxFigureScale = 8000 / PointsPerPixel;
constexpr double FallbackPixels = 2;

// Whether text starts with a decimal number, which is then skipped.
bool SkipDecimal(std::string_view &text) {
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  std::size_t end = digits;
  if (end < text.size() && text[end] == '.') {
    ++end;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  }
  // "5", "5." and ".5" are TeX's numbers; "." is not.
  if (end == 0 || (digits == 0 && end == 1)) return false;
  text.remove_prefix(end);
  return true;
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiAlnum(char c) { return IsAsciiLetter(c) || (c >= '0' && c <= '9'); }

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

// The characters of UTF-8 text as the TeX file gets them.
std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const text::TUtf8Char c = text::Utf8CharAt(text, i);
    // Each byte that is no character is a '?' of its own (overlong forms and
    // surrogates too, which would make the file no UTF-8); a character past
    // U+FFFF is one '?', which pdflatex's UTF-8 input would refuse.
    if (!c.Valid) {
      out += U'?';
      ++i;
      continue;
    }
    out += c.Value > 0xFFFF ? U'?' : c.Value;
    i += c.Length;
  }
  return out;
}

// UTF-8 text in a TeX comment: control characters, which would end it or
// worse, become '?'.
void AppendUtf8Line(std::string &out, std::string_view text) {
  for (const char32_t c : DecodeUtf8(text)) text::AppendUtf8(out, c < 0x20 || (c >= 0x7F && c < 0xA0) ? U'?' : c);
}

// A label in math mode: letters, digits and primes are math; everything else
// is text in a box, which math mode takes.
bool EscapeMath(char32_t c, std::string &out) {
  if (c < 0x80 && (IsAsciiAlnum(static_cast<char>(c)) || c == '\'')) return false;
  out += "\\mbox{";
  if (!EscapeLatex(c, out)) text::AppendUtf8(out, c);
  out += '}';
  return true;
}

void AppendColourName(std::string &out, uint32_t colour) {
  // Every pen names its colour: printf's formatting was a tenth of a
  // picture's writing.
  char name[12] = {'t', 'r', 'a', 'm', 'i', 'x'};
  for (int i = 0; i < 6; ++i) name[6 + i] = "0123456789ABCDEF"[(colour >> (20 - 4 * i)) & 0xF];
  out.append(name, sizeof name);
}

class TikzSurface final : public VectorSurface {
 public:
  TikzSurface(int width, int height, double scale, double centreX, double centreY, TextMetrics &metrics,
              const PictureOptions &options)
      : VectorSurface(width, height, metrics), options_(options) {
    // A picture scaled by the document could grow its far coordinates past
    // TeX's lengths; it keeps everything within a frame's size of the frame.
    if (Fitted()) maxOffset_ = std::min<double>(maxOffset_, std::max(width, height));
    const double edge = std::max(width, height) / 2.0 + 1;
    if (scale <= MaxFigureScale) {
      if (std::fabs(centreX * scale) <= MaxCentrePixels && std::fabs(centreY * scale) <= MaxCentrePixels) {
        centreX_ = centreX;
        centreY_ = centreY;
      }
      // At small scales a coordinate's number outgrows TeX before its length does.
      const double reach = MaxNumber * scale - std::max(std::fabs(centreX_), std::fabs(centreY_)) * scale;
      if (reach >= edge) {
        unit_ = scale;
        maxOffset_ = std::min(maxOffset_, reach);
      }
    }
    if (unit_ != scale) {
      unit_ = FallbackPixels;
      centreX_ = centreY_ = 0;
    }
    // Enough decimals to tell neighbouring pixels apart, and no more.
    decimals_ = std::clamp(static_cast<int>(std::ceil(std::log10(unit_))) + 1, 1, 6);
    body_ += "\\path[use as bounding box, clip] ";
    AppendPoint(0, height_);
    body_ += " rectangle ";
    AppendPoint(width_, 0);
    body_ += ";\n";
  }

  std::string Finish() {
    EndPath();
    WriteLocus();
    if (step_ > 0) body_ += "}\n";
    // The preamble goes in front of the body, in the body's own buffer: a
    // second copy of a large picture was memory touched for the first time.
    std::string out;
    if (!options_.comment.empty()) {
      out += "% ";
      out += options_.comment;
      out += '\n';
    }
    if (options_.standalone) {
      out += "\\documentclass{article}\n\\usepackage{tikz}\n";
      if (Fitted()) {
        AppendScale(out);
        out += "\\pgfmathsetlengthmacro{\\tramixpagewidth}{\\tramixscale*";
        AppendNumber(out, width_ * PointsPerPixel, 2);
        out += "bp}\n\\pgfmathsetlengthmacro{\\tramixpageheight}{\\tramixscale*";
        AppendNumber(out, height_ * PointsPerPixel, 2);
        out += "bp}\n\\usepackage[paperwidth=\\tramixpagewidth,paperheight=\\tramixpageheight";
      } else {
        out += "\\usepackage[paperwidth=";
        AppendNumber(out, width_ * PointsPerPixel, 2);
        out += "bp,paperheight=";
        AppendNumber(out, height_ * PointsPerPixel, 2);
        out += "bp";
      }
      out += ",margin=0pt]{geometry}\n\\pagestyle{empty}\n\\begin{document}\n\\noindent\n";
    }
    if (Fitted()) {
      out += "\\begin{tikzpicture}\n";
      AppendScale(out);
      out += "\\tikzset{x=\\tramixscale*";
      AppendNumber(out, unit_ * PointsPerPixel, 4);
      out += "bp, y=\\tramixscale*";
      AppendNumber(out, unit_ * PointsPerPixel, 4);
      out += "bp}\n";
    } else {
      out += "\\begin{tikzpicture}[x=";
      AppendNumber(out, unit_ * PointsPerPixel, 4);
      out += "bp,y=";
      AppendNumber(out, unit_ * PointsPerPixel, 4);
      out += "bp]\n";
    }
    std::sort(colours_.begin(), colours_.end());
    for (const uint32_t colour : colours_) {
      char rgb[32];
      std::snprintf(rgb, sizeof rgb, "}{RGB}{%u,%u,%u}\n", (colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
      out += "\\definecolor{";
      AppendColourName(out, colour);
      out += rgb;
    }
    body_.insert(0, out);
    body_ += "\\end{tikzpicture}\n";
    if (options_.standalone) body_ += "\\end{document}\n";
    return std::move(body_);
  }

  void BeginObject(const char *name, int length) override {
    EndPath();
    NextStep();
    object_ = ObjectState{};
    object_.open = true;
    object_.comment = body_.size();
    if (name != nullptr && length > 0) {
      object_.name.assign(name, static_cast<std::size_t>(length));
      body_ += "% ";
      AppendUtf8(body_, object_.name, [](char32_t c, std::string &out) {
        if (c >= 0x20 && (c < 0x7F || c >= 0xA0)) return false;
        out += '?';
        return true;
      });
      body_ += '\n';
    }
    object_.start = body_.size();
  }

  void EndObject() override {
    EndPath();
    if (object_.open && IsCross()) NamePoint();
    // An object that drew nothing in the picture leaves no note of itself.
    if (object_.open && body_.size() == object_.start) body_.resize(object_.comment);
    object_.open = false;
  }

  void LineTo(int x, int y) override {
    if (object_.open) {
      if (object_.lines < 2) object_.raw[object_.lines] = Segment{double(PenX()), double(PenY()), double(x), double(y)};
      ++object_.lines;
    }
    VectorSurface::LineTo(x, y);
  }

  void Rectangle(int left, int top, int right, int bottom) override {
    object_.other = true;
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
    object_.other = true;
    if (CurrentPen().none || !NormaliseBox(left, top, right, bottom)) return;
    const double cx = (left + right) / 2.0;
    const double cy = (top + bottom) / 2.0;
    const bool circle = right - left == bottom - top;
    if (circle && !CircleMeetsFrame(cx, cy, (right - left) / 2.0)) return;
    EndPath();
    const auto far = [&](double pixels, int size) { return std::fabs(pixels - size / 2.0) > maxOffset_; };
    if (far(left, width_) || far(right, width_) || far(top, height_) || far(bottom, height_)) {
      // TeX would overflow on the circle's centre or radius.
      if (circle) StrokeCircle(cx, cy, (right - left) / 2.0);
      EndPath();
      return;
    }
    body_ += "\\draw";
    AppendPen(CurrentPen());
    body_ += ' ';
    AppendVertex(cx, cy);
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
    // Pixels outside any object are the positions a traced point recorded:
    // the locus, written as the path through them.
    if (!object_.open) {
      if (locus_.empty() || locus_.back() != std::pair{x, y}) locus_.emplace_back(x, y);
      locusColour_ = colour & 0xFFFFFF;
      return;
    }
    object_.other = true;
    FillPixel(x, y, colour);
  }

  void TextOut(int x, int y, const char *text, int length) override {
    if (text == nullptr || length <= 0) return;
    EndPath();
    const std::string_view bytes(text, static_cast<std::size_t>(length));
    const int w = TextWidth(bytes);
    const TextMetrics::Font &font = CurrentFont().metrics;
    const bool label = align_ != AlignCentreBaseline;
    // The text's box, and the point it is anchored at in the picture.
    double left = x, top = y, ax = x, ay = y;
    if (label) {
      // A label placed by its top-left corner sits with its bottom-right
      // corner on the point; anchored there, it keeps touching the point
      // whatever size the document's font gives it.
      ax = x + w;
      ay = y + font.height;
    } else {
      left = x - w / 2.0;
      top = y - font.ascent;
    }
    // A text wholly outside the frame is clipped away anyway, and one far
    // beyond it would take TeX past its lengths.
    if (left + w < 0 || left > width_ || top + font.height < 0 || top > height_ || Far(ax, ay)) return;
    const std::size_t start = body_.size();
    body_ += "\\node[";
    body_ += label ? "anchor=south east" : "anchor=base";
    body_ += ", inner sep=0pt, text=";
    UseColour(textColour_);
    if (!transparent_) {
      body_ += ", fill=";
      UseColour(textBackground_);
    }
    body_ += "] at ";
    const std::size_t at = body_.size();
    AppendPoint(ax, ay);
    const std::size_t afterAt = body_.size();
    body_ += " {";
    if (label && options_.mathLabels) {
      body_ += '$';
      AppendUtf8(body_, bytes, EscapeMath);
      body_ += '$';
    } else {
      AppendUtf8(body_, bytes, EscapeLatex);
    }
    body_ += "};\n";
    if (object_.open) {
      ++object_.texts;
      object_.label = TextNode{start, at, afterAt, body_.size(), ax, ay};
    }
  }

 protected:
  void Line(const Segment &s, bool continues) override {
    if (!continues) {
      EndPath();
      body_ += "\\draw";
      AppendPen(CurrentPen());
      body_ += ' ';
      AppendVertex(s.x1, s.y1);
      pathOpen_ = true;
    }
    body_ += " -- ";
    AppendVertex(s.x2, s.y2);
  }

 private:
  // Where a text node lies in body_: its start, the position after "at ",
  // its end, and the point it is anchored at.
  struct TextNode {
    std::size_t start = 0, at = 0, afterAt = 0, end = 0;
    double x = 0, y = 0;
  };
  // What the object being drawn did, to tell a point (its cross and its
  // label, nothing else) from the rest.
  struct ObjectState {
    bool open = false;
    std::string name;
    // Where its comment starts, and what it draws.
    std::size_t comment = 0;
    std::size_t start = 0;
    int lines = 0;
    Segment raw[2] = {};
    int texts = 0;
    TextNode label;
    bool other = false;
  };

  void FillPixel(int x, int y, uint32_t colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    EndPath();
    body_ += "\\fill[";
    UseColour(colour & 0xFFFFFF);
    body_ += "] ";
    AppendBox(x, y, x + 1, y + 1);
  }

  // The locus in pieces cut to the frame; a lone position is the dot it was.
  void WriteLocus() {
    if (locus_.size() == 1) {
      FillPixel(locus_[0].first, locus_[0].second, locusColour_);
      return;
    }
    if (locus_.empty()) return;
    body_ += "% locus\n";
    for (std::size_t i = 1; i < locus_.size(); ++i) {
      Segment s{double(locus_[i - 1].first), double(locus_[i - 1].second), double(locus_[i].first),
                double(locus_[i].second)};
      if (!ClipToFrame(s, width_, height_)) {
        EndPath();
        continue;
      }
      if (!pathOpen_ || s.x1 != locus_[i - 1].first || s.y1 != locus_[i - 1].second) {
        EndPath();
        body_ += "\\draw[";
        UseColour(locusColour_);
        body_ += ", line width=0.75bp, line join=round] ";
        AppendPoint(s.x1, s.y1);
        pathOpen_ = true;
      }
      body_ += " -- ";
      AppendPoint(s.x2, s.y2);
      // A path continues only from where the last piece ended uncut.
      if (s.x2 != locus_[i].first || s.y2 != locus_[i].second) EndPath();
    }
    EndPath();
  }

  // Opens the overlay of the step the next object starts, if it starts one.
  void NextStep() {
    const int drawn = objects_++;
    const std::vector<PictureStep> &steps = options_.steps;
    if (static_cast<std::size_t>(step_) >= steps.size() || steps[static_cast<std::size_t>(step_)].first > drawn) return;
    if (step_ > 0) body_ += "}\n";
    // Steps that drew nothing of their own (a later step's first object came
    // first) still count, so slide k is step k.
    while (static_cast<std::size_t>(step_) < steps.size() && steps[static_cast<std::size_t>(step_)].first <= drawn) {
      const PictureStep &step = steps[static_cast<std::size_t>(step_++)];
      body_ += "% step " + std::to_string(step_);
      if (!step.title.empty()) {
        body_ += ": ";
        AppendUtf8Line(body_, step.title);
        body_ += "\n\\only<" + std::to_string(step_) + ">{\\node[anchor=north west, inner sep=2pt, text=";
        UseColour(0);
        body_ += "] at ";
        AppendPoint(0, 0);
        body_ += " {";
        for (const char32_t c : DecodeUtf8(step.title))
          if (!EscapeLatex(c, body_)) text::AppendUtf8(body_, c);
        body_ += "};}";
      }
      body_ += '\n';
    }
    body_ += "\\visible<" + std::to_string(step_) + "->{\n";
  }

  bool Fitted() const { return !options_.fitWidth.empty() || !options_.fitHeight.empty(); }

  // \tramixscale: the factor that fits the picture inside the lengths asked for.
  void AppendScale(std::string &out) const {
    const auto ratio = [&](const std::string &length, int pixels) {
      std::string r = "(" + length + ")/(";
      AppendNumber(r, pixels * PointsPerPixel, 2);
      return r + "bp)";
    };
    out += "\\pgfmathsetmacro{\\tramixscale}{";
    if (!options_.fitWidth.empty() && !options_.fitHeight.empty())
      out += "min(" + ratio(options_.fitWidth, width_) + "," + ratio(options_.fitHeight, height_) + ")";
    else if (!options_.fitWidth.empty())
      out += ratio(options_.fitWidth, width_);
    else
      out += ratio(options_.fitHeight, height_);
    out += "}\n";
  }

  bool Far(double x, double y) const {
    return std::fabs(x - width_ / 2.0) > maxOffset_ || std::fabs(y - height_ / 2.0) > maxOffset_;
  }

  // The engine draws a point as two arms crossing at its position, then its
  // label; nothing else draws just that.
  bool IsCross() const {
    if (object_.lines != 2 || object_.other || object_.texts > 1) return false;
    const Segment &a = object_.raw[0];
    const Segment &b = object_.raw[1];
    const double arm = (a.x2 - a.x1) / 2;
    return arm > 0 && a.y1 == a.y2 && b.x1 == b.x2 && b.x1 == a.x1 + arm && b.y1 == a.y1 - arm && b.y2 == a.y1 + arm;
  }

  // Rewrites the point just drawn as a coordinate of its own, the cross and
  // the label drawn from it, so that later objects can name it.
  void NamePoint() {
    const Segment &a = object_.raw[0];
    const double arm = (a.x2 - a.x1) / 2;
    const double px = a.x1 + arm;
    const double py = a.y1;
    if (Far(px, py)) return;
    const std::string name = UniqueName();
    std::string label;
    const TextNode &node = object_.label;
    if (object_.texts == 1) {
      label.assign(body_, node.start, node.at - node.start);
      if (node.x == px && node.y == py)
        label += "(" + name + ")";
      else
        label.append(body_, node.at, node.afterAt - node.at);
      label.append(body_, node.afterAt, node.end - node.afterAt);
    }
    // The cross keeps the pen it was drawn with, written after the \draw.
    std::string pen;
    const std::size_t drawAt = body_.find("\\draw", object_.start);
    if (drawAt != std::string::npos && drawAt < (object_.texts == 1 ? node.start : body_.size())) {
      const std::size_t open = drawAt + 5;
      const std::size_t close = body_.find(']', open);
      if (close != std::string::npos) pen.assign(body_, open, close + 1 - open);
    }
    body_.resize(object_.start);
    body_ += "\\coordinate (" + name + ") at ";
    AppendPoint(px, py);
    body_ += ";\n";
    if (!pen.empty()) {
      // The mark keeps its size when the document scales the picture, as
      // the label does.
      std::string a;
      AppendNumber(a, arm * PointsPerPixel, 2);
      body_ += "\\draw" + pen + " (" + name + ") +(-" + a + "bp,0pt) -- +(" + a + "bp,0pt) (" + name + ") +(0pt,-" + a +
               "bp) -- +(0pt," + a + "bp);\n";
    }
    body_ += label;
    const uint64_t key = Key(px, py);
    if (!points_.contains(key)) points_.emplace(key, name);
  }

  // The TikZ name of the point being drawn, by the rule of tramix_pictures.h.
  std::string UniqueName() {
    std::string base;
    if (object_.name.empty()) {
      base = "pt-" + std::to_string(++unnamed_);
    } else {
      for (const char c : object_.name) {
        if (IsAsciiAlnum(c)) {
          base += c;
        } else {
          char hex[4];
          std::snprintf(hex, sizeof hex, "x%02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
          base += hex;
        }
      }
    }
    std::string name = base;
    for (int n = 2; names_.contains(name); ++n) name = base + "-" + std::to_string(n);
    names_.insert(name);
    return name;
  }

  static uint64_t Key(double x, double y) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(static_cast<int32_t>(x))) << 32) |
           static_cast<uint32_t>(static_cast<int32_t>(y));
  }

  void EndPath() {
    BreakPath();
    if (!pathOpen_) return;
    body_ += ";\n";
    pathOpen_ = false;
  }

  // A device pixel position in the picture's units.
  void AppendPoint(double x, double y) {
    body_ += '(';
    AppendNumber(body_, centreX_ + (x - width_ / 2.0) / unit_, decimals_);
    body_ += ',';
    AppendNumber(body_, centreY_ + (height_ / 2.0 - y) / unit_, decimals_);
    body_ += ')';
  }

  // A position on a path: the name of a point drawn there, else its numbers.
  void AppendVertex(double x, double y) {
    if (!points_.empty() && x == std::trunc(x) && y == std::trunc(y) && std::fabs(x) < 1e9 && std::fabs(y) < 1e9) {
      if (const auto found = points_.find(Key(x, y)); found != points_.end()) {
        body_ += '(';
        body_ += found->second;
        body_ += ')';
        return;
      }
    }
    AppendPoint(x, y);
  }

  void AppendLength(double pixels) { AppendNumber(body_, pixels / unit_, decimals_); }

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

  const PictureOptions &options_;
  // Pixels per unit of the picture's coordinates: the figure's scale, or
  // FallbackPixels where TeX could not hold it.
  double unit_ = 0;
  // The figure point at the frame's centre, as far as TeX can take it.
  double centreX_ = 0;
  double centreY_ = 0;
  double maxOffset_ = MaxOffset;
  int decimals_ = 2;
  std::string body_;
  // Colours used so far; a picture has a handful.
  std::vector<uint32_t> colours_;
  bool pathOpen_ = false;
  ObjectState object_;
  // The trace's positions in recording order, and its colour.
  std::vector<std::pair<int, int>> locus_;
  uint32_t locusColour_ = 0;
  // Objects begun so far, and steps opened.
  int objects_ = 0;
  int step_ = 0;
  // The named points by pixel, the first one drawn there, and every name given.
  std::unordered_map<uint64_t, std::string> points_;
  std::unordered_set<std::string> names_;
  int unnamed_ = 0;
};

}  // namespace
}  // namespace tramix::pictures

namespace tramix {

bool IsTexLength(std::string_view text) {
  const bool number = pictures::SkipDecimal(text);
  if (!text.empty() && text[0] == '\\') {
    text.remove_prefix(1);
    return !text.empty() && std::all_of(text.begin(), text.end(), pictures::IsAsciiLetter);
  }
  static constexpr std::string_view Units[] = {"pt", "bp", "cm", "mm", "in", "pc", "dd", "cc", "sp", "em", "ex"};
  return number && std::find(std::begin(Units), std::end(Units), text) != std::end(Units);
}

PictureResult WriteTikzPicture(FigureHandle figure, const PictureOptions &options) {
  PictureResult result;
  LiberationMetrics liberation;
  for (const std::string *length : {&options.fitWidth, &options.fitHeight})
    if (!length->empty() && !IsTexLength(*length)) {
      result.error = "not a TeX length: " + *length;
      return result;
    }
  if (options.comment.find_first_of("\r\n") != std::string::npos) {
    result.error = "the first comment must be one line";
    return result;
  }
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
                                options.metrics ? *options.metrics : liberation, options);
  DRAWFIG(figure, &surface);
  result.bytes = surface.Finish();
  result.ok = true;
  return result;
}

}  // namespace tramix
