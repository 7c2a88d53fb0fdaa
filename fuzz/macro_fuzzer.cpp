// A macro file and a call of one of its macros, on a figure with a few points,
// a line, a segment and a circle for the arguments to name.
//
// Input: the calling line up to the first LF (cut to 255); the rest is the
// macro file.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "fuzz_common.h"

using namespace tramix::fuzz;

namespace {

constexpr std::string_view Arguments[] = {
    "A = POINT(0, 0)", "B = POINT(3, 1)", "C = POINT(-1, 2)",
    "D = DROITE(A, B)", "S = SEGMENT(B, C)", "K = CERCLE(A, B)",
};

// Every input's macro file gets its own modification time, well in the past:
// the engine then keeps it in memory for the nested calls of one input, as it
// keeps a user's macro file, and still reads each new input afresh.
void Age(const std::string &path) {
  static std::time_t next = std::time(nullptr) - 3600;
  const struct timespec times[2] = {{next, 0}, {next, 0}};
  --next;
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  std::atexit(RemoveScratchDir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const FigureHandle h = Figure();
  const auto *end = static_cast<const uint8_t *>(std::memchr(data, '\n', size));
  const std::size_t lineSize = end ? static_cast<std::size_t>(end - data) : size;
  const std::string macros = ScratchPath("fuzzed.mac");
  if (end) {
    WriteFile(macros, std::string_view(reinterpret_cast<const char *>(end + 1), size - lineSize - 1));
  } else {
    WriteFile(macros, std::string_view());
  }
  Age(macros);

  RESETFIG(h);
  tramix::SetMacroPath(h, macros);
  ApplyOptions(h, 0, 0);
  for (std::string_view line : Arguments) tramix::Exec(h, line);
  const std::string_view call(reinterpret_cast<const char *>(data), lineSize);
  tramix::Exec(h, call);
  // A second call of the same line, as a figure calls a macro more than once:
  // it numbers its auxiliary objects after the first call's.
  tramix::Exec(h, call);
  TControls none(nullptr, 0);
  DragAndDraw(h, none);
  ReadBack(h);
  return 0;
}
