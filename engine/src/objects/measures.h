// Measured distances and angles, shown as texts that follow their points.
#ifndef TRAMIX_OBJECTS_MEASURES_H
#define TRAMIX_OBJECTS_MEASURES_H

#include "objects/geoobject.h"

namespace tramix {

constexpr std::size_t MaxMeasureText = 40;

class TMeasure : public TGeoObject {
 public:
  double LabelX = 0;
  double LabelY = 0;
  // The value as shown, Windows-1252; kept inline so recomputing allocates nothing.
  char Text[MaxMeasureText + 1] = {};
  uint8_t TextLength = 0;
  TGeoPoint *Ref1;
  TGeoPoint *Ref2;

  std::string_view TextView() const { return std::string_view(Text, TextLength); }

 protected:
  TMeasure(TGeoPoint *a, TGeoPoint *b);
  void SetText(std::string_view text);
  // Stores the anchor; false, with the measure undefined, when it is not finite.
  bool PlaceLabel(long double x, long double y);
};

class TDistanceMeasure : public TMeasure {
 public:
  TDistanceMeasure(TGeoPoint *a, TGeoPoint *b);
  void Compute() override;
  std::string SourceText(double pixelsPerUnit) const override;
};

class TAngleMeasure : public TMeasure {
 public:
  TAngleMeasure(TGeoPoint *a, TGeoPoint *vertex, TGeoPoint *c);
  void Compute() override;
  std::string SourceText(double pixelsPerUnit) const override;
  TGeoPoint *Ref3;
};

}  // namespace tramix

#endif
