#include "lang/macros.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "lang/interpreter.h"
#include "lang/textfile.h"

namespace tramix {

std::string_view CurrentMacroFile = "tramix.mac";

namespace {

constexpr int MaxParameters = 9;
constexpr std::size_t MaxParameterLength = 10;

int Depth = 0;
long LinesLeft = MaxMacroLines;

// Trailing spaces removed, then folded: how start, end and body lines are read.
std::string Normalised(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  for (char &c : line) c = static_cast<char>(text::Fold(static_cast<unsigned char>(c)));
  return line;
}

// Macro files typed in a UTF-8 editor read right; other lines are taken as they
// are. Every test a call makes on a line (the header, DEBUT, FIN) and every body
// line it runs reads the line normalised, so that is the only form kept.
bool ReadMacroLine(TTextReader &file, std::string &line) {
  if (!file.ReadLine(line)) return false;
  if (IsUtf8WithNonAscii(line)) line = Utf8ToWindows1252(line);
  line = Normalised(std::move(line));
  return true;
}

// A header names the macro when it holds "MACRO " and the name; the name is a
// token, so it has no spaces and the trailing spaces a normalised line lacks
// could never have been part of a match.
bool IsHeaderOf(std::string_view line, std::string_view header) {
  return !line.empty() && line[0] == 'M' && line.find(header) != std::string_view::npos;
}

// A macro file read whole, normalised, with the place of every body a call has
// looked for. Calls in a large figure come by the thousand, and reopening and
// rescanning the file for each was most of the cost of executing it.
class TMacroFile {
 public:
  static constexpr std::size_t NoBody = static_cast<std::size_t>(-1);

  TMacroFile(const TFileStamp &stamp, bool settled) : Stamp(stamp), Settled(settled) {}

  void Add(std::string_view line) {
    text_.append(line);
    ends_.push_back(text_.size());
  }
  std::size_t Count() const { return ends_.size(); }
  std::string_view Line(std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(text_).substr(begin, ends_[i] - begin);
  }
  // The first body line of the macro a call of that name runs, or NoBody: the
  // first header holding the name, then the first DEBUT after it.
  std::size_t BodyOf(std::string_view name) {
    const std::string key(name);
    if (auto known = bodies_.find(key); known != bodies_.end()) return known->second;
    if (bodies_.size() >= MaxRememberedNames) bodies_.clear();
    return bodies_[key] = Search("MACRO " + key);
  }

  const TFileStamp Stamp;
  // Read long enough after its last change that any later change shows in
  // the stamp; a file changed just before it was read is read again at the
  // next call, however unchanged its stamp looks.
  const bool Settled;

 private:
  // Names a figure's calls are remembered under; past this many, a figure
  // full of words that name no macro starts again from an empty memory.
  static constexpr std::size_t MaxRememberedNames = 4096;

  std::size_t Search(const std::string &header) const {
    std::size_t i = 0;
    while (i < Count() && !IsHeaderOf(Line(i), header)) ++i;
    if (i == Count()) return NoBody;
    for (++i; i < Count(); ++i) {
      if (Line(i) == "DEBUT") return i + 1;
    }
    return NoBody;
  }

  std::string text_;
  std::vector<std::size_t> ends_;
  std::unordered_map<std::string, std::size_t> bodies_;
};

// Larger files are read from the disk at each call, as they always were, rather
// than held in memory.
constexpr off_t MaxKeptFileBytes = 1 << 20;
// Figures with different macro files each keep theirs.
constexpr std::size_t MaxKeptFiles = 8;

std::unordered_map<std::string, std::shared_ptr<TMacroFile>> &KeptFiles() {
  static auto *files = new std::unordered_map<std::string, std::shared_ptr<TMacroFile>>();
  return *files;
}

// Where a call reads the macro file from: the copy in memory, or for a file too
// large to keep, the file itself, opened and not yet read.
struct TMacroSource {
  std::shared_ptr<TMacroFile> Kept;
  TTextReader Stream;
  bool Open = false;
};

// The macro file as it is on disk now. A kept copy serves as long as the file's
// stamp has not changed since it was read, so an edit to the file takes effect
// at the next call, as if the file were read afresh every time.
void OpenMacroFile(const std::string &fileName, TMacroSource &source) {
  auto &kept = KeptFiles();
  auto slot = kept.find(fileName);
  TFileStamp now;
  if (!StampOf(fileName, now)) {
    if (slot != kept.end()) kept.erase(slot);
    return;
  }
  if (slot != kept.end() && slot->second->Settled && slot->second->Stamp == now) {
    source.Kept = slot->second;
    source.Open = true;
    return;
  }
  const int64_t readAt = WallClockSeconds();
  TFileStamp stamp;
  if (!source.Stream.Open(fileName) || !source.Stream.Stamp(stamp)) {
    if (slot != kept.end()) kept.erase(slot);
    return;
  }
  source.Open = true;
  if (stamp.Size > MaxKeptFileBytes) {
    if (slot != kept.end()) kept.erase(slot);
    return;
  }
  auto file = std::make_shared<TMacroFile>(stamp, Settled(stamp, readAt));
  std::string line;
  while (ReadMacroLine(source.Stream, line)) file->Add(line);
  if (slot == kept.end() && kept.size() >= MaxKeptFiles) kept.clear();
  kept[fileName] = file;
  source.Kept = std::move(file);
}

bool FindMacro(TTextReader &file, std::string_view name) {
  const std::string header = std::string("MACRO ") + std::string(name);
  std::string line;
  for (;;) {
    if (!ReadMacroLine(file, line)) return false;
    if (IsHeaderOf(line, header)) break;
  }
  while (ReadMacroLine(file, line)) {
    if (line == "DEBUT") return true;
  }
  return false;
}

// The first problem of a body line, told as the call's own.
void TellBodyProblem(TDiagnosis &call, const TDiagnosis &inner, std::string_view macroName, int32_t bodyLine) {
  if (call.Problem != TRAMIX_PROBLEM_NONE || inner.Problem == TRAMIX_PROBLEM_NONE) return;
  // A limit reached however deep is the call's own problem: the whole call was cut.
  if (inner.Problem == TRAMIX_PROBLEM_MACRO_LIMIT) {
    call.Problem = inner.Problem;
    call.Severity = inner.Severity;
    call.Message = inner.Message;
    return;
  }
  call.Problem = TRAMIX_PROBLEM_IN_MACRO;
  call.InnerProblem = inner.Problem == TRAMIX_PROBLEM_IN_MACRO ? inner.InnerProblem : inner.Problem;
  call.Severity = inner.Severity;
  call.MacroLine = bodyLine;
  call.Message = std::string(macroName) + ", ligne " + std::to_string(bodyLine) + " : " + inner.Message;
}

// Runs the body whose lines nextLine hands out, normalised, up to FIN.
template <class NextLine>
void RunMacroBody(NextLine nextLine, std::string_view argumentList, TConstruction &construction,
                  std::string_view macroName, TDiagnosis *diagnosis) {
  int maxAux = 0;
  int32_t bodyLine = 0;
  std::string line;
  while (nextLine(line)) {
    if (line == "FIN") break;
    if (LinesLeft <= 0) {
      if (diagnosis && diagnosis->Problem == TRAMIX_PROBLEM_NONE) {
        diagnosis->Problem = TRAMIX_PROBLEM_MACRO_LIMIT;
        diagnosis->Severity = TRAMIX_SEVERITY_WARNING;
        diagnosis->Message = std::string(macroName) + " : trop de lignes de macros pour une instruction, le reste est ignor\xE9";
      }
      break;
    }
    --LinesLeft;
    ++bodyLine;
    SubstituteParameters(line, argumentList, construction.AuxCounter, maxAux);
    if (diagnosis) {
      TDiagnosis inner;
      ExecuteStatement(line, construction, &inner);
      TellBodyProblem(*diagnosis, inner, macroName, bodyLine);
    } else {
      ExecuteStatement(line, construction);
    }
  }
  construction.AuxCounter = static_cast<int16_t>(construction.AuxCounter + maxAux);
}

// The call's arguments: "(" and every further non-blank character up to and
// including the first ")", or to the end of the line.
std::string ArgumentList(TLineReader &reader) {
  std::string list;
  if (reader.CurrentChar() != '(') return list;
  list.push_back('(');
  for (unsigned char c = reader.NextNonBlank(); c != 0 && list.size() < MaxTextLength; c = reader.NextNonBlank()) {
    list.push_back(static_cast<char>(c));
    if (c == ')') break;
  }
  return list;
}

}  // namespace

void SubstituteParameters(std::string &line, std::string_view argumentList, int base, int &maxAux) {
  std::string parameters[MaxParameters];
  int count = 0;
  for (char c : argumentList) {
    if (c == ')') break;
    if (c == '(' || c == ',') {
      if (count == MaxParameters) break;
      ++count;
      continue;
    }
    if (count > 0 && parameters[count - 1].size() < MaxParameterLength) parameters[count - 1].push_back(c);
  }
  for (int k = 1; k <= count; ++k) {
    const char marker[3] = {'P', static_cast<char>('0' + k), '\0'};
    const std::size_t at = line.find(marker);
    if (at == std::string::npos) continue;
    line.replace(at, 2, parameters[k - 1]);
    if (line.size() > MaxTextLength) line.resize(MaxTextLength);
  }
  for (std::size_t at = line.find("AUX"); at != std::string::npos; at = line.find("AUX")) {
    const char c = at + 3 < line.size() ? line[at + 3] : '\0';
    if (c >= '1' && c <= '9') {
      const int k = c - '0';
      line.replace(at, 4, "OBJ" + std::to_string(base + k));
      if (k > maxAux) maxAux = k;
    } else {
      line.erase(at, at + 3 < line.size() ? 4 : 3);
    }
    if (line.size() > MaxTextLength) line.resize(MaxTextLength);
  }
}

void ExecuteMacroCall(std::string_view macroName, TLineReader &reader, std::string_view resultName,
                      TConstruction &construction, TDiagnosis *diagnosis) {
  if (macroName.empty()) return;
  const auto limit = [&](std::string message) {
    if (!diagnosis) return;
    diagnosis->Problem = TRAMIX_PROBLEM_MACRO_LIMIT;
    diagnosis->Severity = TRAMIX_SEVERITY_ERROR;
    diagnosis->Message = std::string(macroName) + " : " + message;
  };
  if (Depth >= MaxMacroDepth) {
    limit("macros imbriqu\xE9" "es trop profond\xE9ment, l'appel est ignor\xE9");
    return;
  }
  if (Depth == 0) LinesLeft = MaxMacroLines;
  if (LinesLeft <= 0) {
    limit("trop de lignes de macros pour une instruction, l'appel est ignor\xE9");
    return;
  }
  TMacroSource source;
  OpenMacroFile(std::string(CurrentMacroFile), source);
  if (!source.Open) {
    if (diagnosis) {
      TFileStamp stamp;
      diagnosis->Problem = TRAMIX_PROBLEM_MACRO_FILE;
      diagnosis->Severity = TRAMIX_SEVERITY_ERROR;
      diagnosis->Message = std::string(macroName) + " : fichier de macros " +
                           (StampOf(CurrentMacroFile, stamp) ? "illisible" : "introuvable") + " : " +
                           std::string(CurrentMacroFile);
    }
    return;
  }
  std::size_t next = 0;
  if (source.Kept) {
    next = source.Kept->BodyOf(macroName);
    if (next == TMacroFile::NoBody) return;
  } else if (!FindMacro(source.Stream, macroName)) {
    return;
  }
  if (diagnosis) diagnosis->Outcome = TRAMIX_OUTCOME_COMMAND;
  const std::string argumentList = ArgumentList(reader);
  {
    struct TNesting {
      TNesting() { ++Depth; }
      ~TNesting() { --Depth; }
    } nesting;
    if (source.Kept) {
      // The copy stays alive for the whole body, even when a nested call finds
      // the file changed and reads it again.
      const TMacroFile &file = *source.Kept;
      RunMacroBody(
          [&](std::string &line) {
            if (next >= file.Count()) return false;
            line.assign(file.Line(next++));
            return true;
          },
          argumentList, construction, macroName, diagnosis);
    } else {
      RunMacroBody([&](std::string &line) { return ReadMacroLine(source.Stream, line); }, argumentList,
                   construction, macroName, diagnosis);
    }
  }
  if (resultName.empty()) return;
  if (TGeoObject *result = construction.FindByName("RESULT", MaskAnyButMeasures))
    construction.Rename(result, resultName);
}

std::vector<std::string> MacroNames() {
  std::vector<std::string> names;
  TMacroSource source;
  OpenMacroFile(std::string(CurrentMacroFile), source);
  if (!source.Open) return names;
  const auto take = [&](std::string_view line) {
    if (line.empty() || line[0] != 'M') return;
    const std::size_t at = line.find("MACRO ");
    if (at == std::string_view::npos) return;
    std::string name;
    for (char c : line.substr(at + 6)) {
      if (c == '(' || c == ' ') break;
      name.push_back(c);
    }
    if (!name.empty()) names.push_back(std::move(name));
  };
  if (source.Kept) {
    for (std::size_t i = 0; i < source.Kept->Count(); ++i) take(source.Kept->Line(i));
  } else {
    std::string line;
    while (ReadMacroLine(source.Stream, line)) take(line);
  }
  return names;
}

}  // namespace tramix
