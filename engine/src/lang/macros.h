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
// Work all macro calls of a construction may do between two resets, counted as
// one per body line run plus one per object it made: MaxMacroWork, and
// MacroWorkPerCall more for every call the figure makes itself, so that a
// figure of many calls of long macros runs whole. No recursion remains, so
// only a file whose macros call each other many times over at every level (an
// expansion that grows exponentially with the nesting) comes near it: the
// bound stands far above the figures people build, of a few hundred objects,
// and keeps a figure and a macro file of a megabyte together within two
// seconds and a few hundred megabytes, however they were written.
constexpr uint32_t MaxMacroWork = 100000;
constexpr uint32_t MacroWorkPerCall = 16;

// Why an expansion was cut short or its result left unnamed.
enum class TMacroCut {
  Recursion,  // a call of a macro already running was refused
  Depth,      // a call nested deeper than MaxMacroDepth was refused
  Work,       // MaxMacroWork was reached; the body stopped there
  Rename,     // the result kept its name, as the name given would not read back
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

// Rewrites a body line: the first Pk becomes the k-th argument of the list, every
// AUXk becomes OBJ followed by base + k; MaxAux rises to the highest k used.
void SubstituteParameters(std::string &line, std::string_view argumentList, int base, int &maxAux);

}  // namespace tramix

#endif
