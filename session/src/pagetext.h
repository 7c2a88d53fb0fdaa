// A page's UTF-8 text as the engine reads it: one code page byte a character,
// cut to the engine's line length, and where each of those bytes stands in the
// UTF-8 line; and the engine's texts back as UTF-8.
#ifndef TRAMIX_SESSION_PAGETEXT_H
#define TRAMIX_SESSION_PAGETEXT_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tramix_text.hpp"

namespace tramix::session {

// The code point at text[at] and its length in bytes; a byte that starts no
// well-formed sequence is one character of its own, U+FFFD.
struct TCodePoint {
  char32_t Value;
  std::size_t Length;
};
TCodePoint CodePointAt(std::string_view text, std::size_t at);

// Windows-1252 bytes as UTF-8.
std::string FromWindows1252(std::string_view bytes);

// A line as the engine gets it.
struct TEngineLine {
  std::array<char, text::MaxLineBytes> Bytes;
  std::size_t Length = 0;
  // Offsets[i]: where the character of engine byte i starts in the UTF-8 line;
  // Offsets[Length]: where the engine stopped reading (the line's end, or the
  // cut).
  std::array<uint32_t, text::MaxLineBytes + 1> Offsets;
  // The line had more characters than the engine reads.
  bool Cut = false;

  std::string_view View() const { return std::string_view(Bytes.data(), Length); }
  // The UTF-8 offset of an engine byte index, the cut or the line's end for
  // one at or past the engine's length.
  uint32_t OffsetOf(std::size_t byte) const { return Offsets[byte < Length ? byte : Length]; }
};

// A NUL reads as a space, as a text widget shows it; a character the code
// page lacks reads as '?', which means nothing to the engine.
void ToEngineLine(std::string_view utf8, TEngineLine &out);

}  // namespace tramix::session

#endif
