#include "pagetext.h"

namespace tramix::session {

TCodePoint CodePointAt(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1};
  const text::TUtf8Check::TLead shape = text::TUtf8Check::LeadOf(lead);
  if (!shape.Valid || text.size() - at <= static_cast<std::size_t>(shape.Continuations)) return {0xFFFD, 1};
  char32_t c = lead & (0x3F >> shape.Continuations);
  for (int k = 1; k <= shape.Continuations; ++k) {
    const auto b = static_cast<unsigned char>(text[at + static_cast<std::size_t>(k)]);
    const unsigned char low = k == 1 ? shape.Low : 0x80;
    const unsigned char high = k == 1 ? shape.High : 0xBF;
    if (b < low || b > high) return {0xFFFD, 1};
    c = (c << 6) | (b & 0x3F);
  }
  return {c, static_cast<std::size_t>(shape.Continuations) + 1};
}

void AppendUtf8(std::string &out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string FromWindows1252(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char b : bytes) AppendUtf8(out, codepage::Windows1252ToUnicode(static_cast<unsigned char>(b)));
  return out;
}

void ToEngineLine(std::string_view utf8, TEngineLine &out) {
  out.Length = 0;
  out.Cut = false;
  std::size_t at = 0;
  while (at < utf8.size()) {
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
