// Painting a whole figure, or one point, on a lent drawing surface.
#ifndef TRAMIX_VIEW_DRAW_H
#define TRAMIX_VIEW_DRAW_H

#include "api/figure.h"
#include "objects/geoobject.h"
#include "tramix.h"

namespace tramix {

// Recomputes every object, then paints background, objects and trace; a null
// surface only recomputes.
void DrawFigure(TFigure &figure, TramixSurface *surface);
// Paints one point with the label font already selected.
void DrawPoint(TFigure &figure, TramixSurface &surface, const TGeoPoint &point);
TramixSurface::Object MakeLabelFont(const TFigure &figure, TramixSurface &surface);

}  // namespace tramix

#endif
