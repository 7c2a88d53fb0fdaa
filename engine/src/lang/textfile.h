// Text files as the engine reads and writes them: lines ended by CR LF (a CR or an
// LF alone also ends a line, Ctrl-Z ends the file), Windows-1252 inside the
// engine, code page 850 or UTF-8 on disk, UTF-8 file names on the file system.
#ifndef TRAMIX_LANG_TEXTFILE_H
#define TRAMIX_LANG_TEXTFILE_H

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "tramix_text.hpp"

namespace tramix {

// The longest line a reader hands out unless asked for more.
using text::MaxLineBytes;

// Code page conversions of single texts; characters without a counterpart
// become '?'.
std::string Cp850ToWindows1252(std::string_view text);
std::string Windows1252ToCp850(std::string_view text);
std::string Windows1252ToUtf8(std::string_view text);
// Every byte of a malformed sequence also becomes '?'.
std::string Utf8ToWindows1252(std::string_view text);
using text::IsUtf8WithNonAscii;
using text::TUtf8Check;

// One state of a file on disk: which file it is, its size and when its data and
// its attributes last changed, to the nanosecond. Rewriting a file, replacing it
// or changing its permissions gives a different stamp, unless the change keeps
// the size and falls in the same tick of the file system's clock as the one
// before.
struct TFileStamp {
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = 0;
  int64_t ModifiedSeconds = 0;
  long ModifiedNanoseconds = 0;
  int64_t ChangedSeconds = 0;
  long ChangedNanoseconds = 0;
  bool operator==(const TFileStamp &) const = default;
};

// The stamp of the regular file that fileName (Windows-1252) names; false when
// there is none.
bool StampOf(std::string_view fileName, TFileStamp &stamp);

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
  // The stamp of the open file; false when none is open.
  bool Stamp(TFileStamp &stamp) const;

 private:
  struct Closer {
    void operator()(std::FILE *f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Closer> file_;
  bool ended_ = false;
};

}  // namespace tramix

#endif
