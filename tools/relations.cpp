/*
 * Steps the engine's relation search until it reports nothing left, then fetches the results by
 * index and converts their text for printing.
 */
#include "relations.h"

#include <string_view>

#include "files.h"

namespace tramix {

namespace {

// The first byte is the length, so no terminator is needed: 2, 'A', 'B' gives "AB".
std::string Utf8(const unsigned char *counted) {
  return render::FromWindows1252(std::string_view(reinterpret_cast<const char *>(counted + 1), counted[0]));
}

const char *StatusText(int status) {
  switch (status) {
    case TRAMIX_RELATION_GENERAL: return "vrai en g\u00E9n\u00E9ral";
    case TRAMIX_RELATION_HERE_ONLY: return "vrai ici seulement";
    default: return "non v\u00E9rifi\u00E9";
  }
}

}  // namespace

void PrintRelations(FigureHandle handle, const std::string &file, bool evident, std::FILE *out) {
  tramix_relations_start(handle, evident ? TRAMIX_RELATIONS_EVIDENT : 0);
  while (tramix_relations_step(handle, TRAMIX_RELATIONS_MAX_STEP)) {
  }
  TramixRelation relation{};
  // With a null destination the call serves only for its return value, the number of relations.
  const int count = tramix_relation(handle, 0, nullptr);
  for (int k = 0; k < count; ++k) {
    tramix_relation(handle, k, &relation);
    std::fprintf(out, "%s: %s: %s\n", file.c_str(), StatusText(relation.Status), Utf8(relation.Sentence).c_str());
  }
  // Room for the length byte and the 255 characters it can count at most.
  unsigned char note[256];
  tramix_relations_note(handle, note);
  if (note[0] != 0) std::fprintf(out, "%s: note: %s\n", file.c_str(), Utf8(note).c_str());
}

}  // namespace tramix
