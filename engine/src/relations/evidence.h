// What a figure's construction makes true whatever its free points: the
// facts each object's definition states, and those that follow at once.
#ifndef TRAMIX_RELATIONS_EVIDENCE_H
#define TRAMIX_RELATIONS_EVIDENCE_H

#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "store/construction.h"

namespace tramix {

class TEvidence {
 public:
  // From the first count objects of the construction: those a search looks at
  // and everything before them, which holds all they are built from.
  TEvidence(const TConstruction &construction, std::size_t count);

  using TPair = std::pair<const TGeoObject *, const TGeoObject *>;

  bool OnOneLine(const std::vector<const TGeoObject *> &points) const;
  bool OnLine(const TGeoObject *point, const TGeoObject *line) const;
  bool ThroughOnePoint(const std::vector<const TGeoObject *> &lines) const;
  bool Parallel(const std::vector<const TGeoObject *> &lines) const;
  bool Perpendicular(const TGeoObject *a, const TGeoObject *b) const;
  bool OnOneCircle(const std::vector<const TGeoObject *> &points) const;
  bool OnCircle(const TGeoObject *point, const TGeoObject *circle) const;
  bool Midpoint(const TGeoObject *m, const TGeoObject *a, const TGeoObject *b) const;
  bool EqualLengths(const std::vector<TPair> &lengths) const;
  // The angle between a and b is the one between c and d because the lines
  // are parallel to one another, or perpendicular two by two.
  bool EqualAngles(const TPair &ab, const TPair &cd) const;
  // Two lengths found equal in general, so that what follows from it at once
  // is not told again.
  void Join(TPair a, TPair b);

 private:
  using TMembers = std::vector<const TGeoObject *>;  // sorted
  static bool Holds(const TMembers &members, const TGeoObject *o);
  static bool HoldsAll(const TMembers &members, const std::vector<const TGeoObject *> &objects);
  void MergeLines(std::vector<TMembers> &sets, std::vector<int> &lineSet);
  int LengthClass(TPair pair);
  int LengthRoot(int k) const;
  const TGeoObject *ParallelRoot(const TGeoObject *line) const;
  // The family of lines perpendicular to that of line, or none.
  const TGeoObject *PerpendicularRoot(const TGeoObject *line) const;

  // Points on one line by construction, merged while two sets share two points.
  std::vector<TMembers> lineSets_;
  std::unordered_map<const TGeoObject *, int> carrier_;
  std::unordered_map<const TGeoObject *, std::vector<int>> setsOf_;
  // Points at one distance from a centre, merged while two share a point.
  std::vector<std::pair<const TGeoObject *, TMembers>> circles_;
  std::unordered_map<const TGeoObject *, int> circleOf_;
  std::set<std::tuple<const TGeoObject *, const TGeoObject *, const TGeoObject *>> midpoints_;
  std::map<TPair, int> lengthIndex_;
  std::vector<int> lengthParent_;
  std::unordered_map<const TGeoObject *, const TGeoObject *> parallelParent_;
  std::set<std::pair<const TGeoObject *, const TGeoObject *>> perpendicular_;
};

}  // namespace tramix

#endif
