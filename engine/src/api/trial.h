// Computing a figure's newest objects ahead of DRAWFIG, to tell whether a line
// created an object that is undefined at once, without any export seeing it.
#ifndef TRAMIX_API_TRIAL_H
#define TRAMIX_API_TRIAL_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "store/construction.h"

namespace tramix {

// Until DRAWFIG runs, objects keep the values they were made with, and GETINFO,
// the hit test and SAUVERFIG read those. A trial computes objects in list
// order as DRAWFIG would, keeping what each held before, and every export that
// reads object values first settles it, which puts those values back. Objects
// up to UpTo hold values consistent with their parents, so a figure whose
// lines are judged one after another computes each object once.
class TTrial {
 public:
  // Whether the object at index (below the construction's size) comes out
  // undefined when the objects before it are computed.
  bool UndefinedAtOnce(TConstruction &construction, std::size_t index);
  // Puts back every value the trial changed.
  void Settle();
  // DRAWFIG computed everything, or the construction was emptied: nothing is
  // to be put back, and the first count objects hold consistent values.
  void Forget(std::size_t count);
  // The free point at index moved: what was computed from it is stale.
  void Moved(std::size_t index);

 private:
  struct TSaved {
    TGeoObject *Object;
    uint16_t Defined;
    double Values[TGeoObject::MaxComputedValues];
  };
  std::vector<TSaved> saved_;
  std::size_t upTo_ = 0;
  // UpTo before the values now saved were computed.
  std::size_t settledUpTo_ = 0;
};

}  // namespace tramix

#endif
