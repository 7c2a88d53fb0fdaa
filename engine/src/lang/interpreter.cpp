#include "lang/interpreter.h"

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

constexpr std::string_view ConstructionKeywords[] = {
    "POINT",    "MILIEU",   "SYMETRIQUE", "INTERSECTION", "SEGMENT",     "DROITE",     "PARALLELE",  "PERPENDICULAIRE",
    "CERCLE",   "POINTSUR", "ROTATION",   "TRANSLATION",  "HOMOTHETIE",  "PROJECTION", "DEMIDROITE",
};
enum {
  KwPoint = 1, KwMilieu, KwSymetrique, KwIntersection, KwSegment, KwDroite, KwParallele, KwPerpendiculaire,
  KwCercle, KwPointSur, KwRotation, KwTranslation, KwHomothetie, KwProjection, KwDemiDroite,
};

constexpr std::string_view CommandKeywords[] = {
    "CACHER", "POLYGONE", "FIXER", "TRACE", "CHOISIR", "POINTILLE", "EPAIS", "MIXTE", "MESURER",
};
enum { CmdPolygone = 2, CmdMesurer = 9 };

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

 private:
  TGeoPoint *Point(const std::string &token) const {
    return static_cast<TGeoPoint *>(c_.FindByName(token, MaskPoints));
  }
  TLine *Line(const std::string &token) const { return static_cast<TLine *>(c_.FindByName(token, MaskLineLike)); }
  TCircle *Circle(const std::string &token) const {
    return static_cast<TCircle *>(c_.FindByName(token, MaskCircles));
  }
  TLine *Segment(const std::string &token) const {
    return static_cast<TLine *>(c_.FindByName(token, MaskSegments));
  }
  // A point, or a new free point at random when the name is new and not empty.
  TGeoPoint *PointOrImplicit(const std::string &token);
  std::unique_ptr<TGeoObject> Construct(int keyword);
  std::unique_ptr<TGeoObject> Intersection();
  std::unique_ptr<TGeoObject> PointOn();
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
  TGeoPoint *point = Point(token);
  if (!point && !token.empty() && IsWritableName(token)) point = CreateImplicitPoint(token, c_);
  return point;
}

void TStatement::Run() {
  std::string token = reader_.NextToken();
  if (reader_.CurrentChar() == '=') {
    if (token.starts_with("COULEUR")) {
      ExecuteColourSetting(token, reader_, c_);
      return;
    }
    name_ = token.substr(0, MaxNameLength);
    if (!IsWritableName(name_)) return;
    token = reader_.NextToken();
  }
  if (const int keyword = LookupWord(token, ConstructionKeywords, 15)) {
    c_.Append(Construct(keyword));
    return;
  }
  if (const int command = LookupWord(token, CommandKeywords, 9)) {
    if (command == CmdPolygone) {
      Polygon();
    } else if (command == CmdMesurer) {
      Measure();
    } else {
      ExecuteDisplayCommand(command, reader_, c_);
    }
    return;
  }
  ExecuteMacroCall(token, reader_, name_, c_);
}

std::unique_ptr<TGeoObject> TStatement::Construct(int keyword) {
  switch (keyword) {
    case KwPoint: {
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
    case KwMilieu: {
      const std::string first = reader_.NextToken();
      if (TLine *segment = Segment(first))
        return std::make_unique<TMidPoint>(name_, segment->Ref1, segment->Point2());
      TGeoPoint *a = Point(first);
      TGeoPoint *b = Point(reader_.NextToken());
      if (a && b) return std::make_unique<TMidPoint>(name_, a, b);
      return nullptr;
    }
    case KwSymetrique: {
      TGeoPoint *a = Point(reader_.NextToken());
      const std::string second = reader_.NextToken();
      TGeoPoint *b = Point(second);
      if (!a) return nullptr;
      if (b) return std::make_unique<TCentralSymPoint>(name_, a, b);
      if (TLine *axis = Line(second)) return std::make_unique<TAxialSymPoint>(name_, a, axis);
      return nullptr;
    }
    case KwIntersection: return Intersection();
    case KwSegment: case KwDroite: case KwDemiDroite: {
      TGeoPoint *a = PointOrImplicit(reader_.NextToken());
      TGeoPoint *b = PointOrImplicit(reader_.NextToken());
      if (!a || !b) return nullptr;
      const uint8_t kind = keyword == KwSegment ? KindSegment : keyword == KwDroite ? KindLine : KindRay;
      return std::make_unique<TLine>(name_, kind, a, b);
    }
    case KwParallele: case KwPerpendiculaire: {
      TLine *line = Line(reader_.NextToken());
      TGeoPoint *a = Point(reader_.NextToken());
      if (!line || !a) return nullptr;
      if (keyword == KwParallele) return std::make_unique<TParallel>(name_, line, a);
      return std::make_unique<TPerpendicular>(name_, line, a);
    }
    case KwCercle: {
      TGeoPoint *centre = Point(reader_.NextToken());
      const std::string second = reader_.NextToken();
      if (!centre) return nullptr;
      if (const auto radius = ParseNumber(second)) return std::make_unique<TCircleByRadius>(name_, centre, *radius);
      if (TGeoPoint *through = Point(second)) return std::make_unique<TCircleByPoint>(name_, centre, through);
      if (TLine *segment = Segment(second)) return std::make_unique<TCircleBySegment>(name_, centre, segment);
      return nullptr;
    }
    case KwPointSur: return PointOn();
    case KwRotation: {
      TGeoPoint *a = Point(reader_.NextToken());
      TGeoPoint *b = Point(reader_.NextToken());
      const auto degrees = ParseNumber(reader_.NextToken());
      if (a && b && degrees) return std::make_unique<TRotationPoint>(name_, b, a, *degrees);
      return nullptr;
    }
    case KwTranslation: {
      TGeoPoint *a = Point(reader_.NextToken());
      TGeoPoint *b = Point(reader_.NextToken());
      TGeoPoint *c = Point(reader_.NextToken());
      if (a && b && c) return std::make_unique<TTranslationPoint>(name_, a, b, c);
      return nullptr;
    }
    case KwHomothetie: {
      TGeoPoint *a = Point(reader_.NextToken());
      TGeoPoint *b = Point(reader_.NextToken());
      const auto ratio = ParseNumber(reader_.NextToken());
      if (a && b && ratio) return std::make_unique<THomothetyPoint>(name_, a, b, *ratio);
      return nullptr;
    }
    case KwProjection: {
      TGeoPoint *a = Point(reader_.NextToken());
      TLine *line = Line(reader_.NextToken());
      if (a && line) return std::make_unique<TProjectionPoint>(name_, a, line);
      return nullptr;
    }
    default: return nullptr;
  }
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
  if (TLine *line1 = Line(first)) {
    const std::string second = reader_.NextToken();
    if (TLine *line2 = Line(second)) return std::make_unique<TLineLineIntersection>(name_, line1, line2);
    TCircle *circle2 = Circle(second);
    const bool choice = ReadChoice(reader_.NextToken(), index);
    if (circle2 && choice) return std::make_unique<TLineCircleIntersection>(name_, line1, circle2, index);
    return nullptr;
  }
  TCircle *circle1 = Circle(first);
  if (!circle1) return nullptr;
  const std::string second = reader_.NextToken();
  TLine *line2 = Line(second);
  TCircle *circle2 = line2 ? nullptr : Circle(second);
  if (!ReadChoice(reader_.NextToken(), index)) return nullptr;
  if (line2) return std::make_unique<TLineCircleIntersection>(name_, line2, circle1, index);
  if (circle2) return std::make_unique<TCircleCircleIntersection>(name_, circle1, circle2, index);
  return nullptr;
}

std::unique_ptr<TGeoObject> TStatement::PointOn() {
  const std::string carrierName = reader_.NextToken();
  TLine *line = Line(carrierName);
  TCircle *circle = line ? nullptr : Circle(carrierName);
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
  TGeoPoint *a = Point(reader_.NextToken());
  TGeoPoint *b = Point(reader_.NextToken());
  TGeoPoint *c = Point(reader_.NextToken());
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
  if (line.empty() || line[0] == '\'' || line[0] == ';') return;
  TStatement(line, construction).Run();
}

}  // namespace tramix
