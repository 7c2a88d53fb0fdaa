// Running one statement line against a construction.
#ifndef TRAMIX_LANG_INTERPRETER_H
#define TRAMIX_LANG_INTERPRETER_H

#include <string_view>

#include "store/construction.h"

namespace tramix {

// Executes one line (at most 255 Windows-1252 bytes); nothing is reported.
void ExecuteStatement(std::string_view line, TConstruction &construction);

// A uniform real in (-8, 8) from the library-wide generator.
double RandomCoordinate();
// A uniform integer from 0 to n - 1 from the library-wide generator.
int RandomInteger(int n);

}  // namespace tramix

#endif
