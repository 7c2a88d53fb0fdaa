#include "relations.h"

#include "tramix_qt.h"

namespace tramix {

namespace {

QByteArray Utf8(const unsigned char *counted) {
  return FromWindows1252(QByteArrayView(reinterpret_cast<const char *>(counted + 1), counted[0])).toUtf8();
}

const char *StatusText(int status) {
  switch (status) {
    case TRAMIX_RELATION_GENERAL: return "vrai en g\u00E9n\u00E9ral";
    case TRAMIX_RELATION_HERE_ONLY: return "vrai ici seulement";
    default: return "non v\u00E9rifi\u00E9";
  }
}

}  // namespace

void PrintRelations(FigureHandle handle, const QString &file, bool evident, std::FILE *out) {
  const QByteArray name = file.toUtf8();
  tramix_relations_start(handle, evident ? TRAMIX_RELATIONS_EVIDENT : 0);
  while (tramix_relations_step(handle, TRAMIX_RELATIONS_MAX_STEP)) {
  }
  TramixRelation relation{};
  const int count = tramix_relation(handle, 0, nullptr);
  for (int k = 0; k < count; ++k) {
    tramix_relation(handle, k, &relation);
    std::fprintf(out, "%s: %s: %s\n", name.constData(), StatusText(relation.Status), Utf8(relation.Sentence).constData());
  }
  unsigned char note[256];
  tramix_relations_note(handle, note);
  if (note[0] != 0) std::fprintf(out, "%s: note: %s\n", name.constData(), Utf8(note).constData());
}

}  // namespace tramix
