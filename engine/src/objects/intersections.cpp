/*
 * Computes points where two lines, a line and a circle, or two circles meet. Compute reads the
 * coefficients, centres and radii stored in the parents, so those must be up to date first. It
 * then either places the point or marks it undefined when there is no usable crossing. Where two
 * crossings exist, Index picks one, and SourceText writes it out so that the choice survives a
 * rebuild.
 */
#include "objects/intersections.h"

#include <cmath>

namespace tramix {

TLineLineIntersection::TLineLineIntersection(std::string_view name, TLine *line1, TLine *line2)
    : TGeoPoint(name), Line1(line1), Line2(line2) {
  // Without FlagComplete, BeginCompute returns false, which keeps Compute from dereferencing a
  // null parent.
  if (!line1 || !line2) MarkIncomplete(this);
}

void TLineLineIntersection::Compute() {
  if (!BeginCompute({Line1, Line2})) return;
  const long double a1 = Line1->CoefA, b1 = Line1->CoefB, c1 = Line1->CoefC;
  const long double a2 = Line2->CoefA, b2 = Line2->CoefB, c2 = Line2->CoefC;
  // Cramer's rule: x = 2 (1, 0, -2) and y = 3 (0, 1, -3) give d = 1 and the point (2, 3). Parallel
  // or coincident lines bring d to about zero.
  const double d = a1 * b2 - a2 * b1;
  if (IsZero(d)) {
    MarkUndefined(this);
    return;
  }
  Place((b1 * c2 - b2 * c1) / d, (a2 * c1 - a1 * c2) / d);
}

std::string TLineLineIntersection::SourceText(double) const {
  return Statement(text::KeywordOf(text::KwIntersection), {NameOf(Line1), NameOf(Line2)});
}

TLineCircleIntersection::TLineCircleIntersection(std::string_view name, TLine *line, TCircle *circle, uint8_t index)
    : TGeoPoint(name), Circle(circle), Line(line), Index(index) {
  if (!line || !circle) MarkIncomplete(this);
}

void TLineCircleIntersection::Compute() {
  if (!BeginCompute({Circle, Line})) return;
  const long double a = Line->CoefA, b = Line->CoefB, c = Line->CoefC;
  const long double cx = Circle->CentreX, cy = Circle->CentreY, r = Circle->Radius;
  const double n = std::sqrt(a * a + b * b);
  const double d = (a * cx + b * cy + c) / n;
  // Written as a negated <= so that a NaN distance also ends up undefined. A tangent line passes,
  // with h = 0 and the same point for either index.
  if (!(std::fabs(static_cast<long double>(d)) <= r)) {
    MarkUndefined(this);
    return;
  }
  const long double dd = d;
  const double h = std::sqrt(std::fmax(r * r - dd * dd, 0.0L));
  // For the line (0, 1, 0) and a circle of radius 5 centred at (0, 3), d = 3 and h = 4: index 1
  // gives (4, 0), any other (-4, 0). Negating all three line coefficients swaps the two.
  if (Index == 1) {
    Place(cx - (dd * a - h * b) / n, cy - (dd * b + h * a) / n);
  } else {
    Place(cx - (dd * a + h * b) / n, cy - (dd * b - h * a) / n);
  }
}

std::string TLineCircleIntersection::SourceText(double) const {
  return Statement(text::KeywordOf(text::KwIntersection), {NameOf(Line), NameOf(Circle), FormatReal(Index, 0)});
}

TCircleCircleIntersection::TCircleCircleIntersection(std::string_view name, TCircle *circle1, TCircle *circle2,
                                                     uint8_t index)
    : TGeoPoint(name), Circle1(circle1), Circle2(circle2), Index(index) {
  if (!circle1 || !circle2) MarkIncomplete(this);
}

void TCircleCircleIntersection::Compute() {
  if (!BeginCompute({Circle1, Circle2})) return;
  const long double x1 = Circle1->CentreX, y1 = Circle1->CentreY, r1 = Circle1->Radius;
  const long double x2 = Circle2->CentreX, y2 = Circle2->CentreY, r2 = Circle2->Radius;
  const long double d = static_cast<double>(PointDistance(x1, y1, x2, y2));
  // Rejects circles that are apart, nested, concentric or touching from inside. What passes has d
  // > 0, which the divisions below need.
  if (!(d <= r1 + r2) || d <= std::fabs(r1 - r2)) {
    MarkUndefined(this);
    return;
  }
  // dy runs from centre 2 to centre 1, opposite to dx, hence the subtraction in the y formulas.
  const long double dy = static_cast<double>(y1 - y2);
  const long double dx = static_cast<double>(x2 - x1);
  const long double m = static_cast<double>(std::sqrt(dy * dy + dx * dx));
  // Signed distance from centre 1 to the common chord, negative when the chord lies behind that
  // centre.
  const long double a = static_cast<double>((r1 * r1 - r2 * r2 + d * d) / (2 * d));
  // At external touching rounding can leave r1^2 - a^2 a hair below zero; the
  // crossing is then the touching point.
  const long double h = static_cast<double>(std::sqrt(std::fmax(r1 * r1 - a * a, 0.0L)));
  // Centres (0, 0) and (6, 0) with radii 5 give a = 3, h = 4: index 1 is (3, 4), the other (3,
  // -4). Exchanging the circles exchanges the points.
  if (Index == 1) {
    Place(x1 + (a * dx + h * dy) / m, y1 - (a * dy - h * dx) / m);
  } else {
    Place(x1 + (a * dx - h * dy) / m, y1 - (a * dy + h * dx) / m);
  }
}

std::string TCircleCircleIntersection::SourceText(double) const {
  return Statement(text::KeywordOf(text::KwIntersection), {NameOf(Circle1), NameOf(Circle2), FormatReal(Index, 0)});
}

}  // namespace tramix
