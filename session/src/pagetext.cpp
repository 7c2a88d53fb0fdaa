/*
 * Converts page text between UTF-8 and the engine's one-byte code page, keeping where each engine
 * byte came from so that edits can be mapped back.
 */
#include "pagetext.h"

namespace tramix::session {

TCodePoint CodePointAt(std::string_view text, std::size_t at) {
  const text::TUtf8Char c = text::Utf8CharAt(text, at);
  // An ill-formed sequence still advances by one byte, so the loop in ToEngineLine ends on any
  // input.
  return {c.Value, c.Valid ? c.Length : 1};
}

std::string FromWindows1252(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char b : bytes) text::AppendUtf8(out, codepage::Windows1252ToUnicode(static_cast<unsigned char>(b)));
  return out;
}

void ToEngineLine(std::string_view utf8, TEngineLine &out) {
  out.Length = 0;
  out.Cut = false;
  std::size_t at = 0;
  while (at < utf8.size()) {
    // Tested before decoding, so a line of exactly MaxLineBytes characters is not marked as cut.
    if (out.Length == out.Bytes.size()) {
      out.Cut = true;
      break;
    }
    const TCodePoint c = CodePointAt(utf8, at);
    const int b = c.Value == 0 ? ' ' : codepage::UnicodeToWindows1252(c.Value);
    out.Offsets[out.Length] = static_cast<uint32_t>(at);
    out.Bytes[out.Length++] = static_cast<char>(b < 0 ? codepage::Replacement : b);
    at += c.Length;
  }
  out.Offsets[out.Length] = static_cast<uint32_t>(at);
}

}  // namespace tramix::session
