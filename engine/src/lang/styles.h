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
// after it.
void ExecuteColourSetting(std::string_view role, TLineReader &reader, TConstruction &construction);

// The display commands; the reader stands after the command word. Returns false
// for another command.
bool ExecuteDisplayCommand(text::TCommand command, TLineReader &reader, TConstruction &construction);

}  // namespace tramix

#endif
