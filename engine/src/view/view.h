// The mapping between figure units (y up, origin at the centre of the drawing
// area) and device pixels (y down, origin at the top-left corner).
#ifndef TRAMIX_VIEW_VIEW_H
#define TRAMIX_VIEW_VIEW_H

#include <cstdint>

#include "api/figure.h"

namespace tramix {

struct TDevicePoint {
  int16_t X;
  int16_t Y;
};

void SetScale(TFigure &figure, double scale);
void SetDimensions(TFigure &figure, int16_t width, int16_t height);
// Limits to +-32000 and rounds half to even.
int16_t ToDeviceCoordinate(double v);
TDevicePoint FigureToDevice(const TFigure &figure, double x, double y);
TFigurePosition DeviceToFigure(const TFigure &figure, int16_t px, int16_t py);

}  // namespace tramix

#endif
