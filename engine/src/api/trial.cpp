/*
 * Computes objects in list order ahead of time, saving each one's values first, so that Settle can
 * undo the run and Forget can accept it.
 */
#include "api/trial.h"

#include <algorithm>

namespace tramix {

namespace {

// The values Compute writes, saved into values or put back from them.
void Exchange(TGeoObject *o, double *values, bool save) {
  double *fields[TGeoObject::MaxComputedValues];
  const int count = o->ComputedValues(fields);
  for (int i = 0; i < count; ++i) {
    if (save) values[i] = *fields[i];
    else *fields[i] = values[i];
  }
}

}  // namespace

bool TTrial::UndefinedAtOnce(TConstruction &construction, std::size_t index) {
  const auto &objects = construction.Objects();
  if (index >= objects.size()) return false;
  if (saved_.empty()) settledUpTo_ = upTo_;
  // upTo_ is the first object not yet computed: with upTo_ at 3 and index 5, objects 3, 4 and 5
  // are visited and upTo_ ends at 6.
  for (; upTo_ <= index; ++upTo_) {
    TGeoObject *o = objects[upTo_].get();
    // Nothing is built on a measure.
    if (o->Kind == KindMeasure) continue;
    TSaved saved{o, static_cast<uint16_t>(o->Flags & FlagDefined), {}};
    Exchange(o, saved.Values, true);
    saved_.push_back(saved);
    o->Compute();
  }
  return !IsUsable(objects[index].get());
}

void TTrial::Settle() {
  if (saved_.empty()) return;
  for (TSaved &saved : saved_) {
    Exchange(saved.Object, saved.Values, false);
    // Only the defined bit goes back; the other flags keep any change made since.
    saved.Object->Flags = static_cast<uint16_t>((saved.Object->Flags & ~FlagDefined) | saved.Defined);
  }
  saved_.clear();
  upTo_ = settledUpTo_;
}

void TTrial::Forget(std::size_t count) {
  saved_.clear();
  upTo_ = settledUpTo_ = count;
}

void TTrial::Moved(std::size_t index) { upTo_ = std::min(upTo_, index); }

}  // namespace tramix
