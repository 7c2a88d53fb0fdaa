/*
 * Converts between a free point's stored freedom (coordinates, a line parameter or an angle) and
 * its position. MoveTo turns a target position into that stored value, and for points on a carrier
 * a later Compute derives X and Y from it. SourceText writes the value with a tolerance scaled so
 * that rounding is measured in pixels of drift.
 */
#include "objects/points.h"

#include <cmath>

namespace tramix {

std::string TCoordPoint::SourceText(double pixelsPerUnit) const {
  const double tolerance = MaxWrittenDriftPixels / pixelsPerUnit;
  std::string text = Prefix();
  text += text::KeywordOf(text::KwPoint);
  text += '(';
  text += FormatWithin(X, 2, tolerance);
  text += " , ";
  text += FormatWithin(Y, 2, tolerance);
  text += ')';
  return text;
}

void TCoordPoint::MoveTo(long double x, long double y) {
  X = static_cast<double>(x);
  Y = static_cast<double>(y);
}

TPointOnLine::TPointOnLine(std::string_view name, double t, TLine *line)
    : TFreePoint(name), Param(t), Carrier(line) {
  if (!line) MarkIncomplete(this);
}

void TPointOnLine::Compute() {
  if (!BeginCompute({Carrier})) return;
  // The clamped value is written back to Param, so it also shows in the statement text, and an
  // earlier out-of-range value is lost.
  if (Carrier->Kind == KindSegment) {
    if (Param < 0) {
      Param = 0;
    } else if (Param > 1) {
      Param = 1;
    }
  } else if (Carrier->Kind == KindRay && Param < 0) {
    Param = 0;
  }
  // Param counts direction vectors (-CoefB, CoefA) from Ref1: 0 is Ref1 and, on a line through two
  // points, 1 is the second point.
  Place(Carrier->Ref1->X - static_cast<long double>(Param) * Carrier->CoefB,
        Carrier->Ref1->Y + static_cast<long double>(Param) * Carrier->CoefA);
}

// A step of the parameter moves the point by the length of the carrier's
// direction vector.
std::string TPointOnLine::SourceText(double pixelsPerUnit) const {
  const double step = Carrier ? std::sqrt(Carrier->CoefA * Carrier->CoefA + Carrier->CoefB * Carrier->CoefB) : 0;
  const double tolerance = MaxWrittenDriftPixels / (pixelsPerUnit * step);
  return Statement(text::KeywordOf(text::KwPointSur), {NameOf(Carrier), "T=" + FormatWithin(Param, 2, tolerance)});
}

void TPointOnLine::MoveTo(long double x, long double y) {
  // Reads the carrier's coefficients as last computed and needs a carrier to be set. Limits of
  // segments and half-lines are not applied here but in Compute.
  const TPosition foot = ProjectOnLine(x, y, Carrier->CoefA, Carrier->CoefB, Carrier->CoefC);
  double t = Param;
  // Inverts the placement formula on whichever coordinate varies; a vertical line has CoefB 0 and
  // must use y. If neither works, the old parameter stays.
  if (!IsZero(Carrier->CoefB)) {
    t = static_cast<double>(-(foot.X - Carrier->Ref1->X) / Carrier->CoefB);
  } else if (!IsZero(Carrier->CoefA)) {
    t = static_cast<double>((foot.Y - Carrier->Ref1->Y) / Carrier->CoefA);
  }
  if (std::isfinite(t)) Param = t;
}

TPointOnCircle::TPointOnCircle(std::string_view name, TCircle *circle, double degrees)
    : TFreePoint(name), Angle(ToRadians(degrees)), Carrier(circle) {
  if (!circle) MarkIncomplete(this);
}

void TPointOnCircle::Compute() {
  if (!BeginCompute({Carrier})) return;
  const long double a = Angle;
  Place(Carrier->CentreX + Carrier->Radius * std::cos(a), Carrier->CentreY + Carrier->Radius * std::sin(a));
}

// A degree moves the point along the circle by the radius times pi / 180.
std::string TPointOnCircle::SourceText(double pixelsPerUnit) const {
  constexpr double RadiansPerDegree = 3.141592653589793 / 180;
  const double radius = Carrier ? std::fabs(Carrier->Radius) : 0;
  const double tolerance = MaxWrittenDriftPixels / (pixelsPerUnit * radius * RadiansPerDegree);
  return Statement(text::KeywordOf(text::KwPointSur),
                   {NameOf(Carrier), "A=" + FormatWithin(ToDegrees(Angle), 2, tolerance)});
}

void TPointOnCircle::MoveTo(long double x, long double y) {
  const double d = x - Carrier->CentreX;
  // Straight above or below the centre the quotient would divide by zero. The centre itself counts
  // as above.
  if (IsZero(d)) {
    Angle = static_cast<double>(y < Carrier->CentreY ? -Pi / 2 : Pi / 2);
    return;
  }
  long double a = std::atan((y - Carrier->CentreY) / (x - Carrier->CentreX));
  // The arctangent covers only the right half, so targets left of the centre gain half a turn;
  // angles run from -90 up to 270 degrees.
  if (Carrier->CentreX > x) a += Pi;
  if (std::isfinite(static_cast<double>(a))) Angle = static_cast<double>(a);
}

}  // namespace tramix
