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
void DeselectPoint(TView &figure, TramixSurface *surface);

}  // namespace tramix

#endif
