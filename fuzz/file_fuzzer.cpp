// A whole figure file through CHARGEFICHIER, drawn, dragged, written back with
// SAUVERFIG and read again.
#include <cstdlib>

#include "fuzz_common.h"

using namespace tramix::fuzz;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  WriteFile(ScratchPath("tramix.mac"), MacroText);
  std::atexit(RemoveScratchDir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const FigureHandle h = Figure();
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
  if (tramix::SaveFigure(h, saved)) {
    tramix::LoadFile(h, saved);
    TAuditSurface surface;
    DRAWFIG(h, &surface);
  }
  return 0;
}
