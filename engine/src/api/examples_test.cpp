// The bundled example figures must build completely, with every object defined.
#include <gtest/gtest.h>

#include <filesystem>

#include "testing/support.h"

namespace tramix::testing {
namespace {

// Loads one bundled figure into the handle the fixture opened, recomputes it and checks each
// object the load built. The file name is the test parameter, so each figure passes or fails on
// its own.
class Examples : public EngineTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(Examples, BuildWithEveryObjectDefined) {
  tramix::SetMacroPath(handle, TRAMIX_EXAMPLES "/tramix.mac");
  const std::string file = std::string(TRAMIX_EXAMPLES "/") + GetParam();
  ASSERT_TRUE(std::filesystem::exists(file));
  tramix::LoadFile(handle, file);
  Recompute();
  // A load that built nothing would pass the loop below without a single check.
  ASSERT_GT(Count(), 3u);
  for (const auto &object : Store().Objects())
    EXPECT_TRUE(IsUsable(object.get())) << GetParam() << ": " << object->SourceText(10);
}

INSTANTIATE_TEST_SUITE_P(Figures, Examples,
                         ::testing::Values("triangle.fig", "tangentes.fig", "rotation.fig", "lieu.fig",
                                           "macros.fig"));

}  // namespace
}  // namespace tramix::testing
