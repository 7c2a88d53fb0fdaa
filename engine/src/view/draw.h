// Painting a whole figure, or one point, on a lent drawing surface.
#ifndef TRAMIX_VIEW_DRAW_H
#define TRAMIX_VIEW_DRAW_H

#include "objects/geoobject.h"
#include "tramix.h"
#include "view/view.h"

namespace tramix {

// Recomputes every object, then paints background, objects and trace; a null
// surface only recomputes.
void DrawFigure(TView &figure, TramixSurface *surface);
// Paints one point with the label font already selected.
void DrawPoint(TView &figure, TramixSurface &surface, const TGeoPoint &point);
TramixSurface::Object MakeLabelFont(const TView &figure, TramixSurface &surface);

}  // namespace tramix

#endif
