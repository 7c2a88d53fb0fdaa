#include "view/drag.h"

#include <algorithm>
#include <cmath>

#include "objects/geoobject.h"
#include "view/draw.h"
#include "view/selection.h"
#include "view/view.h"

namespace tramix {

namespace {

// Smallest change, in figure units on either axis, that moves the held point;
// it spares MoveTo (and a point on a carrier its projection) on jitter.
constexpr long double MoveTolerance = 0.001L;

// Paints the one point over whatever the surface shows, in its current colours.
void RepaintPoint(TView &figure, TramixSurface *surface, const TGeoPoint &point) {
  if (surface == nullptr) return;
  TSelection font(*surface, MakeLabelFont(figure, *surface));
  DrawPoint(figure, *surface, point);
}

// The last free point within the hit threshold, not the nearest: a point
// defined later is drawn on top, so it is the one the user sees. A fixed one
// there shields those below it.
TFreePoint *ThresholdHit(const TView &figure, TFigurePosition at) {
  TGeoObject *hit = figure.Construction->ObjectAt(at.X, at.Y, MaskMovablePoints, figure.HitThreshold);
  if (hit == nullptr || hit->Kind != KindFreePoint || !IsMovable(hit)) return nullptr;
  return static_cast<TFreePoint *>(hit);
}

// The nearest movable free point within reach pixels, a point exactly at the
// reach included; of points at the same distance the later, drawn on top.
TFreePoint *NearestWithin(const TView &figure, TFigurePosition at, int reach) {
  constexpr long double Slack = 1e-9L;
  TFreePoint *nearest = nullptr;
  long double best = reach + Slack;
  for (const auto &object : figure.Construction->Objects()) {
    TGeoObject *candidate = object.get();
    if (candidate == nullptr || candidate->Kind != KindFreePoint || !IsMovable(candidate) || !IsVisible(candidate) ||
        !IsUsable(candidate))
      continue;
    const long double d = candidate->Distance(at.X, at.Y);
    if (d < 0) continue;
    const long double pixels = d * figure.ScaleX;
    if (pixels <= best) {
      // Points at one distance, to the rounding of its pixels, go to the later.
      best = std::min(pixels + Slack, reach + Slack);
      nearest = static_cast<TFreePoint *>(candidate);
    }
  }
  return nearest;
}

std::string_view Grab(TView &figure, TFreePoint *point, TramixSurface *surface) {
  if (point == nullptr) return {};
  figure.Selected = point;
  figure.SelectedWasChosen = IsChosen(point);
  SetChosen(point);
  RepaintPoint(figure, surface, *point);
  return point->Name.View();
}

}  // namespace

std::string_view SelectPoint(TView &figure, int16_t px, int16_t py, TramixSurface *surface) {
  if (figure.Selected != nullptr) DeselectPoint(figure, surface);
  return Grab(figure, ThresholdHit(figure, DeviceToFigure(figure, px, py)), surface);
}

TFreePoint *PointAt(const TView &figure, int16_t px, int16_t py, int reach) {
  const TFigurePosition at = DeviceToFigure(figure, px, py);
  if (TFreePoint *hit = ThresholdHit(figure, at)) return hit;
  if (reach <= 0) return nullptr;
  if (reach > MaxReachPixels) reach = MaxReachPixels;
  if (!std::isfinite(at.X) || !std::isfinite(at.Y)) return nullptr;
  return NearestWithin(figure, at, reach);
}

std::string_view SelectPointNear(TView &figure, int16_t px, int16_t py, int reach, TramixSurface *surface) {
  if (figure.Selected != nullptr) DeselectPoint(figure, surface);
  return Grab(figure, PointAt(figure, px, py, reach), surface);
}

void MoveSelected(TView &figure, int16_t px, int16_t py) {
  TFreePoint *point = figure.Selected;
  if (point == nullptr) return;
  const TFigurePosition to = DeviceToFigure(figure, px, py);
  // A degenerate view (a scale so small that the edges overflow) yields no
  // position a point could take.
  if (!std::isfinite(to.X) || !std::isfinite(to.Y)) return;
  if (std::fabs(static_cast<long double>(point->X) - to.X) <= MoveTolerance &&
      std::fabs(static_cast<long double>(point->Y) - to.Y) <= MoveTolerance) {
    return;
  }
  point->MoveTo(to.X, to.Y);
}

void DeselectPoint(TView &figure, TramixSurface *surface) {
  TFreePoint *point = figure.Selected;
  if (point == nullptr) return;
  figure.Selected = nullptr;
  ClearChosen(point);
  // A point hidden or left undefined while it was held has no place on screen;
  // repainting its stale cross would leave a mark the next drawing erases.
  if (IsVisible(point) && IsUsable(point)) RepaintPoint(figure, surface, *point);
}

bool ReleasePoint(TView &figure, TramixSurface *surface) {
  TFreePoint *point = figure.Selected;
  if (point == nullptr) return false;
  if (!figure.SelectedWasChosen) {
    DeselectPoint(figure, surface);
    return true;
  }
  // Still chosen: it is repainted as it stays.
  figure.Selected = nullptr;
  if (IsVisible(point) && IsUsable(point)) RepaintPoint(figure, surface, *point);
  return true;
}

}  // namespace tramix
