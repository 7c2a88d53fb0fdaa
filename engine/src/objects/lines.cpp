/*
 * Computes the coefficients of lines from two points, or from a point and a reference line. Each
 * Compute first asks BeginCompute whether its parents allow a value, then hands long double
 * results to StoreCoefficients, which narrows them and rejects overflow. Parallels and
 * perpendiculars reuse the reference's coefficients, so parents must be computed first.
 */
#include "objects/lines.h"

#include <cmath>

namespace tramix {

TLine::TLine(std::string_view name, uint8_t kind, TGeoPoint *a, TGeoPoint *b)
    : TGeoObject(name), Ref1(a), Ref2(b) {
  Kind = kind;
  if (!a || !b) MarkIncomplete(this);
}

// Ref2 holds a line here, not a point, so Point2 must not be used on objects built this way.
TLine::TLine(std::string_view name, TGeoPoint *through, TLine *reference)
    : TGeoObject(name), Ref1(through), Ref2(reference) {
  Kind = KindLine;
  if (!through || !reference) MarkIncomplete(this);
}

bool TLine::StoreCoefficients(long double a, long double b, long double c) {
  CoefA = static_cast<double>(a);
  CoefB = static_cast<double>(b);
  CoefC = static_cast<double>(c);
  if (std::isfinite(CoefA) && std::isfinite(CoefB) && std::isfinite(CoefC)) return true;
  MarkUndefined(this);
  return false;
}

void TLine::Compute() {
  if (!BeginCompute({Ref1, Ref2})) return;
  const long double x1 = Ref1->X, y1 = Ref1->Y;
  const long double x2 = Point2()->X, y2 = Point2()->Y;
  // For (1, 0) and (3, 4) this gives 4, -2 and 3 * 0 - 1 * 4 = -4, and both points satisfy 4x - 2y
  // - 4 = 0.
  if (!StoreCoefficients(y2 - y1, x1 - x2, x2 * y1 - x1 * y2)) return;
  if (IsZero(CoefA) && IsZero(CoefB)) MarkUndefined(this);
}

long double TLine::ShapeDistance(long double x, long double y) const {
  // Leaving early also avoids dividing by zero when both coefficients are 0.
  if (!IsUsable(this)) return -1;
  const long double a = CoefA, b = CoefB;
  return std::fabs(a * x + b * y + CoefC) / std::sqrt(a * a + b * b);
}

std::string TLine::SourceText(double) const {
  const auto keyword = Kind == KindSegment ? text::KwSegment : Kind == KindRay ? text::KwDemiDroite : text::KwDroite;
  return Statement(text::KeywordOf(keyword), {NameOf(Ref1), NameOf(Ref2)});
}

void TParallel::Compute() {
  if (!BeginCompute({Ref2, Ref1})) return;
  const TLine *reference = static_cast<const TLine *>(Ref2);
  CoefA = reference->CoefA;
  CoefB = reference->CoefB;
  StoreCoefficients(CoefA, CoefB, -static_cast<long double>(CoefA) * Ref1->X - static_cast<long double>(CoefB) * Ref1->Y);
}

std::string TParallel::SourceText(double) const {
  return Statement(text::KeywordOf(text::KwParallele), {NameOf(Ref2), NameOf(Ref1)});
}

void TPerpendicular::Compute() {
  if (!BeginCompute({Ref2, Ref1})) return;
  const TLine *reference = static_cast<const TLine *>(Ref2);
  // Turns the normal (a, b) into (b, -a), so the new direction is (a, b), with the reference's
  // length.
  CoefB = -reference->CoefA;
  CoefA = reference->CoefB;
  StoreCoefficients(CoefA, CoefB, -static_cast<long double>(CoefA) * Ref1->X - static_cast<long double>(CoefB) * Ref1->Y);
}

std::string TPerpendicular::SourceText(double) const {
  return Statement(text::KeywordOf(text::KwPerpendiculaire), {NameOf(Ref2), NameOf(Ref1)});
}

}  // namespace tramix
