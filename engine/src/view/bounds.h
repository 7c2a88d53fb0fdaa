// The part of the plane a figure covers, for fitting the view to it.
#ifndef TRAMIX_VIEW_BOUNDS_H
#define TRAMIX_VIEW_BOUNDS_H

#include "view/view.h"

namespace tramix {

struct TFigureBounds {
  double Left, Bottom, Right, Top;
};

// Recomputes the figure, then gives the smallest box, in figure units, that
// holds what a drawing shows of it: every visible usable point, segment,
// circle and measure anchor, the ends of half-lines and the points that carry
// the lines, and the recorded trace. False, leaving bounds alone, when there
// is none of these.
bool FigureBounds(TView &figure, TFigureBounds &bounds);

}  // namespace tramix

#endif
