// Lines, segments and half-lines through two points, and the parallels and
// perpendiculars through a point; all share the line record.
#ifndef TRAMIX_OBJECTS_LINES_H
#define TRAMIX_OBJECTS_LINES_H

#include "objects/geoobject.h"

namespace tramix {

enum : int16_t { StylePlain = 0, StyleThick = 1, StyleDotted = 2, StyleDashDot = 3 };

// The line CoefA*x + CoefB*y + CoefC = 0; its direction (-CoefB, CoefA) runs from
// Ref1 toward Ref2 for lines through two points.
class TLine : public TGeoObject {
 public:
  // A line, segment or half-line (kind KindLine, KindSegment or KindRay) through a and b.
  TLine(std::string_view name, uint8_t kind, TGeoPoint *a, TGeoPoint *b);
  void Compute() override;
  long double ShapeDistance(long double x, long double y) const override;
  std::string SourceText(double pixelsPerUnit) const override;
  std::string_view UndefinedReason() const override {
    return UndefinedBecause({Ref1, Ref2}, "ses deux points sont confondus");
  }
  int ComputedValues(double *values[MaxComputedValues]) override {
    values[0] = &CoefA;
    values[1] = &CoefB;
    values[2] = &CoefC;
    return 3;
  }

  // The second defining point of a line through two points.
  TGeoPoint *Point2() const { return static_cast<TGeoPoint *>(Ref2); }

  TGeoPoint *Ref1;
  double CoefA = 0;
  double CoefB = 0;
  double CoefC = 0;
  int16_t LineStyle = StylePlain;
  // The second point, or for a parallel or perpendicular the reference line.
  TGeoObject *Ref2;

 protected:
  TLine(std::string_view name, TGeoPoint *through, TLine *reference);
  // Stores the coefficients; false, with the line undefined, when one is not finite.
  bool StoreCoefficients(long double a, long double b, long double c);
};

class TParallel : public TLine {
 public:
  TParallel(std::string_view name, TLine *reference, TGeoPoint *through)
      : TLine(name, through, reference) {}
  void Compute() override;
  std::string SourceText(double pixelsPerUnit) const override;
  // Through a point, along a line: only an undefined parent leaves it without a value.
  std::string_view UndefinedReason() const override { return ParentUndefined; }
};

class TPerpendicular : public TLine {
 public:
  TPerpendicular(std::string_view name, TLine *reference, TGeoPoint *through)
      : TLine(name, through, reference) {}
  void Compute() override;
  std::string SourceText(double pixelsPerUnit) const override;
  std::string_view UndefinedReason() const override { return ParentUndefined; }
};

}  // namespace tramix

#endif
