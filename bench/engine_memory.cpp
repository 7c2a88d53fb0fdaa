// Builds one generated figure and recomputes it, then reports how many objects
// it holds and the process's peak resident memory, for the memory budget per
// object. Run it under /usr/bin/time -v for an outside view of the same peak.
//
// Usage: tramix_engine_memory [statements [load]]   (default 100000)
//   With "load", the figure is written to a file first and read back with
//   CHARGEFICHIER, as a program that renders figure files reads them.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "api/figure.h"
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

}  // namespace

int main(int argc, char **argv) {
  const long statements = argc > 1 ? std::atol(argv[1]) : 100000;
  tramix::bench::Workspace files;
  FigureHandle h = CREATEFIG(800, 600);
  tramix::SetMacroPath(h, files.MacroFile());
  const bool load = argc > 2 && std::string(argv[2]) == "load";
  const std::string file = files.Path("figure.fig");
  if (load) {
    std::ofstream out(file, std::ios::binary);
    for (long i = 0; i < statements; ++i) out << tramix::bench::Statement(i) << "\r\n";
  }
  const long before = PeakKilobytes();
  if (load) {
    tramix::LoadFile(h, file);
  } else {
    // Lines are made one at a time, so that only the engine holds the figure.
    for (long i = 0; i < statements; ++i) tramix::Exec(h, tramix::bench::Statement(i));
  }
  DRAWFIG(h, nullptr);
  const long peak = PeakKilobytes();
  const long objects = static_cast<long>(tramix::FigureOf(h)->Construction->Objects().size());
  std::printf("statements %ld, objects %ld\n", statements, objects);
  std::printf("peak resident %ld kB (%ld kB before the figure)\n", peak, before);
  if (objects > 0) {
    std::printf("bytes per object: %.0f of the whole peak, %.0f of the figure's growth\n",
                peak * 1024.0 / objects, (peak - before) * 1024.0 / objects);
  }
  DESTROYFIG(&h);
  return 0;
}
