#include "view/draw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "objects/circles.h"
#include "objects/colours.h"
#include "objects/lines.h"
#include "objects/measures.h"
#include "view/selection.h"
#include "view/view.h"

namespace tramix {

namespace {

constexpr uint32_t Black = 0x000000;
constexpr int WhiteIndex = 15;

bool IsHighlighted(const TView &figure, const TGeoObject &object) {
  return object.Sequence < figure.Highlighted.size() && figure.Highlighted[object.Sequence];
}

int ObjectColour(const TView &figure, const TGeoObject *object) {
  const TConstruction &construction = *figure.Construction;
  if (object == nullptr) return construction.DrawingColour;
  if (IsChosen(object) || IsHighlighted(figure, *object)) return construction.ChosenColour;
  if (IsMovable(object)) return construction.MobileColour;
  return construction.DrawingColour;
}

// A third of the ink over two thirds of the background.
uint32_t Faint(uint32_t ink, uint32_t background) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8)
    out |= ((ink >> shift & 0xFF) + 2 * (background >> shift & 0xFF)) / 3 << shift;
  return out;
}

uint32_t InkOf(const TView &figure, const TGeoObject *object) {
  const uint32_t ink = figure.ColourMode ? LookupColour(ObjectColour(figure, object)) : Black;
  // Only drawn while hidden objects are shown: faint, through the same pen and
  // text calls, so every surface shows it as it is.
  if (object == nullptr || IsVisible(object)) return ink;
  return Faint(ink, LookupColour(figure.ColourMode ? figure.Construction->BackgroundColour : WhiteIndex));
}

bool IsLineLike(const TGeoObject *object) {
  return object != nullptr && (object->Kind & MaskLineLike) != 0;
}

// A width in screen pixels as device pixels; a one-pixel pen stays at least
// one device pixel wide.
int DeviceWidth(const TView &figure, int width) {
  return static_cast<int>(std::lround(std::max(width, 1) * figure.DeviceScale));
}

// The settings are kept as given; the surface only ever gets what its
// contract allows.
TramixSurface::Object CreatePen(TramixSurface &surface, TramixSurface::PenStyle style, int width, uint32_t colour) {
  return surface.CreatePen(style, std::clamp(width, 0, TRAMIX_MAX_PEN_WIDTH), colour);
}

TramixSurface::Object MakeObjectPen(const TView &figure, TramixSurface &surface,
                                    const TGeoObject *object) {
  const uint32_t colour = InkOf(figure, object);
  const int width = figure.DeviceScale == 1 ? figure.PenWidth : DeviceWidth(figure, figure.PenWidth);
  if (IsLineLike(object)) {
    switch (static_cast<const TLine *>(object)->LineStyle) {
      case StyleDotted:
        return CreatePen(surface, TramixSurface::PenDotted, width, colour);
      case StyleDashDot:
        return CreatePen(surface, TramixSurface::PenDashDot, width, colour);
      case StyleThick:
        return CreatePen(surface, TramixSurface::PenSolid, 2 * width, colour);
      default:
        break;
    }
  }
  return CreatePen(surface, TramixSurface::PenSolid, width, colour);
}

// A device coordinate as the surface may get it.
int Limited(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -TRAMIX_MAX_COORDINATE, TRAMIX_MAX_COORDINATE)); }

// The surface reports text extents; a hostile one must not push the label
// position into signed overflow, nor past the device limit.
int Subtract(int a, int b) { return Limited(static_cast<int64_t>(a) - b); }

void StrokeLine(TramixSurface &surface, TDevicePoint from, TDevicePoint to) {
  surface.MoveTo(from.X, from.Y);
  surface.LineTo(to.X, to.Y);
}

// Device coordinates are held to +-DeviceLimit one by one, which bends a
// stroke whose ends lie beyond. Such a stroke is cut, in figure units before
// mapping, to the drawing area widened by a margin that keeps the ends of thick
// pens out of sight, so that what remains runs exactly where the object does.
constexpr long double DeviceLimit = TRAMIX_MAX_COORDINATE;
constexpr int ClipMarginPixels = 16;
constexpr int MaxClipMarginPixels = 1000;

struct TClipBox {
  long double Left, Right, Bottom, Top;
};

// False when the view has no usable box (an empty or reversed area, a scale
// that makes its edges non-numbers); the limit alone then holds.
bool MakeClipBox(const TView &figure, TClipBox &box) {
  const int margin = std::min(ClipMarginPixels + 2 * DeviceWidth(figure, std::abs(static_cast<int>(figure.PenWidth))),
                              MaxClipMarginPixels);
  const long double mx = margin / static_cast<long double>(figure.ScaleX);
  const long double my = margin / static_cast<long double>(figure.ScaleY);
  box = TClipBox{figure.Left - mx, figure.Right + mx, figure.Bottom - my, figure.Top + my};
  return std::isfinite(box.Left) && std::isfinite(box.Right) && std::isfinite(box.Bottom) && std::isfinite(box.Top) &&
         box.Left < box.Right && box.Bottom < box.Top;
}

bool WithinDeviceLimit(const TView &figure, long double x, long double y) {
  const long double vx = figure.ScaleX * (x - figure.Left);
  const long double vy = figure.ScaleY * (figure.Top - y);
  return std::fabs(vx) < DeviceLimit && std::fabs(vy) < DeviceLimit;
}

// Narrows [t0, t1] to the part of (x + t dx, y + t dy) inside the box; false
// when no part of it is inside.
bool ClipToBox(const TClipBox &box, long double x, long double y, long double dx, long double dy, long double &t0,
               long double &t1) {
  const long double p[4] = {-dx, dx, -dy, dy};
  const long double q[4] = {x - box.Left, box.Right - x, y - box.Bottom, box.Top - y};
  for (int i = 0; i < 4; ++i) {
    if (!std::isfinite(p[i]) || !std::isfinite(q[i])) return false;
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const long double r = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, r);
    else
      t1 = std::min(t1, r);
  }
  return t0 <= t1;
}

void StrokeLine(TramixSurface &surface, const TView &figure, long double x0, long double y0, long double x1,
                long double y1) {
  StrokeLine(surface, FigureToDevice(figure, static_cast<double>(x0), static_cast<double>(y0)),
             FigureToDevice(figure, static_cast<double>(x1), static_cast<double>(y1)));
}

// Strokes from (x0, y0) to (x1, y1) in figure units, cut to the clip box when
// an end lies beyond the device limit.
void StrokeClipped(const TView &figure, TramixSurface &surface, long double x0, long double y0, long double x1,
                   long double y1) {
  TClipBox box;
  if ((WithinDeviceLimit(figure, x0, y0) && WithinDeviceLimit(figure, x1, y1)) || !MakeClipBox(figure, box)) {
    StrokeLine(surface, figure, x0, y0, x1, y1);
    return;
  }
  const long double dx = x1 - x0;
  const long double dy = y1 - y0;
  long double t0 = 0;
  long double t1 = 1;
  if (!ClipToBox(box, x0, y0, dx, dy, t0, t1)) return;
  StrokeLine(surface, figure, x0 + t0 * dx, y0 + t0 * dy, x0 + t1 * dx, y0 + t1 * dy);
}

// A circle too large for the device limit is drawn as the arcs inside the clip
// box, as chords short enough to stay within a fraction of a pixel of it.
constexpr long double ArcTolerancePixels = 0.25L;
constexpr int MaxArcChords = 4096;

bool InBox(const TClipBox &box, long double x, long double y) {
  return x >= box.Left && x <= box.Right && y >= box.Bottom && y <= box.Top;
}

void DrawVisibleArcs(const TView &figure, TramixSurface &surface, const TClipBox &box, long double cx,
                     long double cy, long double r) {
  constexpr long double Pi = 3.141592653589793238462643383279502884L;
  // Where the circle crosses the box's edges: at most two per edge.
  std::array<long double, 9> angles{};
  std::size_t count = 0;
  auto crossVertical = [&](long double x) {
    const long double u = x - cx;
    const long double v2 = r * r - u * u;
    if (!(v2 >= 0)) return;
    const long double v = std::sqrt(v2);
    angles[count++] = std::atan2(v, u);
    angles[count++] = std::atan2(-v, u);
  };
  auto crossHorizontal = [&](long double y) {
    const long double v = y - cy;
    const long double u2 = r * r - v * v;
    if (!(u2 >= 0)) return;
    const long double u = std::sqrt(u2);
    angles[count++] = std::atan2(v, u);
    angles[count++] = std::atan2(v, -u);
  };
  crossVertical(box.Left);
  crossVertical(box.Right);
  crossHorizontal(box.Bottom);
  crossHorizontal(box.Top);
  if (count == 0) {
    // Wholly inside the box, or wholly outside it (or around it).
    if (!InBox(box, cx + r, cy)) return;
    angles[count++] = -Pi;
  }
  std::sort(angles.begin(), angles.begin() + static_cast<std::ptrdiff_t>(count));
  angles[count] = angles[0] + 2 * Pi;
  const long double pixels = r * figure.ScaleX;
  const long double step = 2 * std::acos(1 - ArcTolerancePixels / pixels);
  if (!std::isfinite(step) || step <= 0) return;
  int budget = MaxArcChords;
  for (std::size_t i = 0; i < count && budget > 0; ++i) {
    const long double from = angles[i];
    const long double to = angles[i + 1];
    if (!(to > from)) continue;
    const long double middle = (from + to) / 2;
    if (!InBox(box, cx + r * std::cos(middle), cy + r * std::sin(middle))) continue;
    const int chords = static_cast<int>(std::min<long double>(std::ceil((to - from) / step), budget));
    budget -= chords;
    TDevicePoint p = FigureToDevice(figure, static_cast<double>(cx + r * std::cos(from)),
                                    static_cast<double>(cy + r * std::sin(from)));
    surface.MoveTo(p.X, p.Y);
    for (int k = 1; k <= chords; ++k) {
      const long double a = k == chords ? to : from + (to - from) * k / chords;
      p = FigureToDevice(figure, static_cast<double>(cx + r * std::cos(a)), static_cast<double>(cy + r * std::sin(a)));
      surface.LineTo(p.X, p.Y);
    }
  }
}

// A point held at the device limit keeps its cross within it.
void DrawCross(const TView &figure, TramixSurface &surface, TDevicePoint p) {
  const int arm = figure.DeviceScale == 1 ? 2 : static_cast<int>(std::lround(2 * figure.DeviceScale));
  surface.MoveTo(Limited(p.X - arm), p.Y);
  surface.LineTo(Limited(p.X + arm), p.Y);
  surface.MoveTo(p.X, Limited(p.Y - arm));
  surface.LineTo(p.X, Limited(p.Y + arm));
}

void PaintBackground(const TView &figure, TramixSurface &surface) {
  const int index = figure.ColourMode ? figure.Construction->BackgroundColour : WhiteIndex;
  TSelection brush(surface, surface.CreateSolidBrush(LookupColour(index)));
  surface.Rectangle(0, 0, Limited(figure.Width), Limited(figure.Height));
}

const TGeoPoint *FirstPoint(const TLine &line) { return line.Ref1; }
const TGeoPoint *SecondPoint(const TLine &line) {
  return line.Ref2 != nullptr && (line.Ref2->Kind & MaskPoints) != 0 ? line.Point2() : nullptr;
}

void DrawSegment(const TView &figure, TramixSurface &surface, const TLine &segment) {
  const TGeoPoint *a = FirstPoint(segment);
  const TGeoPoint *b = SecondPoint(segment);
  if (a == nullptr || b == nullptr) return;
  TSelection pen(surface, MakeObjectPen(figure, surface, &segment));
  StrokeClipped(figure, surface, a->X, a->Y, b->X, b->Y);
}

// Runs from edge to edge of the drawing area along its major direction.
void DrawLine(const TView &figure, TramixSurface &surface, const TLine &line) {
  const int w = figure.Width;
  const int h = figure.Height;
  if (w == 0 || h == 0) return;
  const long double a = line.CoefA;
  const long double b = line.CoefB;
  const long double c = line.CoefC;
  TSelection pen(surface, MakeObjectPen(figure, surface, &line));
  if (b == 0) {
    const double x = static_cast<double>(-c / a);
    const int16_t px = FigureToDevice(figure, x, 0).X;
    surface.MoveTo(px, 0);
    surface.LineTo(px, Limited(h));
    return;
  }
  if (a == 0) {
    const double y = static_cast<double>(-c / b);
    const int16_t py = FigureToDevice(figure, 0, y).Y;
    surface.MoveTo(0, py);
    surface.LineTo(Limited(w), py);
    return;
  }
  const TFigurePosition topLeft = DeviceToFigure(figure, 0, 0);
  const TFigurePosition bottomRight = DeviceToFigure(figure, static_cast<int16_t>(w), static_cast<int16_t>(h));
  double x0, y0, x1, y1;
  if (std::fabs(a / b) <= static_cast<long double>(h) / w) {
    x0 = topLeft.X;
    x1 = bottomRight.X;
    y0 = static_cast<double>((-c - a * x0) / b);
    y1 = static_cast<double>((-c - a * x1) / b);
  } else {
    y0 = topLeft.Y;
    y1 = bottomRight.Y;
    x0 = static_cast<double>((-c - b * y0) / a);
    x1 = static_cast<double>((-c - b * y1) / a);
  }
  StrokeClipped(figure, surface, x0, y0, x1, y1);
}

// The far end sits at +-W/2 or +-H/2 figure units from the centre of the
// view: the area's pixel size read as figure units, which is beyond the window
// at any scale above one pixel; below that, the ray is carried on to the edge
// of the clip box. An origin beyond that far end would turn the stroke
// around: the ray then goes its own way to the clip box, if it meets it.
void DrawRay(const TView &figure, TramixSurface &surface, const TLine &ray) {
  const int w = figure.Width;
  const int h = figure.Height;
  if (w == 0 || h == 0) return;
  const TGeoPoint *origin = FirstPoint(ray);
  const TGeoPoint *through = SecondPoint(ray);
  if (origin == nullptr || through == nullptr) return;
  const long double x1 = origin->X;
  const long double y1 = origin->Y;
  const long double x2 = through->X;
  const long double y2 = through->Y;
  const long double halfW = static_cast<long double>(w) / 2;
  const long double halfH = static_cast<long double>(h) / 2;
  const long double centreX = figure.CentreX;
  const long double centreY = figure.CentreY;
  double fx, fy;
  if (std::fabs(x1 - x2) <= 1e-9L) {
    fx = static_cast<double>(x1);
    fy = static_cast<double>(centreY + (y2 > y1 ? halfH : -halfH));
  } else {
    const double m = static_cast<double>((y2 - y1) / (x2 - x1));
    const double r = static_cast<double>(static_cast<long double>(h) / w);
    if (std::fabs(m) >= r) {
      fy = static_cast<double>(centreY + (y2 > y1 ? halfH : -halfH));
      fx = static_cast<double>(x1 + (fy - y1) / m);
    } else {
      fx = static_cast<double>(centreX + (x2 > x1 ? halfW : -halfW));
      fy = static_cast<double>(y1 + (fx - x1) * m);
    }
  }
  long double farX = fx;
  long double farY = fy;
  long double dx = farX - x1;
  long double dy = farY - y1;
  const bool backwards = dx * (x2 - x1) + dy * (y2 - y1) <= 0;
  if (backwards) {
    dx = x2 - x1;
    dy = y2 - y1;
  }
  TClipBox box;
  long double t0 = 0;
  long double t1 = std::numeric_limits<long double>::infinity();
  const bool meets = MakeClipBox(figure, box) && ClipToBox(box, x1, y1, dx, dy, t0, t1) && std::isfinite(t1);
  if (meets && (backwards || t1 > 1)) {
    farX = x1 + t1 * dx;
    farY = y1 + t1 * dy;
  } else if (backwards) {
    return;
  }
  TSelection pen(surface, MakeObjectPen(figure, surface, &ray));
  StrokeClipped(figure, surface, x1, y1, farX, farY);
}

void DrawCircle(const TView &figure, TramixSurface &surface, const TCircle &circle) {
  TSelection pen(surface, MakeObjectPen(figure, surface, &circle));
  const long double cx = circle.CentreX;
  const long double cy = circle.CentreY;
  const long double radius = circle.Radius;
  TClipBox box;
  if (!(WithinDeviceLimit(figure, cx - radius, cy + radius) && WithinDeviceLimit(figure, cx + radius, cy - radius))) {
    // Without a usable box the view is too degenerate to show any part of
    // the circle where it is.
    if (MakeClipBox(figure, box)) DrawVisibleArcs(figure, surface, box, cx, cy, radius);
    return;
  }
  const TDevicePoint centre = FigureToDevice(figure, circle.CentreX, circle.CentreY);
  const double r = static_cast<double>(static_cast<long double>(circle.Radius) * figure.ScaleX);
  const int rp = r > TRAMIX_MAX_COORDINATE ? TRAMIX_MAX_COORDINATE : ToDeviceCoordinate(r);
  surface.Ellipse(centre.X - rp, centre.Y - rp, centre.X + rp, centre.Y + rp);
}

void DrawMeasure(const TView &figure, TramixSurface &surface, const TMeasure &measure) {
  // Measure texts keep their colour in black and white: they carry the values
  // a printed sheet is read for.
  surface.SetTextColour(LookupColour(figure.Construction->TextColour));
  surface.SetTransparentBackground();
  surface.SetTextAlign(TramixSurface::AlignCentreBaseline);
  const TDevicePoint anchor = FigureToDevice(figure, measure.LabelX, measure.LabelY);
  const std::string_view text = measure.TextView();
  surface.TextOut(anchor.X, anchor.Y, text.data(), static_cast<int>(text.size()));
}

void DrawTrace(const TView &figure, TramixSurface &surface) {
  const TConstruction &construction = *figure.Construction;
  const TTracePoint *points = construction.TracePoints();
  int count = construction.TraceCount;
  if (points == nullptr || count <= 0) return;
  if (count > MaxTracePoints) count = MaxTracePoints;
  if (figure.TraceMark == 1) {
    TSelection pen(surface, MakeObjectPen(figure, surface, nullptr));
    for (int i = 0; i < count; ++i) DrawCross(figure, surface, FigureToDevice(figure, points[i].X, points[i].Y));
    return;
  }
  const uint32_t colour = InkOf(figure, nullptr);
  for (int i = 0; i < count; ++i) {
    const TDevicePoint p = FigureToDevice(figure, points[i].X, points[i].Y);
    surface.SetPixel(p.X, p.Y, colour);
  }
}

void DrawObject(TView &figure, TramixSurface &surface, const TGeoObject &object) {
  switch (object.Kind) {
    case KindFreePoint:
    case KindDependentPoint:
      DrawPoint(figure, surface, static_cast<const TGeoPoint &>(object));
      break;
    case KindSegment:
      DrawSegment(figure, surface, static_cast<const TLine &>(object));
      break;
    case KindLine:
      DrawLine(figure, surface, static_cast<const TLine &>(object));
      break;
    case KindRay:
      DrawRay(figure, surface, static_cast<const TLine &>(object));
      break;
    case KindCircle:
      DrawCircle(figure, surface, static_cast<const TCircle &>(object));
      break;
    case KindMeasure:
      DrawMeasure(figure, surface, static_cast<const TMeasure &>(object));
      break;
    default:
      break;
  }
}

}  // namespace

TramixSurface::Object MakeLabelFont(const TView &figure, TramixSurface &surface) {
  return surface.CreateFont(figure.FontName.c_str(),
                            std::clamp(static_cast<int>(figure.FontSize), 0, TRAMIX_MAX_FONT_HEIGHT));
}

void DrawPoint(TView &figure, TramixSurface &surface, const TGeoPoint &point) {
  const TDevicePoint p = FigureToDevice(figure, point.X, point.Y);
  {
    TSelection pen(surface, MakeObjectPen(figure, surface, &point));
    DrawCross(figure, surface, p);
  }
  if (!point.Name.Empty()) {
    const bool colour = figure.ColourMode;
    surface.SetTextColour(InkOf(figure, &point));
    surface.SetTextBackground(colour ? LookupColour(figure.Construction->BackgroundColour) : LookupColour(WhiteIndex));
    surface.SetTransparentBackground();
    surface.SetTextAlign(TramixSurface::AlignLeftTop);
    const std::string_view name = point.Name.View();
    const int length = static_cast<int>(name.size());
    int w = 0;
    int h = 0;
    surface.TextExtent(name.data(), length, &w, &h);
    // The label's bottom-right corner touches the point, keeping the cross clear.
    surface.TextOut(Subtract(p.X, w), Subtract(p.Y, h), name.data(), length);
  }
  if ((point.Flags & FlagTraced) != 0) {
    figure.Construction->AddTracePoint(point.X, point.Y);
  }
}

void DrawFigure(TView &figure, TramixSurface *surface) {
  figure.Construction->RecomputeAll();
  if (surface == nullptr) return;
  PaintBackground(figure, *surface);
  if (figure.Construction->Objects().empty()) return;
  {
    TSelection font(*surface, MakeLabelFont(figure, *surface));
    for (const auto &object : figure.Construction->Objects()) {
      if (object == nullptr || (!IsVisible(object.get()) && !figure.ShowHidden) || !IsUsable(object.get())) continue;
      const std::string_view name = object->Name.View();
      surface->BeginObject(name.data(), static_cast<int>(name.size()));
      DrawObject(figure, *surface, *object);
      surface->EndObject();
    }
  }
  DrawTrace(figure, *surface);
}

}  // namespace tramix
