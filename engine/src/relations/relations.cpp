/*
 * Looks for geometric relations in a figure by numerical trial: what holds at the current position
 * is a candidate, and moving the free points at random tells whether it holds in general.
 * TRelationSearch works through four phases, sampling, generating, evaluating and finishing, cut
 * into small units so that Step can stop at a deadline and go on later. Sampling moves the real
 * objects and restores them before Step returns; the later phases read only the recorded values.
 * Candidates are then tested at the other placements, split where only a part holds in general,
 * compared with TEvidence, and written out as sorted French sentences. TRelationJob is a thin
 * wrapper that owns the search.
 */
#include "relations/relations.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <set>
#include <unordered_map>

#include "objects/circles.h"
#include "objects/intersections.h"
#include "objects/lines.h"
#include "objects/measures.h"
#include "objects/points.h"
#include "objects/transforms.h"
#include "relations/evidence.h"

namespace tramix {

namespace {

// Beyond these the quadratic and cubic searches would outgrow a step and the
// memory bound; the rest of the figure is left out with a note.
constexpr std::size_t MaxPoints = TRAMIX_RELATION_MAX_POINTS;
constexpr std::size_t MaxLines = TRAMIX_RELATION_MAX_LINES;
constexpr std::size_t MaxCircles = TRAMIX_RELATION_MAX_CIRCLES;
constexpr std::size_t MaxConcyclicPoints = TRAMIX_RELATION_MAX_CONCYCLIC_POINTS;
constexpr std::size_t MaxCandidates = TRAMIX_RELATION_MAX_CANDIDATES;
// Lengths and angles are computed this many at a time.
constexpr std::size_t Block = 4096;
// Sets larger than these are not split into the parts that hold in general:
// the split costs a power of the size per placement.
constexpr std::size_t MaxSplitPairs = 30;
constexpr std::size_t MaxSplitTriples = 15;
constexpr std::size_t MaxSplitClasses = 150;

// Used in two ways: times the figure's size as a tolerance on distances, and unscaled as a
// tolerance on sines and on angles in radians. For a figure of size 10, distances may differ by
// 1e-8.
constexpr long double Relative = 1e-9L;
// Below this share of the figure's size a distance, or below this sine an
// angle, makes a placement too ill-conditioned to judge a relation by.
constexpr long double Degenerate = 1e-6L;

struct TPointValue {
  double X, Y;
  bool Ok;
};
// Scaled so that A*x + B*y + C is directly a distance, and so that products of two lines' A and B
// give the sine and cosine of their angle.
struct TLineValue {
  long double A, B, C;  // A*A + B*B == 1
  bool Ok;
};
struct TCircleValue {
  double X, Y, R;
  bool Ok;
};

// Unusable means the placement says nothing either way. It neither refutes a relation nor counts
// in its favour.
enum THold : uint8_t { HoldNo, HoldYes, HoldUnusable };

// What an item is depends on Kind: an index into the points, lines, circles, point pairs, line
// pairs or angle measures. For the set kinds the items are in ascending order, which the searches
// and subset tests rely on.
struct TCandidate {
  uint8_t Kind;
  std::vector<uint32_t> Items;
  // For concurrent lines: the points at their crossing now, in list order.
  std::vector<uint32_t> AtPoints;
};

struct TFound {
  uint8_t Kind;
  uint8_t Status;
  std::vector<uint32_t> Items;
  // Index of the point where concurrent lines meet, or -1 when there is none to name.
  int32_t At = -1;
};

long double Hypot(long double x, long double y) { return std::sqrt(x * x + y * y); }

uint64_t Fnv(uint64_t hash, std::string_view text) {
  // Exclusive-or first, then multiply by the prime; the unsigned 64-bit product wraps by
  // definition, so the result is the same on each platform.
  for (unsigned char c : text) hash = (hash ^ c) * 0x100000001B3ULL;
  return hash;
}

// Kinds that hold for a whole list and also for its parts. Only these can be split, or dropped in
// favour of a larger set.
bool IsSetKind(uint8_t kind) {
  return kind == RelAligned || kind == RelConcyclic || kind == RelParallel || kind == RelConcurrent ||
         kind == RelEqualLengths || kind == RelEqualAngles || kind == RelEqualMeasuredAngles;
}

// Items a set is grown from, and the fewest it is told with.
std::size_t SeedSize(uint8_t kind) {
  // The fewest items that fix the thing shared: two points fix a line, two lines a crossing, three
  // points a circle, one value a class.
  switch (kind) {
    case RelAligned:
    case RelConcurrent: return 2;
    case RelConcyclic: return 3;
    default: return 1;
  }
}
std::size_t SmallestSet(uint8_t kind) {
  // One item more than the seed, since a seed alone satisfies its relation trivially: any two
  // points are aligned, any three lie on a circle once they are not aligned.
  switch (kind) {
    case RelAligned:
    case RelConcurrent: return 3;
    case RelConcyclic: return 4;
    default: return 2;
  }
}

}  // namespace

// Holds raw pointers to the objects of the construction, so the construction must outlive it and
// keep its objects. Indices into pts_, lns_, cls_, pairs_ and linePairs_ stand for the objects
// everywhere after the constructor, which is why those lists do not change once they are filled.
class TRelationSearch {
 public:
  TRelationSearch(const TConstruction &construction, double left, double bottom, double right, double top,
                  bool evident);
  bool Step(TConstruction &construction, std::chrono::steady_clock::time_point deadline);

  std::vector<TRelation> Relations;
  std::string Note;
  bool Finished = false;

 private:
  enum TPhase { PhaseSample, PhaseGenerate, PhaseEvaluate, PhaseFinish };

  // Saved values and flags of every object Compute writes.
  struct TSaved {
    TGeoObject *Object;
    uint16_t Flags;
    double Values[4];
  };
  void Save(TConstruction &construction);
  void Restore();
  void Place(int placement);
  void Record(TConstruction &construction, int placement);

  void GenerateUnit();
  void EvaluateUnit();
  void FinishUnit();

  // One placement's values.
  const TPointValue &P(int p, uint32_t i) const { return points_[static_cast<std::size_t>(p) * pts_.size() + i]; }
  const TLineValue &L(int p, uint32_t i) const { return lines_[static_cast<std::size_t>(p) * lns_.size() + i]; }
  const TCircleValue &C(int p, uint32_t i) const {
    return circles_[static_cast<std::size_t>(p) * cls_.size() + i];
  }
  THold Holds(uint8_t kind, const std::vector<uint32_t> &items, int32_t at, int p) const;
  uint8_t Evaluate(uint8_t kind, const std::vector<uint32_t> &items, int32_t at) const;
  void Keep(uint8_t kind, std::vector<uint32_t> items, uint8_t status, int32_t at);
  void Split(const TCandidate &candidate);
  int32_t GeneralAt(const std::vector<uint32_t> &lines, const std::vector<uint32_t> &atPoints) const;
  void AddCandidate(uint8_t kind, std::vector<uint32_t> items, std::vector<uint32_t> atPoints = {});
  long double Length(int p, uint32_t pair) const;
  long double LineAngle(int p, uint32_t pair) const;
  long double MeasuredAngle(int p, uint32_t measure) const;
  std::string Sentence(const TFound &found, std::vector<const TGeoObject *> &objects) const;
  bool IsEvident(const TFound &found) const;

  bool showEvident_;
  double left_, bottom_, right_, top_;
  std::mt19937_64 random_;
  // Number of objects at the start; Step gives up if it differs later.
  std::size_t objectCount_;

  std::vector<TGeoPoint *> pts_;
  std::vector<TLine *> lns_;
  std::vector<TCircle *> cls_;
  struct TAngleRefs {
    const TAngleMeasure *Measure;
    uint32_t A, V, B;
  };
  std::vector<TAngleRefs> angles_;
  std::vector<TFreePoint *> movable_;
  std::vector<TSaved> saved_;

  std::vector<TPointValue> points_;
  std::vector<TLineValue> lines_;
  std::vector<TCircleValue> circles_;
  // Tolerance and size are kept per placement, because a random placement may be far larger or
  // smaller than the current one.
  std::vector<long double> tol_;
  std::vector<long double> size_;
  std::vector<bool> usable_;

  // At the current position: points and lines without an earlier one on the
  // same spot, and the pairs lengths and angles are taken between.
  std::vector<uint32_t> distinctPoints_, distinctLines_;
  std::vector<std::pair<uint32_t, uint32_t>> pairs_, linePairs_;
  // Gathered over several units and emptied by the unit that sorts them into classes, so lengths,
  // line angles and measured angles can share it one after another.
  std::vector<std::pair<long double, uint32_t>> values_;

  TPhase phase_ = PhaseSample;
  int placement_ = 0;
  std::size_t unit_ = 0;
  std::vector<TCandidate> candidates_;
  std::set<std::pair<uint8_t, std::vector<uint32_t>>> candidateKeys_;
  std::vector<TFound> found_;
  std::set<std::pair<uint8_t, std::vector<uint32_t>>> foundKeys_;
  std::unique_ptr<TEvidence> evidence_;
  std::vector<bool> dropped_;
  struct TListed {
    TRelation Relation;
    // Sequence numbers of the named objects in the order the sentence names them, used to sort
    // relations of one kind.
    std::vector<uint32_t> Order;
  };
  std::vector<TListed> listed_;
};

// Collects the named objects up to the limits and seeds the random generator from the figure's
// statements, so the same figure gets the same placements and the same answer at each search.
TRelationSearch::TRelationSearch(const TConstruction &construction, double left, double bottom, double right,
                                 double top, bool evident)
    : showEvident_(evident), left_(left), bottom_(bottom), right_(right), top_(top) {
  uint64_t seed = 0xCBF29CE484222325ULL;
  std::size_t skipped = 0;
  // The statements at one fixed scale, so that zooming keeps the placements.
  constexpr double seedScale = 1.0;
  for (const auto &object : construction.Objects()) {
    TGeoObject *o = object.get();
    seed = Fnv(seed, o->SourceText(seedScale));
    // The separator keeps the boundary between statements in the hash, so moving text from one
    // statement to the next changes the seed.
    seed = Fnv(seed, "\n");
    // Comes before the name test: an unnamed free point must still move, since named objects may
    // depend on it, although no relation will mention it.
    if (auto *f = dynamic_cast<TFreePoint *>(o); f && IsMovable(f)) movable_.push_back(f);
    if (o->Name.Empty()) continue;
    if (auto *p = dynamic_cast<TGeoPoint *>(o)) {
      if (pts_.size() < MaxPoints) pts_.push_back(p);
      else ++skipped;
    } else if (auto *l = dynamic_cast<TLine *>(o)) {
      if (lns_.size() < MaxLines) lns_.push_back(l);
      else ++skipped;
    } else if (auto *c = dynamic_cast<TCircle *>(o)) {
      if (cls_.size() < MaxCircles) cls_.push_back(c);
      else ++skipped;
    }
  }
  objectCount_ = construction.Objects().size();
  random_.seed(seed);
  std::unordered_map<const TGeoObject *, uint32_t> pointIndex;
  for (uint32_t i = 0; i < pts_.size(); ++i) pointIndex[pts_[i]] = i;
  for (const auto &object : construction.Objects()) {
    auto *m = dynamic_cast<const TAngleMeasure *>(object.get());
    if (!m) continue;
    auto a = pointIndex.find(m->Ref1), v = pointIndex.find(m->Ref2), b = pointIndex.find(m->Ref3);
    // A measure is used only if its three points are all on the list; one that is unnamed or
    // beyond the limit has no recorded values to compute the angle from.
    if (a != pointIndex.end() && v != pointIndex.end() && b != pointIndex.end())
      angles_.push_back({m, a->second, v->second, b->second});
  }
  if (skipped != 0)
    Note = "Figure trop grande : " + std::to_string(skipped) +
           " objets n'ont pas \xE9t\xE9 examin\xE9s (au plus " + std::to_string(MaxPoints) + " points, " +
           std::to_string(MaxLines) + " droites et " + std::to_string(MaxCircles) + " cercles).";
  // One more than the random placements, because row 0 holds the current position.
  const std::size_t placements = RelationPlacements + 1;
  points_.resize(placements * pts_.size());
  lines_.resize(placements * lns_.size());
  circles_.resize(placements * cls_.size());
  tol_.assign(placements, 0);
  size_.assign(placements, 0);
  usable_.assign(placements, false);
}

// Must run before the first Place of a slice. It keeps the free values, such as a parameter on a
// line, as well as the computed ones, so Restore needs no recomputation.
void TRelationSearch::Save(TConstruction &construction) {
  saved_.clear();
  for (const auto &object : construction.Objects()) {
    TGeoObject *o = object.get();
    // Measures are left out because Record does not compute them, so there is nothing of theirs to
    // put back.
    if (o->Kind == KindMeasure) continue;
    TSaved s{o, o->Flags, {0, 0, 0, 0}};
    if (auto *p = dynamic_cast<TGeoPoint *>(o)) {
      s.Values[0] = p->X;
      s.Values[1] = p->Y;
      if (auto *q = dynamic_cast<TPointOnLine *>(o)) s.Values[2] = q->Param;
      if (auto *q = dynamic_cast<TPointOnCircle *>(o)) s.Values[2] = q->Angle;
    } else if (auto *l = dynamic_cast<TLine *>(o)) {
      s.Values[0] = l->CoefA;
      s.Values[1] = l->CoefB;
      s.Values[2] = l->CoefC;
    } else if (auto *c = dynamic_cast<TCircle *>(o)) {
      s.Values[0] = c->CentreX;
      s.Values[1] = c->CentreY;
      s.Values[2] = c->Radius;
    }
    saved_.push_back(s);
  }
}

// Writes back exactly what was saved, flags included. A recomputation might round differently, or
// choose another state for an object that was undefined on the way.
void TRelationSearch::Restore() {
  for (const TSaved &s : saved_) {
    TGeoObject *o = s.Object;
    o->Flags = s.Flags;
    if (auto *p = dynamic_cast<TGeoPoint *>(o)) {
      p->X = s.Values[0];
      p->Y = s.Values[1];
      if (auto *q = dynamic_cast<TPointOnLine *>(o)) q->Param = s.Values[2];
      if (auto *q = dynamic_cast<TPointOnCircle *>(o)) q->Angle = s.Values[2];
    } else if (auto *l = dynamic_cast<TLine *>(o)) {
      l->CoefA = s.Values[0];
      l->CoefB = s.Values[1];
      l->CoefC = s.Values[2];
    } else if (auto *c = dynamic_cast<TCircle *>(o)) {
      c->CentreX = s.Values[0];
      c->CentreY = s.Values[1];
      c->Radius = s.Values[2];
    }
  }
}

// Placement 0 is the current position; the others draw every movable free
// point anew: coordinates anywhere in the view, a parameter anywhere on its line
// or an angle anywhere on its circle.
void TRelationSearch::Place(int placement) {
  // Draws no random number, so placement 0 leaves the generator as it was seeded.
  if (placement == 0) return;
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  // Each value is drawn outright and not as a shift from the old one. The placements therefore do
  // not depend on the positions restored between two slices, nor on where the deadline cut the
  // sampling.
  for (TFreePoint *f : movable_) {
    if (auto *c = dynamic_cast<TCoordPoint *>(f)) {
      c->X = left_ + (right_ - left_) * unit(random_);
      c->Y = bottom_ + (top_ - bottom_) * unit(random_);
    } else if (auto *l = dynamic_cast<TPointOnLine *>(f)) {
      const double t = unit(random_);
      // On a segment the parameter stays in 0 to 1, on a ray it goes from 0 to 2, on a line from
      // -1 to 2. A draw of 0.75 gives 0.75, 1.5 and 1.25.
      l->Param = !l->Carrier ? t : l->Carrier->Kind == KindSegment ? t : l->Carrier->Kind == KindRay ? 2 * t : 3 * t - 1;
    } else if (auto *k = dynamic_cast<TPointOnCircle *>(f)) {
      k->Angle = static_cast<double>(2 * Pi * unit(random_));
    }
  }
}

void TRelationSearch::Record(TConstruction &construction, int p) {
  // Computes in the order of the construction, so each object reads parents that have already been
  // updated for this placement.
  for (const auto &object : construction.Objects())
    if (object->Kind != KindMeasure) object->Compute();
  // The bounds start inside out. If no point is usable they stay so, and the size below becomes 0,
  // which makes the placement unusable.
  long double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (uint32_t i = 0; i < pts_.size(); ++i) {
    const TGeoPoint *q = pts_[i];
    TPointValue &v = points_[static_cast<std::size_t>(p) * pts_.size() + i];
    v = {q->X, q->Y, IsUsable(q) && std::isfinite(q->X) && std::isfinite(q->Y)};
    if (!v.Ok) continue;
    minX = std::min<long double>(minX, v.X);
    maxX = std::max<long double>(maxX, v.X);
    minY = std::min<long double>(minY, v.Y);
    maxY = std::max<long double>(maxY, v.Y);
  }
  for (uint32_t i = 0; i < lns_.size(); ++i) {
    const TLine *l = lns_[i];
    const long double h = Hypot(l->CoefA, l->CoefB);
    TLineValue &v = lines_[static_cast<std::size_t>(p) * lns_.size() + i];
    // Marked first and divided afterwards, so a line whose two coefficients are both 0 is not
    // divided by a zero length.
    v = {0, 0, 0, IsUsable(l) && h > 0 && std::isfinite(static_cast<double>(h))};
    if (v.Ok) v = {l->CoefA / h, l->CoefB / h, l->CoefC / h, std::isfinite(l->CoefC)};
  }
  for (uint32_t i = 0; i < cls_.size(); ++i) {
    const TCircle *c = cls_[i];
    circles_[static_cast<std::size_t>(p) * cls_.size() + i] = {c->CentreX, c->CentreY, c->Radius, IsUsable(c)};
  }
  // The diagonal of the box around the usable points. Points spread over 3 by 4 give a size of 5
  // and a tolerance of 5e-9.
  const long double size = minX <= maxX ? Hypot(maxX - minX, maxY - minY) : 0;
  size_[static_cast<std::size_t>(p)] = size;
  tol_[static_cast<std::size_t>(p)] = Relative * size;
  usable_[static_cast<std::size_t>(p)] = std::isfinite(static_cast<double>(size)) && size > 1e-9L;
}

long double TRelationSearch::Length(int p, uint32_t pair) const {
  const TPointValue &a = P(p, pairs_[pair].first), &b = P(p, pairs_[pair].second);
  // Not a number stands for no value; gather leaves it out and Holds turns it into HoldUnusable.
  if (!a.Ok || !b.Ok) return NAN;
  return Hypot(static_cast<long double>(a.X) - b.X, static_cast<long double>(a.Y) - b.Y);
}

// The angle between two lines, from 0 to a right angle.
long double TRelationSearch::LineAngle(int p, uint32_t pair) const {
  const TLineValue &a = L(p, linePairs_[pair].first), &b = L(p, linePairs_[pair].second);
  if (!a.Ok || !b.Ok) return NAN;
  // The sine and cosine both go in as absolute values, since lines have no direction: 120 degrees
  // between the normals is read as 60. Using both keeps precision near 0 and near a right angle,
  // where an arc cosine or an arc sine alone would lose it.
  return std::atan2(std::fabs(a.A * b.B - a.B * b.A), std::fabs(a.A * b.A + a.B * b.B));
}

// The measured angle, from 0 to a straight angle; not a number when an arm is
// too short to tell its direction.
long double TRelationSearch::MeasuredAngle(int p, uint32_t measure) const {
  const TAngleRefs &m = angles_[measure];
  const TPointValue &a = P(p, m.A), &v = P(p, m.V), &b = P(p, m.B);
  if (!a.Ok || !v.Ok || !b.Ok) return NAN;
  const long double ux = static_cast<long double>(a.X) - v.X, uy = static_cast<long double>(a.Y) - v.Y;
  const long double wx = static_cast<long double>(b.X) - v.X, wy = static_cast<long double>(b.Y) - v.Y;
  const long double floor = Degenerate * size_[static_cast<std::size_t>(p)];
  if (Hypot(ux, uy) < floor || Hypot(wx, wy) < floor) return NAN;
  // Only the sine is made positive. The cosine keeps its sign, so an obtuse angle stays obtuse:
  // arms (1,0) and (-1,1) give 135 degrees, where LineAngle would give 45.
  return std::atan2(std::fabs(ux * wy - uy * wx), ux * wx + uy * wy);
}

// Tests one relation at one placement. The same code serves the search at the current position and
// the checks at the random ones, so both judge by the same rules. The argument at is used for
// concurrent lines only and is -1 when no point is to be checked.
THold TRelationSearch::Holds(uint8_t kind, const std::vector<uint32_t> &items, int32_t at, int p) const {
  const std::size_t ps = static_cast<std::size_t>(p);
  if (!usable_[ps]) return HoldUnusable;
  // Two thresholds with different roles: beyond tol a relation is false, below floor the
  // configuration is too small to judge it at all.
  const long double tol = tol_[ps], floor = Degenerate * size_[ps];
  const auto point = [&](uint32_t i, long double &x, long double &y) {
    const TPointValue &v = P(p, i);
    x = v.X;
    y = v.Y;
    return v.Ok;
  };
  const auto lineDistance = [&](const TLineValue &l, long double x, long double y) {
    return std::fabs(l.A * x + l.B * y + l.C);
  };
  // Every value of a class within the tolerance of the first.
  const auto sameValues = [&](auto value, long double tolerance) {
    // Comparing with the first value, and not with the previous one, keeps small differences from
    // adding up along the list.
    long double first = 0;
    for (std::size_t k = 0; k < items.size(); ++k) {
      const long double v = value(items[k]);
      if (std::isnan(static_cast<double>(v))) return HoldUnusable;
      if (k == 0) first = v;
      else if (std::fabs(v - first) > tolerance) return HoldNo;
    }
    return HoldYes;
  };
  switch (kind) {
    case RelAligned:
    case RelConcyclic: {
      // All points are read before any is tested, so one undefined point makes the whole set
      // unusable instead of letting the others decide.
      std::vector<std::pair<long double, long double>> xy(items.size());
      for (std::size_t k = 0; k < items.size(); ++k)
        if (!point(items[k], xy[k].first, xy[k].second)) return HoldUnusable;
      // The two points farthest apart, and for a circle the one farthest from their line.
      std::size_t b = 0;
      // The base runs from the first item to the item farthest from it. A long base matters
      // because the direction of a short one would magnify rounding errors at distant points.
      long double best = -1;
      for (std::size_t k = 1; k < xy.size(); ++k) {
        const long double d = Hypot(xy[k].first - xy[0].first, xy[k].second - xy[0].second);
        if (d > best) best = d, b = k;
      }
      // All the points are nearly in one place, where any line would seem to fit.
      if (best < floor) return HoldUnusable;
      const long double ux = (xy[b].first - xy[0].first) / best, uy = (xy[b].second - xy[0].second) / best;
      // The direction has length 1, so this is the signed distance from the base line and can be
      // compared with tol as it stands.
      const auto off = [&](std::size_t k) {
        return (xy[k].first - xy[0].first) * uy - (xy[k].second - xy[0].second) * ux;
      };
      if (kind == RelAligned) {
        for (std::size_t k = 0; k < xy.size(); ++k)
          if (std::fabs(off(k)) > tol) return HoldNo;
        return HoldYes;
      }
      std::size_t c = 0;
      long double far = -1;
      for (std::size_t k = 0; k < xy.size(); ++k)
        if (std::fabs(off(k)) > far) far = std::fabs(off(k)), c = k;
      // The points are almost aligned; a circle through three of them would be huge and its centre
      // meaningless.
      if (far < floor) return HoldUnusable;
      const long double ax = xy[0].first, ay = xy[0].second;
      const long double bx = xy[b].first - ax, by = xy[b].second - ay, cx = xy[c].first - ax, cy = xy[c].second - ay;
      // Centre of the circle through the first point, b and c, relative to the first point. With b
      // at (2,0) and c at (0,2), d is 8 and the centre is (1,1). The divisor cannot be near zero:
      // its size is twice the base times the distance far, both already tested.
      const long double d = 2 * (bx * cy - by * cx);
      const long double ox = (cy * (bx * bx + by * by) - by * (cx * cx + cy * cy)) / d;
      const long double oy = (bx * (cx * cx + cy * cy) - cx * (bx * bx + by * by)) / d;
      // The first point is the origin here, so the length of the centre vector is the radius.
      const long double r = Hypot(ox, oy);
      for (std::size_t k = 0; k < xy.size(); ++k)
        if (std::fabs(Hypot(xy[k].first - ax - ox, xy[k].second - ay - oy) - r) > tol) return HoldNo;
      return HoldYes;
    }
    case RelParallel:
    case RelPerpendicular: {
      const TLineValue &first = L(p, items[0]);
      if (!first.Ok) return HoldUnusable;
      for (std::size_t k = 1; k < items.size(); ++k) {
        const TLineValue &l = L(p, items[k]);
        if (!l.Ok) return HoldUnusable;
        // With normals of length 1 the first form is the sine of the angle and the second its
        // cosine; each is 0 when the relation holds. Each line is compared with the first one.
        const long double off = kind == RelParallel ? first.A * l.B - first.B * l.A : first.A * l.A + first.B * l.B;
        if (std::fabs(off) > Relative) return HoldNo;
      }
      return HoldYes;
    }
    case RelConcurrent: {
      const TLineValue &first = L(p, items[0]);
      if (!first.Ok) return HoldUnusable;
      const TLineValue *second = nullptr;
      long double best = -1;
      for (std::size_t k = 1; k < items.size(); ++k) {
        const TLineValue &l = L(p, items[k]);
        if (!l.Ok) return HoldUnusable;
        // The partner chosen is the line that crosses the first at the widest angle, because
        // nearly parallel lines give an ill-defined crossing.
        const long double s = std::fabs(first.A * l.B - first.B * l.A);
        if (s > best) best = s, second = &l;
      }
      // All the lines are almost parallel to the first, so there is no crossing to speak of.
      if (best < Degenerate) return HoldUnusable;
      // Solves the two equations A*x + B*y + C = 0. For x = 2 and y = 3, stored as (1,0,-2) and
      // (0,1,-3), det is 1 and the result is (2,3).
      const long double det = first.A * second->B - first.B * second->A;
      const long double x = (first.B * second->C - second->B * first.C) / det;
      const long double y = (second->A * first.C - first.A * second->C) / det;
      for (uint32_t i : items)
        if (lineDistance(L(p, i), x, y) > tol) return HoldNo;
      // The lines may always meet while a point that sits there now moves away; this second test
      // tells the two apart.
      if (at >= 0) {
        long double px, py;
        if (!point(static_cast<uint32_t>(at), px, py)) return HoldUnusable;
        if (Hypot(px - x, py - y) > tol) return HoldNo;
      }
      return HoldYes;
    }
    case RelOnLine: {
      long double x, y;
      const TLineValue &l = L(p, items[1]);
      if (!point(items[0], x, y) || !l.Ok) return HoldUnusable;
      return lineDistance(l, x, y) <= tol ? HoldYes : HoldNo;
    }
    case RelOnCircle: {
      long double x, y;
      const TCircleValue &c = C(p, items[1]);
      if (!point(items[0], x, y) || !c.Ok || c.R < floor) return HoldUnusable;
      return std::fabs(Hypot(x - c.X, y - c.Y) - c.R) <= tol ? HoldYes : HoldNo;
    }
    case RelMidpoint: {
      long double mx, my, ax, ay, bx, by;
      if (!point(items[0], mx, my) || !point(items[1], ax, ay) || !point(items[2], bx, by)) return HoldUnusable;
      // With the two ends together the midpoint is no longer a distinct place, and a point stuck
      // to them would pass by accident.
      if (Hypot(ax - bx, ay - by) < floor) return HoldUnusable;
      return Hypot(mx - (ax + bx) / 2, my - (ay + by) / 2) <= tol ? HoldYes : HoldNo;
    }
    case RelEqualLengths:
      return sameValues(
          [&](uint32_t pair) {
            const long double d = Length(p, pair);
            // A length near zero is treated as no value, so points that meet at one placement do
            // not decide on equality.
            return d < floor ? static_cast<long double>(NAN) : d;
          },
          tol);
    case RelEqualAngles:
      return sameValues(
          [&](uint32_t pair) {
            const long double a = LineAngle(p, pair);
            return a < Degenerate ? static_cast<long double>(NAN) : a;
          },
          Relative);
    case RelEqualMeasuredAngles:
      return sameValues([&](uint32_t m) { return MeasuredAngle(p, m); }, Relative);
    case RelTangentLine: {
      const TLineValue &l = L(p, items[0]);
      const TCircleValue &c = C(p, items[1]);
      if (!l.Ok || !c.Ok || c.R < floor) return HoldUnusable;
      // The line touches the circle when its distance from the centre is the radius.
      return std::fabs(lineDistance(l, c.X, c.Y) - c.R) <= tol ? HoldYes : HoldNo;
    }
    case RelTangentCircles: {
      const TCircleValue &a = C(p, items[0]), &b = C(p, items[1]);
      if (!a.Ok || !b.Ok || a.R < floor || b.R < floor) return HoldUnusable;
      const long double d = Hypot(static_cast<long double>(a.X) - b.X, static_cast<long double>(a.Y) - b.Y);
      const long double gap = std::fabs(static_cast<long double>(a.R) - b.R);
      if (d < floor && gap < floor) return HoldUnusable;  // one circle twice
      // Touching from outside puts the centres at the sum of the radii, from inside at their
      // difference: radii 3 and 1 are tangent at distance 4 or 2.
      return std::min(std::fabs(d - a.R - b.R), std::fabs(d - gap)) <= tol ? HoldYes : HoldNo;
    }
    default: return HoldUnusable;
  }
}

// Starts at placement 1, since candidates are already known to hold at 0. One clear failure is
// enough to settle the relation as true here only; otherwise enough usable placements must agree
// before it is called general, and with too few it stays unverified.
uint8_t TRelationSearch::Evaluate(uint8_t kind, const std::vector<uint32_t> &items, int32_t at) const {
  int usable = 0;
  for (int p = 1; p <= RelationPlacements; ++p) {
    const THold h = Holds(kind, items, at, p);
    if (h == HoldNo) return StatusHereOnly;
    if (h == HoldYes) ++usable;
  }
  return usable >= RelationUsableNeeded ? StatusGeneral : StatusUnverified;
}

void TRelationSearch::AddCandidate(uint8_t kind, std::vector<uint32_t> items, std::vector<uint32_t> atPoints) {
  if (candidates_.size() >= MaxCandidates) return;
  // The key leaves out atPoints, so the first form met is the one kept. This also absorbs circles
  // that are reached again from another pair of centres on the same chord.
  if (!candidateKeys_.insert({kind, items}).second) return;
  candidates_.push_back({kind, std::move(items), std::move(atPoints)});
  // Set once, when the limit is reached, and only if the constructor left no note. The split
  // literal ends the hexadecimal escape before the letter e, which would otherwise be read as part
  // of it.
  if (candidates_.size() == MaxCandidates && Note.empty())
    Note = "Trop de relations candidates : seules les " + std::to_string(MaxCandidates) +
           " premi\xE8res ont \xE9t\xE9 v\xE9rifi\xE9" "es.";
}

// The units of candidate generation, in order: one unit for the setup, then
// the cubic searches one first item at a time, then each quadratic kind whole.
void TRelationSearch::GenerateUnit() {
  const int now = 0;
  const long double tol = tol_[0], floor = Degenerate * size_[0];
  const std::size_t np = distinctPoints_.size(), nl = distinctLines_.size();
  // The unit number is brought down by the size of each stage until it falls inside one. The
  // stages must therefore keep their order, and a count must be final before a later stage
  // subtracts it: the pairs are made in unit 0, the line pairs in the parallel unit.
  std::size_t u = unit_++;
  if (u == 0) {
    for (uint32_t i = 0; i < pts_.size(); ++i) {
      const TPointValue &v = P(now, i);
      if (!v.Ok) continue;
      // Of points on one spot only the first is kept. Otherwise two coinciding points would be
      // aligned with any third and would repeat each length.
      const bool repeated = std::any_of(distinctPoints_.begin(), distinctPoints_.end(), [&](uint32_t j) {
        return Hypot(static_cast<long double>(v.X) - P(now, j).X, static_cast<long double>(v.Y) - P(now, j).Y) <= tol;
      });
      if (!repeated) distinctPoints_.push_back(i);
    }
    for (uint32_t i = 0; i < lns_.size(); ++i) {
      const TLineValue &v = L(now, i);
      if (!v.Ok) continue;
      const bool repeated = std::any_of(distinctLines_.begin(), distinctLines_.end(), [&](uint32_t j) {
        const TLineValue &w = L(now, j);
        // The same line can be stored with all its coefficients reversed, as (1,0,-2) and
        // (-1,0,2), so C is compared after matching the directions of the normals.
        const long double sign = v.A * w.A + v.B * w.B < 0 ? -1 : 1;
        return std::fabs(v.A * w.B - v.B * w.A) <= Relative && std::fabs(v.C - sign * w.C) <= tol;
      });
      if (!repeated) distinctLines_.push_back(i);
    }
    // Every pair of kept points, lower index first. The position in this list is the item number
    // of a length from here on.
    for (std::size_t a = 0; a < distinctPoints_.size(); ++a)
      for (std::size_t b = a + 1; b < distinctPoints_.size(); ++b) pairs_.push_back({distinctPoints_[a], distinctPoints_[b]});
    return;
  }
  --u;
  // Aligned points: the line through each pair, once per set found.
  if (u < np) {
    const uint32_t i = distinctPoints_[u];
    for (std::size_t b = u + 1; b < np; ++b) {
      const uint32_t j = distinctPoints_[b];
      const long double x0 = P(now, i).X, y0 = P(now, i).Y;
      const long double dx = P(now, j).X - x0, dy = P(now, j).Y - y0, d = Hypot(dx, dy);
      if (d < floor) continue;
      std::vector<uint32_t> set;
      // All the kept points are tried, including those before i, so that the test below can see
      // that an earlier pair already made the set.
      for (uint32_t k : distinctPoints_)
        if (std::fabs((P(now, k).X - x0) * dy - (P(now, k).Y - y0) * dx) / d <= tol) set.push_back(k);
      // Each set is made from its first two points only.
      if (set.size() >= 3 && set[0] == i && set[1] == j) AddCandidate(RelAligned, std::move(set));
    }
    return;
  }
  u -= np;
  // Points on one circle: for each chord, the others sorted by where the
  // centre of the circle through them falls on the chord's bisector.
  const std::size_t nc = std::min(np, MaxConcyclicPoints);
  if (u < nc) {
    const uint32_t i = distinctPoints_[u];
    const long double ax = P(now, i).X, ay = P(now, i).Y;
    for (std::size_t b = u + 1; b < nc; ++b) {
      const uint32_t j = distinctPoints_[b];
      const long double bx = P(now, j).X - ax, by = P(now, j).Y - ay, d = Hypot(bx, by);
      if (d < floor) continue;
      std::vector<std::pair<long double, uint32_t>> centres;
      for (std::size_t c = b + 1; c < nc; ++c) {
        const uint32_t k = distinctPoints_[c];
        const long double cx = P(now, k).X - ax, cy = P(now, k).Y - ay;
        const long double cross = bx * cy - by * cx;
        // A third point nearly on the chord would put the centre very far away.
        if (std::fabs(cross) / d < floor) continue;
        // Signed place of the centre along the bisector, in units of length.
        centres.push_back({((cx * cx + cy * cy) - (cx * bx + cy * by)) * d / (2 * cross), k});
      }
      // Points on one circle through the chord share a centre, so after sorting they are
      // neighbours and need not be compared two by two.
      std::sort(centres.begin(), centres.end());
      for (std::size_t s = 0; s + 1 < centres.size(); ++s) {
        // A loose screen, a thousand tolerances wide, because the place of the centre is less
        // exact than the distances. The strict test is the one on the radius below.
        if (std::fabs(centres[s + 1].first - centres[s].first) > 1e3L * tol) continue;
        const long double t = centres[s].first;
        // Goes from the middle of the chord along its perpendicular by t. For a chord from (0,0)
        // to (2,0) and a third point (0,2), t is 1 and the centre (1,1).
        const long double ox = bx / 2 - by / d * t, oy = by / 2 + bx / d * t, r = Hypot(ox, oy);
        std::vector<uint32_t> set;
        for (std::size_t c = 0; c < nc; ++c) {
          const uint32_t k = distinctPoints_[c];
          if (std::fabs(Hypot(P(now, k).X - ax - ox, P(now, k).Y - ay - oy) - r) <= tol) set.push_back(k);
        }
        // The scan above starts from the first point, so a circle that also holds an earlier point
        // fails here; it was already added from the chord of its own two lowest points.
        if (set.size() >= 4 && set[0] == i && set[1] == j) AddCandidate(RelConcyclic, std::move(set));
      }
    }
    return;
  }
  u -= nc;
  // Concurrent lines: the crossing of each pair.
  if (u < nl) {
    const uint32_t i = distinctLines_[u];
    const TLineValue &l1 = L(now, i);
    for (std::size_t b = u + 1; b < nl; ++b) {
      const uint32_t j = distinctLines_[b];
      const TLineValue &l2 = L(now, j);
      const long double det = l1.A * l2.B - l1.B * l2.A;
      // Nearly parallel lines cross too far away, or too vaguely, for a third line to be tested
      // there.
      if (std::fabs(det) < Degenerate) continue;
      const long double x = (l1.B * l2.C - l2.B * l1.C) / det, y = (l2.A * l1.C - l1.A * l2.C) / det;
      std::vector<uint32_t> set;
      for (uint32_t k : distinctLines_) {
        const TLineValue &l = L(now, k);
        if (std::fabs(l.A * x + l.B * y + l.C) <= tol) set.push_back(k);
      }
      // As for aligned points, the crossing is taken only from its first two lines.
      if (set.size() < 3 || set[0] != i || set[1] != j) continue;
      std::vector<uint32_t> at;
      // Goes through all the points, not only the distinct ones: two points may be together here
      // now and part at another placement, and GeneralAt must be able to find the one that stays.
      for (uint32_t k = 0; k < pts_.size(); ++k)
        if (P(now, k).Ok && Hypot(P(now, k).X - x, P(now, k).Y - y) <= tol) at.push_back(k);
      AddCandidate(RelConcurrent, std::move(set), std::move(at));
    }
    return;
  }
  u -= nl;
  // Values gathered a block at a time, then sorted into groups equal within
  // the tolerance.
  const auto gather = [&](std::size_t block, std::size_t count, auto value) {
    for (std::size_t k = block * Block; k < std::min(count, (block + 1) * Block); ++k) {
      const long double v = value(static_cast<uint32_t>(k));
      if (!std::isnan(static_cast<double>(v))) values_.push_back({v, static_cast<uint32_t>(k)});
    }
  };
  const auto classes = [&](uint8_t kind, long double tolerance) {
    std::sort(values_.begin(), values_.end());
    for (std::size_t s = 0; s < values_.size();) {
      // A class grows while neighbours stay within the tolerance, so its ends may lie further
      // apart than that. It is only a proposal; Evaluate later compares each value with the first.
      std::size_t e = s + 1;
      while (e < values_.size() && values_[e].first - values_[e - 1].first <= tolerance) ++e;
      if (e - s >= 2) {
        std::vector<uint32_t> set;
        for (std::size_t k = s; k < e; ++k) set.push_back(values_[k].second);
        // Back from order of value to order of index, the form that the duplicate check and the
        // subset tests expect.
        std::sort(set.begin(), set.end());
        AddCandidate(kind, std::move(set));
      }
      s = e;
    }
    values_.clear();
  };
  if (u == 0) {  // parallel classes, and perpendicular pairs between them
    std::vector<uint32_t> firsts;
    // Marks lines already in a class, so each line belongs to one class only and is not used to
    // start another.
    std::vector<bool> taken(nl, false);
    for (std::size_t a = 0; a < nl; ++a) {
      if (taken[a]) continue;
      const TLineValue &l = L(now, distinctLines_[a]);
      std::vector<uint32_t> set{distinctLines_[a]};
      for (std::size_t b = a + 1; b < nl; ++b) {
        const TLineValue &m = L(now, distinctLines_[b]);
        if (!taken[b] && std::fabs(l.A * m.B - l.B * m.A) <= Relative) taken[b] = true, set.push_back(distinctLines_[b]);
      }
      // One line stands for each class, even a class of one. Perpendiculars and angles are then
      // taken between these lines alone, since any parallel would give the same result again.
      firsts.push_back(distinctLines_[a]);
      if (set.size() >= 2) AddCandidate(RelParallel, std::move(set));
    }
    for (std::size_t a = 0; a < firsts.size(); ++a)
      for (std::size_t b = a + 1; b < firsts.size(); ++b) {
        const TLineValue &l = L(now, firsts[a]), &m = L(now, firsts[b]);
        // A perpendicular pair is told as such and kept out of the angle pairs; otherwise all
        // right angles of the figure would come out as one large class of equal angles.
        if (std::fabs(l.A * m.A + l.B * m.B) <= Relative) AddCandidate(RelPerpendicular, {firsts[a], firsts[b]});
        else linePairs_.push_back({firsts[a], firsts[b]});
      }
    return;
  }
  u -= 1;
  // Each point on the lines and circles, one point a unit.
  if (u < pts_.size()) {
    // All the points are tried here, repeated ones included, because lying on a given line is a
    // fact about each named point.
    const uint32_t i = static_cast<uint32_t>(u);
    if (!P(now, i).Ok) return;
    std::vector<uint32_t> items{i, 0};
    for (uint32_t k : distinctLines_)
      if (items[1] = k; Holds(RelOnLine, items, -1, now) == HoldYes) AddCandidate(RelOnLine, items);
    for (uint32_t k = 0; k < cls_.size(); ++k)
      if (items[1] = k; Holds(RelOnCircle, items, -1, now) == HoldYes) AddCandidate(RelOnCircle, items);
    return;
  }
  u -= pts_.size();
  if (u == 0) {
    // Sorted by abscissa so that the midpoint of each pair can be looked up. For ends at x = 0 and
    // x = 4, only points within tol of x = 2 are tested in full.
    std::vector<uint32_t> byX(distinctPoints_);
    std::sort(byX.begin(), byX.end(), [&](uint32_t a, uint32_t b) { return P(now, a).X < P(now, b).X; });
    std::vector<uint32_t> items(3);
    for (const auto &[a, b] : pairs_) {
      // Widened before adding, so the sum is made in the larger type.
      const long double mx = (static_cast<long double>(P(now, a).X) + P(now, b).X) / 2;
      auto k = std::lower_bound(byX.begin(), byX.end(), mx - tol, [&](uint32_t q, long double x) { return P(now, q).X < x; });
      for (; k != byX.end() && P(now, *k).X <= mx + tol; ++k)
        if (items = {*k, a, b}; Holds(RelMidpoint, items, -1, now) == HoldYes) AddCandidate(RelMidpoint, items);
    }
    return;
  }
  u -= 1;
  // Rounded up, so a last partial block gets a unit: 10000 pairs make 3 blocks of at most 4096.
  const std::size_t lengthBlocks = (pairs_.size() + Block - 1) / Block;
  if (u < lengthBlocks) {
    gather(u, pairs_.size(), [&](uint32_t k) {
      const long double d = Length(now, k);
      return d < floor ? static_cast<long double>(NAN) : d;
    });
    return;
  }
  u -= lengthBlocks;
  // Runs once all the blocks are in, because values from different blocks may belong to one class.
  if (u == 0) return classes(RelEqualLengths, tol);
  u -= 1;
  // Depends on linePairs_, which the parallel unit filled earlier; no unit after it changes the
  // list.
  const std::size_t angleBlocks = (linePairs_.size() + Block - 1) / Block;
  if (u < angleBlocks) {
    gather(u, linePairs_.size(), [&](uint32_t k) {
      const long double a = LineAngle(now, k);
      return a < Degenerate ? static_cast<long double>(NAN) : a;
    });
    return;
  }
  u -= angleBlocks;
  if (u == 0) return classes(RelEqualAngles, Relative);
  u -= 1;
  if (u == 0) {
    gather(0, angles_.size(), [&](uint32_t k) { return MeasuredAngle(now, k); });
    return classes(RelEqualMeasuredAngles, Relative);
  }
  u -= 1;
  if (u == 0) {
    std::vector<uint32_t> items(2);
    for (uint32_t k = 0; k < cls_.size(); ++k) {
      for (uint32_t i : distinctLines_)
        if (items = {i, k}; Holds(RelTangentLine, items, -1, now) == HoldYes) AddCandidate(RelTangentLine, items);
      // Each pair of circles is taken once, lower index first, and a circle is not compared with
      // itself.
      for (uint32_t j = k + 1; j < cls_.size(); ++j)
        if (items = {k, j}; Holds(RelTangentCircles, items, -1, now) == HoldYes) AddCandidate(RelTangentCircles, items);
    }
    return;
  }
  // Reached when the number is past the last stage. The counter starts again for the next phase.
  phase_ = PhaseEvaluate;
  unit_ = 0;
}

// The first of the points at the crossing of the lines that stays there at
// every placement, or -1.
int32_t TRelationSearch::GeneralAt(const std::vector<uint32_t> &lines, const std::vector<uint32_t> &atPoints) const {
  // Each point is checked with the lines as a whole. List order decides, so the earliest suitable
  // point gives its name to the crossing.
  for (uint32_t p : atPoints)
    if (Evaluate(RelConcurrent, lines, static_cast<int32_t>(p)) == StatusGeneral) return static_cast<int32_t>(p);
  return -1;
}

void TRelationSearch::Keep(uint8_t kind, std::vector<uint32_t> items, uint8_t status, int32_t at) {
  // A relation already kept is not replaced. A part found by Split may turn up again as a
  // candidate or from another split, and the first status stands.
  if (!foundKeys_.insert({kind, items}).second) return;
  found_.push_back({kind, status, std::move(items), at});
}

// A set that failed somewhere may hold parts that hold everywhere: the part
// grown from each seed by every item that keeps it true at all placements.
void TRelationSearch::Split(const TCandidate &c) {
  const std::size_t seed = SeedSize(c.Kind), n = c.Items.size();
  // The number of seeds is n, about n*n/2 or about n*n*n/6 for seeds of one, two or three items,
  // which is why the limit falls as the seed grows.
  if ((seed == 1 && n > MaxSplitClasses) || (seed == 2 && n > MaxSplitPairs) || (seed == 3 && n > MaxSplitTriples))
    return;
  std::vector<std::vector<uint32_t>> parts;
  // A seed lying inside a part already found would only grow into that same part. Both lists are
  // in ascending order, as std::includes needs.
  const auto covered = [&](const std::vector<uint32_t> &s) {
    return std::any_of(parts.begin(), parts.end(),
                       [&](const std::vector<uint32_t> &part) { return std::includes(part.begin(), part.end(), s.begin(), s.end()); });
  };
  if (n < seed) return;
  std::vector<std::size_t> index(seed);
  std::iota(index.begin(), index.end(), 0);
  while (true) {
    std::vector<uint32_t> s;
    for (std::size_t k : index) s.push_back(c.Items[k]);
    if (!covered(s)) {
      std::vector<uint32_t> part = s;
      for (uint32_t item : c.Items) {
        if (std::binary_search(s.begin(), s.end(), item)) continue;
        // Each item is tried with the seed alone, not with the part so far, so the result does not
        // depend on the order in which the items are tried.
        std::vector<uint32_t> trial = s;
        trial.insert(std::upper_bound(trial.begin(), trial.end(), item), item);
        if (Evaluate(c.Kind, trial, -1) == StatusGeneral) part.insert(std::upper_bound(part.begin(), part.end(), item), item);
      }
      // Items that each agree with the seed might not all agree together at enough usable
      // placements, so the full part is tested again. A part as large as the set is left out,
      // since the set itself has failed.
      if (part.size() >= SmallestSet(c.Kind) && part.size() < n && Evaluate(c.Kind, part, -1) == StatusGeneral) {
        parts.push_back(part);
        Keep(c.Kind, part, StatusGeneral, c.Kind == RelConcurrent ? GeneralAt(part, c.AtPoints) : -1);
      }
    }
    // The next combination of seed indices.
    std::size_t k = seed;
    while (k > 0 && index[k - 1] == n - seed + k - 1) --k;
    // No index can move further, so the last combination has been tried. For two out of four the
    // order is 01, 02, 03, 12, 13, 23.
    if (k == 0) break;
    ++index[k - 1];
    // The indices after the one that moved are packed right behind it, which keeps them
    // increasing.
    for (std::size_t m = k; m < seed; ++m) index[m] = index[m - 1] + 1;
  }
}

void TRelationSearch::EvaluateUnit() {
  if (unit_ >= candidates_.size()) {
    phase_ = PhaseFinish;
    unit_ = 0;
    return;
  }
  // The reference stays valid because no candidate is added during this phase; Split and Keep
  // write to found_ only.
  const TCandidate &c = candidates_[unit_++];
  if (c.Kind == RelConcurrent) {
    const uint8_t status = Evaluate(c.Kind, c.Items, -1);
    int32_t at = status == StatusGeneral ? GeneralAt(c.Items, c.AtPoints) : -1;
    // When the crossing is not general, the point that is there now may still be named, since the
    // sentence speaks of the current position.
    if (at < 0 && status != StatusGeneral && !c.AtPoints.empty()) at = static_cast<int32_t>(c.AtPoints[0]);
    Keep(c.Kind, c.Items, status, at);
    if (status == StatusHereOnly) Split(c);
    return;
  }
  const uint8_t status = Evaluate(c.Kind, c.Items, -1);
  Keep(c.Kind, c.Items, status, -1);
  // Only a set that has clearly failed is split. One that is merely unverified has no member known
  // to be wrong.
  if (status == StatusHereOnly && IsSetKind(c.Kind)) Split(c);
}

namespace {

const char *const Dot = "\xB7";

// Parts between commas, the last two between last.
std::string Joined(const std::vector<std::string> &parts, const char *last, const char *between = ", ") {
  std::string text;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    // The last separator wins even when there are only two parts: A and B give "A et B", A, B and
    // C give "A, B et C".
    if (k != 0) text += k + 1 == parts.size() ? last : between;
    text += parts[k];
  }
  return text;
}

}  // namespace

// Builds the text and, as a side effect, lists in objects each object it names, in reading order.
// FinishUnit takes both the names and the sort key from that list.
std::string TRelationSearch::Sentence(const TFound &f, std::vector<const TGeoObject *> &objects) const {
  const auto name = [&](const TGeoObject *o) {
    objects.push_back(o);
    return std::string(o->Name.View());
  };
  const auto point = [&](uint32_t i) { return name(pts_[i]); };
  const auto line = [&](uint32_t i) {
    std::string text(1, '(');
    text += name(lns_[i]);
    text += ')';
    return text;
  };
  const auto circle = [&](uint32_t i) { return name(cls_[i]); };
  // Names side by side as a length or an angle is written; a dot between
  // them when one has more than a letter.
  const auto together = [&](std::initializer_list<uint32_t> points) {
    std::vector<std::string> names;
    bool single = true;
    for (uint32_t p : points) {
      // A dot is needed only to keep longer names apart: A and B are written AB, while A1 and B2
      // would run into each other.
      names.push_back(point(p));
      single = single && names.back().size() == 1;
    }
    std::string text;
    for (std::size_t k = 0; k < names.size(); ++k) {
      if (k != 0 && !single) text += Dot;
      text += names[k];
    }
    return text;
  };
  std::vector<std::string> parts;
  switch (f.Kind) {
    case RelAligned:
      for (uint32_t i : f.Items) parts.push_back(point(i));
      return Joined(parts, " et ") + " sont align\xE9s";
    case RelConcyclic:
      for (uint32_t i : f.Items) parts.push_back(point(i));
      return Joined(parts, " et ") + " sont sur un m\xEAme cercle";
    case RelParallel:
      for (uint32_t i : f.Items) parts.push_back(line(i));
      return Joined(parts, " et ") + " sont parall\xE8les";
    case RelPerpendicular: {
      // The first name goes into a variable before the rest is built, because the operands of +
      // have no fixed order of evaluation and the order of calls fills objects. The other
      // sentences with two or three roles do the same.
      const std::string a = line(f.Items[0]);
      return a + " et " + line(f.Items[1]) + " sont perpendiculaires";
    }
    case RelConcurrent: {
      for (uint32_t i : f.Items) parts.push_back(line(i));
      std::string text = Joined(parts, " et ") + " sont concourantes";
      if (f.At >= 0) text += " en " + point(static_cast<uint32_t>(f.At));
      return text;
    }
    case RelOnLine: {
      const std::string a = point(f.Items[0]);
      return a + " est sur " + line(f.Items[1]);
    }
    case RelOnCircle: {
      const std::string a = point(f.Items[0]);
      return a + " est sur le cercle " + circle(f.Items[1]);
    }
    case RelMidpoint: {
      const std::string m = point(f.Items[0]);
      const std::string a = point(f.Items[1]);
      return m + " est le milieu de " + a + " et " + point(f.Items[2]);
    }
    case RelEqualLengths:
      // Items here are positions in pairs_, so each one gives two point names.
      for (uint32_t k : f.Items) parts.push_back(together({pairs_[k].first, pairs_[k].second}));
      return Joined(parts, " = ", " = ");
    case RelEqualAngles:
      for (uint32_t k : f.Items) {
        const std::string a = line(linePairs_[k].first);
        parts.push_back("angle(" + a + ", " + line(linePairs_[k].second) + ")");
      }
      return Joined(parts, " = ", " = ");
    case RelEqualMeasuredAngles:
      for (uint32_t k : f.Items) parts.push_back("angle " + together({angles_[k].A, angles_[k].V, angles_[k].B}));
      return Joined(parts, " = ", " = ");
    case RelTangentLine: {
      const std::string a = line(f.Items[0]);
      return a + " est tangente au cercle " + circle(f.Items[1]);
    }
    case RelTangentCircles: {
      const std::string a = circle(f.Items[0]);
      return "les cercles " + a + " et " + circle(f.Items[1]) + " sont tangents";
    }
    default: return std::string();
  }
}

// Translates the indices back to objects and asks evidence_ the matching question. Kinds without a
// rule there, such as tangency and measured angles, are never evident.
bool TRelationSearch::IsEvident(const TFound &f) const {
  const auto pairOf = [&](uint32_t k) { return std::pair<const TGeoObject *, const TGeoObject *>(pts_[pairs_[k].first], pts_[pairs_[k].second]); };
  std::vector<const TGeoObject *> objects;
  switch (f.Kind) {
    case RelAligned:
      for (uint32_t i : f.Items) objects.push_back(pts_[i]);
      return evidence_->OnOneLine(objects);
    case RelConcyclic:
      for (uint32_t i : f.Items) objects.push_back(pts_[i]);
      return evidence_->OnOneCircle(objects);
    case RelParallel:
      for (uint32_t i : f.Items) objects.push_back(lns_[i]);
      return evidence_->Parallel(objects);
    case RelPerpendicular: return evidence_->Perpendicular(lns_[f.Items[0]], lns_[f.Items[1]]);
    case RelConcurrent:
      for (uint32_t i : f.Items) objects.push_back(lns_[i]);
      return evidence_->ThroughOnePoint(objects);
    case RelOnLine: return evidence_->OnLine(pts_[f.Items[0]], lns_[f.Items[1]]);
    case RelOnCircle: return evidence_->OnCircle(pts_[f.Items[0]], cls_[f.Items[1]]);
    case RelMidpoint: return evidence_->Midpoint(pts_[f.Items[0]], pts_[f.Items[1]], pts_[f.Items[2]]);
    case RelEqualLengths: {
      std::vector<std::pair<const TGeoObject *, const TGeoObject *>> lengths;
      for (uint32_t k : f.Items) lengths.push_back(pairOf(k));
      return evidence_->EqualLengths(lengths);
    }
    case RelEqualAngles: {
      const auto linesOf = [&](uint32_t k) {
        return TEvidence::TPair(lns_[linePairs_[k].first], lns_[linePairs_[k].second]);
      };
      // Each angle is compared with the first. Sets have at least two items, so the range that
      // starts at the second is valid.
      return std::all_of(f.Items.begin() + 1, f.Items.end(),
                         [&](uint32_t k) { return evidence_->EqualAngles(linesOf(f.Items[0]), linesOf(k)); });
    }
    default: return false;
  }
}

// The units of the end, in order: whether each relation found follows from a
// larger one, what each tells, then the cut and the order.
void TRelationSearch::FinishUnit() {
  // No relation is added in this phase, so n stays the same and splits the units: with 3
  // relations, units 0 to 2 mark the redundant ones, 3 joins half lengths, 4 to 6 write the
  // sentences and 7 sorts the list.
  const std::size_t n = found_.size();
  const std::size_t u = unit_++;
  if (u < n) {
    // A general set inside another general set of the same kind follows from it.
    if (u == 0) dropped_.assign(n, false);
    const TFound &a = found_[u];
    // A relation that is true here only is not dropped for being inside a larger set, since the
    // larger one may have another status.
    if (a.Status != StatusGeneral || !IsSetKind(a.Kind)) return;
    for (const TFound &b : found_)
      if (b.Kind == a.Kind && b.Status == StatusGeneral && b.Items.size() > a.Items.size() &&
          std::includes(b.Items.begin(), b.Items.end(), a.Items.begin(), a.Items.end())) {
        dropped_[u] = true;
        return;
      }
    return;
  }
  // Done before any sentence is written, so that the equality of the two halves counts as evident
  // when it comes up.
  if (u == n) {
    // A midpoint true in general makes its two half lengths equal.
    for (const TFound &f : found_)
      if (f.Kind == RelMidpoint && f.Status == StatusGeneral)
        evidence_->Join({pts_[f.Items[0]], pts_[f.Items[1]]}, {pts_[f.Items[0]], pts_[f.Items[2]]});
    return;
  }
  if (u <= 2 * n) {
    // Shifts the unit back to a position in found_: unit n + 1 is relation 0.
    const std::size_t k = u - n - 1;
    if (!dropped_.empty() && dropped_[k]) return;
    const TFound &f = found_[k];
    const bool evident = IsEvident(f);
    if (evident && !showEvident_) return;
    TListed l{{f.Kind, f.Status, evident, {}, {}}, {}};
    std::vector<const TGeoObject *> objects;
    l.Relation.Sentence = Sentence(f, objects);
    // Three characters are given up for the dots, so the shortened sentence is exactly
    // MaxTextLength long.
    if (l.Relation.Sentence.size() > MaxTextLength) l.Relation.Sentence.resize(MaxTextLength - 3), l.Relation.Sentence += "...";
    for (const TGeoObject *o : objects) {
      // Order and Names are filled together, one entry per mention, so an object named twice
      // appears twice in both.
      l.Order.push_back(o->Sequence);
      l.Relation.Names.emplace_back(o->Name.View());
    }
    listed_.push_back(std::move(l));
    return;
  }
  // Within a kind, relations are compared by the creation order of the objects they name, first
  // name first.
  const auto byKindAndNames = [](const TListed &a, const TListed &b) {
    if (a.Relation.Kind != b.Relation.Kind) return a.Relation.Kind < b.Relation.Kind;
    return a.Order < b.Order;
  };
  // Sorted by status only when something must be cut; the final sort below then puts what is left
  // back in order of kind, whatever its status.
  if (listed_.size() > MaxRelationsListed) {
    // The cut keeps what is true in general before what is true here only.
    std::stable_sort(listed_.begin(), listed_.end(), [&](const TListed &a, const TListed &b) {
      if (a.Relation.Status != b.Relation.Status) return a.Relation.Status < b.Relation.Status;
      return byKindAndNames(a, b);
    });
    const std::size_t more = listed_.size() - MaxRelationsListed;
    listed_.resize(MaxRelationsListed);
    // An earlier note, about skipped objects or too many candidates, takes precedence over this
    // one.
    if (Note.empty())
      Note = std::to_string(more) + " relations de plus ne sont pas montr\xE9" "es (au plus " +
             std::to_string(MaxRelationsListed) + ").";
  }
  std::sort(listed_.begin(), listed_.end(), byKindAndNames);
  for (TListed &l : listed_) Relations.push_back(std::move(l.Relation));
  listed_.clear();
  Finished = true;
}

// Does work until the deadline and returns true while there is more to do. It returns false when
// finished, whether relations were found or not.
bool TRelationSearch::Step(TConstruction &construction, std::chrono::steady_clock::time_point deadline) {
  if (Finished) return false;
  // The figure has changed since the search began, so the stored pointers and recorded values no
  // longer describe it. The search ends with no relations.
  if (construction.Objects().size() != objectCount_) {
    Finished = true;
    return false;
  }
  if (phase_ == PhaseSample) {
    Save(construction);
    // At least one placement is done per call even if the deadline has passed, so repeated calls
    // make progress and come to an end.
    do {
      Place(placement_);
      Record(construction, placement_);
      ++placement_;
    } while (placement_ <= RelationPlacements && std::chrono::steady_clock::now() < deadline);
    // Runs on each way out of the loop, before any return, so the caller finds the figure as it
    // was.
    Restore();
    if (placement_ <= RelationPlacements) return true;
    // A figure with no size now, or at most placements, tells nothing.
    const auto usable = std::count(usable_.begin() + 1, usable_.end(), true);
    // Placement 0 is needed because the candidates are drawn from it, and the others because with
    // too few of them no relation could be called general.
    if (!usable_[0] || usable < RelationUsableNeeded) {
      Finished = true;
      return false;
    }
    phase_ = PhaseGenerate;
    unit_ = 0;
  }
  if (!evidence_) {
    // Facts that later objects add to those looked at are left to be found.
    std::size_t count = 0;
    // Sequence is the object's place in the construction, so adding 1 turns the last one looked at
    // into a number of objects.
    for (const TGeoObject *o : pts_) count = std::max<std::size_t>(count, o->Sequence + 1);
    for (const TGeoObject *o : lns_) count = std::max<std::size_t>(count, o->Sequence + 1);
    for (const TGeoObject *o : cls_) count = std::max<std::size_t>(count, o->Sequence + 1);
    evidence_ = std::make_unique<TEvidence>(construction, count);
    // Building the evidence cannot be interrupted, so it takes a step of its own and the search
    // goes on at the next call.
    return true;
  }
  // The clock is read only between units. A unit that takes long overruns the deadline, which is
  // why the heavy searches are cut by first item or by block.
  while (!Finished && std::chrono::steady_clock::now() < deadline) {
    if (phase_ == PhaseGenerate) GenerateUnit();
    else if (phase_ == PhaseEvaluate) EvaluateUnit();
    else FinishUnit();
  }
  return !Finished;
}

TRelationJob::TRelationJob(const TConstruction &construction, double left, double bottom, double right, double top,
                           bool evident)
    : search_(std::make_unique<TRelationSearch>(construction, left, bottom, right, top, evident)) {}

// Defined here, where TRelationSearch is complete, because the unique_ptr must be able to delete
// it.
TRelationJob::~TRelationJob() = default;

bool TRelationJob::Step(TConstruction &construction, std::chrono::steady_clock::time_point deadline) {
  return search_->Step(construction, deadline);
}

bool TRelationJob::Done() const { return search_->Finished; }
// The list is filled by the last unit, so it is empty until Done is true. The reference lasts as
// long as the job.
const std::vector<TRelation> &TRelationJob::Relations() const { return search_->Relations; }
const std::string &TRelationJob::Note() const { return search_->Note; }

}  // namespace tramix
