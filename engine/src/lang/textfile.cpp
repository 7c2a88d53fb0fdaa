/*
 * Converts text between code pages and reads regular files as lines or single bytes. File names
 * arrive in Windows-1252 and become UTF-8 before a system call sees them. A reader's state is its
 * stream and an end flag: Open resets both, ReadByte sets the flag once nothing more can be read,
 * and ReadLine takes its bytes through ReadByte, so a Ctrl-Z stops both ways of reading until
 * Rewind or another Open.
 */
#include "lang/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>


namespace tramix {

namespace {

constexpr int CtrlZ = 26;

TFileStamp StampFrom(const struct stat &info) {
  TFileStamp stamp;
  stamp.Device = info.st_dev;
  stamp.Inode = info.st_ino;
  stamp.Size = info.st_size;
  stamp.ModifiedSeconds = info.st_mtim.tv_sec;
  stamp.ModifiedNanoseconds = info.st_mtim.tv_nsec;
  stamp.ChangedSeconds = info.st_ctim.tv_sec;
  stamp.ChangedNanoseconds = info.st_ctim.tv_nsec;
  return stamp;
}

}  // namespace

std::string Cp850ToWindows1252(std::string_view text) {
  std::string out(text);
  for (char &c : out) c = static_cast<char>(codepage::Cp850ToWindows1252(static_cast<unsigned char>(c)));
  return out;
}

std::string Windows1252ToCp850(std::string_view text) {
  std::string out(text);
  for (char &c : out) c = static_cast<char>(codepage::Windows1252ToCp850(static_cast<unsigned char>(c)));
  return out;
}

std::string Windows1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) text::AppendUtf8(out, codepage::Windows1252ToUnicode(static_cast<unsigned char>(c)));
  return out;
}

std::string Utf8ToWindows1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const text::TUtf8Char c = text::Utf8CharAt(text, i);
    // Length covers the bytes taken, valid or not, so the loop also moves past bad input: a, 0xC3,
    // ( gives a, one '?' and then the ( itself.
    i += c.Length;
    // A broken sequence becomes one '?' per byte; the byte that broke it
    // starts afresh.
    if (!c.Valid) {
      out.append(c.Length, '?');
      continue;
    }
    const int b = codepage::UnicodeToWindows1252(c.Value);
    out.push_back(b < 0 ? '?' : static_cast<char>(b));
  }
  return out;
}

bool StampOf(std::string_view fileName, TFileStamp &stamp) {
  if (fileName.find('\0') != std::string_view::npos) return false;
  struct stat info {};
  if (::stat(Windows1252ToUtf8(fileName).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  stamp = StampFrom(info);
  return true;
}

bool TTextReader::Open(std::string_view fileName) {
  file_.reset();
  ended_ = false;
  // A NUL would cut the name short and open some other file.
  if (fileName.find('\0') != std::string_view::npos) return false;
  const std::string path = Windows1252ToUtf8(fileName);
  // Non-blocking, so that opening a FIFO without a writer returns at once; the
  // type test below then turns it away.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  // The open descriptor is examined, not the name again, so the type tested is that of the very
  // file that will be read.
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return false;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  // The stream takes over the descriptor only when fdopen succeeds; on failure it still has to be
  // closed here.
  std::FILE *f = ::fdopen(fd, "rb");
  if (f == nullptr) {
    ::close(fd);
    return false;
  }
  file_.reset(f);
  return true;
}

int TTextReader::ReadByte() {
  if (!file_ || ended_) return -1;
  // The engine reads from one thread only, so the stream's lock is not taken
  // for every byte.
  const int c = ::getc_unlocked(file_.get());
  if (c == EOF || c == CtrlZ) {
    ended_ = true;
    return -1;
  }
  return c;
}

bool TTextReader::ReadLine(std::string &line, std::size_t maxLength) {
  line.clear();
  int c = ReadByte();
  if (c < 0) return false;
  while (c >= 0 && c != '\r' && c != '\n') {
    if (line.size() < maxLength) line.push_back(static_cast<char>(c));
    c = ReadByte();
  }
  // A CR may be the first half of a CR LF pair, so one byte is read ahead; anything but an LF goes
  // back and begins the next line, be it another CR or a Ctrl-Z.
  if (c == '\r') {
    const int next = ::getc_unlocked(file_.get());
    if (next == EOF)
      ended_ = true;
    else if (next != '\n')
      std::ungetc(next, file_.get());
  }
  // A last line without a line end still counts; only a read error turns it down.
  return !std::ferror(file_.get());
}

// Asks the descriptor, so the answer stays with the opened file even if its name has since gone to
// another one.
bool TTextReader::Stamp(TFileStamp &stamp) const {
  struct stat info {};
  if (!file_ || ::fstat(::fileno(file_.get()), &info) != 0) return false;
  stamp = StampFrom(info);
  return true;
}

bool TTextReader::Rewind() {
  if (!file_) return false;
  std::clearerr(file_.get());
  ended_ = false;
  return std::fseek(file_.get(), 0, SEEK_SET) == 0;
}

}  // namespace tramix
