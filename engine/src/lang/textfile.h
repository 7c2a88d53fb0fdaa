// Text files as the engine reads and writes them: lines ended by CR LF (a CR or an
// LF alone also ends a line, Ctrl-Z ends the file), Windows-1252 inside the
// engine, code page 850 or UTF-8 on disk, UTF-8 file names on the file system.
#ifndef TRAMIX_LANG_TEXTFILE_H
#define TRAMIX_LANG_TEXTFILE_H

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace tramix {

// Code page conversions of single texts; characters without a counterpart
// become '?'.
std::string Cp850ToWindows1252(std::string_view text);
std::string Windows1252ToCp850(std::string_view text);
std::string Windows1252ToUtf8(std::string_view text);
std::string Utf8ToWindows1252(std::string_view text);
// True when the text is well-formed UTF-8 and holds at least one non-ASCII byte.
bool IsUtf8WithNonAscii(std::string_view text);

// A text file opened for reading line by line. Only regular files open, so a
// device or a pipe can never stall a caller.
class TTextReader {
 public:
  // fileName is Windows-1252; false when the file cannot be opened.
  bool Open(std::string_view fileName);
  // The next line, without its line end and cut to 255 bytes (the rest of a
  // longer line is skipped); false at the end of the file or on a read error.
  bool ReadLine(std::string &line);

 private:
  struct Closer {
    void operator()(std::FILE *f) const { std::fclose(f); }
  };
  int NextByte();
  std::unique_ptr<std::FILE, Closer> file_;
  bool ended_ = false;
};

}  // namespace tramix

#endif
