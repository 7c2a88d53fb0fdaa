#include "view/view.h"

#include <cmath>

namespace tramix {

namespace {

// The edges follow from size and scale; the origin stays at the centre.
void RecomputeWindow(TView &figure) {
  const long double right = (static_cast<long double>(figure.Width) / 2) / figure.ScaleX;
  const long double top = (static_cast<long double>(figure.Height) / 2) / figure.ScaleY;
  figure.Right = static_cast<double>(right);
  figure.Left = -figure.Right;
  figure.Top = static_cast<double>(top);
  figure.Bottom = -figure.Top;
}

}  // namespace

void SetScale(TView &figure, double scale) {
  // A zero or non-finite scale would turn every edge into a non-number; the
  // view the caller had is more useful than that.
  if (!std::isfinite(scale) || scale == 0) return;
  figure.ScaleX = std::fabs(scale);
  figure.ScaleY = figure.ScaleX;
  RecomputeWindow(figure);
}

void SetDimensions(TView &figure, int16_t width, int16_t height) {
  figure.Width = width;
  figure.Height = height;
  SetScale(figure, figure.ScaleX);
}

int16_t ToDeviceCoordinate(double v) {
  constexpr double Limit = 32000;
  if (std::isnan(v)) return 0;
  if (std::fabs(v) >= Limit) return v > 0 ? static_cast<int16_t>(Limit) : static_cast<int16_t>(-Limit);
  // nearbyint under the default rounding mode sends exact halves to the even neighbour.
  return static_cast<int16_t>(std::nearbyint(v));
}

TDevicePoint FigureToDevice(const TView &figure, double x, double y) {
  const double vx = static_cast<double>(static_cast<long double>(figure.ScaleX) *
                                        (static_cast<long double>(x) - figure.Left));
  const double vy = static_cast<double>(static_cast<long double>(figure.ScaleY) *
                                        (static_cast<long double>(figure.Top) - y));
  return TDevicePoint{ToDeviceCoordinate(vx), ToDeviceCoordinate(vy)};
}

TFigurePosition DeviceToFigure(const TView &figure, int16_t px, int16_t py) {
  const double x = static_cast<double>(figure.Left + static_cast<long double>(px) / figure.ScaleX);
  const double y = static_cast<double>(figure.Top - static_cast<long double>(py) / figure.ScaleY);
  return TFigurePosition{x, y};
}

}  // namespace tramix
