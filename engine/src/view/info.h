// The 37-byte object information record.
#ifndef TRAMIX_VIEW_INFO_H
#define TRAMIX_VIEW_INFO_H

#include <string_view>

#include "view/view.h"

namespace tramix {

// Fills the record for the first object of that name that is not a measure;
// false, leaving the record untouched, when there is none.
bool GetObjectInfo(const TView &figure, std::string_view name, unsigned char *record);
// Writes v into six bytes as the record's reals are laid out; a value beyond the
// format's range becomes the largest of its sign, one too small for it 0.
void EncodeReal6(double v, unsigned char *out);

}  // namespace tramix

#endif
