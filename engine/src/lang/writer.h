// Writing a construction as statement text, and rebuilding one from a figure file.
#ifndef TRAMIX_LANG_WRITER_H
#define TRAMIX_LANG_WRITER_H

#include <string>
#include <string_view>

#include "lang/diagnosis.h"
#include "store/construction.h"

namespace tramix {

// The statement lines that rebuild the construction, each ended by CR LF, in
// Windows-1252.
std::string ConstructionText(const TConstruction &construction);
// Writes ConstructionText in code page 850 to the file (a Windows-1252 name)
// through a temporary file beside it; true when everything was written.
bool WriteConstruction(std::string_view fileName, const TConstruction &construction);
// Empties the construction (colours stay) and executes every line of the file;
// log, when given, gets one diagnosis per line of the file.
void LoadFigureFile(std::string_view fileName, TConstruction &construction, TDiagnosisLog *log = nullptr);

}  // namespace tramix

#endif
