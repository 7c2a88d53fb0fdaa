#include "view/view.h"

#include <cmath>

namespace tramix {

namespace {

// The edges follow from size, scale and centre; with the centre at the
// origin the window is symmetric to the last bit, as it always was.
void RecomputeWindow(TView &figure) {
  const long double halfW = (static_cast<long double>(figure.Width) / 2) / figure.ScaleX;
  const long double halfH = (static_cast<long double>(figure.Height) / 2) / figure.ScaleY;
  figure.Right = static_cast<double>(figure.CentreX + halfW);
  figure.Left = static_cast<double>(figure.CentreX - halfW);
  figure.Top = static_cast<double>(figure.CentreY + halfH);
  figure.Bottom = static_cast<double>(figure.CentreY - halfH);
}

bool FiniteWindow(const TView &figure) {
  return std::isfinite(figure.Left) && std::isfinite(figure.Right) && std::isfinite(figure.Top) &&
         std::isfinite(figure.Bottom);
}

// Takes the centre when the window around it is finite; otherwise the view
// stays as it was.
bool TryCentre(TView &figure, long double x, long double y) {
  const double cx = static_cast<double>(x);
  const double cy = static_cast<double>(y);
  if (!std::isfinite(cx) || !std::isfinite(cy)) return false;
  const double oldX = figure.CentreX;
  const double oldY = figure.CentreY;
  figure.CentreX = cx;
  figure.CentreY = cy;
  RecomputeWindow(figure);
  if (FiniteWindow(figure)) return true;
  figure.CentreX = oldX;
  figure.CentreY = oldY;
  RecomputeWindow(figure);
  return false;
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
  constexpr double Limit = TRAMIX_MAX_COORDINATE;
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

bool SetCentre(TView &figure, double x, double y) { return TryCentre(figure, x, y); }

bool PanView(TView &figure, double dx, double dy) {
  if (!std::isfinite(dx) || !std::isfinite(dy)) return false;
  // The picture follows the hand, so the window moves the other way; y grows
  // upward in the figure and downward on the device.
  return TryCentre(figure, figure.CentreX - dx / static_cast<long double>(figure.ScaleX),
                   figure.CentreY + dy / static_cast<long double>(figure.ScaleY));
}

bool ScaleAbout(TView &figure, double scale, int16_t px, int16_t py) {
  if (!std::isfinite(scale) || scale == 0) return false;
  const long double x = figure.Left + static_cast<long double>(px) / figure.ScaleX;
  const long double y = figure.Top - static_cast<long double>(py) / figure.ScaleY;
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  const double oldScale = figure.ScaleX;
  SetScale(figure, scale);
  // The centre that puts (x, y) back under (px, py) at the new scale.
  const long double cx = x + (static_cast<long double>(figure.Width) / 2 - px) / figure.ScaleX;
  const long double cy = y - (static_cast<long double>(figure.Height) / 2 - py) / figure.ScaleY;
  if (TryCentre(figure, cx, cy)) return true;
  SetScale(figure, oldScale);
  return false;
}

}  // namespace tramix
