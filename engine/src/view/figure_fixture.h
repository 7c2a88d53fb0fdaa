// Test fixture: a live 400 x 300 figure at the default scale, driven through the
// exports, with a recording surface per drawing.
#ifndef TRAMIX_VIEW_FIGURE_FIXTURE_H
#define TRAMIX_VIEW_FIGURE_FIXTURE_H

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "api/engine_fixture.h"
#include "api/figure.h"
#include "tramix.h"
#include "tramix.hpp"
#include "view/recording_surface.h"

namespace tramix::testing {

// Passes when the surface saw no breach of the object discipline and was left
// with its own objects current.
inline ::testing::AssertionResult Clean(const RecordingSurface &surface) {
  const auto faults = surface.Audit();
  if (faults.empty()) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure();
  for (const auto &f : faults) failure << f << "; ";
  return failure;
}

// The engine fixture's 400 x 300 figure, drawn on recording surfaces.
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

}  // namespace tramix::testing

#endif
