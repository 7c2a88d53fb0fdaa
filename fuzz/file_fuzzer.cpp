// A whole figure file through CHARGEFICHIER, drawn and dragged, then written
// back with SAUVERFIG and read into a second figure, which must give back the
// same construction: the same objects with the same names, kinds and states.
// Written numbers are rounded, so values are compared one generation on, when
// every number is one the file holds: written and read again, the figure keeps
// its values bit for bit, and recomputing it once more changes nothing.
#include <cstdio>
#include <cstdlib>

#include "fuzz_common.h"
#include "objects/circles.h"
#include "objects/lines.h"
#include "objects/measures.h"

using namespace tramix::fuzz;

namespace {

// One line per object: name, kind and the states that a file keeps (pinned
// and traced points are never written), then, when asked, its values and
// whether it is defined.
std::string Fingerprint(FigureHandle h, bool values) {
  std::string print;
  char buffer[160];
  for (const auto &o : tramix::FigureOf(h)->Construction->Objects()) {
    print.append(o->Name.View());
    std::snprintf(buffer, sizeof buffer, " %d %d", o->Kind, o->Flags & (tramix::FlagVisible | tramix::FlagChosen));
    print += buffer;
    if (values) {
      double v[4] = {0, 0, 0, 0};
      if (const auto *p = dynamic_cast<const tramix::TGeoPoint *>(o.get())) {
        v[0] = p->X, v[1] = p->Y;
      } else if (const auto *c = dynamic_cast<const tramix::TCircle *>(o.get())) {
        v[0] = c->CentreX, v[1] = c->CentreY, v[2] = c->Radius;
      } else if (const auto *l = dynamic_cast<const tramix::TLine *>(o.get())) {
        v[0] = l->CoefA, v[1] = l->CoefB, v[2] = l->CoefC;
      } else if (const auto *m = dynamic_cast<const tramix::TMeasure *>(o.get())) {
        v[0] = m->LabelX, v[1] = m->LabelY;
      }
      std::snprintf(buffer, sizeof buffer, " %d %a %a %a %a", o->Flags & tramix::FlagDefined, v[0], v[1], v[2], v[3]);
      print += buffer;
    }
    print += '\n';
  }
  return print;
}

[[noreturn]] void Differ(const char *what, const std::string &expected, const std::string &found) {
  std::fprintf(stderr, "%s\n--- expected\n%s--- found\n%s", what, expected.c_str(), found.c_str());
  std::abort();
}

// Writes the figure and reads the file into the other figure, recomputed, at
// the same scale: free points are written as finely as their scale asks.
bool WriteAndRead(FigureHandle from, FigureHandle to, const std::string &path) {
  if (!tramix::SaveFigure(from, path)) return false;
  ECHELLE(to, GETUNIT(from));
  RESETFIG(to);
  tramix::LoadFile(to, path);
  DRAWFIG(to, nullptr);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  WriteFile(ScratchPath("tramix.mac"), MacroText);
  std::atexit(RemoveScratchDir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const FigureHandle h = Figure();
  static const FigureHandle copy = CREATEFIG(400, 300);
  const std::string input = ScratchPath("input.fig");
  const std::string saved = ScratchPath("saved.fig");
  WriteFile(input, std::string_view(reinterpret_cast<const char *>(data), size));

  RESETFIG(h);
  tramix::SetMacroPath(h, ScratchPath("tramix.mac"));
  ApplyOptions(h, 0, 0);
  tramix::LoadFile(h, input);
  TControls none(nullptr, 0);
  DragAndDraw(h, none);
  ReadBack(h);
  DRAWFIG(h, nullptr);
  const std::string given = Fingerprint(h, false);
  if (!WriteAndRead(h, copy, saved)) return 0;
  const std::string read = Fingerprint(copy, false);
  if (read != given) Differ("the file read back is another construction", given, read);
  const std::string settled = Fingerprint(copy, true);
  if (!WriteAndRead(copy, h, saved)) return 0;
  const std::string again = Fingerprint(h, true);
  if (again != settled) Differ("the values changed when written and read again", settled, again);
  DRAWFIG(h, nullptr);
  if (Fingerprint(h, true) != again) Differ("a second recompute changed the figure", again, Fingerprint(h, true));
  TAuditSurface surface;
  DRAWFIG(h, &surface);
  return 0;
}
