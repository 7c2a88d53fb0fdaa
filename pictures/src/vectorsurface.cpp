#include "vectorsurface.h"

#include <locale.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "tramix_text.hpp"

namespace tramix::pictures {
bool ClipToFrame(Segment &s, double width, double height) {
  // Liang and Barsky: the part of the segment, as a parameter range, that
  // stays on the inner side of each of the four edges.
  const double dx = s.x2 - s.x1;
  const double dy = s.y2 - s.y1;
  const double p[4] = {-dx, dx, -dy, dy};
  // In a 20 x 10 frame, (-10,5) to (30,5) has dx 40: the left edge gives t0 = 10/40, the right one
  // t1 = 30/40, leaving (0,5) to (20,5).
  const double q[4] = {s.x1, width - s.x1, s.y1, height - s.y1};
  double t0 = 0;
  double t1 = 1;
  for (int i = 0; i < 4; ++i) {
    // Parallel to this edge: the line is wholly inside or outside it, and dividing by p would
    // fail. A single point has all four p zero and is kept if it lies in the frame.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    // With p negative the line enters across this edge and can only raise t0; otherwise it leaves
    // and can only lower t1.
    if (p[i] < 0) {
      if (t > t1) return false;
      if (t > t0) t0 = t;
    } else {
      if (t < t0) return false;
      if (t < t1) t1 = t;
    }
  }
  // Both ends are computed from the uncut start, so s must not be read once x1 and y1 have
  // changed. An end inside the frame keeps its exact value, which Stroke needs to recognise a
  // joined line.
  const Segment whole = s;
  if (t0 > 0) {
    s.x1 = whole.x1 + t0 * dx;
    s.y1 = whole.y1 + t0 * dy;
  }
  if (t1 < 1) {
    s.x2 = whole.x1 + t1 * dx;
    s.y2 = whole.y1 + t1 * dy;
  }
  return true;
}

namespace {

// The fixed notation printf gives, worked out exactly in integers: a picture
// writes thousands of numbers, and printf's multiple-precision path took the
// better part of a small picture's run. The double is m * 2^e exactly, so
// value * 10^decimals is m * 10^decimals shifted by e, rounded half to even
// on the bits shifted out, as printf rounds. False when the number is beyond
// what 128 bits hold, for printf to write.
bool AppendFixed(std::string &out, double value, int decimals) {
  if (decimals < 0 || decimals > 9) return false;
  // m and e read from the double's bits, which the calls into the maths
  // library took a tenth of the number's time to tell.
  uint64_t bits;
  static_assert(sizeof bits == sizeof value);
  std::memcpy(&bits, &value, sizeof bits);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  const uint64_t mantissa = biased == 0 ? fraction : fraction | uint64_t{1} << 52;
  int exponent = (biased == 0 ? 1 : biased) - 1075;
  unsigned __int128 scaled = mantissa;
  for (int i = 0; i < decimals; ++i) scaled *= 10;  // below 2^53 * 10^9 < 2^83
  if (exponent > 0) {
    if (exponent > 40) return false;  // keeps the result below 2^123
    scaled <<= exponent;
  } else if (exponent < 0) {
    const int shift = -exponent;
    if (shift >= 100) {
      scaled = 0;  // below 2^83 / 2^100: less than half a unit
    } else {
      const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
      const unsigned __int128 rest = scaled & ((half << 1) - 1);
      scaled >>= shift;
      if (rest > half || (rest == half && (scaled & 1) != 0)) ++scaled;
    }
  }
  char digits[48];
  int count = 0;
  // Dividing 128 bits by ten costs several times 64 bits' division, and a
  // picture's numbers nearly all fit in 64.
  while (scaled > UINT64_MAX) {
    digits[count++] = static_cast<char>('0' + static_cast<int>(scaled % 10));
    scaled /= 10;
  }
  uint64_t low = static_cast<uint64_t>(scaled);
  do {
    digits[count++] = static_cast<char>('0' + static_cast<int>(low % 10));
    low /= 10;
  } while (low != 0);
  while (count <= decimals) digits[count++] = '0';
  // Trailing zeros of the decimals go, then a point left alone.
  int first = 0;
  while (first < decimals && digits[first] == '0') ++first;
  const bool zero = count == decimals + 1 && digits[decimals] == '0' && first == decimals;
  // Put together here and appended once rather than grown a character at a time.
  char text[52];
  char *end = text;
  if (std::signbit(value) && !zero) *end++ = '-';
  for (int i = count - 1; i >= decimals; --i) *end++ = digits[i];
  if (first < decimals) {
    *end++ = '.';
    for (int i = decimals - 1; i >= first; --i) *end++ = digits[i];
  }
  out.append(text, static_cast<std::size_t>(end - text));
  return true;
}

}  // namespace

void AppendNumber(std::string &out, double value, int decimals) {
  if (!std::isfinite(value)) value = 0;
  if (AppendFixed(out, value, decimals)) return;
  // Correctly rounded fixed notation is printf's in the C locale; not every
  // standard library's to_chars takes a precision. The host program's own
  // locale (Qt sets the user's) must not turn the point into a comma. A
  // number longer than 64 characters is written as 0.
  static const locale_t classic = newlocale(LC_ALL_MASK, "C", locale_t{});
  char buffer[65];
  const locale_t previous = classic ? uselocale(classic) : locale_t{};
  const int length = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  if (classic) uselocale(previous);
  if (length < 0 || length >= static_cast<int>(sizeof buffer)) {
    out += '0';
    return;
  }
  char *last = buffer + length;
  if (decimals > 0) {
    while (last[-1] == '0') --last;
    if (last[-1] == '.') --last;
  }
  std::string_view digits(buffer, static_cast<std::size_t>(last - buffer));
  if (digits == "-0") digits = "0";
  out += digits;
}

// The stock font is the picture's own sans-serif face.
VectorSurface::VectorSurface(int width, int height, TextMetrics &metrics)
    : SurfaceBase(Reuse::SameValues, FontValues{"sans-serif", 0}), width_(width), height_(height), metrics_(metrics) {
  Font &stock = fonts_.emplace_back();
  stock.face = FontOf(Stock).face;
  stock.metrics = metrics_.FontOf(stock.face, 0);
}

// The stock pen and brush draw nothing: a picture has no frame of its own.
VectorSurface::Pen VectorSurface::CurrentPen() const {
  if (PenEntry() == Stock) return Pen{};
  const PenValues &v = PenOf(PenEntry());
  const PenStyle style = v.style == PenDotted || v.style == PenDashDot ? v.style : PenSolid;
  return Pen{style, v.width < 0 ? 0 : v.width, v.colour & 0xFFFFFF, false};
}

VectorSurface::Brush VectorSurface::CurrentBrush() const {
  if (BrushEntry() == Stock) return Brush{};
  return Brush{BrushOf(BrushEntry()).colour & 0xFFFFFF, false};
}

void VectorSurface::Made(Type type, int entry) {
  if (type != TypeFont) return;
  fonts_.resize(Entries(TypeFont));
  Font &font = fonts_[static_cast<std::size_t>(entry)];
  font.face = FontOf(entry).face;
  font.height = FontOf(entry).height;
  font.metrics = metrics_.FontOf(font.face, font.height);
}

void VectorSurface::MoveTo(int x, int y) {
  x_ = x;
  y_ = y;
}

void VectorSurface::LineTo(int x, int y) {
  const Segment s{double(x_), double(y_), double(x), double(y)};
  x_ = x;
  y_ = y;
  Stroke(s);
}

void VectorSurface::Stroke(Segment s) {
  if (CurrentPen().none || !ClipToFrame(s, width_, height_)) {
    BreakPath();
    return;
  }
  // Compared after cutting: a line that left the frame and comes back in elsewhere starts a new
  // path.
  const bool continues = joinable_ && s.x1 == lastX_ && s.y1 == lastY_;
  Line(s, continues);
  joinable_ = true;
  lastX_ = s.x2;
  lastY_ = s.y2;
}

bool VectorSurface::CircleMeetsFrame(double cx, double cy, double r) const {
  const double w = width_;
  const double h = height_;
  const double nearest = std::hypot(cx - std::clamp(cx, 0.0, w), cy - std::clamp(cy, 0.0, h));
  const double farthest = std::hypot(std::max(std::fabs(cx), std::fabs(cx - w)), std::max(std::fabs(cy), std::fabs(cy - h)));
  // The outline shows if the radius lies between the distances to the frame's nearest and farthest
  // points. Around the middle of a 400 x 300 frame, the corners are 250 away, so a radius of 300
  // shows nothing.
  return nearest <= r && farthest >= r;
}

void VectorSurface::StrokeCircle(double cx, double cy, double r) {
  // Chords that stray at most a quarter of a pixel from the circle.
  const double step = 2 * std::acos(std::max(0.0, 1 - 0.25 / r));
  // A radius of 1000 gives a step of about 0.0447 and 141 chords.
  const int chords = std::clamp(static_cast<int>(std::ceil(2 * std::numbers::pi / step)), 8, 1 << 20);
  BreakPath();
  double x = cx + r;
  double y = cy;
  for (int i = 1; i <= chords; ++i) {
    const double angle = 2 * std::numbers::pi * i / chords;
    const double nx = cx + r * std::cos(angle);
    const double ny = cy - r * std::sin(angle);
    // Chords outside the frame are dropped by Stroke and break the path, so each visible arc
    // becomes a path of its own.
    Stroke(Segment{x, y, nx, ny});
    x = nx;
    y = ny;
  }
  BreakPath();
}

int VectorSurface::TextWidth(std::string_view text) {
  const Font &font = CurrentFont();
  return metrics_.TextWidth(font.face, font.height, text);
}

void VectorSurface::TextExtent(const char *text, int length, int *width, int *height) {
  const int w = text != nullptr && length > 0 ? TextWidth(std::string_view(text, static_cast<std::size_t>(length))) : 0;
  if (width != nullptr) *width = w;
  if (height != nullptr) *height = CurrentFont().metrics.height;
}

}  // namespace tramix::pictures

namespace tramix {

TextMetrics::Font ApproximateMetrics::FontOf(std::string_view, int height) {
  // A positive height is the whole cell, a negative one the size without its extra 15 percent, and
  // 0 means 16. For -20 the cell is 23, the size 20 and the ascent 18.
  const double cell = height > 0 ? height : height < 0 ? -height * 1.15 : 16;
  const double size = cell / 1.15;
  return Font{size, static_cast<int>(std::lround(cell)), static_cast<int>(std::lround(size * 0.9))};
}

int ApproximateMetrics::TextWidth(std::string_view face, int height, std::string_view text) {
  return static_cast<int>(std::lround(FontOf(face, height).size * 0.55 * static_cast<double>(text.size())));
}

}  // namespace tramix
