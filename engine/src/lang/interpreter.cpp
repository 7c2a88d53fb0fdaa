#include "lang/interpreter.h"

#include <iterator>
#include <random>

#include "lang/lexer.h"
#include "lang/macros.h"
#include "lang/styles.h"
#include "lang/writer.h"
#include "objects/circles.h"
#include "objects/intersections.h"
#include "objects/lines.h"
#include "objects/measures.h"
#include "objects/points.h"
#include "objects/transforms.h"

namespace tramix {

namespace {

// One generator for the whole library, never reseeded, so a figure with random
// points comes out the same at every start of the program.
std::mt19937_64 &Generator() {
  static std::mt19937_64 generator(0x7A3D1F2BULL);
  return generator;
}

double RandomUnit() { return static_cast<double>(Generator()() >> 11) * 0x1.0p-53; }

// One statement being executed: the reader, the construction and the name given
// before "=".
class TStatement {
 public:
  TStatement(std::string_view line, TConstruction &construction) : reader_(line, true), c_(construction) {}
  void Run();

  // One builder per construction keyword: each reads its arguments and
  // returns the object, or null when they do not fit.
  std::unique_ptr<TGeoObject> Point();
  std::unique_ptr<TGeoObject> Midpoint();
  std::unique_ptr<TGeoObject> Symmetric();
  std::unique_ptr<TGeoObject> Intersection();
  std::unique_ptr<TGeoObject> Segment() { return ThroughTwoPoints(KindSegment); }
  std::unique_ptr<TGeoObject> StraightLine() { return ThroughTwoPoints(KindLine); }
  std::unique_ptr<TGeoObject> Parallel();
  std::unique_ptr<TGeoObject> Perpendicular();
  std::unique_ptr<TGeoObject> Circle();
  std::unique_ptr<TGeoObject> PointOn();
  std::unique_ptr<TGeoObject> Rotation();
  std::unique_ptr<TGeoObject> Translation();
  std::unique_ptr<TGeoObject> Homothety();
  std::unique_ptr<TGeoObject> Projection();
  std::unique_ptr<TGeoObject> Ray() { return ThroughTwoPoints(KindRay); }

 private:
  TGeoPoint *PointNamed(const std::string &token) const {
    return static_cast<TGeoPoint *>(c_.FindByName(token, MaskPoints));
  }
  TLine *LineNamed(const std::string &token) const { return static_cast<TLine *>(c_.FindByName(token, MaskLineLike)); }
  TCircle *CircleNamed(const std::string &token) const {
    return static_cast<TCircle *>(c_.FindByName(token, MaskCircles));
  }
  TLine *SegmentNamed(const std::string &token) const {
    return static_cast<TLine *>(c_.FindByName(token, MaskSegments));
  }
  // A point, or a new free point at random when the name is new and not empty.
  TGeoPoint *PointOrImplicit(const std::string &token);
  std::unique_ptr<TGeoObject> ThroughTwoPoints(uint8_t kind);
  void Polygon();
  void Measure();

  TLineReader reader_;
  TConstruction &c_;
  std::string name_;
};

TGeoPoint *CreateImplicitPoint(std::string_view name, TConstruction &construction) {
  const double x = RandomCoordinate();
  const double y = RandomCoordinate();
  return static_cast<TGeoPoint *>(construction.Append(std::make_unique<TCoordPoint>(name, x, y)));
}

TGeoPoint *TStatement::PointOrImplicit(const std::string &token) {
  TGeoPoint *point = PointNamed(token);
  if (!point && !token.empty() && IsWritableName(token)) point = CreateImplicitPoint(token, c_);
  return point;
}

// The builders in the order of the construction keywords.
using TBuilder = std::unique_ptr<TGeoObject> (TStatement::*)();
constexpr TBuilder Builders[] = {
    &TStatement::Point,         &TStatement::Midpoint,  &TStatement::Symmetric,   &TStatement::Intersection,
    &TStatement::Segment,       &TStatement::StraightLine, &TStatement::Parallel, &TStatement::Perpendicular,
    &TStatement::Circle,        &TStatement::PointOn,   &TStatement::Rotation,    &TStatement::Translation,
    &TStatement::Homothety,     &TStatement::Projection, &TStatement::Ray,
};
static_assert(std::size(Builders) == std::size(text::ConstructionKeywords));

void TStatement::Run() {
  std::string token = reader_.NextToken();
  if (reader_.CurrentChar() == '=') {
    if (token.starts_with(text::ColourRolePrefix)) {
      ExecuteColourSetting(token, reader_, c_);
      return;
    }
    name_ = token.substr(0, MaxNameLength);
    if (!IsWritableName(name_)) return;
    token = reader_.NextToken();
  }
  if (const int keyword = text::LookupWord(token, text::ConstructionKeywords)) {
    c_.Append((this->*Builders[keyword - 1])());
    return;
  }
  if (const auto command = static_cast<text::TCommand>(text::LookupWord(token, text::CommandKeywords))) {
    if (command == text::CmdPolygone) {
      Polygon();
    } else if (command == text::CmdMesurer) {
      Measure();
    } else {
      ExecuteDisplayCommand(command, reader_, c_);
    }
    return;
  }
  ExecuteMacroCall(token, reader_, name_, c_);
}

std::unique_ptr<TGeoObject> TStatement::Point() {
  const std::string first = reader_.NextToken();
  if (first.empty()) {
    const double x = RandomCoordinate();
    const double y = RandomCoordinate();
    return std::make_unique<TCoordPoint>(name_, x, y);
  }
  const auto x = ParseNumber(first);
  const auto y = ParseNumber(reader_.NextToken());
  if (x && y) return std::make_unique<TCoordPoint>(name_, *x, *y);
  return nullptr;
}

std::unique_ptr<TGeoObject> TStatement::Midpoint() {
  const std::string first = reader_.NextToken();
  if (TLine *segment = SegmentNamed(first)) return std::make_unique<TMidPoint>(name_, segment->Ref1, segment->Point2());
  TGeoPoint *a = PointNamed(first);
  TGeoPoint *b = PointNamed(reader_.NextToken());
  if (a && b) return std::make_unique<TMidPoint>(name_, a, b);
  return nullptr;
}

std::unique_ptr<TGeoObject> TStatement::Symmetric() {
  TGeoPoint *a = PointNamed(reader_.NextToken());
  const std::string second = reader_.NextToken();
  TGeoPoint *b = PointNamed(second);
  if (!a) return nullptr;
  if (b) return std::make_unique<TCentralSymPoint>(name_, a, b);
  if (TLine *axis = LineNamed(second)) return std::make_unique<TAxialSymPoint>(name_, a, axis);
  return nullptr;
}

std::unique_ptr<TGeoObject> TStatement::ThroughTwoPoints(uint8_t kind) {
  TGeoPoint *a = PointOrImplicit(reader_.NextToken());
  TGeoPoint *b = PointOrImplicit(reader_.NextToken());
  if (!a || !b) return nullptr;
  return std::make_unique<TLine>(name_, kind, a, b);
}

std::unique_ptr<TGeoObject> TStatement::Parallel() {
  TLine *line = LineNamed(reader_.NextToken());
  TGeoPoint *a = PointNamed(reader_.NextToken());
  if (!line || !a) return nullptr;
  return std::make_unique<TParallel>(name_, line, a);
}

std::unique_ptr<TGeoObject> TStatement::Perpendicular() {
  TLine *line = LineNamed(reader_.NextToken());
  TGeoPoint *a = PointNamed(reader_.NextToken());
  if (!line || !a) return nullptr;
  return std::make_unique<TPerpendicular>(name_, line, a);
}

std::unique_ptr<TGeoObject> TStatement::Circle() {
  TGeoPoint *centre = PointNamed(reader_.NextToken());
  const std::string second = reader_.NextToken();
  if (!centre) return nullptr;
  if (const auto radius = ParseNumber(second)) return std::make_unique<TCircleByRadius>(name_, centre, *radius);
  if (TGeoPoint *through = PointNamed(second)) return std::make_unique<TCircleByPoint>(name_, centre, through);
  if (TLine *segment = SegmentNamed(second)) return std::make_unique<TCircleBySegment>(name_, centre, segment);
  return nullptr;
}

std::unique_ptr<TGeoObject> TStatement::Rotation() {
  TGeoPoint *a = PointNamed(reader_.NextToken());
  TGeoPoint *b = PointNamed(reader_.NextToken());
  const auto degrees = ParseNumber(reader_.NextToken());
  if (a && b && degrees) return std::make_unique<TRotationPoint>(name_, b, a, *degrees);
  return nullptr;
}

std::unique_ptr<TGeoObject> TStatement::Translation() {
  TGeoPoint *a = PointNamed(reader_.NextToken());
  TGeoPoint *b = PointNamed(reader_.NextToken());
  TGeoPoint *c = PointNamed(reader_.NextToken());
  if (a && b && c) return std::make_unique<TTranslationPoint>(name_, a, b, c);
  return nullptr;
}

std::unique_ptr<TGeoObject> TStatement::Homothety() {
  TGeoPoint *a = PointNamed(reader_.NextToken());
  TGeoPoint *b = PointNamed(reader_.NextToken());
  const auto ratio = ParseNumber(reader_.NextToken());
  if (a && b && ratio) return std::make_unique<THomothetyPoint>(name_, a, b, *ratio);
  return nullptr;
}

std::unique_ptr<TGeoObject> TStatement::Projection() {
  TGeoPoint *a = PointNamed(reader_.NextToken());
  TLine *line = LineNamed(reader_.NextToken());
  if (a && line) return std::make_unique<TProjectionPoint>(name_, a, line);
  return nullptr;
}

// The choice argument of an intersection: its first character, accepted up to the
// digit 2, so 1 and 2 select and 0 or lower codes wrap into the unsigned index.
bool ReadChoice(const std::string &token, uint8_t &index) {
  if (token.empty()) return false;
  const auto c = static_cast<unsigned char>(token[0]);
  if (c > '2') return false;
  index = static_cast<uint8_t>(c - '0');
  return true;
}

std::unique_ptr<TGeoObject> TStatement::Intersection() {
  const std::string first = reader_.NextToken();
  uint8_t index = 0;
  if (TLine *line1 = LineNamed(first)) {
    const std::string second = reader_.NextToken();
    if (TLine *line2 = LineNamed(second)) return std::make_unique<TLineLineIntersection>(name_, line1, line2);
    TCircle *circle2 = CircleNamed(second);
    const bool choice = ReadChoice(reader_.NextToken(), index);
    if (circle2 && choice) return std::make_unique<TLineCircleIntersection>(name_, line1, circle2, index);
    return nullptr;
  }
  TCircle *circle1 = CircleNamed(first);
  if (!circle1) return nullptr;
  const std::string second = reader_.NextToken();
  TLine *line2 = LineNamed(second);
  TCircle *circle2 = line2 ? nullptr : CircleNamed(second);
  if (!ReadChoice(reader_.NextToken(), index)) return nullptr;
  if (line2) return std::make_unique<TLineCircleIntersection>(name_, line2, circle1, index);
  if (circle2) return std::make_unique<TCircleCircleIntersection>(name_, circle1, circle2, index);
  return nullptr;
}

std::unique_ptr<TGeoObject> TStatement::PointOn() {
  const std::string carrierName = reader_.NextToken();
  TLine *line = LineNamed(carrierName);
  TCircle *circle = line ? nullptr : CircleNamed(carrierName);
  std::string value = reader_.NextToken();
  // A value must begin with a digit; anything else is a label such as T or A.
  if (!value.empty() && !(value[0] >= '0' && value[0] <= '9')) value = reader_.NextToken();
  const auto number = ParseNumber(value);
  if (line) {
    double t;
    if (number) {
      t = *number;
    } else if (line->Kind == KindSegment) {
      t = RandomInteger(100) / 100.0;
      if (t < 0.2) t = 0.2;
      if (t > 0.8) t = 0.8;
    } else {
      t = 2.0 * RandomInteger(100) / 100.0;
      if (line->Kind == KindLine && RandomInteger(2) == 1) t = -t;
    }
    return std::make_unique<TPointOnLine>(name_, t, line);
  }
  if (circle) {
    const double degrees = number ? *number : 10 + RandomInteger(340);
    return std::make_unique<TPointOnCircle>(name_, circle, degrees);
  }
  return nullptr;
}

void TStatement::Polygon() {
  TGeoPoint *first = PointOrImplicit(reader_.NextToken());
  if (!first) return;
  TGeoPoint *previous = first;
  for (;;) {
    TGeoPoint *next = nullptr;
    if (reader_.CurrentChar() != ')') next = PointOrImplicit(reader_.NextToken());
    if (!next) {
      c_.Append(std::make_unique<TLine>(std::string_view(), KindSegment, previous, first));
      return;
    }
    c_.Append(std::make_unique<TLine>(std::string_view(), KindSegment, previous, next));
    previous = next;
  }
}

void TStatement::Measure() {
  TGeoPoint *a = PointNamed(reader_.NextToken());
  TGeoPoint *b = PointNamed(reader_.NextToken());
  TGeoPoint *c = PointNamed(reader_.NextToken());
  if (a && b && c) {
    c_.Append(std::make_unique<TAngleMeasure>(a, b, c));
  } else if (a && b) {
    c_.Append(std::make_unique<TDistanceMeasure>(a, b));
  }
}

}  // namespace

double RandomCoordinate() {
  const double r = RandomUnit() * 8;
  return RandomInteger(2) == 1 ? r : -r;
}

int RandomInteger(int n) { return static_cast<int>(Generator()() % static_cast<uint64_t>(n)); }

void ExecuteStatement(std::string_view line, TConstruction &construction) {
  if (line.empty() || text::IsCommentLine(line)) return;
  TStatement(line, construction).Run();
}

}  // namespace tramix
