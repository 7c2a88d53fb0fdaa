// Macro calls: bodies read from the macro file, with the call's arguments put in
// place of P1 to P9, fresh names in place of AUX1 to AUX9, and RESULT renamed to
// the name the call gives.
#ifndef TRAMIX_LANG_MACROS_H
#define TRAMIX_LANG_MACROS_H

#include <string>
#include <string_view>
#include <vector>

#include "lang/diagnosis.h"
#include "lang/lexer.h"
#include "store/construction.h"

namespace tramix {

// The bounds of macro calls (tramix_limits.h tells why each is there).
constexpr int MaxMacroDepth = TRAMIX_MAX_MACRO_DEPTH;
constexpr std::size_t MaxFigureWork = TRAMIX_MAX_FIGURE_WORK;
// Of which one statement's macro call, with every call nested in it, may do
// this much: a file whose macros call each other many times over at every
// level (an expansion that grows exponentially with the nesting) stops there,
// and the statements after it still run.
constexpr std::size_t MaxStatementWork = TRAMIX_MAX_STATEMENT_WORK;
constexpr int MaxAuxNumber = TRAMIX_MAX_AUX_NUMBER;
constexpr int MaxMacroArguments = TRAMIX_MAX_MACRO_ARGUMENTS;
constexpr std::size_t MaxArgumentLength = TRAMIX_MAX_ARGUMENT_LENGTH;
constexpr std::size_t MaxMacroNames = TRAMIX_MAX_MACRO_NAMES;

// What a call tells of its expansion: why it was cut short or refused, why
// its result kept its name, or that the name went to an earlier result.
enum class TMacroCut {
  Recursion,  // a call of a macro already running was refused
  Depth,      // a call nested deeper than MaxMacroDepth was refused
  Work,       // MaxFigureWork was reached; the body stopped there
  StatementWork,  // MaxStatementWork was reached; the body stopped there
  Names,      // no free auxiliary name was left; the call was refused
  Rename,     // the result kept its name, as the name given would not read back
  EarlierResult,  // the name given went to a RESULT an earlier call left
};
// Where every cut of an expansion is recorded, with the name of the macro
// called; the figure's diagnostics take it from here.
void RecordMacroCut(TConstruction &construction, TMacroCut cut, std::string_view macroName);

// Calls the macro named by the keyword token; the reader stands after it, and
// resultName is the name given before "=", if any. diagnosis, when given, learns
// why the call did nothing, or the first problem of its body; a call of a macro
// the file does not hold leaves it untouched.
void ExecuteMacroCall(std::string_view macroName, TLineReader &reader, std::string_view resultName,
                      TConstruction &construction, TDiagnosis *diagnosis = nullptr);

// How many times a macro file was read from the disk since the library was
// loaded: once per state of each file kept in memory, once per call for the
// few too large to keep.
uint64_t MacroFileReads();

// The names of the first MaxMacroNames macros of the macro file, in the
// file's order; valid until the next call.
const std::vector<std::string> &MacroNames(std::string_view macroFile);

// The arguments of a call, from the text of its parentheses.
struct TArguments {
  std::string Text[MaxMacroArguments];
  int Count = 0;
};
TArguments SplitArguments(std::string_view list);
// Puts the k-th argument in place of the first Pk of the line as written.
void PutArguments(std::string &line, const TArguments &arguments);
// Puts OBJ followed by base + k in place of every AUXk, and removes AUX with
// the character after it when that is no digit from 1 to 9; returns the k
// used, as bit k.
unsigned PutAuxiliaries(std::string &line, int base);

}  // namespace tramix

#endif
