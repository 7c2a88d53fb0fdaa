/*
 * Works out paths by name, reads and replaces files, computes SHA-256 digests, converts text and
 * hands out a figure file's lines. The path functions work on the string, so a path need not
 * exist; only the working directory and the program's own place are asked of the system. Failures
 * come back as values: an empty optional, a reason text or a fallback such as ".". SaveWholeFile
 * chains the helpers: links are followed, a temporary file is filled, then renamed. Sha256 and
 * EngineLines keep state between calls, Hex closing a digest and Next moving one position through
 * the bytes or the decoded text.
 */
#include "files.h"

#include <fcntl.h>
#include <limits.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tramix_figure_file.hpp"
#include "tramix_text.hpp"

namespace tramix::render {

namespace {

std::string Reason(int error) { return std::strerror(error); }

// Follows symbolic links, so a link whose target is gone counts as absent in Exists, IsDirectory
// and IsFile.
bool Stat(const std::string &path, struct stat &info) { return ::stat(path.c_str(), &info) == 0; }

// A write may take only part of the bytes: of 10 bytes with 4 written, the last 6 go round again.
// error is set only on failure.
bool WriteAll(int fd, std::string_view bytes, int &error) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    // A signal before anything was written is no failure; the same bytes are tried again.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write of 0 bytes sets no errno, so it is reported as a full disk rather than tried
      // forever.
      error = written < 0 ? errno : ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The file a chain of symbolic links ends at; ELOOP for a loop.
std::optional<std::string> FinalTarget(std::string path, int &error) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    // A path that does not exist ends the chain too, so a save through a dangling link creates the
    // link's target.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::string link(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
    if (length <= 0) {
      error = errno;
      return std::nullopt;
    }
    link.resize(static_cast<std::size_t>(length));
    // A relative link counts from the folder that holds it, not from the working directory: "/a/b"
    // pointing to "c/d" leads to "/a/c/d".
    if (link[0] != '/') {
      const std::size_t slash = path.rfind('/');
      link = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + link;
    }
    path = std::move(link);
  }
  error = ELOOP;
  return std::nullopt;
}

}  // namespace

// A path that ends in '/' has an empty file name.
std::string FileName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// "a/x.tar.gz" gives "gz", and a name without a dot gives an empty suffix. The directory is taken
// off first, so that a dot in a folder's name does not count.
std::string Suffix(std::string_view path) {
  const std::string name = FileName(path);
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// "x.tar.gz" gives "x.tar" and ".profile" an empty name. Without a dot rfind returns npos, and
// substr then keeps the whole name.
std::string CompleteBaseName(std::string_view path) {
  const std::string name = FileName(path);
  return name.substr(0, name.rfind('.'));
}

// Links are not looked up, so "a/.." becomes "." even where a is a link to another folder. up
// counts the ".." that lead above a relative path's start: "a/../../b" pushes a, drops it, counts
// one up, and ends as "../b".
std::string CleanPath(std::string_view path) {
  const bool absolute = path.starts_with('/');
  std::vector<std::string_view> parts;
  std::size_t up = 0;
  for (std::size_t at = 0; at <= path.size();) {
    std::size_t end = path.find('/', at);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(at, end - at);
    at = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // Above the root there is nothing to climb to, so an absolute "/../a" becomes "/a".
      if (!parts.empty()) parts.pop_back();
      else if (!absolute) ++up;
      continue;
    }
    parts.push_back(part);
  }
  std::string clean = absolute ? "/" : "";
  // The last ".." gets its slash only when a name follows: two ups alone give "../..", with b
  // after them "../../b".
  for (std::size_t i = 0; i < up; ++i) clean += i + 1 < up || !parts.empty() ? "../" : "..";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) clean += '/';
    clean += parts[i];
  }
  return clean.empty() ? std::string(".") : clean;
}

std::string CurrentDirectory() {
  std::string path(PATH_MAX, '\0');
  if (!::getcwd(path.data(), path.size())) return ".";
  // getcwd ends the path with a NUL inside the larger buffer; the length is cut back to it.
  path.resize(std::strlen(path.c_str()));
  return path;
}

std::string AbsolutePath(std::string_view path) {
  if (path.starts_with('/')) return CleanPath(path);
  return CleanPath(CurrentDirectory() + '/' + std::string(path));
}

std::string DirectoryOf(std::string_view absolute) {
  const std::size_t slash = absolute.rfind('/');
  // A path without a slash can arrive here when the working directory is unknown and
  // CurrentDirectory fell back to ".".
  if (slash == std::string_view::npos) return ".";
  return slash == 0 ? std::string("/") : std::string(absolute.substr(0, slash));
}

std::string Joined(std::string_view folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  std::string joined(folder);
  if (!joined.ends_with('/')) joined += '/';
  return joined + std::string(name);
}

// Both paths are compared part by part from the root, so they must be clean: a ".." in either
// would be taken for a folder's name. From "/a/b/c" to "/a/d/e" one part is common, two are
// climbed, and the result is "../../d/e".
std::string RelativePath(std::string_view from, std::string_view to) {
  const auto parts = [](std::string_view path) {
    std::vector<std::string_view> list;
    for (std::size_t at = 0; at <= path.size();) {
      std::size_t end = path.find('/', at);
      if (end == std::string_view::npos) end = path.size();
      if (end > at) list.push_back(path.substr(at, end - at));
      at = end + 1;
    }
    return list;
  };
  const auto a = parts(from), b = parts(to);
  std::size_t common = 0;
  while (common < a.size() && common < b.size() && a[common] == b[common]) ++common;
  std::string relative;
  for (std::size_t i = common; i < a.size(); ++i) relative += "../";
  for (std::size_t i = common; i < b.size(); ++i) {
    relative += b[i];
    if (i + 1 < b.size()) relative += '/';
  }
  // When to is a folder above from, only climbs are left, and "../" loses its slash. Equal paths
  // leave nothing and give ".".
  if (relative.ends_with('/')) relative.pop_back();
  return relative.empty() ? std::string(".") : relative;
}

std::string ProgramDirectory() {
  std::string path(PATH_MAX, '\0');
  // Linux keeps this link to the running executable. readlink writes no NUL, so the returned
  // length sets the string's size.
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0) return CurrentDirectory();
  path.resize(static_cast<std::size_t>(length));
  return DirectoryOf(path);
}

bool Exists(const std::string &path) {
  struct stat info {};
  return Stat(path, info);
}

bool IsDirectory(const std::string &path) {
  struct stat info {};
  return Stat(path, info) && S_ISDIR(info.st_mode);
}

bool IsFile(const std::string &path) {
  struct stat info {};
  return Stat(path, info) && S_ISREG(info.st_mode);
}

// Asks for the real user's rights, and a readable directory passes as well.
bool IsReadable(const std::string &path) { return ::access(path.c_str(), R_OK) == 0; }

std::optional<std::string> ReadFile(const std::string &path, std::size_t limit, std::string &reason) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    reason = Reason(errno);
    return std::nullopt;
  }
  std::string bytes;
  struct stat info {};
  // The size only saves reallocations. Pipes and devices have none to go by and a file may grow
  // while it is read, so the loop below does its own counting against limit.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) <= limit)
    bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      reason = Reason(errno);
      ::close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
    // Checked after each piece, so at most one buffer beyond limit is held; a file of exactly
    // limit bytes is accepted.
    if (bytes.size() > limit) {
      // An empty reason marks the limit as the cause, as failed calls leave the system's text
      // there.
      reason.clear();
      ::close(fd);
      return std::nullopt;
    }
  }
  ::close(fd);
  return bytes;
}

std::string FirstLine(const std::string &path) {
  std::FILE *file = std::fopen(path.c_str(), "rb");
  if (!file) return {};
  std::string line;
  // c is an int so that the byte 0xFF stays distinct from EOF.
  for (int c; (c = std::fgetc(file)) != EOF;) {
    line += static_cast<char>(c);
    if (c == '\n') break;
  }
  std::fclose(file);
  return line;
}

std::optional<std::string> SaveWholeFile(const std::string &path, std::string_view bytes) {
  int error = 0;
  const std::optional<std::string> target = FinalTarget(path, error);
  if (!target) return Reason(error);
  struct stat old {};
  const bool existing = Stat(*target, old);
  // A directory, device or pipe is refused, since the rename would try to put a plain file in its
  // place.
  if (existing && !S_ISREG(old.st_mode)) return std::string("not a file");
  // A file the caller may not change stays, though the replacement alone
  // would only need the folder.
  if (existing && ::access(target->c_str(), W_OK) != 0) return "Existing file " + path + " is not writable";
  // The new contents go to a hidden name beside the target, so that the
  // rename that puts them in its place is atomic.
  const std::string folder = DirectoryOf(AbsolutePath(*target));
  std::string temporary;
  int fd = -1;
  // The cut leaves room for the dot, the process number, the attempt and the endings within the
  // 255 bytes common file systems allow a name.
  const std::string stem = FileName(*target).substr(0, 200);
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    std::string name(".");
    name.append(stem).append(".tramix-").append(std::to_string(::getpid())).append("-");
    name.append(std::to_string(attempt)).append(".tmp");
    temporary = Joined(folder, name);
    // O_EXCL refuses a name already in use, be it a file or a link, so nothing else is
    // overwritten. Only that clash leads to the next attempt; any other error ends the save.
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0 && errno != EEXIST) return Reason(errno);
  }
  if (fd < 0) return Reason(EEXIST);
  bool ok = WriteAll(fd, bytes, error);
  if (ok && existing) {
    // Only an owner or root may hand the file over; anyone else keeps it.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && errno != EPERM) ok = false, error = errno;
    // The mode comes after the owner because a change of owner can clear the set-user and
    // set-group bits. It also undoes what the umask took from the 0666 above.
    if (ok && ::fchmod(fd, old.st_mode & 07777) != 0) ok = false, error = errno;
  }
  // A file that replaces another reaches the disk before the rename, so that
  // a crash never leaves an empty file where the old one was. A new file is
  // not waited for: it is drawn again from its figure, and the wait would take
  // most of a small picture's run. A full disk or a quota refuses the write
  // itself, a network share at the latest its close, and the rename then never
  // happens.
  if (ok && existing && ::fsync(fd) != 0) ok = false, error = errno;
  // The descriptor is closed whatever happened before, but its error counts only if none came
  // earlier, so that the first cause is reported.
  if (::close(fd) != 0 && ok) ok = false, error = errno;
  if (ok && ::rename(temporary.c_str(), target->c_str()) != 0) ok = false, error = errno;
  if (!ok) {
    ::unlink(temporary.c_str());
    // error was saved at the failing step, so the unlink cannot change the reason.
    return Reason(error);
  }
  return std::nullopt;
}

// FIPS 180-4.
namespace {
constexpr uint32_t K[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5, 0xd807aa98, 0x12835b01,
    0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc,
    0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147,
    0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116, 0x1e376c08,
    0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3, 0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208,
    0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
// n must lie between 1 and 31, as a shift by 32 is undefined; the calls here use 2 to 25.
constexpr uint32_t Rotated(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }
}  // namespace

Sha256::Sha256()
    : state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

// Folds exactly 64 bytes into state_.
void Sha256::Block(const unsigned char *block) {
  uint32_t w[64];
  // Words are put together high byte first, whatever the processor's own order: 61 62 63 80 in hex
  // becomes 0x61626380.
  for (int i = 0; i < 16; ++i)
    w[i] = uint32_t{block[4 * i]} << 24 | uint32_t{block[4 * i + 1]} << 16 | uint32_t{block[4 * i + 2]} << 8 | block[4 * i + 3];
  for (int i = 16; i < 64; ++i) {
    const uint32_t s0 = Rotated(w[i - 15], 7) ^ Rotated(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const uint32_t s1 = Rotated(w[i - 2], 17) ^ Rotated(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3], e = state_[4], f = state_[5], g = state_[6],
           h = state_[7];
  for (int i = 0; i < 64; ++i) {
    const uint32_t t1 = h + (Rotated(e, 6) ^ Rotated(e, 11) ^ Rotated(e, 25)) + ((e & f) ^ (~e & g)) + K[i] + w[i];
    const uint32_t t2 = (Rotated(a, 2) ^ Rotated(a, 13) ^ Rotated(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    // The commas run left to right, so each variable takes its neighbour's old value; e must be
    // set from d before d is overwritten.
    h = g, g = f, f = e, e = d + t1, d = c, c = b, b = a, a = t1 + t2;
  }
  state_[0] += a, state_[1] += b, state_[2] += c, state_[3] += d;
  state_[4] += e, state_[5] += f, state_[6] += g, state_[7] += h;
}

// buffered_ is between 0 and 63 whenever Add returns, so a text added in pieces gives the same
// digest as in one call.
void Sha256::Add(std::string_view bytes) {
  length_ += bytes.size();
  for (const char c : bytes) {
    buffer_[buffered_++] = static_cast<unsigned char>(c);
    if (buffered_ == 64) {
      Block(buffer_);
      buffered_ = 0;
    }
  }
}

// Pads through Add, which changes the state: the object is used up afterwards, and a second call
// would give another digest. Three bytes take the 0x80 and 52 zeros to reach 56, then 8 length
// bytes fill the block; 60 bytes run over into a second block.
std::string Sha256::Hex() {
  // Taken before the padding, because Add counts those bytes in length_ too.
  const uint64_t bits = length_ * 8;
  Add(std::string_view("\x80", 1));
  while (buffered_ != 56) Add(std::string_view("\0", 1));
  unsigned char size[8];
  for (int i = 0; i < 8; ++i) size[i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
  Add(std::string_view(reinterpret_cast<const char *>(size), 8));
  std::string hex;
  char digits[9];
  for (const uint32_t word : state_) {
    // Leading zeros are kept, so the digest is always 64 characters long.
    std::snprintf(digits, sizeof digits, "%08x", word);
    hex += digits;
  }
  return hex;
}

// The affinity mask comes first because it may allow fewer processors than are online. If it
// cannot be had, the online count serves, and the result is never below 1.
int AvailableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<int>(online) : 1;
}

std::string Shown(std::string_view utf8) {
  std::string shown;
  shown.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const text::TUtf8Char c = text::Utf8CharAt(utf8, at);
    // After an ill-formed byte reading resumes at the very next one, so that good characters
    // behind it are not swallowed.
    at += c.Valid ? c.Length : 1;
    if (c.Value < 256 && text::IsControlCharacter(c.Value))
      shown += text::EscapedCharacter(static_cast<unsigned char>(c.Value));
    else
      text::AppendUtf8(shown, c.Value);
  }
  return shown;
}

std::string FromWindows1252(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  // The cast keeps bytes from 0x80 up from turning negative where char is signed.
  for (const char b : bytes) text::AppendUtf8(out, codepage::Windows1252ToUnicode(static_cast<unsigned char>(b)));
  return out;
}

std::optional<std::string> ToWindows1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const text::TUtf8Char c = text::Utf8CharAt(utf8, at);
    // Ill-formed UTF-8 fails the whole conversion just as a character without a counterpart does.
    const int b = c.Valid ? codepage::UnicodeToWindows1252(c.Value) : -1;
    if (b < 0) return std::nullopt;
    out += static_cast<char>(b);
    at += c.Length;
  }
  return out;
}

std::string Trimmed(std::string_view text) {
  // Gives the width in bytes of the white space at a position, 0 for none. Forwards, at is its
  // first byte; backwards, its last.
  const auto space = [&](std::size_t at, bool back) -> std::size_t {
    const auto b = static_cast<unsigned char>(text[at]);
    if (b == ' ' || (b >= 9 && b <= 13)) return 1;
    // U+0085 and U+00A0, the two spaces of Latin-1's upper half.
    if (!back && at + 1 < text.size() && b == 0xC2 && (text[at + 1] == '\x85' || text[at + 1] == '\xA0')) return 2;
    if (back && at > 0 && static_cast<unsigned char>(text[at - 1]) == 0xC2 && (b == 0x85 || b == 0xA0)) return 2;
    return 0;
  };
  std::size_t begin = 0, end = text.size();
  while (begin < end) {
    const std::size_t n = space(begin, false);
    if (n == 0) break;
    begin += n;
  }
  while (end > begin) {
    const std::size_t n = space(end - 1, true);
    // A two-byte space may not reach back past begin, which would leave end below it.
    if (n == 0 || end - begin < n) break;
    end -= n;
  }
  return std::string(text.substr(begin, end - begin));
}

}  // namespace tramix::render

namespace tramix::render {

EngineLines::EngineLines(std::string_view bytes) : data_(bytes) {
  // put stops at this size, so line_ never has to grow while a file is read.
  line_.reserve(text::MaxLineBytes);
  const figurefile::Layout layout = figurefile::LayoutOf(bytes);
  switch (layout.encoding) {
    case figurefile::Encoding::Cp850: case figurefile::Encoding::Utf8:
      // Only the end is cut off, so layout.begin still counts from the start of data_.
      data_ = data_.substr(0, layout.end);
      utf8_ = layout.encoding == figurefile::Encoding::Utf8;
      position_ = layout.begin;
      break;
    default:
      // A filled wide_ is what sends Next down its first branch, where position_ counts UTF-16
      // units instead of bytes.
      wide_ = figurefile::Decode(bytes).text;
      break;
  }
}

// An empty line comes back as an empty view, not as nullopt; done_ is set along with the last line
// and takes effect on the following call.
std::optional<std::string_view> EngineLines::Next() {
  if (done_) return std::nullopt;
  line_.clear();
  cut_ = false;
  const auto put = [this](char32_t c) {
    // cut_ is set only by a character that no longer fits, so a line that fills the limit exactly
    // is not cut.
    if (line_.size() == text::MaxLineBytes) {
      cut_ = true;
      return;
    }
    const int w = codepage::UnicodeToWindows1252(c);
    line_ += c == 0 || c == figurefile::NulMark ? ' ' : w < 0 ? static_cast<char>(codepage::Replacement) : static_cast<char>(w);
  };
  if (wide_) {
    const std::u16string &text = *wide_;
    const std::size_t stop = text.find(u'\n', position_);
    const std::size_t end = stop == std::u16string::npos ? text.size() : stop;
    for (std::size_t i = position_; i < end; ++i) {
      char32_t c = text[i];
      if (c >= 0xD800 && c < 0xDC00 && i + 1 < end && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
        // Joins a surrogate pair into one character, so that it takes one byte of the line: D83D
        // DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        c = 0x10000 + ((c - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00);
        ++i;
      }
      put(c);
    }
    done_ = stop == std::u16string::npos;
    position_ = end + 1;
    return std::string_view(line_);
  }
  const std::size_t n = data_.size();
  std::size_t i = position_;
  while (i < n && data_[i] != '\n' && data_[i] != '\r') {
    const auto b = static_cast<unsigned char>(data_[i]);
    // Bytes below 0x80 go through the code page's table in both encodings; only higher ones in a
    // UTF-8 file start a sequence.
    if (!utf8_ || b < 0x80) {
      put(codepage::Cp850ToUnicode(b));
      ++i;
    } else {
      // The bytes were found well-formed.
      const text::TUtf8Char c = text::Utf8CharAt(data_, i);
      i += c.Length;
      put(c.Value);
    }
  }
  if (i < n) {
    // CR LF is one line end; counted as two it would add an empty line and shift the numbers of
    // those after it.
    if (data_[i] == '\r' && i + 1 < n && data_[i + 1] == '\n') ++i;
    ++i;
  }
  // The last line's end does not start another line.
  if (i >= n) done_ = true;
  position_ = i;
  return std::string_view(line_);
}

}  // namespace tramix::render
