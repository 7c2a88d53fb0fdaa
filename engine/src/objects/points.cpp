/*
 * Turns the stored parameter of a free point into a position, and a dragged position back into the
 * parameter. For a carried point, MoveTo changes just Param or Angle; X and Y follow at the next
 * Compute, which needs the carrier computed first. TCoordPoint has no parameter, so its MoveTo
 * writes the coordinates directly.
 */
#include "objects/points.h"

#include <cmath>

namespace tramix {

std::string TCoordPoint::SourceText() const {
  std::string text = Prefix();
  text += text::KeywordOf(text::KwPoint);
  text += '(';
  text += FormatReal(X, 2);
  text += " , ";
  text += FormatReal(Y, 2);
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
  // The limit is written back to Param, so a segment point at 1.4 becomes 1 and is saved as 1.
  if (Carrier->Kind == KindSegment) {
    if (Param < 0) {
      Param = 0;
    } else if (Param > 1) {
      Param = 1;
    }
  } else if (Carrier->Kind == KindRay && Param < 0) {
    Param = 0;
  }
  // (-CoefB, CoefA) runs along the line: Ref1 (0, 0), CoefA 0, CoefB -4 and Param 0.5 give (2, 0).
  Place(Carrier->Ref1->X - static_cast<long double>(Param) * Carrier->CoefB,
        Carrier->Ref1->Y + static_cast<long double>(Param) * Carrier->CoefA);
}

std::string TPointOnLine::SourceText() const {
  return Statement(text::KeywordOf(text::KwPointSur), {NameOf(Carrier), "T=" + FormatReal(Param, 2)});
}

void TPointOnLine::MoveTo(long double x, long double y) {
  const TPosition foot = ProjectOnLine(x, y, Carrier->CoefA, Carrier->CoefB, Carrier->CoefC);
  double t = Param;
  // On a vertical line CoefB is zero and x tells nothing about t, so y is used instead.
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

std::string TPointOnCircle::SourceText() const {
  return Statement(text::KeywordOf(text::KwPointSur), {NameOf(Carrier), "A=" + FormatReal(ToDegrees(Angle), 2)});
}

void TPointOnCircle::MoveTo(long double x, long double y) {
  const double d = x - Carrier->CentreX;
  // Straight above or below, the slope would divide by zero; the centre itself counts as above.
  if (IsZero(d)) {
    Angle = static_cast<double>(y < Carrier->CentreY ? -Pi / 2 : Pi / 2);
    return;
  }
  long double a = std::atan((y - Carrier->CentreY) / (x - Carrier->CentreX));
  // atan covers the right half only: (-1, 1) around (0, 0) gives -Pi/4, and adding Pi makes it
  // 3Pi/4.
  if (Carrier->CentreX > x) a += Pi;
  if (std::isfinite(static_cast<double>(a))) Angle = static_cast<double>(a);
}

}  // namespace tramix
