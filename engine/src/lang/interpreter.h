// Running one statement line against a construction.
#ifndef TRAMIX_LANG_INTERPRETER_H
#define TRAMIX_LANG_INTERPRETER_H

#include <cstdint>
#include <memory>
#include <string_view>

#include "lang/diagnosis.h"
#include "store/construction.h"

namespace tramix {

// Executes one line (at most 255 Windows-1252 bytes). diagnosis, when given,
// learns what the line did or why it did nothing; the line runs exactly as
// without it.
void ExecuteStatement(std::string_view line, TConstruction &construction, TDiagnosis *diagnosis = nullptr);

// The object the line would make if it were read at place before of the
// construction's list, as a figure file is read back: its names find only the
// objects before that place. Nothing is created on the way, appended, carried
// out or drawn at random; none when the line makes no object.
std::unique_ptr<TGeoObject> ReadBack(std::string_view line, TConstruction &construction, uint32_t before);

// A uniform real in (-8, 8) from the library-wide generator.
double RandomCoordinate();
// A uniform integer from 0 to n - 1 from the library-wide generator.
int RandomInteger(int n);
// Draws every later value from a generator with that state (tramix_set_random_state).
void SetRandomState(uint64_t state);

}  // namespace tramix

#endif
