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

// Macro calls nested deeper than this do nothing, so a macro that calls itself
// ends.
constexpr int MaxMacroDepth = 32;
// Body lines one top-level statement may run through macros, however they nest,
// so that a file of mutually calling macros cannot keep the engine busy for ever.
constexpr long MaxMacroLines = 10000;

// The macro file macro calls open. The exports point it at the calling figure's
// own for the length of each call; the text it views must outlive that.
extern std::string_view CurrentMacroFile;

// Calls the macro named by the keyword token; the reader stands after it, and
// resultName is the name given before "=", if any. diagnosis, when given, learns
// why the call did nothing, or the first problem of its body; a call of a macro
// the file does not hold leaves it untouched.
void ExecuteMacroCall(std::string_view macroName, TLineReader &reader, std::string_view resultName,
                      TConstruction &construction, TDiagnosis *diagnosis = nullptr);

// The names of the macros of the current macro file, in the file's order.
std::vector<std::string> MacroNames();

// Rewrites a body line: the first Pk becomes the k-th argument of the list, every
// AUXk becomes OBJ followed by base + k; MaxAux rises to the highest k used.
void SubstituteParameters(std::string &line, std::string_view argumentList, int base, int &maxAux);

}  // namespace tramix

#endif
