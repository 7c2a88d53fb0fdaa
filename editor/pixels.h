// Pixel counts of the screen as the editor hands them to the engine.
#ifndef TRAMIXW_PIXELS_H
#define TRAMIXW_PIXELS_H

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tramixw {

// Rounds to the nearest integer, a tie going to the even neighbour.
inline int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

// A pixel count in the engine's 16-bit coordinates, held at their ends.
inline int16_t ToInt16(int value) { return static_cast<int16_t>(std::clamp<int>(value, INT16_MIN, INT16_MAX)); }

}  // namespace tramixw

#endif  // TRAMIXW_PIXELS_H
