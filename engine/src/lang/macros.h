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

// A call of a macro whose body is already running is refused: the language has
// no condition to end a recursion, so every one would run until cut. Without
// recursion, nesting is bounded by the macros the file holds; this bound keeps
// the stack small whatever the file.
constexpr int MaxMacroDepth = 256;
// Work a whole figure may hold once macros run: the objects it holds, however
// they were made, and the macro body lines run since the last reset. A macro
// body line runs only while the figure is below the bound. The objects a
// figure file of a megabyte can make without macros (half a million
// segments of POLYGONE lines at most) stay below it; above it, macros could
// grow a figure of a megabyte into millions of objects, whose drawing, SVG
// and PDF pictures above all, would take many seconds and gigabytes. The
// bound keeps every picture of any figure and macro file within two seconds
// and a few hundred megabytes, and stands far above the figures people
// build, of a few hundred objects.
constexpr std::size_t MaxFigureWork = 600000;
// Of which one statement's macro call, with every call nested in it, may do
// this much: a file whose macros call each other many times over at every
// level (an expansion that grows exponentially with the nesting) stops there,
// and the statements after it still run.
constexpr std::size_t MaxStatementWork = 50000;
// Auxiliary names are OBJ and a number of at most five digits, which fills
// the eight characters of a name.
constexpr int MaxAuxNumber = 99999;
// A call hands at most nine arguments to P1 to P9, each cut to 10 characters.
constexpr int MaxMacroArguments = 9;
constexpr std::size_t MaxArgumentLength = 10;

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

// The macro file macro calls open. The exports point it at the calling figure's
// own for the length of each call; the text it views must outlive that.
extern std::string_view CurrentMacroFile;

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

// The names of the first 1024 macros of the current macro file, in the file's
// order; valid until the next call.
const std::vector<std::string> &MacroNames();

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
