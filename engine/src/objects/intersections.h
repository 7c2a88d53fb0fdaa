// Crossing points of two lines, a line and a circle, or two circles.
#ifndef TRAMIX_OBJECTS_INTERSECTIONS_H
#define TRAMIX_OBJECTS_INTERSECTIONS_H

#include "objects/circles.h"
#include "objects/geoobject.h"
#include "objects/lines.h"

namespace tramix {

class TLineLineIntersection : public TGeoPoint {
 public:
  TLineLineIntersection(std::string_view name, TLine *line1, TLine *line2);
  void Compute() override;
  std::string SourceText(double pixelsPerUnit) const override;
  std::string_view UndefinedReason() const override {
    return UndefinedBecause({Line1, Line2}, "les droites sont parall\xE8les");
  }
  TLine *Line1;
  TLine *Line2;
};

// Index 1 picks the crossing met first when travelling along the line's direction.
class TLineCircleIntersection : public TGeoPoint {
 public:
  TLineCircleIntersection(std::string_view name, TLine *line, TCircle *circle, uint8_t index);
  void Compute() override;
  std::string SourceText(double pixelsPerUnit) const override;
  std::string_view UndefinedReason() const override {
    return UndefinedBecause({Line, Circle}, "la droite ne coupe pas le cercle");
  }
  TCircle *Circle;
  TLine *Line;
  uint8_t Index;
};

// Index 1 picks the crossing on the left of the way from the first centre to the second.
class TCircleCircleIntersection : public TGeoPoint {
 public:
  TCircleCircleIntersection(std::string_view name, TCircle *circle1, TCircle *circle2, uint8_t index);
  void Compute() override;
  std::string SourceText(double pixelsPerUnit) const override;
  std::string_view UndefinedReason() const override {
    return UndefinedBecause({Circle1, Circle2}, "les cercles ne se coupent pas");
  }
  TCircle *Circle1;
  TCircle *Circle2;
  uint8_t Index;
};

}  // namespace tramix

#endif
