// The figure-wide colour settings and the display commands (CACHER, CHOISIR,
// FIXER, TRACE, POINTILLE, EPAIS, MIXTE).
#ifndef TRAMIX_LANG_STYLES_H
#define TRAMIX_LANG_STYLES_H

#include <cstdint>
#include <string_view>

#include "lang/lexer.h"
#include "store/construction.h"

namespace tramix {

// The statement word of a colour index; an index outside 0 to 15 gives NOIR.
std::string_view ColourName(int index);

// «COULEURFOND = NOIR» and the like; role is the first token, the reader stands
// after it. Returns whether a colour was set.
bool ExecuteColourSetting(std::string_view role, TLineReader &reader, TConstruction &construction);

// What a display command did with its list of names, for a diagnosis.
struct TCommandReport {
  int Applied = 0;
  int Names = 0;
  // Where the first name that found no object starts, or -1.
  int SkippedAt = -1;
  // Where the list starts.
  int ListAt = 0;
};

// The display commands; the reader stands after the command word. Returns false
// for another command. report, when given, is filled.
bool ExecuteDisplayCommand(text::TCommand command, TLineReader &reader, TConstruction &construction,
                           TCommandReport *report = nullptr);
// The accepted kinds of a display command's names.
uint8_t DisplayCommandMask(text::TCommand command);

}  // namespace tramix

#endif
