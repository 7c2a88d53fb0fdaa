#include "view/draw.h"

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

int ObjectColour(const TConstruction &construction, const TGeoObject *object) {
  if (object == nullptr) return construction.DrawingColour;
  if (IsChosen(object)) return construction.ChosenColour;
  if (IsMovable(object)) return construction.MobileColour;
  return construction.DrawingColour;
}

uint32_t InkOf(const TView &figure, const TGeoObject *object) {
  if (!figure.ColourMode) return Black;
  return LookupColour(ObjectColour(*figure.Construction, object));
}

bool IsLineLike(const TGeoObject *object) {
  return object != nullptr && (object->Kind & MaskLineLike) != 0;
}

TramixSurface::Object MakeObjectPen(const TView &figure, TramixSurface &surface,
                                    const TGeoObject *object) {
  const uint32_t colour = InkOf(figure, object);
  const int width = figure.PenWidth;
  if (IsLineLike(object)) {
    switch (static_cast<const TLine *>(object)->LineStyle) {
      case StyleDotted:
        return surface.CreatePen(TramixSurface::PenDotted, width, colour);
      case StyleDashDot:
        return surface.CreatePen(TramixSurface::PenDashDot, width, colour);
      case StyleThick:
        return surface.CreatePen(TramixSurface::PenSolid, 2 * width, colour);
      default:
        break;
    }
  }
  return surface.CreatePen(TramixSurface::PenSolid, width, colour);
}

// The surface reports text extents; a hostile one must not push the label
// position into signed overflow.
int Subtract(int a, int b) {
  const int64_t v = static_cast<int64_t>(a) - b;
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

void StrokeLine(TramixSurface &surface, TDevicePoint from, TDevicePoint to) {
  surface.MoveTo(from.X, from.Y);
  surface.LineTo(to.X, to.Y);
}

void DrawCross(TramixSurface &surface, TDevicePoint p) {
  surface.MoveTo(p.X - 2, p.Y);
  surface.LineTo(p.X + 2, p.Y);
  surface.MoveTo(p.X, p.Y - 2);
  surface.LineTo(p.X, p.Y + 2);
}

void PaintBackground(const TView &figure, TramixSurface &surface) {
  const int index = figure.ColourMode ? figure.Construction->BackgroundColour : WhiteIndex;
  TSelection brush(surface, surface.CreateSolidBrush(LookupColour(index)));
  surface.Rectangle(0, 0, figure.Width, figure.Height);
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
  StrokeLine(surface, FigureToDevice(figure, a->X, a->Y), FigureToDevice(figure, b->X, b->Y));
}

// Runs from edge to edge of the drawing area; the far ends may land well
// outside it and are then held at the device limit.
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
    surface.LineTo(px, h);
    return;
  }
  if (a == 0) {
    const double y = static_cast<double>(-c / b);
    const int16_t py = FigureToDevice(figure, 0, y).Y;
    surface.MoveTo(0, py);
    surface.LineTo(w, py);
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
  StrokeLine(surface, FigureToDevice(figure, x0, y0), FigureToDevice(figure, x1, y1));
}

// The far end sits at +-W/2 or +-H/2 figure units: the area's pixel size read
// as figure units, which is beyond the window at any scale above one pixel.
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
  double fx, fy;
  if (std::fabs(x1 - x2) <= 1e-9L) {
    fx = static_cast<double>(x1);
    fy = static_cast<double>(y2 > y1 ? halfH : -halfH);
  } else {
    const double m = static_cast<double>((y2 - y1) / (x2 - x1));
    const double r = static_cast<double>(static_cast<long double>(h) / w);
    if (std::fabs(m) >= r) {
      fy = static_cast<double>(y2 > y1 ? halfH : -halfH);
      fx = static_cast<double>(x1 + (fy - y1) / m);
    } else {
      fx = static_cast<double>(x2 > x1 ? halfW : -halfW);
      fy = static_cast<double>(y1 + (fx - x1) * m);
    }
  }
  TSelection pen(surface, MakeObjectPen(figure, surface, &ray));
  StrokeLine(surface, FigureToDevice(figure, origin->X, origin->Y), FigureToDevice(figure, fx, fy));
}

void DrawCircle(const TView &figure, TramixSurface &surface, const TCircle &circle) {
  TSelection pen(surface, MakeObjectPen(figure, surface, &circle));
  const TDevicePoint centre = FigureToDevice(figure, circle.CentreX, circle.CentreY);
  const double r = static_cast<double>(static_cast<long double>(circle.Radius) * figure.ScaleX);
  const int rp = r > 32000 ? 32000 : ToDeviceCoordinate(r);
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
    for (int i = 0; i < count; ++i) DrawCross(surface, FigureToDevice(figure, points[i].X, points[i].Y));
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
  return surface.CreateFont(figure.FontName.c_str(), figure.FontSize);
}

void DrawPoint(TView &figure, TramixSurface &surface, const TGeoPoint &point) {
  const TDevicePoint p = FigureToDevice(figure, point.X, point.Y);
  {
    TSelection pen(surface, MakeObjectPen(figure, surface, &point));
    DrawCross(surface, p);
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
      if (object == nullptr || !IsVisible(object.get()) || !IsUsable(object.get())) continue;
      const std::string_view name = object->Name.View();
      surface->BeginObject(name.data(), static_cast<int>(name.size()));
      DrawObject(figure, *surface, *object);
      surface->EndObject();
    }
  }
  DrawTrace(figure, *surface);
}

}  // namespace tramix
