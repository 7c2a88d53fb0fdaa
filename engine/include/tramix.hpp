// tramix.hpp - std::string conveniences over the counted texts of tramix.h.
//
// Every function here calls exactly one export of tramix.h; strings hold
// Windows-1252 bytes and are cut to TRAMIX_MAX_LINE_BYTES on the way in, as the engine would
// cut them. Nothing here allocates inside the engine or keeps state.
#ifndef TRAMIX_HPP
#define TRAMIX_HPP

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "tramix.h"

namespace tramix {

// A counted text built from a string, valid while the object lives.
class CountedText {
 public:
  explicit CountedText(std::string_view text) {
    const std::size_t length = text.size() < TRAMIX_MAX_LINE_BYTES ? text.size() : TRAMIX_MAX_LINE_BYTES;
    bytes_[0] = static_cast<unsigned char>(length);
    if (length != 0) std::memcpy(bytes_.data() + 1, text.data(), length);
  }
  const unsigned char *data() const { return bytes_.data(); }

 private:
  std::array<unsigned char, TRAMIX_MAX_LINE_BYTES + 1> bytes_{};
};

// The string held by a 256-byte result buffer.
inline std::string FromCounted(const unsigned char *counted) {
  return std::string(reinterpret_cast<const char *>(counted + 1), counted[0]);
}

inline bool Exec(FigureHandle h, std::string_view line) {
  return EXECSTR(h, CountedText(line).data());
}

inline std::string SelectPoint(FigureHandle h, int16_t x, int16_t y, TramixSurface *dc) {
  std::array<unsigned char, 256> result{};
  SELECTIONPOINT(h, x, y, dc, result.data());
  return FromCounted(result.data());
}

inline bool GetInfo(FigureHandle h, std::string_view name,
                    std::array<unsigned char, TRAMIX_INFO_SIZE> &info) {
  return GETINFO(h, CountedText(name).data(), info.data());
}

// A 6-byte real of GETINFO's record: the exponent biased by 129 in byte 0 (0
// for the value 0), a 39-bit fraction below an implicit leading 1, least
// significant byte first, the sign in the top bit of byte 5.
inline double InfoReal(const unsigned char *at) {
  if (at[0] == 0) return 0;
  uint64_t fraction = 0;
  for (int i = 4; i >= 0; --i) fraction = fraction << 8 | (i == 4 ? at[1 + i] & 0x7F : at[1 + i]);
  const double v = std::ldexp(1 + std::ldexp(static_cast<double>(fraction), -39), at[0] - 129);
  return at[5] & 0x80 ? -v : v;
}

inline void LoadFile(FigureHandle h, std::string_view fileName) {
  CHARGEFICHIER(h, CountedText(fileName).data());
}

inline bool SaveFigure(FigureHandle h, std::string_view fileName) {
  return SAUVERFIG(h, CountedText(fileName).data());
}

inline void SetMacroPath(FigureHandle h, std::string_view path) {
  SETMACROPATH(h, CountedText(path).data());
}

inline void SetFontName(FigureHandle h, std::string_view name) {
  SETFONTNAME(h, CountedText(name).data());
}

inline std::string FontName(FigureHandle h) {
  std::array<unsigned char, 256> result{};
  GETFONTNAME(h, result.data());
  return FromCounted(result.data());
}

// The name of the point a press at (x, y) would grab with that reach, or "".
inline std::string PointAt(FigureHandle h, int16_t x, int16_t y, int16_t reach) {
  std::array<unsigned char, 256> result{};
  CHERCHEPOINT(h, x, y, reach, result.data());
  return FromCounted(result.data());
}

inline std::string SelectPointNear(FigureHandle h, int16_t x, int16_t y, int16_t reach, TramixSurface *dc) {
  std::array<unsigned char, 256> result{};
  SELECTIONPROCHE(h, x, y, reach, dc, result.data());
  return FromCounted(result.data());
}

// The statement text of the object named name, or the empty text when it has
// none (see STATEMENTOF).
inline std::string StatementOf(FigureHandle h, std::string_view name) {
  std::array<unsigned char, 256> result{};
  STATEMENTOF(h, CountedText(name).data(), result.data());
  return FromCounted(result.data());
}

}  // namespace tramix

#endif  // TRAMIX_HPP
