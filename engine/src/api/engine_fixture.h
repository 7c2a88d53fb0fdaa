// Test fixture: a live figure driven through the exports, with typed access to
// the objects its statements built.
#ifndef TRAMIX_API_ENGINE_FIXTURE_H
#define TRAMIX_API_ENGINE_FIXTURE_H

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "api/figure.h"
#include "lang/writer.h"
#include "objects/geoobject.h"
#include "tramix.h"
#include "tramix.hpp"

namespace tramix::testing {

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
  std::string Text() { return ConstructionText(Store()); }
  // The statement lines after the four colour lines.
  std::string Body() {
    const std::string text = Text();
    std::size_t at = 0;
    for (int i = 0; i < 4; ++i) at = text.find("\r\n", at) + 2;
    return text.substr(at);
  }

  FigureHandle handle = 0;
};

}  // namespace tramix::testing

#endif
