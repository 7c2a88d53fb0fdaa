// The record every geometric object starts with, its state bits, and the numeric
// helpers the object kinds share.
#ifndef TRAMIX_OBJECTS_GEOOBJECT_H
#define TRAMIX_OBJECTS_GEOOBJECT_H

#include <bit>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "tramix_text.hpp"

namespace tramix {

// Family codes, one bit each, so lookups can test them with masks; the codes
// GETINFO and DIAGNOSTIC report are these very numbers.
enum : uint8_t {
  KindFreePoint = TRAMIX_KIND_FREE_POINT,
  KindDependentPoint = TRAMIX_KIND_DEPENDENT_POINT,
  KindCircle = TRAMIX_KIND_CIRCLE,
  KindLine = TRAMIX_KIND_LINE,
  KindSegment = TRAMIX_KIND_SEGMENT,
  KindRay = TRAMIX_KIND_RAY,
  KindMeasure = TRAMIX_KIND_MEASURE,
};

// Kind masks for name lookups and the hit test.
enum : uint8_t {
  MaskPoints = KindFreePoint | KindDependentPoint,
  MaskLineLike = KindLine | KindSegment | KindRay,
  MaskCircles = KindCircle,
  MaskSegments = KindSegment,
  MaskAnyButMeasures = MaskPoints | KindCircle | MaskLineLike,
  MaskMovablePoints = KindFreePoint,
};

// The masks test one bit per family only while no two families share one.
static_assert(std::has_single_bit(unsigned{KindFreePoint}) && std::has_single_bit(unsigned{KindDependentPoint}) &&
              std::has_single_bit(unsigned{KindCircle}) && std::has_single_bit(unsigned{KindLine}) &&
              std::has_single_bit(unsigned{KindSegment}) && std::has_single_bit(unsigned{KindRay}) &&
              std::has_single_bit(unsigned{KindMeasure}));
static_assert(std::popcount(unsigned{MaskAnyButMeasures} | unsigned{KindMeasure}) == 7 &&
              (unsigned{MaskAnyButMeasures} & unsigned{KindMeasure}) == 0);

// The state bits GETINFO reports are these very bits.
enum : uint16_t {
  FlagComplete = TRAMIX_FLAG_COMPLETE,
  FlagDefined = TRAMIX_FLAG_DEFINED,
  FlagVisible = TRAMIX_FLAG_VISIBLE,
  FlagChosen = TRAMIX_FLAG_CHOSEN,
  FlagMovable = TRAMIX_FLAG_MOVABLE,
  FlagTraced = TRAMIX_FLAG_TRACED,
};
static_assert(std::popcount(unsigned{FlagComplete | FlagDefined | FlagVisible | FlagChosen | FlagMovable | FlagTraced}) == 6);

using text::MaxNameLength;
// The statement an object keeps is one line.
constexpr std::size_t MaxTextLength = text::MaxLineBytes;

// An object name: at most 8 bytes, kept inline so that objects stay small.
class TName {
 public:
  TName() = default;
  explicit TName(std::string_view text) { Assign(text); }
  void Assign(std::string_view text);
  std::string_view View() const { return std::string_view(text_, length_); }
  bool Empty() const { return length_ == 0; }
  // The name's bytes packed into one number; names never hold a NUL byte.
  uint64_t Key() const;
  // The key of the name a text makes, without making the name.
  static uint64_t KeyOf(std::string_view text);

 private:
  char text_[MaxNameLength] = {};
  uint8_t length_ = 0;
};

class TGeoObject {
 public:
  explicit TGeoObject(std::string_view name) : Name(name) {}
  virtual ~TGeoObject() = default;
  TGeoObject(const TGeoObject &) = delete;
  TGeoObject &operator=(const TGeoObject &) = delete;

  // Brings the object's values up to date from its parents.
  virtual void Compute() {}
  // Distance from a figure position for the hit test; -1 when it cannot be
  // measured or the object is hidden.
  long double Distance(long double x, long double y) const;
  // The same, hidden or not: what is shown of hidden objects is picked too.
  virtual long double ShapeDistance(long double x, long double y) const;
  // The statement that rebuilds the object, at most 255 bytes. pixelsPerUnit
  // is the scale the figure is viewed at: a free point's numbers are written
  // finely enough to bring it back within MaxWrittenDriftPixels of its place.
  virtual std::string SourceText(double pixelsPerUnit) const = 0;
  // Why the object has no value when it is undefined, as a message ends: the
  // geometry's reason when its kind knows one, else that a parent is undefined.
  virtual std::string_view UndefinedReason() const { return ParentUndefined; }
  // The values Compute writes, that a trial computation saves and puts back;
  // their number.
  static constexpr int MaxComputedValues = 3;
  virtual int ComputedValues(double *[MaxComputedValues]) { return 0; }

  TName Name;
  uint8_t Kind = 0;
  uint16_t Flags = FlagComplete | FlagDefined | FlagVisible;
  // Position in the construction's list, and the next object of the same name;
  // both kept by the construction for its name index.
  uint32_t Sequence = 0;
  TGeoObject *NextSameName = nullptr;

 protected:
  static constexpr std::string_view ParentUndefined = "il d\xE9pend d'un objet non d\xE9" "fini";
  // The reason of UndefinedReason: that a parent is undefined when one is,
  // else the object's own.
  static std::string_view UndefinedBecause(std::initializer_list<const TGeoObject *> parents, std::string_view own);
  // The opening of every SourceText: the name and " = " when there is a name.
  std::string Prefix() const;
  // A whole SourceText: the prefix, the keyword and the arguments between
  // parentheses, separated by commas without blanks.
  std::string Statement(std::string_view keyword, std::initializer_list<std::string_view> args) const;
  // The first steps of every Compute: false when the object must not compute,
  // having cleared FlagDefined when a parent is unusable.
  bool BeginCompute(std::initializer_list<const TGeoObject *> parents);
};

// While set, every Compute tells it each parent it reads, before anything
// else: how the figure finds what is built on an object without each kind
// listing its parents.
using TParentWitness = void (*)(void *context, const TGeoObject &child, const TGeoObject *parent);
extern TParentWitness ParentWitness;
extern void *ParentWitnessContext;

inline bool IsUsable(const TGeoObject *o) {
  return o != nullptr && (o->Flags & (FlagComplete | FlagDefined)) == (FlagComplete | FlagDefined);
}
inline bool IsVisible(const TGeoObject *o) { return (o->Flags & FlagVisible) != 0; }
inline bool IsChosen(const TGeoObject *o) { return (o->Flags & FlagChosen) != 0; }
inline bool IsMovable(const TGeoObject *o) { return (o->Flags & FlagMovable) != 0; }
inline void SetChosen(TGeoObject *o) { o->Flags |= FlagChosen; }
inline void ClearChosen(TGeoObject *o) { o->Flags &= ~FlagChosen; }
inline void Hide(TGeoObject *o) { o->Flags &= ~FlagVisible; }
inline void MarkIncomplete(TGeoObject *o) { o->Flags &= ~FlagComplete; }
inline void MarkUndefined(TGeoObject *o) { o->Flags &= ~FlagDefined; }

// The name of a parent in a statement text; a missing parent writes nothing.
std::string_view NameOf(const TGeoObject *o);

class TGeoPoint : public TGeoObject {
 public:
  explicit TGeoPoint(std::string_view name) : TGeoObject(name) { Kind = KindDependentPoint; }
  long double ShapeDistance(long double x, long double y) const override;
  int ComputedValues(double *values[MaxComputedValues]) override {
    values[0] = &X;
    values[1] = &Y;
    return 2;
  }

  double X = 0;
  double Y = 0;

 protected:
  // Stores computed coordinates; a value beyond the storage range leaves the
  // point undefined rather than handing infinities on.
  void Place(long double x, long double y);
};

class TFreePoint : public TGeoPoint {
 public:
  explicit TFreePoint(std::string_view name) : TGeoPoint(name) {
    Kind = KindFreePoint;
    Flags |= FlagMovable;
  }
  // Moves the point toward the figure position (x, y).
  virtual void MoveTo(long double x, long double y) = 0;
};

constexpr long double Pi = 3.141592653589793238462643383279502884L;

bool IsZero(long double v);
long double PointDistance(long double x1, long double y1, long double x2, long double y2);
long double DistanceBetween(const TGeoPoint *p, const TGeoPoint *q);
bool SameCoordinates(const TGeoPoint *p, const TGeoPoint *q);
// Angle of the vector from p to q in [0, 2*pi), rounded to storage precision.
double DirectionAngle(const TGeoPoint *p, const TGeoPoint *q);
struct TPosition {
  long double X;
  long double Y;
};
// A position as stored: figure units in storage precision.
struct TFigurePosition {
  double X;
  double Y;
};
// Foot of the perpendicular from (px, py) on the line a*x + b*y + c = 0.
TPosition ProjectOnLine(long double px, long double py, long double a, long double b, long double c);
// Text form of a number, as statement texts and measure labels show it.
std::string FormatReal(double v, int decimals);
// The value of a number token, or nothing when the token is no number or lies
// beyond the range of the real type.
std::optional<double> ParseNumber(std::string_view token);

// How far, in device pixels, reading a saved figure back may put a free point
// from where it was: far below what anyone sees, so that no drag is lost to
// rounding at any zoom. The arithmetic of this rule is in double precision,
// so that every build of the engine picks the same decimals.
constexpr double MaxWrittenDriftPixels = 0.01;

// FormatReal's text of v with the fewest decimals, no fewer than decimals,
// whose value read back keeps accepts (given that value and the decimals, -1
// for a value FormatReal writes in scientific form) or is v itself; when a
// statement line has no room for that many, the shortest text that reads
// back as v.
std::string FormatKeeping(double v, int decimals, const std::function<bool(double, int)> &keeps);
// The fewest decimals, no fewer than decimals, that keep any value within
// tolerance of itself when read back; fewer when they give v exactly.
std::string FormatWithin(double v, int decimals, double tolerance);
// The fewest decimals, no fewer than decimals, that read back as v: a number
// the user typed comes back as typed.
std::string FormatExact(double v, int decimals);
// Degrees from radians, rounded to storage precision.
double ToDegrees(double radians);
// Radians from degrees, rounded to storage precision.
double ToRadians(double degrees);

}  // namespace tramix

#endif
