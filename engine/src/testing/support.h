// What the engine's tests share: a live figure driven through the exports, the
// same figure drawn on recording surfaces, scratch files and a cap on the size
// of files written, the way a full disk stops a writer.
#ifndef TRAMIX_TESTING_SUPPORT_H
#define TRAMIX_TESTING_SUPPORT_H

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>

#include "api/figure.h"
#include "lang/writer.h"
#include "objects/geoobject.h"
#include "testing/recording_surface.h"
#include "tramix.h"
#include "tramix.hpp"

namespace tramix::testing {

// A live 400 x 300 figure at the default scale, with typed access to the
// objects its statements built.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    handle = CREATEFIG(400, 300);
    ASSERT_NE(handle, 0);
  }
  void TearDown() override { DESTROYFIG(&handle); }

  void Run(std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) tramix::Exec(handle, line);
  }
  void Recompute() { DRAWFIG(handle, nullptr); }
  TConstruction &Store() { return *FigureOf(handle)->Construction; }
  std::size_t Count() { return Store().Objects().size(); }
  TGeoObject *Object(std::size_t i) { return Store().Objects().at(i).get(); }
  template <typename T = TGeoObject>
  T *Find(std::string_view name, uint8_t mask = 127) {
    return dynamic_cast<T *>(Store().FindByName(name, mask));
  }
  TGeoPoint *Pt(std::string_view name) { return Find<TGeoPoint>(name, MaskPoints); }
  // The construction as the writer puts it, one statement per line.
  std::string Text() { return ConstructionText(Store(), FigureOf(handle)->ScaleX); }
  // The statement lines after the four colour lines.
  std::string Body() {
    const std::string text = Text();
    std::size_t at = 0;
    for (int i = 0; i < 4; ++i) at = text.find("\r\n", at) + 2;
    return text.substr(at);
  }

  FigureHandle handle = 0;
};

// Passes when the surface saw no breach of the object discipline and was left
// with its own objects current.
inline ::testing::AssertionResult Clean(const RecordingSurface &surface) {
  const auto faults = surface.Audit();
  if (faults.empty()) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure();
  for (const auto &f : faults) failure << f << "; ";
  return failure;
}

// The engine fixture's figure, drawn on recording surfaces.
class FigureTest : public EngineTest {
 protected:
  TFigure &Figure() { return *FigureOf(handle); }
  // One drawing on a fresh surface, checked for the object discipline.
  RecordingSurface Draw() {
    RecordingSurface surface;
    DRAWFIG(handle, &surface);
    EXPECT_TRUE(Clean(surface));
    return surface;
  }
};

// Scratch files: a private directory that goes away with the test, and
// whole-file reads and writes of raw bytes.
class TTempDir {
 public:
  TTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tramix-files-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TTempDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TTempDir(const TTempDir &) = delete;
  TTempDir &operator=(const TTempDir &) = delete;

  bool Made() const { return !path_.empty(); }
  std::string Path(std::string_view name) const { return (path_ / name).string(); }
  const std::filesystem::path &Root() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A literal with its embedded NUL bytes.
template <std::size_t N>
std::string Bytes(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

inline void WriteBytes(const std::string &path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Caps the size of files this process may write, the way a full disk would stop
// the writer halfway.
class TFileSizeCap {
 public:
  explicit TFileSizeCap(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit capped = saved_;
    capped.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &capped);
  }
  ~TFileSizeCap() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

}  // namespace tramix::testing

#endif
