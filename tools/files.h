// Paths, files and texts for tramix-render, in plain C++ and POSIX: the
// renderer starts nothing it does not draw with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tramix::render {

// Path names, UTF-8 as the command line gives them. Names follow one rule:
// the file name is what follows the last '/', its suffix what follows its last
// '.', its base name what comes before that '.'.
std::string FileName(std::string_view path);
std::string Suffix(std::string_view path);
std::string CompleteBaseName(std::string_view path);
// The path with '.' and '..' worked out by name, repeated slashes made one and
// no slash at the end but the root's.
std::string CleanPath(std::string_view path);
std::string CurrentDirectory();
// path made absolute from the working directory, and clean.
std::string AbsolutePath(std::string_view path);
// The folder of an absolute path ("/" for the root's files).
std::string DirectoryOf(std::string_view absolute);
// folder/name, or name alone when folder is empty.
std::string Joined(std::string_view folder, std::string_view name);
// An absolute path from the absolute folder from, with as many ".." as needed.
std::string RelativePath(std::string_view from, std::string_view to);
// The folder this program was started from.
std::string ProgramDirectory();

bool Exists(const std::string &path);
bool IsDirectory(const std::string &path);
bool IsFile(const std::string &path);
bool IsReadable(const std::string &path);

// The whole file, or the system's reason it could not be read; more than limit
// bytes is refused with limitReason.
std::optional<std::string> ReadFile(const std::string &path, std::size_t limit, std::string &reason);
// The file's first line with its end, empty when it cannot be read.
std::string FirstLine(const std::string &path);

// Puts bytes in the file at path, which is replaced only once the new contents
// are written whole: any failure leaves the old file as it was and no
// temporary file behind. A symbolic link is followed and its target
// replaced; a loop of links is refused. The new file keeps the permissions,
// owner and group of the one it replaces (the owner and group where the
// caller may give them). Returns the reason on failure.
std::optional<std::string> SaveWholeFile(const std::string &path, std::string_view bytes);

// The SHA-256 of everything added, as lower-case hex.
class Sha256 {
 public:
  Sha256();
  void Add(std::string_view bytes);
  std::string Hex();

 private:
  void Block(const unsigned char *block);
  uint32_t state_[8];
  unsigned char buffer_[64];
  std::size_t buffered_ = 0;
  uint64_t length_ = 0;
};

// How many processors this process may run on.
int AvailableProcessors();

// The text as UTF-8 with each C0, DEL and C1 control character written as
// \xNN, as every line of this program shows it: a figure's text or a file's
// name must not act on the terminal. Bytes that are no UTF-8 show as U+FFFD.
std::string Shown(std::string_view utf8);
// Windows-1252 bytes, the engine's text, as UTF-8.
std::string FromWindows1252(std::string_view bytes);
// UTF-8 as Windows-1252, or nothing when a character has no counterpart.
std::optional<std::string> ToWindows1252(std::string_view utf8);
// Without the white space (as Unicode counts it) at either end.
std::string Trimmed(std::string_view text);

}  // namespace tramix::render

namespace tramix::render {

// The lines of a figure file as the engine takes them, read straight from the
// file's bytes by the figure files' byte rules (tramix_figure_file.hpp): each
// line in Windows-1252, cut to 255 bytes, a NUL (or the mark a page shows for
// one) a space, nothing after the Ctrl-Z that ends the text.
class EngineLines {
 public:
  // The bytes must outlive the reader.
  explicit EngineLines(std::string_view bytes);
  // The next line, valid until the next call; nullopt once every line was given.
  std::optional<std::string_view> Next();
  // The line Next gave last lost characters beyond the 255 bytes it holds.
  bool Cut() const { return cut_; }

 private:
  std::string_view data_;
  std::size_t position_ = 0;
  bool utf8_ = false;
  // A file in UTF-16 or UTF-32 is decoded whole, its lines taken from the text.
  std::optional<std::u16string> wide_;
  bool done_ = false;
  bool cut_ = false;
  std::string line_;
};

}  // namespace tramix::render
