/*
 * Converts the bytes of a figure file to text with '\n' between the lines, and back. Reading finds
 * the encoding and the bounds of the text first, then turns the bytes into UTF-16, and only then
 * looks for line ends and NULs, so those rules are the same for every encoding. What the text
 * alone would lose goes into the Form, and writing needs that same Form to rebuild the mark, the
 * line ends and the tail. No state is kept between calls.
 */
#include "tramix_figure_file.hpp"

#include "tramix_text.hpp"

namespace tramix::figurefile {

namespace {

constexpr char CtrlZ = 26;

bool StartsWith(std::string_view bytes, std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; }

unsigned UnitSize(Encoding encoding) {
  switch (encoding) {
    case Encoding::Utf16LE: case Encoding::Utf16BE: return 2;
    case Encoding::Utf32LE: case Encoding::Utf32BE: return 4;
    case Encoding::Cp850: case Encoding::Utf8: break;
  }
  return 1;
}

// The caller makes sure a whole unit lies at this offset; nothing is checked here. Bytes go
// through unsigned char so that one above 0x7F is not sign-extended into the higher bits.
char32_t UnitAt(std::string_view bytes, std::size_t at, Encoding encoding) {
  const auto b = [&](std::size_t k) { return char32_t{static_cast<unsigned char>(bytes[at + k])}; };
  switch (encoding) {
    case Encoding::Utf16LE: return b(0) | b(1) << 8;
    case Encoding::Utf16BE: return b(0) << 8 | b(1);
    case Encoding::Utf32LE: return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
    case Encoding::Utf32BE: return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
    case Encoding::Cp850: case Encoding::Utf8: break;
  }
  return b(0);
}

// Takes c up to 0x10FFFF; the UTF-32 reader replaces larger values first. U+1F600 less 0x10000 is
// 0xF600: its upper bits, 0x3D, give 0xD83D and its lower ten, 0x200, give 0xDE00.
void AppendUtf16(std::u16string &out, char32_t c) {
  if (c < 0x10000) {
    out.push_back(static_cast<char16_t>(c));
  } else {
    out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
  }
}

// For code page 850 and UTF-8 just the low byte is written, which is enough for the CR and LF of a
// line end; other characters in those encodings take their own path in Encode.
void AppendUnit(std::string &out, char32_t unit, Encoding encoding) {
  const auto put = [&](char32_t v) { out.push_back(static_cast<char>(v & 0xFF)); };
  switch (encoding) {
    case Encoding::Utf16LE: put(unit); put(unit >> 8); break;
    case Encoding::Utf16BE: put(unit >> 8); put(unit); break;
    case Encoding::Utf32LE: put(unit); put(unit >> 8); put(unit >> 16); put(unit >> 24); break;
    case Encoding::Utf32BE: put(unit >> 24); put(unit >> 16); put(unit >> 8); put(unit); break;
    case Encoding::Cp850: case Encoding::Utf8: put(unit); break;
  }
}

// A lone surrogate has no UTF-8 form: written as one, the file would not read
// back as UTF-8 at all.
void AppendUtf8(std::string &out, char32_t c) {
  if (c >= 0xD800 && c < 0xE000) out.push_back(static_cast<char>(codepage::Replacement));
  else text::AppendUtf8(out, c);
}

// The UTF-32 marks contain NUL bytes, so a caller must pass the length itself rather than rely on
// the terminator.
const char *BomOf(Encoding encoding) {
  switch (encoding) {
    case Encoding::Utf8: return "\xEF\xBB\xBF";
    case Encoding::Utf16LE: return "\xFF\xFE";
    case Encoding::Utf16BE: return "\xFE\xFF";
    case Encoding::Utf32LE: return "\xFF\xFE\0\0";
    case Encoding::Utf32BE: return "\0\0\xFE\xFF";
    case Encoding::Cp850: break;
  }
  return "";
}

}  // namespace

Layout LayoutOf(std::string_view bytes) {
  Layout layout;
  // The explicit length keeps the mark's NUL bytes in the view. The end of 0 set here is a
  // placeholder until the scan below finds the real one.
  if (StartsWith(bytes, std::string_view("\xFF\xFE\0\0", 4)) && bytes.size() % 4 == 0) {
    layout = {Encoding::Utf32LE, 4, 0};
  } else if (StartsWith(bytes, std::string_view("\0\0\xFE\xFF", 4)) && bytes.size() % 4 == 0) {
    layout = {Encoding::Utf32BE, 4, 0};
  } else if (StartsWith(bytes, "\xFF\xFE")) {
    layout = {Encoding::Utf16LE, 2, 0};
  } else if (StartsWith(bytes, "\xFE\xFF")) {
    layout = {Encoding::Utf16BE, 2, 0};
  } else {
    // Without a Ctrl-Z, find gives npos, the largest value, and the minimum is the file size.
    // Bytes from the Ctrl-Z on have no say in the choice of encoding.
    layout.end = std::min(bytes.find(CtrlZ), bytes.size());
    if (text::IsUtf8WithNonAscii(bytes.substr(0, layout.end))) {
      layout.encoding = Encoding::Utf8;
      // Only the one mark that opens the file goes; a second is text.
      if (StartsWith(bytes, "\xEF\xBB\xBF")) layout.begin = 3;
    }
    return layout;
  }
  const unsigned unit = UnitSize(layout.encoding);
  // Going by whole units keeps a 26 byte inside another character from ending the text: 1A 04 in
  // UTF-16LE is U+041A. In a 7-byte UTF-16 file without Ctrl-Z the scan goes 2, 4, 6 and stops,
  // leaving the last byte to the tail.
  std::size_t at = layout.begin;
  while (at + unit <= bytes.size() && UnitAt(bytes, at, layout.encoding) != char32_t{CtrlZ}) at += unit;
  layout.end = at;
  return layout;
}

Decoded Decode(std::string_view bytes) {
  Decoded result;
  const Layout layout = LayoutOf(bytes);
  Form &form = result.form;
  form.encoding = layout.encoding;
  form.bom = layout.begin > 0;
  form.tail.assign(bytes.substr(layout.end));
  if (!form.tail.empty()) result.oddities |= OddTail;

  // The characters as they are, line ends and NULs included.
  std::u16string raw;
  raw.reserve(layout.end - layout.begin);
  const std::string_view body = bytes.substr(layout.begin, layout.end - layout.begin);
  switch (layout.encoding) {
    case Encoding::Cp850:
      for (const char b : body) raw.push_back(static_cast<char16_t>(codepage::Cp850ToUnicode(static_cast<unsigned char>(b))));
      break;
    case Encoding::Utf8:
      // The bytes were found well-formed.
      for (std::size_t i = 0; i < body.size();) {
        const text::TUtf8Char c = text::Utf8CharAt(body, i);
        i += c.Length;
        AppendUtf16(raw, c.Value);
      }
      break;
    case Encoding::Utf16LE: case Encoding::Utf16BE:
      // A lone surrogate stays the unit it was, and is written back so.
      for (std::size_t i = 0; i + 2 <= body.size(); i += 2) raw.push_back(static_cast<char16_t>(UnitAt(body, i, layout.encoding)));
      break;
    case Encoding::Utf32LE: case Encoding::Utf32BE:
      for (std::size_t i = 0; i + 4 <= body.size(); i += 4) {
        char32_t c = UnitAt(body, i, layout.encoding);
        // Surrogates and values past U+10FFFF have no valid UTF-16 form. The original unit is not
        // kept, so writing the page back stores U+FFFD.
        if (c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) {
          c = 0xFFFD;
          result.oddities |= OddCodeUnits;
        }
        AppendUtf16(raw, c);
      }
      break;
  }

  // The whole text must be scanned before any NUL is replaced: if the mark also occurs, NULs stay
  // NUL in the text, as Encode could not tell the two kinds of mark apart.
  bool nul = false;
  bool mark = false;
  for (const char16_t c : raw) {
    nul |= c == 0;
    mark |= c == NulMark;
  }
  if (nul) result.oddities |= OddNul;
  form.nulShown = nul && !mark;

  std::u16string &text = result.text;
  text.reserve(raw.size());
  std::u16string_view firstEnd;
  bool ended = false;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const char16_t c = raw[i];
    if (c == u'\r' || c == u'\n') {
      // CR LF counts as one line end. "a\r\nb\rc" becomes "a\nb\nc" with CR LF as the first end,
      // and the lone CR then sets OddLineEnds.
      const bool pair = c == u'\r' && i + 1 < raw.size() && raw[i + 1] == u'\n';
      const std::u16string_view end = pair ? u"\r\n" : c == u'\r' ? u"\r" : u"\n";
      if (firstEnd.empty()) firstEnd = end;
      else if (end != firstEnd) result.oddities |= OddLineEnds;
      if (pair) ++i;
      text.push_back(u'\n');
      ended = true;
    } else {
      text.push_back(c == 0 && form.nulShown ? NulMark : c);
      ended = false;
    }
  }
  // A file without any line end keeps the default CR LF for lines added later.
  if (!firstEnd.empty()) form.lineEnd.assign(firstEnd.begin(), firstEnd.end());
  // Tested before the last '\n' is removed, so an empty text here means no characters at all. An
  // empty file gets finalLineEnd without emptyLineEnded; a file of just "\r\n" gets both, which is
  // how Encode tells them apart.
  form.finalLineEnd = ended || text.empty();
  if (ended) text.pop_back();
  form.emptyLineEnded = ended && text.empty();
  return result;
}

std::string Encode(std::u16string_view text, const Form &form) {
  std::string bytes;
  const unsigned unit = UnitSize(form.encoding);
  bytes.reserve(text.size() * (form.encoding == Encoding::Utf8 ? 2 : unit) + form.tail.size() + 8);
  if (form.bom) bytes.append(BomOf(form.encoding), form.encoding == Encoding::Utf8 ? 3 : unit);
  std::string lineEnd;
  // The line end is encoded once, in the file's own units: CR LF in UTF-16LE is 0D 00 0A 00.
  for (const char c : form.lineEnd) AppendUnit(lineEnd, static_cast<unsigned char>(c), form.encoding);
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const char16_t u = text[i];
    if (u == u'\n' || u == u'\r') {
      if (u == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
      bytes += lineEnd;
      ++i;
      continue;
    }
    char32_t c = u;
    std::size_t units = 1;
    // Joins a surrogate pair into one character, so that UTF-8 and UTF-32 get a single code:
    // 0xD83D 0xDE00 gives 0x1F600. A surrogate without its partner passes through alone.
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((char32_t{u} - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00);
      units = 2;
    }
    if (c == NulMark && form.nulShown) c = 0;
    switch (form.encoding) {
      case Encoding::Cp850: {
        const int b = codepage::UnicodeToCp850(c);
        bytes.push_back(static_cast<char>(b < 0 ? codepage::Replacement : b));
        break;
      }
      case Encoding::Utf8: AppendUtf8(bytes, c); break;
      case Encoding::Utf16LE: case Encoding::Utf16BE:
        // Units are copied from the text rather than rebuilt from c, so a lone surrogate is
        // written unchanged; c matters only for a mark that became NUL.
        for (std::size_t k = 0; k < units; ++k) AppendUnit(bytes, c == 0 ? 0 : text[i + k], form.encoding);
        break;
      case Encoding::Utf32LE: case Encoding::Utf32BE: AppendUnit(bytes, c, form.encoding); break;
    }
    i += units;
  }
  // Restores the end Decode took off the last line. An empty text gets one only if the file had
  // it, so an empty page otherwise adds no line. The tail must come last, since its Ctrl-Z would
  // hide whatever followed it.
  if ((n > 0 || form.emptyLineEnded) && form.finalLineEnd) bytes += lineEnd;
  bytes += form.tail;
  return bytes;
}

}  // namespace tramix::figurefile
