/*
 * Derives points from other points and lines: midpoint, symmetries, homothety, projection,
 * rotation and translation. Each Compute stops unless BeginCompute accepts its parents, works in
 * long double from their current values, and hands the result to Place. A constructor given a null
 * parent still builds the object but marks it incomplete. SourceText names the parents in
 * statement order, which can differ from the order in which Compute or the constructor takes them.
 */
#include "objects/transforms.h"

#include <cmath>

namespace tramix {

TMidPoint::TMidPoint(std::string_view name, TGeoPoint *a, TGeoPoint *b) : TGeoPoint(name), EndA(a), EndB(b) {
  if (!a || !b) MarkIncomplete(this);
}

void TMidPoint::Compute() {
  if (!BeginCompute({EndA, EndB})) return;
  // Widening before the addition keeps the sum of two large coordinates from overflowing where
  // long double has a greater range than double.
  Place((static_cast<long double>(EndA->X) + EndB->X) / 2, (static_cast<long double>(EndA->Y) + EndB->Y) / 2);
}

std::string TMidPoint::SourceText(double) const {
  return Statement(text::KeywordOf(text::KwMilieu), {NameOf(EndA), NameOf(EndB)});
}

TCentralSymPoint::TCentralSymPoint(std::string_view name, TGeoPoint *source, TGeoPoint *centre)
    : TGeoPoint(name), Source(source), Centre(centre) {
  if (!source || !centre) MarkIncomplete(this);
}

void TCentralSymPoint::Compute() {
  if (!BeginCompute({Source, Centre})) return;
  // The centre is the midpoint of source and image, so the image is twice the centre minus the
  // source: (1, 2) about (0, 0) gives (-1, -2).
  Place(2 * static_cast<long double>(Centre->X) - Source->X, 2 * static_cast<long double>(Centre->Y) - Source->Y);
}

std::string TCentralSymPoint::SourceText(double) const {
  return Statement(text::KeywordOf(text::KwSymetrique), {NameOf(Source), NameOf(Centre)});
}

THomothetyPoint::THomothetyPoint(std::string_view name, TGeoPoint *source, TGeoPoint *centre, double ratio)
    : TGeoPoint(name), Centre(centre), Source(source), Ratio(ratio) {
  if (!source || !centre) MarkIncomplete(this);
}

void THomothetyPoint::Compute() {
  if (!BeginCompute({Centre, Source})) return;
  const long double xc = Centre->X, yc = Centre->Y, k = Ratio;
  // Scales the offset from the centre. Ratio 0 lands on the centre, 1 on the source, and -1 gives
  // the central symmetry.
  Place(xc + k * (Source->X - xc), yc + k * (Source->Y - yc));
}

std::string THomothetyPoint::SourceText(double) const {
  const std::string ratio = FormatExact(Ratio, 6);
  return Statement(text::KeywordOf(text::KwHomothetie), {NameOf(Source), NameOf(Centre), ratio});
}

TAxialSymPoint::TAxialSymPoint(std::string_view name, TGeoPoint *source, TLine *axis)
    : TGeoPoint(name), Source(source), Axis(axis) {
  if (!source || !axis) MarkIncomplete(this);
}

void TAxialSymPoint::Compute() {
  if (!BeginCompute({Source, Axis})) return;
  const long double a = Axis->CoefA, b = Axis->CoefB, c = Axis->CoefC;
  const long double xs = Source->X, ys = Source->Y;
  // Not zero for a usable axis through two points, since the line is marked undefined when both of
  // its coefficients vanish.
  const double n = a * a + b * b;
  // Twice the foot of the perpendicular minus the source. For (1, 2) and the axis -2x - 3y = 0, n
  // is 13 and x is 2 * (9 - 12) / 13 - 1 = -19/13.
  Place(2 * (b * b * xs - a * b * ys - a * c) / n - xs, 2 * (a * a * ys - a * b * xs - b * c) / n - ys);
}

std::string TAxialSymPoint::SourceText(double) const {
  return Statement(text::KeywordOf(text::KwSymetrique), {NameOf(Source), NameOf(Axis)});
}

TProjectionPoint::TProjectionPoint(std::string_view name, TGeoPoint *source, TLine *line)
    : TGeoPoint(name), Source(source), Line(line) {
  if (!source || !line) MarkIncomplete(this);
}

void TProjectionPoint::Compute() {
  if (!BeginCompute({Source, Line})) return;
  const TPosition foot = ProjectOnLine(Source->X, Source->Y, Line->CoefA, Line->CoefB, Line->CoefC);
  Place(foot.X, foot.Y);
}

std::string TProjectionPoint::SourceText(double) const {
  return Statement(text::KeywordOf(text::KwProjection), {NameOf(Source), NameOf(Line)});
}

// The centre comes before the source here, unlike in the homothety constructor; both are points,
// so swapped arguments would still compile.
TRotationPoint::TRotationPoint(std::string_view name, TGeoPoint *centre, TGeoPoint *source, double degrees)
    : TGeoPoint(name), Centre(centre), Source(source), Angle(ToRadians(degrees)) {
  if (!centre || !source) MarkIncomplete(this);
}

void TRotationPoint::Compute() {
  if (!BeginCompute({Centre, Source})) return;
  const long double angle = Angle;
  const long double c = static_cast<double>(std::cos(angle));
  const long double s = static_cast<double>(std::sin(angle));
  const long double xc = Centre->X, yc = Centre->Y;
  const long double dx = Source->X - xc, dy = Source->Y - yc;
  // Rotates the offset from the centre counter-clockwise for a positive angle. With 90 degrees
  // about (0, 0), the offset (1, 2) becomes (-2, 1).
  Place(xc + c * dx - s * dy, yc + s * dx + c * dy);
}

std::string TRotationPoint::SourceText(double) const {
  // The angle is kept in radians: the degrees written are those that give it back.
  const std::string degrees = FormatKeeping(ToDegrees(Angle), 2, [this](double read, int) { return ToRadians(read) == Angle; });
  return Statement(text::KeywordOf(text::KwRotation), {NameOf(Source), NameOf(Centre), degrees});
}

TTranslationPoint::TTranslationPoint(std::string_view name, TGeoPoint *source, TGeoPoint *from, TGeoPoint *to)
    : TGeoPoint(name), FromPoint(from), ToPoint(to), Source(source) {
  if (!source || !from || !to) MarkIncomplete(this);
}

void TTranslationPoint::Compute() {
  if (!BeginCompute({FromPoint, ToPoint, Source})) return;
  // Adds the step between the two points to the source. Coinciding points are accepted and leave
  // the image on the source.
  Place((static_cast<long double>(Source->X) + ToPoint->X) - FromPoint->X,
        (static_cast<long double>(Source->Y) + ToPoint->Y) - FromPoint->Y);
}

std::string TTranslationPoint::SourceText(double) const {
  return Statement(text::KeywordOf(text::KwTranslation), {NameOf(Source), NameOf(FromPoint), NameOf(ToPoint)});
}

}  // namespace tramix
