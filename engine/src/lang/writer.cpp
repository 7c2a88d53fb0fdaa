#include "lang/writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include <cerrno>
#include <cstdint>

#include "lang/interpreter.h"
#include "lang/styles.h"
#include "lang/textfile.h"
#include "objects/lines.h"

namespace tramix {

namespace {

constexpr std::string_view LineEnd = "\r\n";
constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
// Raw bytes read of a UTF-8 line: a byte order mark and 255 characters of at
// most four bytes each, so the cut can fall after conversion.
constexpr std::size_t MaxUtf8LineBytes = Utf8Bom.size() + 4 * MaxLineBytes;

void AppendLine(std::string &text, std::string_view line) {
  text.append(line.substr(0, MaxLineBytes));
  text.append(LineEnd);
}

void AppendColourLine(std::string &text, std::string_view role, int colour) {
  std::string line(role);
  line += " = ";
  line += ColourName(colour);
  AppendLine(text, line);
}

// The command that gives a line its style, none for the plain style.
text::TCommand StyleCommand(int16_t style) {
  switch (style) {
    case StyleThick: return text::CmdEpais;
    case StyleDotted: return text::CmdPointille;
    case StyleDashDot: return text::CmdMixte;
    default: return text::CmdNone;
  }
}

// The style line of a line or a segment, none for the plain style and for
// rays, which are drawn plain whatever their style.
text::TCommand StyleLineOf(const TGeoObject &object) {
  if (object.Kind != KindLine && object.Kind != KindSegment) return text::CmdNone;
  const auto *line = dynamic_cast<const TLine *>(&object);
  return line == nullptr ? text::CmdNone : StyleCommand(line->LineStyle);
}

// The commands written after every statement over the objects in a state.
struct TCollection {
  text::TCommand Command;
  bool (*Holds)(const TGeoObject &);
};
constexpr TCollection Collections[] = {
    {text::CmdChoisir, [](const TGeoObject &o) { return IsChosen(&o); }},
    {text::CmdCacher, [](const TGeoObject &o) { return !IsVisible(&o); }},
    // Free points are made movable, so one that is not was pinned.
    {text::CmdFixer, [](const TGeoObject &o) { return o.Kind == KindFreePoint && !IsMovable(&o); }},
    {text::CmdTrace, [](const TGeoObject &o) { return (o.Flags & FlagTraced) != 0; }},
};

// A command over the names of every object that passes the test, on as many
// lines as the names need, so that no name is lost to the length of a line.
// An unnamed object still takes a slot after a comma, but never opens a list,
// which would leave the command without its first name.
template <class Test>
void AppendCollection(std::string &text, text::TCommand command, const TConstruction &construction,
                      Test test) {
  std::string line;
  auto flush = [&] {
    if (line.empty()) return;
    line += ')';
    AppendLine(text, line);
    line.clear();
  };
  for (const auto &object : construction.Objects()) {
    if (!test(*object)) continue;
    const std::string_view name = object->Name.View();
    if (!line.empty() && line.size() + 1 + name.size() + 1 > MaxLineBytes) flush();
    if (line.empty()) {
      if (name.empty()) continue;
      line = text::KeywordOf(command);
      line += '(';
    } else {
      line += ',';
    }
    line += name;
  }
  flush();
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (written == 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The file a name finally stands for once the symbolic links on its way are
// followed (a link that leads nowhere yet names the file it would make), so
// that saving through a link replaces the linked file, not the link; false
// for a loop of links.
bool FollowLinks(std::string path, std::string &final) {
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      final = path;
      return true;
    }
    std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : PATH_MAX), '\0');
    const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
    if (length <= 0) return false;
    link.resize(static_cast<std::size_t>(length));
    if (link[0] != '/') {
      const std::size_t slash = path.rfind('/');
      link = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + link;
    }
    path = std::move(link);
  }
  return false;
}

// The name the finished text goes by until it replaces the target: in the same
// directory, so the rename is atomic, hidden, telling what it is and within
// the file-name limit however long the target's own name is.
std::string TemporaryName(const std::string &target, uint32_t attempt) {
  const std::size_t slash = target.rfind('/');
  const std::string directory = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  const std::string suffix = ".tramix-" + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
  const std::size_t room = NAME_MAX - 1 - suffix.size();
  return directory + "." + base.substr(0, room) + suffix;
}

// The new text is first an unnamed file in the target's directory, so that a
// writer killed halfway leaves nothing behind; only the finished file gets a
// name, and the rename puts it in the target's place.
int CreateUnnamed(const std::string &target) {
  // The file is named through its entry in /proc, which must be there.
  if (::access("/proc/self/fd", X_OK) != 0) return -1;
  const std::size_t slash = target.rfind('/');
  const std::string directory = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
  return ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

int CreateNamed(const std::string &target, std::string &temporary) {
  static uint32_t counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = TemporaryName(target, counter++);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Gives an unnamed file a free temporary name.
bool Name(int fd, const std::string &target, std::string &temporary) {
  static uint32_t counter = 0;
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = TemporaryName(target, counter++);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != EEXIST) return false;
  }
  return false;
}

// Figure files are code page 850, unless the text holds a character that code
// page lacks, or its code page 850 bytes happen to form UTF-8, which a reader
// would take them for: the file is then UTF-8, as the reader recognises it.
std::string FileBytes(const std::string &text) {
  std::string bytes = Windows1252ToCp850(text);
  if (Cp850ToWindows1252(bytes) == text && !IsUtf8WithNonAscii(bytes)) return bytes;
  return Windows1252ToUtf8(text);
}

}  // namespace

bool IsWritableName(std::string_view name) {
  name = name.substr(0, MaxNameLength);
  // A line end or a Ctrl-Z would split the line or end the file early.
  if (name.find_first_of("\r\n\x1A") != std::string_view::npos) return false;
  // A line beginning with such a name is read as a colour setting.
  return !name.starts_with("COULEUR");
}

std::string ConstructionText(const TConstruction &construction, double pixelsPerUnit) {
  std::string text;
  AppendColourLine(text, text::ColourRoleWord(text::RoleFond), construction.BackgroundColour);
  AppendColourLine(text, text::ColourRoleWord(text::RoleDessin), construction.DrawingColour);
  AppendColourLine(text, text::ColourRoleWord(text::RoleChoisi), construction.ChosenColour);
  AppendColourLine(text, text::ColourRoleWord(text::RoleMobile), construction.MobileColour);
  // Only where it says something, so that a figure of default colours keeps
  // its four lines.
  if (construction.TextColour != DefaultTextColour)
    AppendColourLine(text, text::ColourRoleWord(text::RoleTexte), construction.TextColour);
  for (const auto &object : construction.Objects()) {
    // A name may begin with ', which at the start of a line opens a comment;
    // the blank before it is skipped when the line is read.
    const std::string source = object->SourceText(pixelsPerUnit);
    if (source.starts_with('\'')) text += ' ';
    AppendLine(text, source);
    const text::TCommand command = StyleLineOf(*object);
    if (command == text::CmdNone) continue;
    std::string style(text::KeywordOf(command));
    style += " (";
    style += object->Name.View();
    style += ')';
    AppendLine(text, style);
  }
  for (const TCollection &collection : Collections)
    AppendCollection(text, collection.Command, construction, collection.Holds);
  return text;
}

int NamingLines(const TGeoObject &object, uint8_t (&masks)[MaxNamingLines]) {
  int count = 0;
  if (const text::TCommand style = StyleLineOf(object); style != text::CmdNone)
    masks[count++] = DisplayCommandMask(style);
  for (const TCollection &collection : Collections) {
    if (collection.Holds(object)) masks[count++] = DisplayCommandMask(collection.Command);
  }
  return count;
}

bool WriteConstruction(std::string_view fileName, const TConstruction &construction, double pixelsPerUnit) {
  // An empty name would put the temporary file in the working directory, and a
  // NUL would cut the name short.
  if (fileName.empty() || fileName.find('\0') != std::string_view::npos) return false;
  std::string target;
  if (!FollowLinks(Windows1252ToUtf8(fileName), target)) return false;
  // An existing target must be a regular file the caller may open for
  // writing: saving never turns a pipe or a device into a file, nor replaces
  // a file the caller could not have changed. Its permission bits go over to
  // the new file.
  mode_t keptMode = 0;
  uid_t keptOwner = 0;
  gid_t keptGroup = 0;
  bool existing = false;
  {
    const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
      struct stat info {};
      const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
      ::close(fd);
      if (!regular) return false;
      existing = true;
      keptMode = info.st_mode & 07777;
      keptOwner = info.st_uid;
      keptGroup = info.st_gid;
    } else if (errno != ENOENT) {
      return false;
    }
  }
  const std::string bytes = FileBytes(ConstructionText(construction, pixelsPerUnit));
  std::string temporary;
  int fd = CreateUnnamed(target);
  const bool unnamed = fd >= 0;
  if (!unnamed) fd = CreateNamed(target, temporary);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes);
  if (ok && existing) {
    // Only an owner or root may hand the file over; anyone else keeps it.
    if (::fchown(fd, keptOwner, keptGroup) != 0 && errno != EPERM) ok = false;
    if (ok && ::fchmod(fd, keptMode) != 0) ok = false;
  }
  if (ok && ::fsync(fd) != 0 && errno != EINVAL) ok = false;
  if (ok && unnamed && !Name(fd, target, temporary)) {
    ok = false;
    temporary.clear();
  }
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) ok = false;
  if (!ok && !temporary.empty()) ::unlink(temporary.c_str());
  return ok;
}

void LoadFigureFile(std::string_view fileName, TConstruction &construction, TDiagnosisLog *log) {
  construction.Clear();
  TTextReader reader;
  if (!reader.Open(fileName)) return;
  TUtf8Check check;
  for (int byte = reader.ReadByte(); byte >= 0; byte = reader.ReadByte())
    check.Feed(static_cast<unsigned char>(byte));
  const bool utf8 = check.WellFormed() && check.SawNonAscii();
  if (!reader.Rewind()) return;
  std::string raw;
  std::string line;
  bool first = true;
  // One byte more than a line keeps tells a line that was cut.
  const std::size_t readLength = (utf8 ? MaxUtf8LineBytes : MaxLineBytes) + 1;
  while (reader.ReadLine(raw, readLength)) {
    // Editors that save UTF-8 often open the file with a byte order mark.
    if (first && utf8 && raw.starts_with(Utf8Bom)) raw.erase(0, Utf8Bom.size());
    first = false;
    bool cut = raw.size() >= readLength;
    if (cut) raw.resize(readLength - 1);
    if (raw.empty() || text::IsCommentLine(raw)) {
      if (log) {
        TDiagnosis blank;
        blank.Outcome = TRAMIX_OUTCOME_BLANK;
        log->Add(blank);
      }
      continue;
    }
    line = utf8 ? Utf8ToWindows1252(raw) : Cp850ToWindows1252(raw);
    if (line.size() > MaxLineBytes) {
      line.resize(MaxLineBytes);
      cut = true;
    }
    if (!log) {
      ExecuteStatement(line, construction);
      continue;
    }
    TDiagnosis diagnosis;
    ExecuteStatement(line, construction, &diagnosis);
    if (cut && text::LineCutTold(diagnosis.Severity, diagnosis.Problem)) MarkLineCut(diagnosis);
    log->Add(diagnosis);
  }
}

}  // namespace tramix
