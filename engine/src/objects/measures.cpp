/*
 * Turns points into a measured text and the place to show it. Each Compute checks its parents,
 * places the label, then formats the value into the inline buffer; a failure on the way marks the
 * measure undefined and leaves the old text in place, so usability must be checked before the text
 * is read.
 */
#include "objects/measures.h"

#include <cmath>
#include <cstring>

namespace tramix {

TMeasure::TMeasure(TGeoPoint *a, TGeoPoint *b) : TGeoObject(std::string_view()), Ref1(a), Ref2(b) {
  Kind = KindMeasure;
  if (!a || !b) MarkIncomplete(this);
}

void TMeasure::SetText(std::string_view text) {
  // Longer text is cut at MaxMeasureText, which leaves room for the terminating zero.
  TextLength = static_cast<uint8_t>(text.size() < MaxMeasureText ? text.size() : MaxMeasureText);
  std::memcpy(Text, text.data(), TextLength);
  Text[TextLength] = '\0';
}

bool TMeasure::PlaceLabel(long double x, long double y) {
  LabelX = static_cast<double>(x);
  LabelY = static_cast<double>(y);
  if (std::isfinite(LabelX) && std::isfinite(LabelY)) return true;
  MarkUndefined(this);
  return false;
}

TDistanceMeasure::TDistanceMeasure(TGeoPoint *a, TGeoPoint *b) : TMeasure(a, b) {}

void TDistanceMeasure::Compute() {
  if (!BeginCompute({Ref1, Ref2})) return;
  if (!PlaceLabel((static_cast<long double>(Ref1->X) + Ref2->X) / 2, (static_cast<long double>(Ref1->Y) + Ref2->Y) / 2))
    return;
  const double d = DistanceBetween(Ref1, Ref2);
  if (!std::isfinite(d)) {
    MarkUndefined(this);
    return;
  }
  SetText(FormatReal(d, 2));
}

std::string TDistanceMeasure::SourceText(double) const {
  return Statement(text::KeywordOf(text::CmdMesurer), {NameOf(Ref1), NameOf(Ref2)});
}

TAngleMeasure::TAngleMeasure(TGeoPoint *a, TGeoPoint *vertex, TGeoPoint *c) : TMeasure(a, vertex), Ref3(c) {
  if (!c) MarkIncomplete(this);
}

void TAngleMeasure::Compute() {
  if (!BeginCompute({Ref1, Ref2, Ref3})) return;
  if (SameCoordinates(Ref1, Ref2) || SameCoordinates(Ref3, Ref2)) {
    MarkUndefined(this);
    return;
  }
  const double a1 = DirectionAngle(Ref2, Ref1);
  const double a2 = DirectionAngle(Ref2, Ref3);
  // The difference depends on the order of the arms, so it is first made non-negative, then
  // replaced by its complement when above Pi. Arms at 90 and 0 degrees give -90, then 270, then
  // 90, and the bisector steps back from the first arm: 90 - 45 = 45.
  double d = a2 - a1;
  while (d < 0) d = static_cast<double>(d + 2 * Pi);
  double bisector;
  if (d > Pi) {
    d = static_cast<double>(2 * Pi - d);
    bisector = static_cast<double>(a1 - static_cast<long double>(d) / 2);
  } else {
    bisector = static_cast<double>(a1 + static_cast<long double>(d) / 2);
  }
  const long double b = bisector;
  // The label stands 1.5 units from the vertex along the bisector, whatever the arm lengths.
  if (!PlaceLabel(Ref2->X + 1.5L * std::cos(b), Ref2->Y + 1.5L * std::sin(b))) return;
  std::string text = FormatReal(ToDegrees(d), 1);
  text += '\xB0';
  SetText(text);
}

std::string TAngleMeasure::SourceText(double) const {
  return Statement(text::KeywordOf(text::CmdMesurer), {NameOf(Ref1), NameOf(Ref2), NameOf(Ref3)});
}

}  // namespace tramix
