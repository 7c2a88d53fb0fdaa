// The sixteen colours of a figure as 0xRRGGBB, by colour index: what the
// construction's colour settings and the drawing share, below both the
// language that names the colours and the drawing that paints with them.
#ifndef TRAMIX_OBJECTS_COLOURS_H
#define TRAMIX_OBJECTS_COLOURS_H

#include <cstdint>

#include "tramix_text.hpp"

namespace tramix {

using text::ColourCount;

inline constexpr uint32_t ColourTable[] = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0xFF0080, 0x808000, 0xC0C0C0,
    0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};
static_assert(std::size(ColourTable) == ColourCount);

// 0xRRGGBB of a colour index; an index outside 0 to 15 gives black.
constexpr uint32_t LookupColour(int index) {
  return index >= 0 && index < ColourCount ? ColourTable[index] : ColourTable[0];
}

}  // namespace tramix

#endif
