/*
 * Brings the construction up to date, then feeds points of its visible usable objects and of its
 * recorded trace to a TBox that grows to hold them. AddObject chooses by Kind which points stand
 * for an object. Because TBox drops points that are not finite, the box can still be empty after
 * objects were added, and emptiness is therefore tested only at the end.
 */
#include "view/bounds.h"

#include <algorithm>
#include <cmath>

#include "objects/circles.h"
#include "objects/lines.h"
#include "objects/measures.h"

namespace tramix {

namespace {

// The flag is needed because a box started at zeros would pull the origin into every result; the
// first point (3, 4) gives the box 3, 4, 3, 4 instead.
class TBox {
 public:
  // Values that are not finite (an object far beyond what a double holds)
  // would make a box no view can show; they are left out.
  void Add(long double x, long double y) {
    // Tested after narrowing: where long double is wider, a value can be finite there and infinite
    // as a double.
    if (!std::isfinite(static_cast<double>(x)) || !std::isfinite(static_cast<double>(y))) return;
    const double dx = static_cast<double>(x);
    const double dy = static_cast<double>(y);
    if (empty_) {
      box_ = {dx, dy, dx, dy};
      empty_ = false;
      return;
    }
    box_.Left = std::min(box_.Left, dx);
    box_.Right = std::max(box_.Right, dx);
    box_.Bottom = std::min(box_.Bottom, dy);
    box_.Top = std::max(box_.Top, dy);
  }
  void Add(const TGeoPoint *point) {
    // Visibility is not asked here, so a visible line still counts by points that are hidden.
    if (point != nullptr && IsUsable(point)) Add(point->X, point->Y);
  }
  bool Empty() const { return empty_; }
  const TFigureBounds &Box() const { return box_; }

 private:
  bool empty_ = true;
  TFigureBounds box_{};
};

void AddObject(TBox &box, const TGeoObject &object) {
  switch (object.Kind) {
    case KindFreePoint:
    case KindDependentPoint:
      box.Add(&static_cast<const TGeoPoint &>(object));
      break;
    case KindSegment:
    case KindRay:
    case KindLine: {
      // A line has no ends; the points it is drawn through say where it is.
      const auto &line = static_cast<const TLine &>(object);
      box.Add(line.Ref1);
      if (line.Ref2 != nullptr && (line.Ref2->Kind & MaskPoints) != 0) box.Add(line.Point2());
      break;
    }
    case KindCircle: {
      const auto &circle = static_cast<const TCircle &>(object);
      // Two opposite corners suffice: centre (-2, 1) with radius 4 adds (-6, -3) and (2, 5).
      const long double r = std::fabs(static_cast<long double>(circle.Radius));
      box.Add(circle.CentreX - r, circle.CentreY - r);
      box.Add(circle.CentreX + r, circle.CentreY + r);
      break;
    }
    case KindMeasure: {
      const auto &measure = static_cast<const TMeasure &>(object);
      box.Add(measure.LabelX, measure.LabelY);
      break;
    }
    default:
      break;
  }
}

}  // namespace

bool FigureBounds(TView &figure, TFigureBounds &bounds) {
  TConstruction &construction = *figure.Construction;
  construction.RecomputeAll();
  TBox box;
  for (const auto &object : construction.Objects()) {
    if (object == nullptr || !IsVisible(object.get()) || !IsUsable(object.get())) continue;
    AddObject(box, *object);
  }
  const TTracePoint *trace = construction.TracePoints();
  const int count = std::min<int>(construction.TraceCount, MaxTracePoints);
  for (int i = 0; trace != nullptr && i < count; ++i) box.Add(trace[i].X, trace[i].Y);
  if (box.Empty()) return false;
  bounds = box.Box();
  return true;
}

}  // namespace tramix
