// Keeps a drawing object made by the engine current on a surface for one scope:
// selected on entry, the previous object selected back and this one deleted on
// exit, so no path through the drawing can leak a pen, brush or font.
#ifndef TRAMIX_VIEW_SELECTION_H
#define TRAMIX_VIEW_SELECTION_H

#include "tramix.h"

namespace tramix {

class TSelection {
 public:
  // Takes ownership of object; a surface that could not make it (0) gets
  // nothing selected and nothing deleted, and draws with what it holds.
  TSelection(TramixSurface &surface, TramixSurface::Object object) : surface_(surface), object_(object) {
    if (object_ != 0) previous_ = surface_.Select(object_);
  }
  // A surface that throws while being tidied up must not end the program from
  // a destructor; the drawing it belonged to is already lost.
  ~TSelection() {
    if (object_ == 0) return;
    try {
      if (previous_ != 0) surface_.Select(previous_);
      surface_.Delete(object_);
    } catch (...) {
    }
  }
  TSelection(const TSelection &) = delete;
  TSelection &operator=(const TSelection &) = delete;

 private:
  TramixSurface &surface_;
  TramixSurface::Object object_;
  TramixSurface::Object previous_ = 0;
};

}  // namespace tramix

#endif
