#include "lang/macros.h"

#include "api/figure.h"
#include "lang/interpreter.h"
#include "lang/textfile.h"

namespace tramix {

namespace {

constexpr int MaxParameters = 9;
constexpr std::size_t MaxParameterLength = 10;

int Depth = 0;
long LinesLeft = MaxMacroLines;

// Trailing spaces removed, then folded: how start, end and body lines are read.
std::string Normalised(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  for (char &c : line) c = static_cast<char>(FoldChar(static_cast<unsigned char>(c)));
  return line;
}

// Macro files typed in a UTF-8 editor read right; other lines are taken as they are.
bool ReadMacroLine(TTextReader &file, std::string &line) {
  if (!file.ReadLine(line)) return false;
  if (IsUtf8WithNonAscii(line)) line = Utf8ToWindows1252(line);
  return true;
}

bool FindMacro(TTextReader &file, std::string_view name) {
  const std::string header = std::string("MACRO ") + std::string(name);
  std::string line;
  for (;;) {
    if (!ReadMacroLine(file, line)) return false;
    if (line.empty() || FoldChar(static_cast<unsigned char>(line[0])) != 'M') continue;
    if (FoldText(line).find(header) != std::string::npos) break;
  }
  while (ReadMacroLine(file, line)) {
    if (Normalised(line) == "DEBUT") return true;
  }
  return false;
}

void RunMacroBody(TTextReader &file, std::string_view argumentList, TConstruction &construction) {
  int maxAux = 0;
  std::string line;
  while (LinesLeft > 0 && ReadMacroLine(file, line)) {
    line = Normalised(std::move(line));
    if (line == "FIN") break;
    --LinesLeft;
    SubstituteParameters(line, argumentList, construction.AuxCounter, maxAux);
    ExecuteStatement(line, construction);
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
                      TConstruction &construction) {
  if (macroName.empty() || Depth >= MaxMacroDepth) return;
  if (Depth == 0) LinesLeft = MaxMacroLines;
  if (LinesLeft <= 0) return;
  TTextReader file;
  if (!file.Open(CurrentMacroFile)) return;
  if (!FindMacro(file, macroName)) return;
  const std::string argumentList = ArgumentList(reader);
  {
    struct TNesting {
      TNesting() { ++Depth; }
      ~TNesting() { --Depth; }
    } nesting;
    RunMacroBody(file, argumentList, construction);
  }
  if (resultName.empty()) return;
  if (TGeoObject *result = construction.FindByName("RESULT", MaskAnyButMeasures))
    construction.Rename(result, resultName);
}

}  // namespace tramix
