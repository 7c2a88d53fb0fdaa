/*
 * Turns the definitions of a figure's objects into facts that can be looked up, so that a relation
 * which only restates the construction can be recognised. The constructor reads the objects in
 * order and collects sets of aligned points, sets of points around a centre, midpoints, equal
 * lengths, and parallel or perpendicular lines. It then merges these in a fixed order: line sets
 * first, then circles, then lengths, then line directions, since each stage reads what the earlier
 * ones settled. The queries afterwards only search the merged sets or compare class roots. Join is
 * the one way to add a fact later, and it touches lengths alone.
 */
#include "relations/evidence.h"

#include <algorithm>
#include <functional>

#include "objects/circles.h"
#include "objects/intersections.h"
#include "objects/lines.h"
#include "objects/points.h"
#include "objects/transforms.h"

namespace tramix {

namespace {

// Merging sets costs their pairs of points; a figure beyond this keeps the
// sets merged so far, and tells a few more facts as found.
constexpr std::size_t MaxMergePairs = 4000000;

// Keeps members sorted by address and free of duplicates, which Holds needs for its binary search.
// A null object is ignored, so callers may pass an absent reference.
void Insert(std::vector<const TGeoObject *> &members, const TGeoObject *o) {
  if (!o) return;
  auto at = std::lower_bound(members.begin(), members.end(), o);
  if (at == members.end() || *at != o) members.insert(at, o);
}

// Gives an unordered pair a single form, lower address first, so that the length from a to b and
// the one from b to a share one key.
TEvidence::TPair Ordered(const TGeoObject *a, const TGeoObject *b) { return a < b ? TEvidence::TPair(a, b) : TEvidence::TPair(b, a); }

}  // namespace

bool TEvidence::Holds(const TMembers &members, const TGeoObject *o) {
  return std::binary_search(members.begin(), members.end(), o);
}

// An empty list of objects gives true.
bool TEvidence::HoldsAll(const TMembers &members, const std::vector<const TGeoObject *> &objects) {
  return std::all_of(objects.begin(), objects.end(), [&](const TGeoObject *o) { return Holds(members, o); });
}

// Two sets sharing two points are one line; merged until no two do.
void TEvidence::MergeLines(std::vector<TMembers> &sets, std::vector<int> &lineSet) {
  // A union-find over set indices: a set whose parent is itself is a root, and root() shortens the
  // path as it climbs. Sets are emptied but not erased, so the indices held in lineSet stay
  // meaningful until the end.
  std::vector<int> parent(sets.size());
  for (std::size_t k = 0; k < sets.size(); ++k) parent[k] = static_cast<int>(k);
  const std::function<int(int)> root = [&](int k) { return parent[k] == k ? k : parent[k] = root(parent[k]); };
  for (bool changed = true; changed;) {
    changed = false;
    // Remembers which set first showed each pair of points. It is rebuilt on every pass because a
    // merged set holds pairs that neither part had: {A,B,C} and {B,C,D} join into a set with the
    // pair A,D, which may then match a third set.
    std::map<TPair, int> owner;
    std::size_t work = 0;
    // The work limit is tested between sets, so a set once begun is compared in full.
    for (std::size_t k = 0; k < sets.size() && work < MaxMergePairs; ++k) {
      if (root(static_cast<int>(k)) != static_cast<int>(k)) continue;
      const TMembers &m = sets[k];
      for (std::size_t a = 0; a < m.size(); ++a)
        for (std::size_t b = a + 1; b < m.size(); ++b, ++work) {
          auto [at, fresh] = owner.insert({TPair(m[a], m[b]), static_cast<int>(k)});
          const int other = root(at->second);
          if (fresh || other == root(static_cast<int>(k))) continue;
          // The earlier owner goes under the current set. The current set stays a root throughout
          // its own turn, so the members being walked are not changed under the loop.
          parent[other] = root(static_cast<int>(k));
          changed = true;
        }
    }
    for (std::size_t k = 0; k < sets.size(); ++k) {
      const int r = root(static_cast<int>(k));
      if (r == static_cast<int>(k)) continue;
      // Points are moved only after the pair scan. The absorbed set is then emptied, so it adds
      // nothing to the next pass or to setsOf_.
      for (const TGeoObject *o : sets[k]) Insert(sets[static_cast<std::size_t>(r)], o);
      sets[k].clear();
    }
  }
  // Lines still name the set they began with; this points them to the set that took it in.
  for (int &s : lineSet) s = root(s);
}

// Objects must come after those they are built from: a point is added to a line or circle only if
// that carrier was already met in this loop.
TEvidence::TEvidence(const TConstruction &construction, std::size_t count) {
  std::vector<TMembers> sets;
  std::vector<int> lineSet;  // by line, in the order lines were met
  std::vector<const TGeoObject *> lineObjects;
  std::unordered_map<const TGeoObject *, int> setOfLine;
  // The pointer leads into sets and lasts only until the next push_back, so it is used at once. A
  // line that was not met gives null.
  const auto lineSetOf = [&](const TGeoObject *line) -> TMembers * {
    auto at = setOfLine.find(line);
    return at == setOfLine.end() ? nullptr : &sets[static_cast<std::size_t>(lineSet[static_cast<std::size_t>(at->second)])];
  };
  const auto onLine = [&](const TGeoObject *line, const TGeoObject *point) {
    if (TMembers *m = lineSetOf(line)) Insert(*m, point);
  };
  // Circles by centre; each circle object has its own entry first.
  std::vector<std::pair<const TGeoObject *, TMembers>> circles;
  std::unordered_map<const TGeoObject *, int> circleOf;
  const auto onCircle = [&](const TGeoObject *circle, const TGeoObject *point) {
    auto at = circleOf.find(circle);
    if (at != circleOf.end()) Insert(circles[static_cast<std::size_t>(at->second)].second, point);
  };
  // Adds an entry of its own even when the centre already has circles; the merge below joins it to
  // them if they share a point.
  const auto equidistant = [&](const TGeoObject *centre, const TGeoObject *a, const TGeoObject *b) {
    TMembers m;
    Insert(m, a);
    Insert(m, b);
    circles.push_back({centre, m});
  };
  std::vector<std::pair<TPair, TPair>> equalLengths;
  std::vector<std::tuple<const TGeoObject *, const TGeoObject *, const TLine *>> footLines;  // point, image, line
  const auto &objects = construction.Objects();
  for (std::size_t k = 0; k < std::min(count, objects.size()); ++k) {
    const TGeoObject *o = objects[k].get();
    if (auto *l = dynamic_cast<const TLine *>(o)) {
      TMembers m;
      Insert(m, l->Ref1);
      // For a parallel or a perpendicular, Ref2 is the line it follows, not a point on it, so it
      // becomes a direction fact and stays out of the set of points. For other lines both
      // references are points of the line.
      if (auto *p = dynamic_cast<const TParallel *>(l)) parallelParent_[l] = p->Ref2;
      else if (dynamic_cast<const TPerpendicular *>(l) && l->Ref2) perpendicular_.insert(Ordered(l, l->Ref2));
      else Insert(m, l->Ref2);
      setOfLine[l] = static_cast<int>(lineSet.size());
      // Line numbers and set numbers differ because midpoints and symmetries add sets that belong
      // to no line object. The index is taken before the set is pushed, so it is that of the new
      // set.
      lineSet.push_back(static_cast<int>(sets.size()));
      lineObjects.push_back(l);
      sets.push_back(std::move(m));
    } else if (auto *c = dynamic_cast<const TCircle *>(o)) {
      TMembers m;
      if (auto *b = dynamic_cast<const TCircleByPoint *>(c)) Insert(m, b->ThroughRef);
      circleOf[c] = static_cast<int>(circles.size());
      circles.push_back({c->CentreRef, m});
    } else if (auto *i = dynamic_cast<const TLineLineIntersection *>(o)) {
      onLine(i->Line1, o);
      onLine(i->Line2, o);
    } else if (auto *i = dynamic_cast<const TLineCircleIntersection *>(o)) {
      onLine(i->Line, o);
      onCircle(i->Circle, o);
    } else if (auto *i = dynamic_cast<const TCircleCircleIntersection *>(o)) {
      onCircle(i->Circle1, o);
      onCircle(i->Circle2, o);
    } else if (auto *p = dynamic_cast<const TProjectionPoint *>(o)) {
      onLine(p->Line, o);
      footLines.push_back({p->Source, o, p->Line});
    } else if (auto *p = dynamic_cast<const TPointOnLine *>(o)) {
      onLine(p->Carrier, o);
    } else if (auto *p = dynamic_cast<const TPointOnCircle *>(o)) {
      onCircle(p->Carrier, o);
    } else if (auto *p = dynamic_cast<const TMidPoint *>(o)) {
      // Three points known to be aligned although no line object need pass through them; merging
      // ties the set to a line that holds two of them.
      sets.push_back({});
      for (const TGeoObject *q : {static_cast<const TGeoObject *>(p->EndA), static_cast<const TGeoObject *>(p->EndB), o})
        Insert(sets.back(), q);
      equidistant(o, p->EndA, p->EndB);
      // The two ends are stored in address order, as Midpoint looks them up, so either order of
      // asking finds the entry.
      midpoints_.insert({o, std::min<const TGeoObject *>(p->EndA, p->EndB), std::max<const TGeoObject *>(p->EndA, p->EndB)});
    } else if (auto *p = dynamic_cast<const TCentralSymPoint *>(o)) {
      sets.push_back({});
      for (const TGeoObject *q : {static_cast<const TGeoObject *>(p->Source), static_cast<const TGeoObject *>(p->Centre), o})
        Insert(sets.back(), q);
      equidistant(p->Centre, p->Source, o);
      midpoints_.insert({p->Centre, std::min<const TGeoObject *>(p->Source, o), std::max<const TGeoObject *>(p->Source, o)});
    } else if (auto *p = dynamic_cast<const THomothetyPoint *>(o)) {
      sets.push_back({});
      for (const TGeoObject *q : {static_cast<const TGeoObject *>(p->Source), static_cast<const TGeoObject *>(p->Centre), o})
        Insert(sets.back(), q);
      const TGeoObject *centre = p->Centre, *source = p->Source;
      // The ratios that make one of the three points the midpoint of the others.
      const TGeoObject *middle = p->Ratio == -1 ? centre : p->Ratio == 0.5 ? o : p->Ratio == 2 ? source : nullptr;
      // With middle the centre, the ends are source and image; with middle the image, centre and
      // source; with middle the source, centre and image. When no ratio matches, middle is null
      // and the ends are not used.
      const TGeoObject *end1 = middle == centre ? source : centre, *end2 = middle == o ? source : o;
      if (middle) {
        midpoints_.insert({middle, std::min(end1, end2), std::max(end1, end2)});
        equidistant(middle, end1, end2);
      }
    } else if (auto *p = dynamic_cast<const TRotationPoint *>(o)) {
      equidistant(p->Centre, p->Source, o);
    } else if (auto *p = dynamic_cast<const TAxialSymPoint *>(o)) {
      footLines.push_back({p->Source, o, p->Axis});
    } else if (auto *p = dynamic_cast<const TTranslationPoint *>(o)) {
      // A translation makes a parallelogram, which gives two equalities: the path of the point
      // equals the vector, and the gap from the source to the start of the vector equals the gap
      // from the image to its end.
      equalLengths.push_back({Ordered(p->Source, o), Ordered(p->FromPoint, p->ToPoint)});
      equalLengths.push_back({Ordered(p->Source, p->FromPoint), Ordered(o, p->ToPoint)});
    }
  }
  MergeLines(sets, lineSet);
  // The indices are final only after MergeLines, so the lookup tables are filled here and not
  // while objects are read.
  for (std::size_t k = 0; k < lineObjects.size(); ++k) carrier_[lineObjects[k]] = lineSet[k];
  for (std::size_t k = 0; k < sets.size(); ++k)
    for (const TGeoObject *o : sets[k]) setsOf_[o].push_back(static_cast<int>(k));
  lineSets_ = std::move(sets);

  // Circles of one centre sharing a point are one circle.
  std::vector<int> parent(circles.size());
  for (std::size_t k = 0; k < circles.size(); ++k) parent[k] = static_cast<int>(k);
  const std::function<int(int)> root = [&](int k) { return parent[k] == k ? k : parent[k] = root(parent[k]); };
  // Only entries with the same centre object are compared. Circles whose centres are two different
  // objects in one place stay apart.
  std::unordered_map<const TGeoObject *, std::vector<int>> byCentre;
  for (std::size_t k = 0; k < circles.size(); ++k) byCentre[circles[k].first].push_back(static_cast<int>(k));
  for (auto &[centre, entries] : byCentre) {
    for (bool changed = true; changed;) {
      changed = false;
      for (int a : entries)
        for (int b : entries) {
          const int ra = root(a), rb = root(b);
          if (ra == rb) continue;
          const TMembers &ma = circles[static_cast<std::size_t>(ra)].second, &mb = circles[static_cast<std::size_t>(rb)].second;
          // An entry without points shares none, so two concentric circles with nothing on them
          // are not taken for one.
          if (std::none_of(ma.begin(), ma.end(), [&](const TGeoObject *o) { return Holds(mb, o); })) continue;
          parent[rb] = ra;
          // The absorbed entry keeps its own points. They are a subset of the root's, so
          // OnOneCircle may search all entries and still answer correctly.
          for (const TGeoObject *o : mb) Insert(circles[static_cast<std::size_t>(ra)].second, o);
          changed = true;
        }
    }
  }
  for (auto &[circle, k] : circleOf) circleOf_[circle] = root(k);
  for (std::size_t k = 0; k < circles.size(); ++k) {
    if (root(static_cast<int>(k)) != static_cast<int>(k)) continue;
    // Every point of a circle is as far from its centre as the others.
    const auto &[centre, members] = circles[k];
    // Comparing with the first point is enough: for A, B, C around O it records OA = OB and OA =
    // OC, and the length classes give OB = OC.
    for (std::size_t m = 1; m < members.size(); ++m)
      equalLengths.push_back({Ordered(centre, members[0]), Ordered(centre, members[m])});
  }
  for (const auto &[circle, k] : circleOf_) {
    // The radius is the length of the segment, so that length equals the distance from the centre
    // to a point of the circle. Without a point on the circle there is no second length to name.
    auto *s = dynamic_cast<const TCircleBySegment *>(circle);
    const TMembers &members = circles[static_cast<std::size_t>(k)].second;
    if (s && s->SegmentRef && !members.empty())
      equalLengths.push_back({Ordered(s->SegmentRef->Ref1, s->SegmentRef->Ref2), Ordered(s->CentreRef, members[0])});
  }
  circles_ = std::move(circles);

  std::unordered_map<int, std::vector<const TGeoObject *>> linesOn;
  for (const TGeoObject *l : lineObjects) linesOn[carrier_[l]].push_back(l);
  // A point and its image across a line, or its foot on it: the line through
  // both is perpendicular to that line, and every point of the line is as far
  // from the point as from its mirror image.
  for (const auto &[source, image, line] : footLines) {
    auto at = carrier_.find(line);
    if (at == carrier_.end()) continue;
    // Only a mirror image is equidistant with its source from the points of the line; a foot lies
    // on the line itself and gets the perpendicular fact alone.
    if (!dynamic_cast<const TProjectionPoint *>(image))
      for (const TGeoObject *q : lineSets_[static_cast<std::size_t>(at->second)])
        equalLengths.push_back({Ordered(q, source), Ordered(q, image)});
    auto sources = setsOf_.find(source);
    if (sources == setsOf_.end()) continue;
    // The perpendicular needs a line object to speak of, so it is recorded only for lines whose
    // set holds both the point and its image.
    for (int set : sources->second)
      if (Holds(lineSets_[static_cast<std::size_t>(set)], image))
        for (const TGeoObject *other : linesOn[set]) perpendicular_.insert(Ordered(other, line));
  }
  for (const auto &[a, b] : equalLengths) Join(a, b);

  // Lines on one carrier are one line; two lines perpendicular to a third are
  // parallel; both until nothing changes.
  std::unordered_map<int, const TGeoObject *> firstOnCarrier;
  for (const TGeoObject *l : lineObjects) {
    // One point does not fix a direction, so such a set tells nothing about lines being the same.
    if (lineSets_[static_cast<std::size_t>(carrier_[l])].size() < 2) continue;
    auto [at, fresh] = firstOnCarrier.insert({carrier_[l], l});
    // Links are made from root to root, which keeps the parent chains free of cycles.
    if (!fresh && ParallelRoot(at->second) != ParallelRoot(l)) parallelParent_[ParallelRoot(l)] = ParallelRoot(at->second);
  }
  for (bool changed = true; changed;) {
    changed = false;
    // For each family of parallel lines, one family perpendicular to it. With a and b both
    // perpendicular to c, the first pair stores a under c, the second finds b there instead, and b
    // goes under a. Joining families changes the keys, so the pass is repeated until none is
    // joined.
    std::unordered_map<const TGeoObject *, const TGeoObject *> across;
    for (const auto &[a, b] : perpendicular_) {
      for (auto [x, y] : {std::pair(a, b), std::pair(b, a)}) {
        const TGeoObject *rx = ParallelRoot(x), *ry = ParallelRoot(y);
        auto [at, fresh] = across.insert({rx, ry});
        const TGeoObject *other = ParallelRoot(at->second);
        if (!fresh && other != ry) {
          parallelParent_[ry] = other;
          changed = true;
        }
      }
    }
  }
}

// Expects a pair already put in order. A new pair gets the next index and is its own root, so
// lengthIndex_ and lengthParent_ grow together.
int TEvidence::LengthClass(TPair pair) {
  auto [at, fresh] = lengthIndex_.insert({pair, static_cast<int>(lengthParent_.size())});
  if (fresh) lengthParent_.push_back(at->second);
  return at->second;
}

int TEvidence::LengthRoot(int k) const {
  while (lengthParent_[static_cast<std::size_t>(k)] != k) k = lengthParent_[static_cast<std::size_t>(k)];
  return k;
}

// Follows parents until a line has none or is its own. A line that was never linked is the root of
// a family of one.
const TGeoObject *TEvidence::ParallelRoot(const TGeoObject *line) const {
  for (auto at = parallelParent_.find(line); at != parallelParent_.end() && at->second != line; at = parallelParent_.find(line))
    line = at->second;
  return line;
}

// Needs at least one point. Only the sets that hold the first point are searched, since a set with
// all the points must be among them.
bool TEvidence::OnOneLine(const std::vector<const TGeoObject *> &points) const {
  auto at = setsOf_.find(points.front());
  if (at == setsOf_.end()) return false;
  return std::any_of(at->second.begin(), at->second.end(),
                     [&](int s) { return HoldsAll(lineSets_[static_cast<std::size_t>(s)], points); });
}

bool TEvidence::OnLine(const TGeoObject *point, const TGeoObject *line) const {
  auto at = carrier_.find(line);
  return at != carrier_.end() && Holds(lineSets_[static_cast<std::size_t>(at->second)], point);
}

// Needs at least one line. True only when a point of the construction is known to lie on all of
// them; a crossing without such a point is not counted as evident.
bool TEvidence::ThroughOnePoint(const std::vector<const TGeoObject *> &lines) const {
  std::vector<const TMembers *> carriers;
  for (const TGeoObject *l : lines) {
    auto at = carrier_.find(l);
    if (at == carrier_.end()) return false;
    carriers.push_back(&lineSets_[static_cast<std::size_t>(at->second)]);
  }
  return std::any_of(carriers[0]->begin(), carriers[0]->end(), [&](const TGeoObject *p) {
    return std::all_of(carriers.begin(), carriers.end(), [&](const TMembers *m) { return Holds(*m, p); });
  });
}

bool TEvidence::Parallel(const std::vector<const TGeoObject *> &lines) const {
  const TGeoObject *first = ParallelRoot(lines.front());
  return std::all_of(lines.begin(), lines.end(), [&](const TGeoObject *l) { return ParallelRoot(l) == first; });
}

// Compares families and not the lines themselves, so a perpendicular recorded for one line serves
// its parallels too.
bool TEvidence::Perpendicular(const TGeoObject *a, const TGeoObject *b) const {
  const TGeoObject *ra = ParallelRoot(a), *rb = ParallelRoot(b);
  return std::any_of(perpendicular_.begin(), perpendicular_.end(), [&](const TPair &p) {
    const TGeoObject *x = ParallelRoot(p.first), *y = ParallelRoot(p.second);
    return (x == ra && y == rb) || (x == rb && y == ra);
  });
}

bool TEvidence::OnOneCircle(const std::vector<const TGeoObject *> &points) const {
  return std::any_of(circles_.begin(), circles_.end(),
                     [&](const auto &entry) { return HoldsAll(entry.second, points); });
}

bool TEvidence::OnCircle(const TGeoObject *point, const TGeoObject *circle) const {
  auto at = circleOf_.find(circle);
  return at != circleOf_.end() && Holds(circles_[static_cast<std::size_t>(at->second)].second, point);
}

bool TEvidence::Midpoint(const TGeoObject *m, const TGeoObject *a, const TGeoObject *b) const {
  return midpoints_.count({m, std::min(a, b), std::max(a, b)}) != 0;
}

// A length the construction says nothing about has no class and makes the answer false, even if it
// is asked about alone.
bool TEvidence::EqualLengths(const std::vector<TPair> &lengths) const {
  int first = -1;
  for (const TPair &p : lengths) {
    auto at = lengthIndex_.find(Ordered(p.first, p.second));
    if (at == lengthIndex_.end()) return false;
    const int r = LengthRoot(at->second);
    if (first >= 0 && r != first) return false;
    first = r;
  }
  return true;
}

}  // namespace tramix

namespace tramix {

// Puts both pairs in order itself and creates missing classes, so any two lengths may be given, in
// any order of ends.
void TEvidence::Join(TPair a, TPair b) {
  const int ra = LengthRoot(LengthClass(Ordered(a.first, a.second))), rb = LengthRoot(LengthClass(Ordered(b.first, b.second)));
  if (ra != rb) lengthParent_[static_cast<std::size_t>(rb)] = ra;
}

// Stops at the first match. That is enough after the constructor, which has joined all families
// perpendicular to one family into one.
const TGeoObject *TEvidence::PerpendicularRoot(const TGeoObject *line) const {
  const TGeoObject *root = ParallelRoot(line);
  for (const auto &[a, b] : perpendicular_) {
    if (ParallelRoot(a) == root) return ParallelRoot(b);
    if (ParallelRoot(b) == root) return ParallelRoot(a);
  }
  return nullptr;
}

bool TEvidence::EqualAngles(const TPair &ab, const TPair &cd) const {
  const TGeoObject *a = ParallelRoot(ab.first), *b = ParallelRoot(ab.second);
  const TGeoObject *c = ParallelRoot(cd.first), *d = ParallelRoot(cd.second);
  // The angle has no orientation, so the two lines may match in either order. The null test covers
  // lines with no known perpendicular.
  const auto same = [](const TGeoObject *x, const TGeoObject *y, const TGeoObject *z, const TGeoObject *w) {
    return x && y && ((x == z && y == w) || (x == w && y == z));
  };
  // Turning both lines by a right angle keeps the angle between them: if c is perpendicular to a
  // and d to b, then a,b and c,d make the same angle.
  return same(a, b, c, d) || same(PerpendicularRoot(ab.first), PerpendicularRoot(ab.second), c, d);
}

}  // namespace tramix
