// Builds one generated figure and recomputes it, then reports how many objects
// it holds and the process's peak resident memory, for the memory budget per
// object. Run it under /usr/bin/time -v for an outside view of the same peak.
//
// Usage: tramix_engine_memory [statements]   (default 100000)
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine_figures.h"
#include "tramix.h"
#include "tramix.hpp"

namespace {

// The peak resident set so far, in kB, from the kernel's own accounting.
long PeakKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      long kb = 0;
      status >> kb;
      return kb;
    }
    status.ignore(1 << 12, '\n');
  }
  return -1;
}

// Objects the figure holds: GETINFO does not see measures, so count what the
// writer puts out instead, one statement line per object after the colours.
long CountObjects(FigureHandle h, const std::string &file) {
  if (!tramix::SaveFigure(h, file)) return -1;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  long lines = 0;
  while (std::getline(in, line)) {
    if (line.rfind("POINTILLE (", 0) == 0 || line.rfind("EPAIS (", 0) == 0 || line.rfind("MIXTE (", 0) == 0 ||
        line.rfind("CACHER(", 0) == 0 || line.rfind("CHOISIR(", 0) == 0)
      continue;
    ++lines;
  }
  return lines - 4;
}

}  // namespace

int main(int argc, char **argv) {
  const long statements = argc > 1 ? std::atol(argv[1]) : 100000;
  tramix::bench::Workspace files;
  FigureHandle h = CREATEFIG(800, 600);
  tramix::SetMacroPath(h, files.MacroFile());
  const long before = PeakKilobytes();
  // Lines are made one at a time, so that only the engine holds the figure.
  for (long i = 0; i < statements; ++i) tramix::Exec(h, tramix::bench::Statement(i));
  DRAWFIG(h, nullptr);
  const long peak = PeakKilobytes();
  const long objects = CountObjects(h, files.Path("count.fig"));
  std::printf("statements %ld, objects %ld\n", statements, objects);
  std::printf("peak resident %ld kB (%ld kB before the figure)\n", peak, before);
  if (objects > 0) {
    std::printf("bytes per object: %.0f of the whole peak, %.0f of the figure's growth\n",
                peak * 1024.0 / objects, (peak - before) * 1024.0 / objects);
  }
  DESTROYFIG(&h);
  return 0;
}
