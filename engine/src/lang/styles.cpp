#include "lang/styles.h"

#include "objects/lines.h"

namespace tramix {

namespace {

constexpr std::string_view ColourNames[ColourCount] = {
    "NOIR",   "BLEU",      "VERT",       "CYAN",       "ROUGE",      "MAGENTA",      "BRUN",  "GRISCLAIR",
    "GRIS",   "BLEUCLAIR", "VERTCLAIR",  "CYANCLAIR",  "ROUGECLAIR", "MAGENTACLAIR", "JAUNE", "BLANC",
};

constexpr uint32_t ColourTable[ColourCount] = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0xFF0080, 0x808000, 0xC0C0C0,
    0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};

constexpr std::string_view ColourRoles[5] = {"COULEURFOND", "COULEURDESSIN", "COULEURTEXTE", "COULEURCHOISI",
                                             "COULEURMOBILE"};

// The command keywords' numbers of the display commands.
enum { Cacher = 1, Fixer = 3, Trace = 4, Choisir = 5, Pointille = 6, Epais = 7, Mixte = 8 };

}  // namespace

uint32_t LookupColour(int index) { return index >= 0 && index < ColourCount ? ColourTable[index] : ColourTable[0]; }

std::string_view ColourName(int index) {
  return index >= 0 && index < ColourCount ? ColourNames[index] : ColourNames[0];
}

void ExecuteColourSetting(std::string_view role, TLineReader &reader, TConstruction &construction) {
  const int roleIndex = LookupWord(role, ColourRoles, 5);
  const int colour = LookupWord(reader.NextToken(), ColourNames, ColourCount);
  if (roleIndex == 0 || colour == 0) return;
  const auto value = static_cast<int8_t>(colour - 1);
  switch (roleIndex) {
    case 1: construction.BackgroundColour = value; break;
    case 2: construction.DrawingColour = value; break;
    case 3: construction.TextColour = value; break;
    case 4: construction.ChosenColour = value; break;
    default: construction.MobileColour = value; break;
  }
}

bool ExecuteDisplayCommand(int command, TLineReader &reader, TConstruction &construction) {
  uint8_t mask;
  switch (command) {
    case Cacher: case Fixer: case Choisir: mask = MaskAnyButMeasures; break;
    case Trace: mask = MaskPoints; break;
    case Pointille: case Epais: case Mixte: mask = MaskLineLike; break;
    default: return false;
  }
  for (std::string name = reader.NextToken(); !name.empty(); name = reader.NextToken()) {
    TGeoObject *object = construction.FindByName(name, mask);
    if (!object) continue;
    switch (command) {
      case Cacher: Hide(object); break;
      case Fixer: object->Flags &= ~FlagMovable; break;
      case Choisir: SetChosen(object); break;
      case Trace: object->Flags |= FlagTraced; break;
      case Pointille: static_cast<TLine *>(object)->LineStyle = StyleDotted; break;
      case Epais: static_cast<TLine *>(object)->LineStyle = StyleThick; break;
      default: static_cast<TLine *>(object)->LineStyle = StyleDashDot; break;
    }
  }
  return true;
}

}  // namespace tramix
