#include "filecodec.h"

#include <cstdint>
#include <vector>

#include "pagetext.h"
#include "tramix_text.hpp"

namespace tramix::session {

namespace {

constexpr char32_t Bad = 0xFFFD;
constexpr char CtrlZ = 0x1A;

// What a file holds that is no character of its encoding: a lone UTF-16
// surrogate, the odd byte past a UTF-16 file's last whole unit, a byte after
// the Ctrl-Z of a UTF-8 file that is no UTF-8. A UTF-8 page text cannot hold
// them, so each shows as a private-use character standing for its value and
// is written back as it came.
constexpr char32_t MarkBase = 0xF0000;
// Decoding first gives each its value above every code point.
constexpr char32_t Stray = 0x110000;

bool IsKeptValue(char32_t v) { return v < 0x100 || (v >= 0xD800 && v < 0xE000); }
bool IsMark(char32_t c) { return c >= MarkBase && IsKeptValue(c - MarkBase); }

bool StartsWith(std::string_view bytes, std::string_view mark) { return bytes.substr(0, mark.size()) == mark; }

int EncodingOf(std::string_view bytes) {
  using namespace std::string_view_literals;
  // UTF-32LE's mark begins as UTF-16LE's does: a file of UTF-32 form is a
  // whole number of its units.
  const bool whole32 = bytes.size() % 4 == 0;
  if (StartsWith(bytes, "\xFF\xFE\0\0"sv) && whole32) return TRAMIX_FILE_UTF32LE;
  if (StartsWith(bytes, "\0\0\xFE\xFF"sv) && whole32) return TRAMIX_FILE_UTF32BE;
  if (StartsWith(bytes, "\xFF\xFE"sv)) return TRAMIX_FILE_UTF16LE;
  if (StartsWith(bytes, "\xFE\xFF"sv)) return TRAMIX_FILE_UTF16BE;
  // The engine's own judgement of a figure file, which reads nothing past the
  // first Ctrl-Z.
  if (text::IsUtf8WithNonAscii(bytes.substr(0, bytes.find(CtrlZ))))
    return StartsWith(bytes, "\xEF\xBB\xBF") ? TRAMIX_FILE_UTF8_BOM : TRAMIX_FILE_UTF8;
  return TRAMIX_FILE_CP850;
}

uint32_t Unit(std::string_view bytes, std::size_t at, int size, bool little) {
  uint32_t v = 0;
  for (int k = 0; k < size; ++k) {
    const auto b = static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(little ? size - 1 - k : k)]);
    v = v << 8 | b;
  }
  return v;
}

// The characters of the file, with Stray + value for what is none.
std::u32string CodePoints(std::string_view bytes, int encoding, int &unusual) {
  std::u32string out;
  out.reserve(bytes.size());
  switch (encoding) {
    case TRAMIX_FILE_CP850:
      for (char b : bytes) out += codepage::Cp850ToUnicode(static_cast<unsigned char>(b));
      break;
    case TRAMIX_FILE_UTF8:
    case TRAMIX_FILE_UTF8_BOM:
      // Only the bytes after the Ctrl-Z can be malformed.
      for (std::size_t at = encoding == TRAMIX_FILE_UTF8_BOM ? 3 : 0; at < bytes.size();) {
        const TCodePoint c = CodePointAt(bytes, at);
        const bool malformed = c.Value == Bad && c.Length == 1;
        out += malformed ? Stray + static_cast<unsigned char>(bytes[at]) : c.Value;
        at += c.Length;
      }
      break;
    case TRAMIX_FILE_UTF16LE:
    case TRAMIX_FILE_UTF16BE: {
      const bool little = encoding == TRAMIX_FILE_UTF16LE;
      std::size_t at = 2;
      for (; at + 1 < bytes.size(); at += 2) {
        const uint32_t u = Unit(bytes, at, 2, little);
        if (u >= 0xD800 && u < 0xDC00 && at + 3 < bytes.size()) {
          const uint32_t low = Unit(bytes, at + 2, 2, little);
          if (low >= 0xDC00 && low < 0xE000) {
            out += static_cast<char32_t>(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
            at += 2;
            continue;
          }
        }
        out += u >= 0xD800 && u < 0xE000 ? Stray + u : static_cast<char32_t>(u);
      }
      if (at < bytes.size()) out += Stray + static_cast<unsigned char>(bytes[at]);
      break;
    }
    default: {
      const bool little = encoding == TRAMIX_FILE_UTF32LE;
      for (std::size_t at = 4; at + 3 < bytes.size(); at += 4) {
        const uint32_t u = Unit(bytes, at, 4, little);
        const bool valid = u < 0x110000 && !(u >= 0xD800 && u < 0xE000);
        if (!valid) unusual |= TRAMIX_FILE_BAD_UNITS;
        out += valid ? static_cast<char32_t>(u) : Bad;
      }
    }
  }
  // Marks stand for what they do only in a file holding none of their own.
  bool marks = true;
  for (const char32_t c : out) marks &= !IsMark(c);
  for (char32_t &c : out) {
    if (c < Stray) continue;
    unusual |= marks ? TRAMIX_FILE_KEPT_BYTES : TRAMIX_FILE_BAD_UNITS;
    c = marks ? MarkBase + (c - Stray) : Bad;
  }
  return out;
}

constexpr std::u32string_view LineEnds[] = {U"\r\n", U"\n", U"\r"};

void AppendUnit(std::string &out, uint32_t v, int size, bool little) {
  for (int k = 0; k < size; ++k) {
    const int shift = 8 * (little ? k : size - 1 - k);
    out += static_cast<char>((v >> shift) & 0xFF);
  }
}

void AppendEncoded(std::string &out, char32_t c, int encoding) {
  switch (encoding) {
    case TRAMIX_FILE_CP850: out += static_cast<char>(codepage::UnicodeToCp850(c)); break;
    case TRAMIX_FILE_UTF8: case TRAMIX_FILE_UTF8_BOM: text::AppendUtf8(out, c); break;
    case TRAMIX_FILE_UTF16LE: case TRAMIX_FILE_UTF16BE: {
      const bool little = encoding == TRAMIX_FILE_UTF16LE;
      if (c >= 0x10000) {
        AppendUnit(out, 0xD800 + ((c - 0x10000) >> 10), 2, little);
        AppendUnit(out, 0xDC00 + ((c - 0x10000) & 0x3FF), 2, little);
      } else {
        AppendUnit(out, c, 2, little);
      }
      break;
    }
    default: AppendUnit(out, c, 4, encoding == TRAMIX_FILE_UTF32LE);
  }
}

}  // namespace

std::string DecodeFigureFile(std::string_view bytes, TramixFileForm &form) {
  form = TramixFileForm{};
  form.Encoding = EncodingOf(bytes);
  int unusual = 0;
  const std::u32string points = CodePoints(bytes, form.Encoding, unusual);
  std::string text;
  text.reserve(points.size());
  int lineEnd = -1;
  bool endedLast = false;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const char32_t c = points[i];
    endedLast = false;
    if (c == U'\r' || c == U'\n') {
      const int kind = c == U'\n' ? 1 : i + 1 < points.size() && points[i + 1] == U'\n' ? 0 : 2;
      if (kind == 0) ++i;
      if (lineEnd < 0) lineEnd = kind;
      else if (lineEnd != kind) unusual |= TRAMIX_FILE_MIXED_ENDS;
      text += '\n';
      endedLast = true;
      continue;
    }
    if (c == 0) unusual |= TRAMIX_FILE_HAS_NUL;
    if (c == 0x1A) unusual |= TRAMIX_FILE_HAS_CTRL_Z;
    text::AppendUtf8(text, c);
  }
  // The last line's end starts no line of its own.
  if (endedLast) text.pop_back();
  form.LineEnd = lineEnd < 0 ? 0 : lineEnd;
  form.FinalEnd = endedLast;
  form.Unusual = unusual;
  return text;
}

std::string EncodeFigureFile(std::string_view text, TramixFileForm &form) {
  if (form.Encoding == TRAMIX_FILE_CP850) {
    // A character the code page lacks would be lost: such a text is saved in
    // UTF-8, as the engine saves a figure.
    for (std::size_t at = 0; at < text.size();) {
      const TCodePoint c = CodePointAt(text, at);
      if (codepage::UnicodeToCp850(c.Value) < 0) {
        form.Encoding = TRAMIX_FILE_UTF8;
        break;
      }
      at += c.Length;
    }
  }
  const int encoding = form.Encoding;
  const bool utf8 = encoding == TRAMIX_FILE_UTF8 || encoding == TRAMIX_FILE_UTF8_BOM;
  const bool utf16 = encoding == TRAMIX_FILE_UTF16LE || encoding == TRAMIX_FILE_UTF16BE;
  const bool marks = (form.Unusual & TRAMIX_FILE_KEPT_BYTES) != 0;
  const std::u32string_view end = LineEnds[form.LineEnd >= 0 && form.LineEnd <= 2 ? form.LineEnd : 0];
  std::string out;
  out.reserve(text.size() + text.size() / 8 + 8);
  if (encoding != TRAMIX_FILE_CP850 && encoding != TRAMIX_FILE_UTF8) AppendEncoded(out, 0xFEFF, encoding);
  // A UTF-16 file's odd byte goes past its last whole unit, wherever lines
  // were added after it, so that every unit stays in its place.
  std::string past;
  bool ended = false;  // past the first Ctrl-Z
  for (std::size_t at = 0; at < text.size();) {
    const TCodePoint c = CodePointAt(text, at);
    at += c.Length;
    const char32_t v = c.Value - MarkBase;
    if (marks && IsMark(c.Value) && utf16) {
      if (v < 0x100) past += static_cast<char>(v);
      else AppendUnit(out, v, 2, encoding == TRAMIX_FILE_UTF16LE);
    } else if (marks && IsMark(c.Value) && utf8 && ended && v < 0x100) {
      // Malformed UTF-8 before the Ctrl-Z would make the file code page 850.
      out += static_cast<char>(v);
    } else if (c.Value == U'\n') {
      for (char32_t e : end) AppendEncoded(out, e, encoding);
    } else {
      ended |= c.Value == CtrlZ;
      AppendEncoded(out, c.Value, encoding);
    }
  }
  if (form.FinalEnd)
    for (char32_t e : end) AppendEncoded(out, e, encoding);
  out += past;
  return out;
}

}  // namespace tramix::session
