// One statement line run on a figure that holds objects of every kind, then a
// recompute and drawing, a drag at fuzzed pixels and a read-back of the result.
//
// Input: the line (any bytes up to the first LF, cut to 255 as a counted text
// holds); after the LF, one byte picking the scale, one picking the drawing
// options, then pairs of 16-bit pixels: where to grab and where to move.
#include <cstdlib>
#include <cstring>

#include "fuzz_common.h"

using namespace tramix::fuzz;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  WriteFile(ScratchPath("tramix.mac"), MacroText);
  std::atexit(RemoveScratchDir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const FigureHandle h = Figure();
  const auto *end = static_cast<const uint8_t *>(std::memchr(data, '\n', size));
  const std::size_t lineSize = end ? static_cast<std::size_t>(end - data) : size;
  TControls controls(end ? end + 1 : data + size, end ? size - lineSize - 1 : 0);

  RESETFIG(h);
  tramix::SetMacroPath(h, ScratchPath("tramix.mac"));
  ApplyOptions(h, controls.Byte(), controls.Byte());
  for (std::string_view line : EveryKind) tramix::Exec(h, line);
  tramix::Exec(h, std::string_view(reinterpret_cast<const char *>(data), lineSize));
  DragAndDraw(h, controls);
  ReadBack(h);
  return 0;
}
