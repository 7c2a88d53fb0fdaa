// Figures that ask for far more than their size: a megabyte of calls of a
// macro whose body makes hundreds of segments, the worst a figure and a
// macro file can make of every byte. The engine's tests, the renderer's and
// the benchmarks draw them.
#ifndef TRAMIX_TESTING_AMPLIFYING_H
#define TRAMIX_TESTING_AMPLIFYING_H

#include <cstddef>
#include <string>

namespace tramix::testing {

// The macro called: one POLYGONE of 61 sides, or lines times over.
inline std::string AmplifyingMacro(int lines) {
  std::string polygon = "POLYGONE(P1,P2";
  for (int i = 0; i < 30; ++i) polygon += ",P1,P2";
  polygon += ")\r\n";
  std::string text = "MACRO Q\r\nDEBUT\r\n";
  for (int i = 0; i < lines; ++i) text += polygon;
  return text + "FIN\r\n";
}

// Two points and calls of Q up to bytes.
inline std::string AmplifyingFigure(std::size_t bytes) {
  std::string text = "A = POINT(0, 0)\r\nB = POINT(3, 1)\r\n";
  constexpr std::string_view Call = "Q(A,B)\r\n";
  while (text.size() + Call.size() <= bytes) text += Call;
  return text;
}

}  // namespace tramix::testing

#endif
