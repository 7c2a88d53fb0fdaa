#include "lang/writer.h"

#include <fcntl.h>
#include <unistd.h>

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

// A command over the names of every object that passes the test. An unnamed
// object still takes a slot after a comma, but never opens the list, which
// would leave the command without its first name.
template <class Test>
void AppendCollection(std::string &text, text::TCommand command, const TConstruction &construction,
                      Test test) {
  std::string names;
  for (const auto &object : construction.Objects()) {
    if (!test(*object)) continue;
    if (!names.empty()) names += ',';
    names += object->Name.View();
    if (names.size() > MaxLineBytes) names.resize(MaxLineBytes);
  }
  if (names.empty()) return;
  std::string line(text::KeywordOf(command));
  line += '(';
  line += names;
  line += ')';
  AppendLine(text, line);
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

// A new file beside the target, so that the target is only ever replaced whole.
int CreateTemporary(const std::string &target, std::string &temporary) {
  static uint32_t counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

std::string ConstructionText(const TConstruction &construction) {
  std::string text;
  AppendColourLine(text, text::ColourRoleWord(text::RoleFond), construction.BackgroundColour);
  AppendColourLine(text, text::ColourRoleWord(text::RoleDessin), construction.DrawingColour);
  AppendColourLine(text, text::ColourRoleWord(text::RoleChoisi), construction.ChosenColour);
  AppendColourLine(text, text::ColourRoleWord(text::RoleMobile), construction.MobileColour);
  for (const auto &object : construction.Objects()) {
    AppendLine(text, object->SourceText());
    // Rays are drawn plain whatever their style, so their style is not kept.
    if (object->Kind != KindLine && object->Kind != KindSegment) continue;
    const auto *line = dynamic_cast<const TLine *>(object.get());
    if (line == nullptr) continue;
    const text::TCommand command = StyleCommand(line->LineStyle);
    if (command == text::CmdNone) continue;
    std::string style(text::KeywordOf(command));
    style += " (";
    style += object->Name.View();
    style += ')';
    AppendLine(text, style);
  }
  AppendCollection(text, text::CmdChoisir, construction, [](const TGeoObject &o) { return IsChosen(&o); });
  AppendCollection(text, text::CmdCacher, construction, [](const TGeoObject &o) { return !IsVisible(&o); });
  return text;
}

bool WriteConstruction(std::string_view fileName, const TConstruction &construction) {
  // An empty name would put the temporary file in the working directory, and a
  // NUL would cut the name short.
  if (fileName.empty() || fileName.find('\0') != std::string_view::npos) return false;
  const std::string target = Windows1252ToUtf8(fileName);
  const std::string bytes = Windows1252ToCp850(ConstructionText(construction));
  std::string temporary;
  const int fd = CreateTemporary(target, temporary);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes);
  if (ok && ::fsync(fd) != 0 && errno != EINVAL) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) ok = false;
  if (!ok) ::unlink(temporary.c_str());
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
    if (cut && diagnosis.Severity == TRAMIX_SEVERITY_NONE) MarkLineCut(diagnosis);
    log->Add(diagnosis);
  }
}

}  // namespace tramix
