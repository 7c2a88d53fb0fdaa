// Writing a construction as statement text, and rebuilding one from a figure file.
#ifndef TRAMIX_LANG_WRITER_H
#define TRAMIX_LANG_WRITER_H

#include <string>
#include <string_view>

#include "lang/diagnosis.h"
#include "store/construction.h"

namespace tramix {

// The statement lines that rebuild the construction, each ended by CR LF, in
// Windows-1252; free points are written as finely as pixelsPerUnit, the scale
// the figure is viewed at, asks (see SourceText).
std::string ConstructionText(const TConstruction &construction, double pixelsPerUnit);
// Writes ConstructionText in code page 850 (UTF-8 when code page 850 cannot
// hold the text faithfully) to the file, a Windows-1252 name, and the file a
// symbolic link stands for: an existing regular file the caller may write is
// replaced whole, keeping its permissions; anything else is refused. True
// when everything was written.
bool WriteConstruction(std::string_view fileName, const TConstruction &construction, double pixelsPerUnit);
// The lines after its own statement that name an object when it is written:
// its style line and the lists of the states it is in. Each gets the mask its
// command reads the name with; the count is returned.
constexpr int MaxNamingLines = 5;
int NamingLines(const TGeoObject &object, uint8_t (&masks)[MaxNamingLines]);
// Whether a name can be written so that it reads back as itself; the
// interpreter refuses to create objects of other names.
bool IsWritableName(std::string_view name);
// Empties the construction (colours stay) and executes every line of the file;
// log, when given, gets one diagnosis per line of the file.
void LoadFigureFile(std::string_view fileName, TConstruction &construction, TDiagnosisLog *log = nullptr);

}  // namespace tramix

#endif
