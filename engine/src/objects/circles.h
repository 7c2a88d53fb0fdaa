// Circles by centre and point, by centre and radius, by centre and segment.
#ifndef TRAMIX_OBJECTS_CIRCLES_H
#define TRAMIX_OBJECTS_CIRCLES_H

#include "objects/geoobject.h"
#include "objects/lines.h"

namespace tramix {

class TCircle : public TGeoObject {
 public:
  long double ShapeDistance(long double x, long double y) const override;
  int ComputedValues(double *values[MaxComputedValues]) override {
    values[0] = &CentreX;
    values[1] = &CentreY;
    values[2] = &Radius;
    return 3;
  }

  double CentreX = 0;
  double CentreY = 0;
  double Radius = 0;
  TGeoPoint *CentreRef;

 protected:
  TCircle(std::string_view name, TGeoPoint *centre);
  // Copies the centre and stores the radius; a value beyond the storage range
  // leaves the circle undefined.
  void Place(long double radius);
};

class TCircleByPoint : public TCircle {
 public:
  TCircleByPoint(std::string_view name, TGeoPoint *centre, TGeoPoint *through);
  void Compute() override;
  std::string SourceText(double pixelsPerUnit) const override;

  TGeoPoint *ThroughRef;
};

class TCircleByRadius : public TCircle {
 public:
  TCircleByRadius(std::string_view name, TGeoPoint *centre, double radius);
  void Compute() override;
  std::string SourceText(double pixelsPerUnit) const override;
  std::string_view UndefinedReason() const override {
    return UndefinedBecause({CentreRef}, "son rayon est n\xE9gatif");
  }

  double GivenRadius;
};

class TCircleBySegment : public TCircle {
 public:
  TCircleBySegment(std::string_view name, TGeoPoint *centre, TLine *segment);
  void Compute() override;
  std::string SourceText(double pixelsPerUnit) const override;

  TLine *SegmentRef;
};

}  // namespace tramix

#endif
