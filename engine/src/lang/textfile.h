// Text files as the engine reads and writes them: lines ended by CR LF (a CR or an
// LF alone also ends a line, Ctrl-Z ends the file), Windows-1252 inside the
// engine, code page 850 or UTF-8 on disk, UTF-8 file names on the file system.
#ifndef TRAMIX_LANG_TEXTFILE_H
#define TRAMIX_LANG_TEXTFILE_H

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace tramix {

// The longest line a reader hands out unless asked for more.
constexpr std::size_t MaxLineBytes = 255;

// Code page conversions of single texts; characters without a counterpart
// become '?'.
std::string Cp850ToWindows1252(std::string_view text);
std::string Windows1252ToCp850(std::string_view text);
std::string Windows1252ToUtf8(std::string_view text);
// Every byte of a malformed sequence also becomes '?'.
std::string Utf8ToWindows1252(std::string_view text);
// True when the text is well-formed UTF-8 and holds at least one non-ASCII byte.
bool IsUtf8WithNonAscii(std::string_view text);

// Judges UTF-8 one byte at a time, so that a whole file can be checked without
// holding it in memory. Overlong forms, surrogates and code points beyond
// U+10FFFF are malformed.
class TUtf8Check {
 public:
  void Feed(unsigned char byte);
  // No malformed byte so far and no sequence left open.
  bool WellFormed() const { return !broken_ && pending_ == 0; }
  bool SawNonAscii() const { return nonAscii_; }

 private:
  int pending_ = 0;
  unsigned char low_ = 0x80;
  unsigned char high_ = 0xBF;
  bool broken_ = false;
  bool nonAscii_ = false;
};

// A text file opened for reading line by line. Only regular files open, so a
// device or a pipe can never stall a caller.
class TTextReader {
 public:
  // fileName is Windows-1252; false when the file cannot be opened, and always
  // for a name holding a NUL byte.
  bool Open(std::string_view fileName);
  // The next line, without its line end and cut to maxLength bytes (the rest of
  // a longer line is skipped); false at the end of the file or on a read error.
  bool ReadLine(std::string &line, std::size_t maxLength = MaxLineBytes);
  // The next byte, or -1 at the end of the file (a Ctrl-Z included) or on a
  // read error.
  int ReadByte();
  // Back to the first byte; false when the file is not open or cannot seek.
  bool Rewind();

 private:
  struct Closer {
    void operator()(std::FILE *f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Closer> file_;
  bool ended_ = false;
};

}  // namespace tramix

#endif
