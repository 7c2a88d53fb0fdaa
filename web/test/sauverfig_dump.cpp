// Runs figure files through the C interface and writes what SAUVERFIG makes of
// them, as loaded and after a drag of each free point, so that two builds of the
// engine can be compared file for file.
// Usage: sauverfig_dump MACROFILE OUTDIR FIGURE.fig...
#include <cstdio>
#include <string>

#include "tramix.h"

namespace {

std::string Counted(const std::string &text) {
  std::string counted(1, static_cast<char>(text.size() > 255 ? 255 : text.size()));
  counted += text.substr(0, 255);
  return counted;
}

const unsigned char *Bytes(const std::string &counted) {
  return reinterpret_cast<const unsigned char *>(counted.data());
}

std::string BaseName(const std::string &path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s MACROFILE OUTDIR FIGURE.fig...\n", argv[0]);
    return 2;
  }
  const std::string macros = Counted(argv[1]);
  const std::string outDir = argv[2];
  int failures = 0;
  for (int i = 3; i < argc; ++i) {
    FigureHandle h = CREATEFIG(400, 300);
    SETMACROPATH(h, Bytes(macros));
    CHARGEFICHIER(h, Bytes(Counted(argv[i])));
    DRAWFIG(h, nullptr);
    const std::string base = outDir + "/" + BaseName(argv[i]);
    if (!SAUVERFIG(h, Bytes(Counted(base + ".loaded")))) ++failures;
    // Every free point on a coarse grid of the drawing area is dragged a little
    // way; the positions differ from figure to figure, the recipe does not.
    unsigned char name[256];
    for (int16_t y = 0; y < 300; y += 2) {
      for (int16_t x = 0; x < 400; x += 2) {
        SELECTIONPOINT(h, x, y, nullptr, name);
        if (name[0] == 0) continue;
        MOVESELECT(h, static_cast<int16_t>(x + 13), static_cast<int16_t>(y - 7));
        MOVESELECT(h, static_cast<int16_t>(x + 17), static_cast<int16_t>(y - 11));
        DESELECTIONPOINT(h, nullptr);
      }
    }
    if (!SAUVERFIG(h, Bytes(Counted(base + ".dragged")))) ++failures;
    DESTROYFIG(&h);
  }
  return failures == 0 ? 0 : 1;
}
