/*
 * Applies the statements that change how a figure looks: colour settings store a value in the
 * construction, while display commands walk a list of names and alter each object found. The mask
 * chosen for a command decides both whether it is handled here and which kinds of object its names
 * may find.
 */
#include "lang/styles.h"

#include "objects/lines.h"

namespace tramix {

using text::ColourCount;

std::string_view ColourName(int index) {
  return index >= 0 && index < ColourCount ? text::ColourWords[index] : text::ColourWords[0];
}

bool ExecuteColourSetting(std::string_view role, TLineReader &reader, TConstruction &construction) {
  const auto roleIndex = static_cast<text::TColourRole>(text::LookupWord(role, text::ColourRoles));
  const int colour = text::LookupWord(reader.NextToken(), text::ColourWords);
  // The colour word is consumed even when the role is unknown, but nothing is stored then. Lookup
  // result 0 means no match, so values are kept one lower: result 3 is stored as 2.
  if (roleIndex == text::RoleNone || colour == 0) return false;
  const auto value = static_cast<int8_t>(colour - 1);
  switch (roleIndex) {
    case text::RoleFond: construction.BackgroundColour = value; break;
    case text::RoleDessin: construction.DrawingColour = value; break;
    case text::RoleTexte: construction.TextColour = value; break;
    case text::RoleChoisi: construction.ChosenColour = value; break;
    default: construction.MobileColour = value; break;
  }
  return true;
}

uint8_t DisplayCommandMask(text::TCommand command) {
  switch (command) {
    case text::CmdCacher: case text::CmdFixer: case text::CmdChoisir: return MaskAnyButMeasures;
    case text::CmdTrace: return MaskPoints;
    case text::CmdPointille: case text::CmdEpais: case text::CmdMixte: return MaskLineLike;
    default: return 0;
  }
}

bool ExecuteDisplayCommand(text::TCommand command, TLineReader &reader, TConstruction &construction,
                           TCommandReport *report) {
  const uint8_t mask = DisplayCommandMask(command);
  if (mask == 0) return false;
  if (report) report->ListAt = reader.Position();
  // The position is taken before each token, so SkippedAt marks where the first unfound name
  // begins; it must come in negative to be set. With A and C found but not B, Names is 3 and
  // Applied 2.
  for (int at = reader.Position();; at = reader.Position()) {
    const std::string name = reader.NextToken();
    if (name.empty()) break;
    TGeoObject *object = construction.FindByName(name, mask);
    if (report) {
      ++report->Names;
      if (object) ++report->Applied;
      else if (report->SkippedAt < 0) report->SkippedAt = at;
    }
    if (!object) continue;
    switch (command) {
      case text::CmdCacher: Hide(object); break;
      case text::CmdFixer: object->Flags &= ~FlagMovable; break;
      case text::CmdChoisir: SetChosen(object); break;
      case text::CmdTrace: object->Flags |= FlagTraced; break;
      // The cast relies on MaskLineLike having limited the search; widening that mask would break
      // it.
      case text::CmdPointille: static_cast<TLine *>(object)->LineStyle = StyleDotted; break;
      case text::CmdEpais: static_cast<TLine *>(object)->LineStyle = StyleThick; break;
      default: static_cast<TLine *>(object)->LineStyle = StyleDashDot; break;
    }
  }
  return true;
}

}  // namespace tramix
