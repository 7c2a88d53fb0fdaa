// The free points: by coordinates, on a line-like object, on a circle.
#ifndef TRAMIX_OBJECTS_POINTS_H
#define TRAMIX_OBJECTS_POINTS_H

#include "objects/circles.h"
#include "objects/geoobject.h"
#include "objects/lines.h"

namespace tramix {

class TCoordPoint : public TFreePoint {
 public:
  TCoordPoint(std::string_view name, double x, double y) : TFreePoint(name) {
    X = x;
    Y = y;
  }
  std::string SourceText(double pixelsPerUnit) const override;
  void MoveTo(long double x, long double y) override;
};

class TPointOnLine : public TFreePoint {
 public:
  TPointOnLine(std::string_view name, double t, TLine *line);
  void Compute() override;
  std::string SourceText(double pixelsPerUnit) const override;
  void MoveTo(long double x, long double y) override;
  // The parameter too is held within the carrier's ends as it computes.
  int ComputedValues(double *values[MaxComputedValues]) override {
    TGeoPoint::ComputedValues(values);
    values[2] = &Param;
    return 3;
  }

  double Param;
  TLine *Carrier;
};

class TPointOnCircle : public TFreePoint {
 public:
  TPointOnCircle(std::string_view name, TCircle *circle, double degrees);
  void Compute() override;
  std::string SourceText(double pixelsPerUnit) const override;
  void MoveTo(long double x, long double y) override;

  double Angle;  // radians, counter-clockwise from the positive x direction
  TCircle *Carrier;
};

}  // namespace tramix

#endif
