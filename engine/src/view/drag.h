// Grabbing, moving and releasing free points with the mouse.
#ifndef TRAMIX_VIEW_DRAG_H
#define TRAMIX_VIEW_DRAG_H

#include <cstdint>
#include <string_view>

#include "tramix.h"
#include "view/view.h"

namespace tramix {

// Grabs the point at the device pixel and returns its name, or the empty text;
// the surface may be null.
std::string_view SelectPoint(TView &figure, int16_t px, int16_t py, TramixSurface *surface);
void MoveSelected(TView &figure, int16_t px, int16_t py);

// Reaches of more pixels than this are taken as this many.
constexpr int MaxReachPixels = TRAMIX_MAX_REACH;
// The movable free point a press at the device pixel grabs: the one the hit
// threshold finds, as SelectPoint takes it; failing that, the nearest within
// reach device pixels. None when there is neither; nothing is grabbed.
TFreePoint *PointAt(const TView &figure, int16_t px, int16_t py, int reach);
// Grabs what PointAt finds, as SelectPoint grabs.
std::string_view SelectPointNear(TView &figure, int16_t px, int16_t py, int reach, TramixSurface *surface);
void DeselectPoint(TView &figure, TramixSurface *surface);
// Releases as DeselectPoint does, the point chosen again when it was before
// the grab; returns whether a point was held.
bool ReleasePoint(TView &figure, TramixSurface *surface);

}  // namespace tramix

#endif
