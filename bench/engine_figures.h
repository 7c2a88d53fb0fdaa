// Generated figures for the engine's benchmarks: blocks of ten statements that
// mix free points, midpoints, lines, segments, circles, both kinds of
// intersection, measures, styles and, every hundred statements, a macro call,
// the way a script that tiles the plane writes them.
#ifndef TRAMIX_BENCH_ENGINE_FIGURES_H
#define TRAMIX_BENCH_ENGINE_FIGURES_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tramix::bench {

// Two small macros of the kind users keep beside the program.
inline constexpr const char MacroText[] =
    "Macros for the benchmarks\r\n"
    "MACRO MEDIATRICE(A,B)\r\n"
    "DEBUT\r\n"
    "AUX1 = SEGMENT(P1, P2)\r\n"
    "AUX2 = MILIEU(P1, P2)\r\n"
    "RESULT = PERPENDICULAIRE(AUX1, AUX2)\r\n"
    "CACHER(AUX1, AUX2)\r\n"
    "FIN\r\n"
    "MACRO DIAMETRE(A,B)\r\n"
    "DEBUT\r\n"
    "AUX1 = MILIEU(P1, P2)\r\n"
    "RESULT = CERCLE(AUX1, P1)\r\n"
    "CACHER(AUX1)\r\n"
    "FIN\r\n";

// Statement i of the generated figure. Block b holds the points Ab, Bb and Cb
// near a place of a 100 x 100 grid, and everything else in the block is built
// on them, so every name a statement uses is defined a few lines before.
inline std::string Statement(long i) {
  const long b = i / 10;
  const std::string n = std::to_string(b);
  const double x = static_cast<double>(b % 100) * 0.4 - 20;
  const double y = static_cast<double>((b / 100) % 100) * 0.3 - 15;
  char line[96];
  switch (i % 10) {
    case 0: std::snprintf(line, sizeof line, "A%s = POINT(%.2f, %.2f)", n.c_str(), x, y); break;
    case 1: std::snprintf(line, sizeof line, "B%s = POINT(%.2f, %.2f)", n.c_str(), x + 0.3, y + 0.1); break;
    case 2: std::snprintf(line, sizeof line, "C%s = POINT(%.2f, %.2f)", n.c_str(), x + 0.1, y + 0.25); break;
    case 3: return "M" + n + " = MILIEU(A" + n + ", B" + n + ")";
    case 4: return "D" + n + " = DROITE(A" + n + ", C" + n + ")";
    case 5: return "S" + n + " = SEGMENT(B" + n + ", C" + n + ")";
    case 6: return "K" + n + " = CERCLE(M" + n + ", A" + n + ")";
    case 7: return "I" + n + " = INTERSECTION(D" + n + ", K" + n + ", 1)";
    case 8: return "J" + n + " = INTERSECTION(D" + n + ", S" + n + ")";
    default:
      if (b % 10 == 3) return "Q" + n + " = DIAMETRE(A" + n + ", C" + n + ")";
      switch (b % 4) {
        case 0: return "MESURER(A" + n + ", B" + n + ")";
        case 1: return "MESURER(A" + n + ", M" + n + ", C" + n + ")";
        case 2: return "POINTILLE(S" + n + ")";
        default: return "EPAIS(D" + n + ")";
      }
  }
  return line;
}

inline std::vector<std::string> Figure(long statements) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(statements));
  for (long i = 0; i < statements; ++i) lines.push_back(Statement(i));
  return lines;
}

// A private directory under /tmp with the macro file in it. The macro file's
// modification time is set an hour back, as for a file installed long before
// the program runs.
class Workspace {
 public:
  Workspace() {
    char pattern[] = "/tmp/tramix-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    dir_ = pattern;
    std::ofstream(MacroFile(), std::ios::binary) << MacroText;
    const struct timespec old[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
    ::utimensat(AT_FDCWD, MacroFile().c_str(), old, 0);
  }
  ~Workspace() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  Workspace(const Workspace &) = delete;
  Workspace &operator=(const Workspace &) = delete;

  std::string MacroFile() const { return dir_ + "/tramix.mac"; }
  std::string Path(const std::string &name) const { return dir_ + "/" + name; }

 private:
  std::string dir_;
};

}  // namespace tramix::bench

#endif
