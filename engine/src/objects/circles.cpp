/*
 * Circles given by a centre and a radius taken from a point on the rim, a number or a segment's
 * length. Each Compute goes on only if BeginCompute accepts its references, then hands the radius
 * to Place, which sets the values ShapeDistance measures against.
 */
#include "objects/circles.h"

#include <cmath>

namespace tramix {

TCircle::TCircle(std::string_view name, TGeoPoint *centre) : TGeoObject(name), CentreRef(centre) {
  Kind = KindCircle;
  if (!centre) MarkIncomplete(this);
}

// Dereferences CentreRef unchecked, so it must follow a successful BeginCompute.
void TCircle::Place(long double radius) {
  CentreX = CentreRef->X;
  CentreY = CentreRef->Y;
  Radius = static_cast<double>(radius);
  // Tested after narrowing to double, so a radius that only long double can hold also leaves the
  // circle undefined.
  if (!std::isfinite(Radius)) MarkUndefined(this);
}

// Distance to the outline, not the disc: with radius 5, a point 3 from the centre gives 2. An
// unusable circle gives -1, which no real distance can be.
long double TCircle::ShapeDistance(long double x, long double y) const {
  if (!IsUsable(this)) return -1;
  return std::fabs(Radius - PointDistance(CentreX, CentreY, x, y));
}

TCircleByPoint::TCircleByPoint(std::string_view name, TGeoPoint *centre, TGeoPoint *through)
    : TCircle(name, centre), ThroughRef(through) {
  if (!through) MarkIncomplete(this);
}

void TCircleByPoint::Compute() {
  if (!BeginCompute({CentreRef, ThroughRef})) return;
  Place(DistanceBetween(CentreRef, ThroughRef));
}

std::string TCircleByPoint::SourceText(double) const {
  return Statement(text::KeywordOf(text::KwCercle), {NameOf(CentreRef), NameOf(ThroughRef)});
}

TCircleByRadius::TCircleByRadius(std::string_view name, TGeoPoint *centre, double radius)
    : TCircle(name, centre), GivenRadius(radius) {
  if (radius < 0) MarkIncomplete(this);
}

void TCircleByRadius::Compute() {
  if (!BeginCompute({CentreRef})) return;
  // Zero passes; a NaN does too, but Place catches it.
  if (GivenRadius < 0) {
    MarkUndefined(this);
    return;
  }
  Place(GivenRadius);
}

std::string TCircleByRadius::SourceText(double) const {
  return Statement(text::KeywordOf(text::KwCercle), {NameOf(CentreRef), FormatExact(GivenRadius, 2)});
}

TCircleBySegment::TCircleBySegment(std::string_view name, TGeoPoint *centre, TLine *segment)
    : TCircle(name, centre), SegmentRef(segment) {
  if (!segment) MarkIncomplete(this);
}

void TCircleBySegment::Compute() {
  if (!BeginCompute({CentreRef, SegmentRef})) return;
  // Only the segment's length counts; the centre need not lie on it.
  Place(DistanceBetween(SegmentRef->Ref1, SegmentRef->Point2()));
}

std::string TCircleBySegment::SourceText(double) const {
  return Statement(text::KeywordOf(text::KwCercle), {NameOf(CentreRef), NameOf(SegmentRef)});
}

}  // namespace tramix
