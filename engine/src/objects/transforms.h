// Points placed from others by a fixed rule: midpoints, symmetries, homotheties,
// projections, rotations and translations.
#ifndef TRAMIX_OBJECTS_TRANSFORMS_H
#define TRAMIX_OBJECTS_TRANSFORMS_H

#include "objects/geoobject.h"
#include "objects/lines.h"

namespace tramix {

// The point halfway between EndA and EndB, so it lies on their line and is as far from one as from
// the other.
class TMidPoint : public TGeoPoint {
 public:
  TMidPoint(std::string_view name, TGeoPoint *a, TGeoPoint *b);
  void Compute() override;
  std::string SourceText(double pixelsPerUnit) const override;
  TGeoPoint *EndA;
  TGeoPoint *EndB;
};

class TCentralSymPoint : public TGeoPoint {
 public:
  TCentralSymPoint(std::string_view name, TGeoPoint *source, TGeoPoint *centre);
  void Compute() override;
  std::string SourceText(double pixelsPerUnit) const override;
  TGeoPoint *Source;
  TGeoPoint *Centre;
};

class THomothetyPoint : public TGeoPoint {
 public:
  // The source comes before the centre here, while TRotationPoint takes the centre first; both are
  // TGeoPoint pointers, so a swapped call still compiles.
  THomothetyPoint(std::string_view name, TGeoPoint *source, TGeoPoint *centre, double ratio);
  void Compute() override;
  std::string SourceText(double pixelsPerUnit) const override;
  TGeoPoint *Centre;
  TGeoPoint *Source;
  // Measured from Centre: at -1 Centre is the midpoint of Source and the image, at 0.5 the image
  // is the midpoint of Centre and Source, at 2 Source is the midpoint of Centre and the image.
  double Ratio;
};

class TAxialSymPoint : public TGeoPoint {
 public:
  TAxialSymPoint(std::string_view name, TGeoPoint *source, TLine *axis);
  void Compute() override;
  std::string SourceText(double pixelsPerUnit) const override;
  TGeoPoint *Source;
  TLine *Axis;
};

class TProjectionPoint : public TGeoPoint {
 public:
  TProjectionPoint(std::string_view name, TGeoPoint *source, TLine *line);
  void Compute() override;
  std::string SourceText(double pixelsPerUnit) const override;
  TGeoPoint *Source;
  TLine *Line;
};

class TRotationPoint : public TGeoPoint {
 public:
  // The angle is given in degrees here, while Angle is kept in radians.
  TRotationPoint(std::string_view name, TGeoPoint *centre, TGeoPoint *source, double degrees);
  void Compute() override;
  std::string SourceText(double pixelsPerUnit) const override;
  TGeoPoint *Centre;
  TGeoPoint *Source;
  double Angle;  // radians, counter-clockwise
};

class TTranslationPoint : public TGeoPoint {
 public:
  TTranslationPoint(std::string_view name, TGeoPoint *source, TGeoPoint *from, TGeoPoint *to);
  void Compute() override;
  std::string SourceText(double pixelsPerUnit) const override;
  // Source moves by the vector from FromPoint to ToPoint, so the two moved ends keep their
  // distance: Source to FromPoint equals image to ToPoint.
  TGeoPoint *FromPoint;
  TGeoPoint *ToPoint;
  TGeoPoint *Source;
};

}  // namespace tramix

#endif
