#include "lang/macros.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "lang/interpreter.h"
#include "lang/textfile.h"
#include "lang/writer.h"

namespace tramix {

namespace {

constexpr int MaxParameters = MaxMacroArguments;

int Depth = 0;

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

  explicit TMacroFile(const TFileStamp &stamp) : Stamp(stamp) {}

  void Add(std::string_view line) {
    text_.append(line);
    ends_.push_back(text_.size());
  }
  // Indexes the headers once every line is in, so that a call costs the same
  // however large the file and however many names a figure calls.
  void Finish();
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
    return bodies_[key] = Search(name);
  }
  // Whether the body that starts at that line is running now.
  bool Running(std::size_t body) const { return running_[body]; }
  void SetRunning(std::size_t body, bool running) { running_[body] = running; }

  // The file's identity and times when it was read: the copy serves until one
  // of them changes.
  const TFileStamp Stamp;

 private:
  // Names a figure's calls are remembered under; past this many, a figure
  // full of words that name no macro starts again from an empty memory.
  static constexpr std::size_t MaxRememberedNames = 4096;

  // The first header, in file order, in which "MACRO " is directly followed by
  // the name: among the texts after each "MACRO " of every header, sorted,
  // those the name begins form one run, and the tree of minima gives its
  // earliest header.
  std::size_t Search(std::string_view name) const {
    const auto begin = std::lower_bound(
        tails_.begin(), tails_.end(), name, [](const TTail &tail, std::string_view n) { return tail.Text < n; });
    auto end = begin;
    {
      // The run ends at the first text that no longer begins with the name.
      auto low = begin;
      auto high = tails_.end();
      while (low < high) {
        const auto mid = low + (high - low) / 2;
        if (mid->Text.starts_with(name))
          low = mid + 1;
        else
          high = mid;
      }
      end = low;
    }
    if (begin == end) return NoBody;
    const std::size_t header = EarliestHeader(static_cast<std::size_t>(begin - tails_.begin()),
                                              static_cast<std::size_t>(end - tails_.begin()));
    const auto debut = std::upper_bound(debuts_.begin(), debuts_.end(), header);
    return debut == debuts_.end() ? NoBody : *debut + 1;
  }
  // The smallest header line among tails_[from, to), climbing the tree of
  // minima from both ends.
  std::size_t EarliestHeader(std::size_t from, std::size_t to) const {
    std::size_t earliest = NoBody;
    for (from += tails_.size(), to += tails_.size(); from < to; from /= 2, to /= 2) {
      if (from % 2 == 1) earliest = std::min(earliest, minima_[from++]);
      if (to % 2 == 1) earliest = std::min(earliest, minima_[--to]);
    }
    return earliest;
  }

  struct TTail {
    std::string_view Text;  // what follows one "MACRO " of a header line
    std::size_t Header;     // that line's index
  };
  std::vector<TTail> tails_;
  // A tree of minima over tails_: the leaves, from minima_[n] on, hold each
  // tail's header, and minima_[i] the smaller of minima_[2i] and minima_[2i + 1].
  std::vector<std::size_t> minima_;
  std::vector<std::size_t> debuts_;
  std::vector<bool> running_;
  std::string text_;
  std::vector<std::size_t> ends_;
  std::unordered_map<std::string, std::size_t> bodies_;
};

void TMacroFile::Finish() {
  constexpr std::string_view Marker = "MACRO ";
  for (std::size_t i = 0; i < Count(); ++i) {
    const std::string_view line = Line(i);
    if (line == "DEBUT") debuts_.push_back(i);
    if (line.empty() || line[0] != 'M') continue;
    for (std::size_t at = line.find(Marker); at != std::string_view::npos; at = line.find(Marker, at + 1))
      tails_.push_back({line.substr(at + Marker.size()), i});
  }
  std::sort(tails_.begin(), tails_.end(), [](const TTail &a, const TTail &b) { return a.Text < b.Text; });
  const std::size_t n = tails_.size();
  minima_.assign(2 * n, NoBody);
  for (std::size_t i = 0; i < n; ++i) minima_[n + i] = tails_[i].Header;
  for (std::size_t i = n; i-- > 1;) minima_[i] = std::min(minima_[2 * i], minima_[2 * i + 1]);
  running_.assign(Count() + 1, false);
}

// Larger files are read from the disk at each call rather than held in memory:
// far beyond any macro file a person writes, they are not worth the memory.
constexpr off_t MaxKeptFileBytes = off_t{64} << 20;
// Figures with different macro files each keep theirs.
constexpr std::size_t MaxKeptFiles = 8;

std::unordered_map<std::string, std::shared_ptr<TMacroFile>> &KeptFiles() {
  static auto *files = new std::unordered_map<std::string, std::shared_ptr<TMacroFile>>();
  return *files;
}

uint64_t Reads = 0;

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
  if (slot != kept.end() && slot->second->Stamp == now) {
    source.Kept = slot->second;
    source.Open = true;
    return;
  }
  TFileStamp stamp;
  if (!source.Stream.Open(fileName) || !source.Stream.Stamp(stamp)) {
    if (slot != kept.end()) kept.erase(slot);
    return;
  }
  source.Open = true;
  ++Reads;
  if (stamp.Size > MaxKeptFileBytes) {
    if (slot != kept.end()) kept.erase(slot);
    return;
  }
  auto file = std::make_shared<TMacroFile>(stamp);
  std::string line;
  while (ReadMacroLine(source.Stream, line)) file->Add(line);
  file->Finish();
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

// The diagnosis of the line whose macro call runs now, if it wants one: where
// the cuts of its expansion are told.
TDiagnosis *CallDiagnosis = nullptr;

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

std::string AuxName(int number) { return "OBJ" + std::to_string(number); }

int HighestAux(unsigned used) { return used == 0 ? 0 : std::bit_width(used) - 1; }

// The lowest base from `from` on at which every auxiliary name the body asks
// for (bit k of used for AUXk) is one no object of the figure bears, so that
// a body never binds an object it did not make, such as an OBJ1 read back
// from a saved figure; -1 when the names run out.
int FreeBase(const TConstruction &construction, int from, unsigned used) {
  if (used == 0) return from;
  const int highest = HighestAux(used);
  for (int base = from; base + highest <= MaxAuxNumber; ++base) {
    bool free = true;
    for (int k = 1; k <= MaxParameters && free; ++k) {
      if ((used & (1u << k)) != 0) free = construction.FindByName(AuxName(base + k), 0xFF) == nullptr;
    }
    if (free) return base;
  }
  return -1;
}

// The figure's work when the statement running now made its first macro call.
std::size_t StatementStart = 0;

std::size_t FigureWork(const TConstruction &construction) {
  return construction.Objects().size() + construction.MacroWork;
}

// Why no more body line may run, if it may not: the figure's work or the
// statement's has reached its bound.
std::optional<TMacroCut> WorkCut(const TConstruction &construction) {
  const std::size_t done = FigureWork(construction);
  if (done >= MaxFigureWork) return TMacroCut::Work;
  if (done - StatementStart >= MaxStatementWork) return TMacroCut::StatementWork;
  return std::nullopt;
}

// The body lines that can still run before a work bound: one more than that,
// so that a body cut short says so.
std::size_t BodyRoom(const TConstruction &construction) {
  const std::size_t done = FigureWork(construction);
  const std::size_t figure = done < MaxFigureWork ? MaxFigureWork - done : 0;
  const std::size_t statement = done - StatementStart;
  return std::min(figure, statement < MaxStatementWork ? MaxStatementWork - statement : 0) + 1;
}

// Runs the body lines, normalised, with the call's arguments. The body's
// auxiliary names are chosen before its first line runs and held for its
// whole length: a call nested in it numbers its own after them.
// A body cut by the work bound records it; the calls around it then stop too.
// diagnosis, when given, learns the first problem of a body line, and
// whether a line carried out a command.
void RunMacroBody(const std::vector<std::string_view> &body, std::string_view macroName,
                  const TArguments &arguments, TConstruction &construction, TDiagnosis *diagnosis) {
  std::vector<std::string> lines(body.begin(), body.end());
  unsigned asked = 0;
  for (std::string &line : lines) {
    PutArguments(line, arguments);
    std::string numbered = line;
    asked |= PutAuxiliaries(numbered, construction.AuxCounter);
  }
  const int base = FreeBase(construction, construction.AuxCounter, asked);
  if (base < 0) {
    construction.AuxCounter = MaxAuxNumber;
    RecordMacroCut(construction, TMacroCut::Names, macroName);
    return;
  }
  construction.AuxCounter = std::max(construction.AuxCounter, base + HighestAux(asked));
  unsigned used = 0;
  int32_t bodyLine = 0;
  for (std::string &line : lines) {
    if (const auto cut = WorkCut(construction)) {
      RecordMacroCut(construction, *cut, macroName);
      break;
    }
    used |= PutAuxiliaries(line, base);
    ++bodyLine;
    ++construction.MacroWork;
    if (diagnosis) {
      TDiagnosis inner;
      ExecuteStatement(line, construction, &inner);
      TellBodyProblem(*diagnosis, inner, macroName, bodyLine);
      if (inner.Outcome == TRAMIX_OUTCOME_COMMAND) diagnosis->Outcome = TRAMIX_OUTCOME_COMMAND;
    } else {
      ExecuteStatement(line, construction);
    }
  }
  construction.AuxCounter = std::max(construction.AuxCounter, base + HighestAux(used));
}

// The macros running now that were read from the disk, by name, for files too
// large to keep (those kept mark their running bodies themselves).
std::vector<std::string> &StreamedRunning() {
  static auto *names = new std::vector<std::string>();
  return *names;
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

TArguments SplitArguments(std::string_view list) {
  TArguments arguments;
  for (char c : list) {
    if (c == ')') break;
    if (c == '(' || c == ',') {
      if (arguments.Count == MaxParameters) break;
      ++arguments.Count;
      continue;
    }
    std::string &text = arguments.Text[arguments.Count > 0 ? arguments.Count - 1 : 0];
    if (arguments.Count > 0 && text.size() < MaxArgumentLength) text.push_back(c);
  }
  return arguments;
}

void PutArguments(std::string &line, const TArguments &arguments) {
  // One pass over the line as written: an argument's text is never read again
  // for markers, so an argument such as P2X stays what the call wrote.
  if (arguments.Count == 0) return;
  std::string written;
  written.swap(line);
  bool replaced[MaxParameters] = {};
  for (std::size_t i = 0; i < written.size(); ++i) {
    const int k = written[i] == 'P' && i + 1 < written.size() ? written[i + 1] - '0' : 0;
    if (k >= 1 && k <= arguments.Count && !replaced[k - 1]) {
      replaced[k - 1] = true;
      line += arguments.Text[k - 1];
      ++i;
    } else {
      line.push_back(written[i]);
    }
  }
  if (line.size() > MaxTextLength) line.resize(MaxTextLength);
}

unsigned PutAuxiliaries(std::string &line, int base) {
  unsigned used = 0;
  for (std::size_t at = line.find("AUX"); at != std::string::npos; at = line.find("AUX")) {
    const char c = at + 3 < line.size() ? line[at + 3] : '\0';
    if (c >= '1' && c <= '9') {
      const int k = c - '0';
      line.replace(at, 4, AuxName(base + k));
      used |= 1u << k;
    } else {
      line.erase(at, at + 3 < line.size() ? 4 : 3);
    }
    if (line.size() > MaxTextLength) line.resize(MaxTextLength);
  }
  return used;
}

namespace {

// A name no object bears: the lexer never lets a Ctrl-Z into one. While the
// result wears it, every text that writes the result shows it. It is put on
// and taken off the name alone, leaving the name index as it is, as no
// lookup runs meanwhile: a rename would walk the chain of a name borne a
// hundred thousand times.
constexpr std::string_view Marker = "\x1A";

// The statements as the objects write them while the result wears the marker.
template <class Texts>
void WithMarker(TGeoObject &result, Texts texts) {
  const TName name = result.Name;
  result.Name.Assign(Marker);
  texts();
  result.Name = name;
}

// Whether the saved figure still reads back as it is once the result takes
// the name: every name the file would write for the result (in the
// statements of the objects built on it, its style line and the lists of its
// states) must find the result again, and the name must take no place that
// is another's: where the file names another object of that name, it must
// still find that one. The objects after the result are read as the file
// would be read, in its own order; those before it never see it. A point
// named like a number would read as a radius in the circle through it.
// The result bears the name when the answer is yes; the objects walked are
// charged to the figure's work.
bool RenameReadsBack(TConstruction &construction, TGeoObject &result, std::string_view name) {
  name = name.substr(0, MaxNameLength);
  if ((result.Kind & MaskPoints) != 0 && ParseNumber(name)) return false;
  // With no other object of that name, every place finds the result alone.
  const bool alone = construction.FindByName(name, 0xFF) == nullptr;
  const std::string kept(result.Name.View());
  if (alone || kept == name) {
    construction.Rename(&result, name);
    return true;
  }
  const auto &objects = construction.Objects();
  // The texts after the result that may name it or another of that name.
  struct TPlace {
    TGeoObject *Object;
    std::string Text;
  };
  // The texts are only compared with each other, so any scale writes their
  // numbers alike.
  constexpr double anyScale = 1.0;
  std::vector<TPlace> places;
  WithMarker(result, [&] {
    for (std::size_t i = result.Sequence + 1; i < objects.size(); ++i) {
      std::string text = objects[i]->SourceText(anyScale);
      if (text.find(Marker) != std::string::npos || text.find(name) != std::string::npos)
        places.push_back({objects[i].get(), std::move(text)});
    }
  });
  // A text read back costs about two written ones.
  construction.MacroWork += static_cast<uint32_t>(objects.size() - result.Sequence + 2 * places.size());
  construction.Rename(&result, name);
  // The lines after a statement that name its object by its name.
  const auto namedBack = [&](const TGeoObject &object) {
    uint8_t masks[MaxNamingLines];
    const int count = NamingLines(object, masks);
    for (int i = 0; i < count; ++i) {
      if (construction.FindByName(name, masks[i]) != &object) return false;
    }
    return true;
  };
  bool same = namedBack(result);
  std::vector<std::unique_ptr<TGeoObject>> read;
  for (std::size_t i = 0; same && i < places.size(); ++i) {
    const TPlace &place = places[i];
    if (place.Object->Name.View() == name && !namedBack(*place.Object)) same = false;
    std::string text = place.Text;
    for (std::size_t at = text.find(Marker); at != std::string::npos; at = text.find(Marker, at))
      text.replace(at, Marker.size(), name);
    read.push_back(ReadBack(text, construction, place.Object->Sequence));
    if (!read.back()) same = false;
  }
  WithMarker(result, [&] {
    for (std::size_t i = 0; same && i < read.size(); ++i) same = read[i]->SourceText(anyScale) == places[i].Text;
  });
  if (!same) construction.Rename(&result, kept);
  return same;
}

}  // namespace

// The figure's diagnostics will record the cut here.
void RecordMacroCut(TConstruction &, TMacroCut cut, std::string_view macroName) {
  TDiagnosis *d = CallDiagnosis;
  if (!d || d->Problem != TRAMIX_PROBLEM_NONE) return;
  std::string message(macroName);
  switch (cut) {
    case TMacroCut::Recursion:
      message += " : appel r\xE9" "cursif refus\xE9, cette macro est d\xE9j\xE0 en cours";
      break;
    case TMacroCut::Depth:
      message += " : macros imbriqu\xE9" "es trop profond\xE9ment, l'appel est refus\xE9";
      break;
    case TMacroCut::Work:
      message += " : travail permis aux macros de la figure \xE9puis\xE9, l'expansion est coup\xE9" "e";
      break;
    case TMacroCut::StatementWork:
      message += " : travail permis \xE0 un seul appel \xE9puis\xE9, l'expansion est coup\xE9" "e";
      break;
    case TMacroCut::Names:
      message += " : plus de nom auxiliaire libre jusqu'\xE0 " + AuxName(MaxAuxNumber) + ", l'appel est refus\xE9";
      break;
    case TMacroCut::Rename:
      message += " : le nom donn\xE9 est refus\xE9, la figure enregistr\xE9" "e ne se relirait pas ; "
                 "le r\xE9sultat garde le nom RESULT";
      break;
    case TMacroCut::EarlierResult:
      message += " : le nom donn\xE9 va au RESULT laiss\xE9 par un appel pr\xE9" "c\xE9" "dent, "
                 "pas \xE0 celui de cet appel";
      break;
  }
  d->Problem = cut == TMacroCut::Rename          ? TRAMIX_PROBLEM_NAME_REFUSED
               : cut == TMacroCut::EarlierResult ? TRAMIX_PROBLEM_EARLIER_RESULT
                                                 : TRAMIX_PROBLEM_MACRO_LIMIT;
  // What the body made before a cut stays; a call refused whole made nothing,
  // which the line's diagnosis turns into an error.
  d->Severity = TRAMIX_SEVERITY_WARNING;
  d->Message = std::move(message);
}

void ExecuteMacroCall(std::string_view macroName, TLineReader &reader, std::string_view resultName,
                      TConstruction &construction, TDiagnosis *diagnosis) {
  if (macroName.empty()) return;
  struct TCallDiagnosis {
    TDiagnosis *Saved;
    explicit TCallDiagnosis(TDiagnosis *d) : Saved(CallDiagnosis) { CallDiagnosis = d; }
    ~TCallDiagnosis() { CallDiagnosis = Saved; }
  } callDiagnosis(diagnosis);
  if (Depth >= MaxMacroDepth) {
    RecordMacroCut(construction, TMacroCut::Depth, macroName);
    return;
  }
  if (Depth == 0) StatementStart = FigureWork(construction);
  if (const auto cut = WorkCut(construction)) {
    RecordMacroCut(construction, *cut, macroName);
    return;
  }
  // The calls nested in one statement read the copy its outermost call read:
  // a file just written is otherwise read again at every call, and a macro
  // that calls another many times would read it as many times.
  static TMacroFile *outer = nullptr;
  TMacroSource source;
  TMacroFile *kept = Depth > 0 ? outer : nullptr;
  if (!kept) {
    OpenMacroFile(construction.MacroFile, source);
    if (!source.Open) {
      if (diagnosis) {
        TFileStamp stamp;
        diagnosis->Problem = TRAMIX_PROBLEM_MACRO_FILE;
        diagnosis->Severity = TRAMIX_SEVERITY_ERROR;
        diagnosis->Message = std::string(macroName) + " : fichier de macros " +
                             (StampOf(construction.MacroFile, stamp) ? "illisible" : "introuvable") + " : " +
                             construction.MacroFile;
      }
      return;
    }
    kept = source.Kept.get();
  }
  std::size_t next = 0;
  auto &streamed = StreamedRunning();
  if (kept) {
    next = kept->BodyOf(macroName);
    if (next == TMacroFile::NoBody) return;
    if (kept->Running(next)) {
      RecordMacroCut(construction, TMacroCut::Recursion, macroName);
      return;
    }
  } else {
    if (!FindMacro(source.Stream, macroName)) return;
    if (std::find(streamed.begin(), streamed.end(), macroName) != streamed.end()) {
      RecordMacroCut(construction, TMacroCut::Recursion, macroName);
      return;
    }
  }
  if (diagnosis) diagnosis->MacroRan = true;
  const TArguments arguments = SplitArguments(ArgumentList(reader));
  const std::size_t objectsBefore = construction.Objects().size();
  {
    struct TNesting {
      TNesting() { ++Depth; }
      ~TNesting() { --Depth; }
    } nesting;
    // The body up to FIN, or as far as the figure's work can still go.
    const std::size_t room = BodyRoom(construction);
    std::vector<std::string_view> body;
    std::vector<std::string> read;
    if (kept) {
      const std::size_t first = next;
      for (; next < kept->Count() && body.size() < room; ++next) {
        const std::string_view line = kept->Line(next);
        if (line == "FIN") break;
        body.push_back(line);
      }
      // The copy stays alive for the whole statement, even when the file
      // changes and a later statement reads it again.
      struct TRunning {
        TMacroFile &File;
        std::size_t Body;
        TMacroFile *Outer;
        TRunning(TMacroFile &file, std::size_t b) : File(file), Body(b), Outer(outer) {
          File.SetRunning(Body, true);
          outer = &File;
        }
        ~TRunning() {
          File.SetRunning(Body, false);
          outer = Outer;
        }
      } running(*kept, first);
      RunMacroBody(body, macroName, arguments, construction, diagnosis);
    } else {
      std::string line;
      while (read.size() < room && ReadMacroLine(source.Stream, line) && line != "FIN") read.push_back(line);
      body.assign(read.begin(), read.end());
      streamed.emplace_back(macroName);
      struct TRunning {
        std::vector<std::string> &Names;
        ~TRunning() { Names.pop_back(); }
      } running{streamed};
      RunMacroBody(body, macroName, arguments, construction, diagnosis);
    }
  }
  if (resultName.empty()) return;
  TGeoObject *result = construction.FindByName("RESULT", MaskAnyButMeasures);
  if (!result) return;
  if (!RenameReadsBack(construction, *result, resultName)) {
    RecordMacroCut(construction, TMacroCut::Rename, macroName);
    return;
  }
  // The name goes to the first RESULT of the figure, as it always did; one
  // an earlier call left is seldom the one meant.
  if (result->Sequence < objectsBefore) RecordMacroCut(construction, TMacroCut::EarlierResult, macroName);
}

uint64_t MacroFileReads() { return Reads; }

const std::vector<std::string> &MacroNames(std::string_view macroFile) {
  // Asked for at every unknown word: the names are read once per state of the
  // file, and a file of thousands of macros offers its first ones only, so
  // that a figure of a million unknown words still runs in seconds.
  static struct {
    std::string File;
    TFileStamp Stamp;
    std::vector<std::string> Names;
  } cache;
  TFileStamp now;
  if (!StampOf(macroFile, now)) {
    cache = {};
    return cache.Names;
  }
  if (cache.File == macroFile && cache.Stamp == now) return cache.Names;
  cache.File = std::string(macroFile);
  cache.Stamp = now;
  cache.Names.clear();
  TMacroSource source;
  OpenMacroFile(cache.File, source);
  if (!source.Open) return cache.Names;
  const auto take = [&](std::string_view line) {
    if (cache.Names.size() >= MaxMacroNames || line.empty() || line[0] != 'M') return;
    const std::size_t at = line.find("MACRO ");
    if (at == std::string_view::npos) return;
    std::string name;
    for (char c : line.substr(at + 6)) {
      if (c == '(' || c == ' ') break;
      name.push_back(c);
    }
    if (!name.empty()) cache.Names.push_back(std::move(name));
  };
  if (source.Kept) {
    for (std::size_t i = 0; i < source.Kept->Count() && cache.Names.size() < MaxMacroNames; ++i) take(source.Kept->Line(i));
  } else {
    std::string line;
    while (cache.Names.size() < MaxMacroNames && ReadMacroLine(source.Stream, line)) take(line);
  }
  return cache.Names;
}

}  // namespace tramix
