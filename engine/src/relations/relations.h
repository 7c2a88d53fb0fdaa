// What is true in a figure: relations between its named objects found at the
// current position, checked again at random placements of its free points,
// and told as French sentences.
#ifndef TRAMIX_RELATIONS_RELATIONS_H
#define TRAMIX_RELATIONS_RELATIONS_H

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "store/construction.h"

namespace tramix {

// Kind codes; stable, new ones are only ever added at the end.
enum TRelationKind : uint8_t {
  RelAligned = 1,
  RelConcyclic,
  RelParallel,
  RelPerpendicular,
  RelConcurrent,
  RelOnLine,
  RelOnCircle,
  RelMidpoint,
  RelEqualLengths,
  RelEqualAngles,
  RelEqualMeasuredAngles,
  RelTangentLine,
  RelTangentCircles,
};

enum TRelationStatus : uint8_t { StatusGeneral = 1, StatusHereOnly = 2, StatusUnverified = 3 };

constexpr int RelationPlacements = TRAMIX_RELATION_PLACEMENTS;
constexpr int RelationUsableNeeded = TRAMIX_RELATION_USABLE_NEEDED;
constexpr std::size_t MaxRelationsListed = TRAMIX_RELATIONS_MAX;

struct TRelation {
  uint8_t Kind;
  uint8_t Status;
  bool Evident;
  // The names of the objects the sentence tells of, in its order.
  std::vector<std::string> Names;
  std::string Sentence;  // Windows-1252
};

class TRelationSearch;

// A search over one construction, done in steps the host spreads between its
// events. Each step leaves every object's values and flags as it found them,
// and the library's random generator is never drawn from.
class TRelationJob {
 public:
  // View window the free points are placed in, and whether relations true by
  // construction are kept.
  TRelationJob(const TConstruction &construction, double left, double bottom, double right, double top,
               bool evident);
  ~TRelationJob();
  TRelationJob(const TRelationJob &) = delete;
  TRelationJob &operator=(const TRelationJob &) = delete;

  // Works until the deadline passes (each unit of work is far shorter than a
  // step); true while work remains. A construction whose objects changed in
  // number since the job began ends it with nothing found.
  bool Step(TConstruction &construction, std::chrono::steady_clock::time_point deadline);
  bool Done() const;
  const std::vector<TRelation> &Relations() const;
  // Why the search looked at less than the whole figure, or empty.
  const std::string &Note() const;

 private:
  std::unique_ptr<TRelationSearch> search_;
};

}  // namespace tramix

#endif
