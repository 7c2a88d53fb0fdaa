// The editor's settings file: whatever the file holds, the settings read from
// it, written back and read again are the same settings.
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "settings.h"

namespace {

// The string is built once, on the first call, and never freed, so that RemoveDir can still read
// it when it runs at exit.
const std::string &Path() {
  static const std::string *path = [] {
    char pattern[] = "/tmp/tramix-fuzz-settings-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    return new std::string(std::string(pattern) + "/tramixw.ini");
  }();
  return *path;
}

void RemoveDir() {
  // Errors are ignored, since nothing can be done about them at exit. The parent of the ini file
  // is the directory mkdtemp made.
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(Path()).parent_path(), ignored);
}

bool Same(const tramixw::TEditorSettings &a, const tramixw::TEditorSettings &b) {
  return a.TextFontName == b.TextFontName && a.TextFontSize == b.TextFontSize && a.WindowLeft == b.WindowLeft &&
         a.WindowTop == b.WindowTop && a.WindowWidth == b.WindowWidth && a.WindowHeight == b.WindowHeight &&
         a.PrintInColour == b.PrintInColour && a.PrintUnitMm == b.PrintUnitMm && a.RecentFiles == b.RecentFiles;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  std::atexit(RemoveDir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  {
    // The inner block closes the stream, so the bytes are on disk before LoadSettings opens the
    // file.
    std::ofstream out(Path(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
  }
  const QString path = QString::fromStdString(Path());
  tramixw::LoadSettings(path);
  // A copy, so that the first reading stays as it was while the second load runs.
  const tramixw::TEditorSettings read = tramixw::EditorSettings();
  // A save that fails leaves nothing to compare, so the input passes.
  if (!tramixw::SaveSettings(path)) return 0;
  tramixw::LoadSettings(path);
  if (!Same(read, tramixw::EditorSettings())) {
    std::fprintf(stderr, "the settings changed when written and read again\n");
    std::abort();
  }
  return 0;
}
