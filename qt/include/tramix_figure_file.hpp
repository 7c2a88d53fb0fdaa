// tramix_figure_file.hpp - the bytes of a figure file and the text a page
// shows of them, without Qt: which encoding a file is in, where its text ends,
// and everything needed to write an edited text back the way the file came.
#ifndef TRAMIX_FIGURE_FILE_HPP
#define TRAMIX_FIGURE_FILE_HPP

#include <cstdint>
#include <string>
#include <string_view>

namespace tramix::figurefile {

enum class Encoding : uint8_t { Cp850, Utf8, Utf16LE, Utf16BE, Utf32LE, Utf32BE };

// How a file's bytes are laid out around its text. A new page is written as
// the defaults say: code page 850, CR LF after every line.
struct Form {
  Encoding encoding = Encoding::Cp850;
  // The file starts with a byte order mark (always so in UTF-16 and UTF-32).
  bool bom = false;
  // The line end of the file's first line; every line written takes it.
  std::string lineEnd = "\r\n";
  // The last line of the file has its line end.
  bool finalLineEnd = true;
  // The file is one empty line and its end: an empty page writes that line
  // end, where a new one writes nothing.
  bool emptyLineEnded = false;
  // Everything from the Ctrl-Z that ends the text (or from the odd byte past
  // a UTF-16 file's last whole unit) on, written back as it came.
  std::string tail;
  // NUL characters are shown as NulMark and written back as NUL; false when
  // the file itself holds that mark, which then stays what it is.
  bool nulShown = false;
};

// What a page shows in place of a NUL character, which a text view would not.
inline constexpr char16_t NulMark = u'\u2400';

// What a file holds that its page cannot show as it is.
enum Oddity : unsigned {
  OddNul = 1,        // NUL characters, shown as NulMark
  OddTail = 2,       // bytes after the Ctrl-Z that ends the text, kept unseen
  OddLineEnds = 4,   // lines ended in more than one way; an edited page ends all as the first
  OddCodeUnits = 8,  // UTF-32 units that are no character, shown as U+FFFD
  // A lone UTF-16 surrogate is none of these: the page holds it as it is.
};

struct Decoded {
  // The lines, '\n' between them; the last line's end is not kept.
  std::u16string text;
  Form form;
  unsigned oddities = 0;
};

// Where a file's text is and how to read it, without decoding it.
struct Layout {
  Encoding encoding = Encoding::Cp850;
  std::size_t begin = 0;  // past the byte order mark
  std::size_t end = 0;    // at the Ctrl-Z, the odd byte or the end of the file
};

// A byte order mark picks UTF-16 or UTF-32 (UTF-32 only when the size is a
// whole number of its units, since UTF-32LE's mark begins as UTF-16LE's does
// and a file cut short is no UTF-32); else the text ends at the first Ctrl-Z
// byte and is UTF-8 when it is well-formed UTF-8 with at least one non-ASCII
// byte, code page 850 otherwise, as the engine judges a figure file.
Layout LayoutOf(std::string_view bytes);
// The text of a file with its form; every line end (CR LF, CR or LF) becomes
// '\n'.
Decoded Decode(std::string_view bytes);
// The text ('\n', '\r' or "\r\n" between lines) in the form's bytes: its byte
// order mark, its line ends, its tail. A character the encoding cannot hold
// (code page 850 beyond its table, a lone surrogate in UTF-8) becomes '?', so
// that decoding the bytes tells the caller: the editor then saves the page in
// UTF-8, saying so once, or, for what no encoding of a page holds, tells the
// user and keeps the page marked as changed.
std::string Encode(std::u16string_view text, const Form &form);

}  // namespace tramix::figurefile

#endif
