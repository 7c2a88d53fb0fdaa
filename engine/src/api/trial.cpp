/*
 * Computes objects early, in list order, and can take it back: an object's values and defined flag
 * are copied before its Compute, and Settle restores them. upTo_ marks how far values are
 * consistent, settledUpTo_ where that mark returns on Settle. The copies point at the objects
 * themselves, so Forget must run before the objects are destroyed.
 */
#include "api/trial.h"

#include <algorithm>
#include <initializer_list>

#include "objects/circles.h"
#include "objects/intersections.h"
#include "objects/lines.h"
#include "objects/points.h"
#include "objects/transforms.h"

namespace tramix {

namespace {

// The values Compute writes, by family; a point on a line also has its
// parameter held within its carrier's ends.
void Exchange(TGeoObject *o, double *values, bool save) {
  const auto swap = [&](std::initializer_list<double *> fields) {
    int i = 0;
    for (double *field : fields) {
      if (save) values[i] = *field;
      else *field = values[i];
      ++i;
    }
  };
  // Points on a line go first, or the plain point branch would take them and leave Param out.
  if (auto *p = dynamic_cast<TPointOnLine *>(o)) {
    swap({&p->X, &p->Y, &p->Param});
  } else if (auto *q = dynamic_cast<TGeoPoint *>(o)) {
    swap({&q->X, &q->Y});
  } else if (auto *l = dynamic_cast<TLine *>(o)) {
    swap({&l->CoefA, &l->CoefB, &l->CoefC});
  } else if (auto *c = dynamic_cast<TCircle *>(o)) {
    swap({&c->CentreX, &c->CentreY, &c->Radius});
  }
}

bool AnyUnusable(std::initializer_list<const TGeoObject *> parents) {
  return std::any_of(parents.begin(), parents.end(), [](const TGeoObject *p) { return !IsUsable(p); });
}

}  // namespace

bool TTrial::UndefinedAtOnce(TConstruction &construction, std::size_t index) {
  const auto &objects = construction.Objects();
  if (index >= objects.size()) return false;
  // Taken only when nothing is saved, so calls in a row share one return mark. From upTo_ 3,
  // asking for 4 and then 5 computes 3, 4 and 5 once each, and Settle goes back to 3.
  if (saved_.empty()) settledUpTo_ = upTo_;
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
    saved.Object->Flags = static_cast<uint16_t>((saved.Object->Flags & ~FlagDefined) | saved.Defined);
  }
  saved_.clear();
  upTo_ = settledUpTo_;
}

void TTrial::Forget(std::size_t count) {
  saved_.clear();
  upTo_ = settledUpTo_ = count;
}

// The mark only moves down: with upTo_ at 5, a move at 2 gives 2 and a move at 7 leaves 5.
void TTrial::Moved(std::size_t index) { upTo_ = std::min(upTo_, index); }

std::string UndefinedReason(const TGeoObject &o) {
  // The literal is split because the hex escape would take the f of "fini" as another digit.
  const std::string parent = "il d\xE9pend d'un objet non d\xE9" "fini";
  if (auto *i = dynamic_cast<const TLineLineIntersection *>(&o))
    return AnyUnusable({i->Line1, i->Line2}) ? parent : "les droites sont parall\xE8les";
  if (auto *i = dynamic_cast<const TLineCircleIntersection *>(&o))
    return AnyUnusable({i->Line, i->Circle}) ? parent : "la droite ne coupe pas le cercle";
  if (auto *i = dynamic_cast<const TCircleCircleIntersection *>(&o))
    return AnyUnusable({i->Circle1, i->Circle2}) ? parent : "les cercles ne se coupent pas";
  // Comes before the general line case, whose message about two coincident points would not fit
  // these.
  if (dynamic_cast<const TParallel *>(&o) || dynamic_cast<const TPerpendicular *>(&o)) return parent;
  if (auto *l = dynamic_cast<const TLine *>(&o))
    return AnyUnusable({l->Ref1, l->Ref2}) ? parent : "ses deux points sont confondus";
  if (auto *c = dynamic_cast<const TCircleByRadius *>(&o))
    return AnyUnusable({c->CentreRef}) ? parent : "son rayon est n\xE9gatif";
  return parent;
}

}  // namespace tramix
