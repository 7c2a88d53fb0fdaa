// The mapping between figure units (y up, origin at the centre of the drawing
// area) and device pixels (y down, origin at the top-left corner).
#ifndef TRAMIX_VIEW_VIEW_H
#define TRAMIX_VIEW_VIEW_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "store/construction.h"
#include "tramix.h"

namespace tramix {

class TFreePoint;

constexpr double DefaultScale = 10.0;
// How near, in figure units, a press must be to grab a point.
constexpr long double DefaultHitThreshold = 0.2L;

// What drawing, dragging and the object information need of a figure: its
// construction, the drawing area and its scale, the held point and the
// drawing settings.
struct TView {
  // Made with the view and never replaced, so never null.
  std::unique_ptr<TConstruction> Construction = std::make_unique<TConstruction>();
  int16_t Width = 0;
  int16_t Height = 0;
  double Left = 0;
  double Right = 0;
  double Bottom = 0;
  double Top = 0;
  double ScaleX = DefaultScale;
  double ScaleY = DefaultScale;
  // The figure point at the centre of the drawing area; the origin until the
  // view is panned.
  double CentreX = 0;
  double CentreY = 0;
  TFreePoint *Selected = nullptr;
  // Whether the held point was chosen before the grab chose it, for the
  // release that gives it back the state its text left.
  bool SelectedWasChosen = false;
  long double HitThreshold = DefaultHitThreshold;
  bool ColourMode = true;
  int8_t TraceMark = 0;
  int16_t PenWidth = 1;
  // Device pixels per screen pixel for marks and pens.
  double DeviceScale = 1;
  std::string FontName = "Arial";
  int16_t FontSize = 16;
  // By place in the construction: drawn in the chosen colour without being
  // chosen, so that showing objects never changes what is saved. Places past
  // its end are not highlighted.
  std::vector<bool> Highlighted;
  // Hidden objects drawn faintly and picked by tramix_object_at, for the user
  // who looks for what a page hides; what is saved stays as it is.
  bool ShowHidden = false;
};

struct TDevicePoint {
  int16_t X;
  int16_t Y;
};

void SetScale(TView &figure, double scale);
void SetDimensions(TView &figure, int16_t width, int16_t height);
// Limits to +-TRAMIX_MAX_COORDINATE and rounds half to even.
int16_t ToDeviceCoordinate(double v);
TDevicePoint FigureToDevice(const TView &figure, double x, double y);
TFigurePosition DeviceToFigure(const TView &figure, int16_t px, int16_t py);

// Puts the figure point (x, y) at the centre of the drawing area; false, with
// the view unchanged, when that gives no finite window.
bool SetCentre(TView &figure, double x, double y);
// Moves the picture by (dx, dy) device pixels, as the hand drags it.
bool PanView(TView &figure, double dx, double dy);
// Sets the scale and keeps the figure point under the device pixel (px, py)
// under it; false, with the view unchanged, for a scale SetScale refuses or a
// window that would not be finite.
bool ScaleAbout(TView &figure, double scale, int16_t px, int16_t py);

}  // namespace tramix

#endif
