#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "tramix.h"
#include "tramix.hpp"

namespace {

TEST(Handles, FiftySlotsLowestEmptyFirst) {
  std::array<FigureHandle, 50> handles{};
  for (int i = 0; i < 50; ++i) {
    handles[i] = CREATEFIG(10, 10);
    EXPECT_EQ(handles[i], i + 1);
  }
  EXPECT_EQ(CREATEFIG(10, 10), 0);
  int16_t third = handles[2];
  DESTROYFIG(&third);
  EXPECT_EQ(third, 0);
  DESTROYFIG(&third);
  EXPECT_EQ(CREATEFIG(10, 10), 3);
  for (FigureHandle &h : handles) DESTROYFIG(&h);
  for (FigureHandle h : handles) EXPECT_EQ(h, 0);
  int16_t bogus = 51;
  DESTROYFIG(&bogus);
  EXPECT_EQ(bogus, 0);
  DESTROYFIG(nullptr);
}

TEST(Handles, InvalidHandlesGiveEmptyResults) {
  for (FigureHandle h : {0, -1, 51, 7}) {
    EXPECT_FALSE(tramix::Exec(h, "A = POINT(1, 1)"));
    EXPECT_EQ(GETUNIT(h), 0.0);
    EXPECT_EQ(GETFONTSIZE(h), 0);
    EXPECT_EQ(tramix::FontName(h), "");
    EXPECT_EQ(tramix::SelectPoint(h, 1, 1, nullptr), "");
    EXPECT_FALSE(tramix::SaveFigure(h, "/tmp/never-written.fig"));
    std::array<unsigned char, TRAMIX_INFO_SIZE> info{};
    info.fill(0xAB);
    EXPECT_FALSE(tramix::GetInfo(h, "A", info));
    EXPECT_EQ(info[0], 0xAB);
    DRAWFIG(h, nullptr);
    MOVESELECT(h, 1, 1);
    DESELECTIONPOINT(h, nullptr);
    SETDIM(h, 5, 5);
    ECHELLE(h, 3);
    RESETFIG(h);
    tramix::LoadFile(h, "/nonexistent");
    tramix::SetMacroPath(h, "x");
    tramix::SetFontName(h, "x");
    SETPENWIDTH(h, 2);
    MODECOULEUR(h);
    MODENOIRETBLANC(h);
    LIEUPOINTS(h);
    LIEUCROIX(h);
    SETFONTSIZE(h, 3);
    SETDEVICESCALE(h, 2);
    EXPECT_EQ(tramix::PointAt(h, 1, 1, 6), "");
    EXPECT_EQ(tramix::SelectPointNear(h, 1, 1, 6, nullptr), "");
    CENTREVUE(h, 1, 1);
    DECALERVUE(h, 1, 1);
    ECHELLEAUTOUR(h, 3, 1, 1);
    double x = 5, y = 5;
    GETCENTRE(h, &x, &y);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
    EXPECT_FALSE(LIMITESFIG(h, &x, &y, nullptr, nullptr));
  }
  WEP();
}

TEST(Handles, SettersKeepTheirLimits) {
  FigureHandle h = CREATEFIG(10, 10);
  EXPECT_EQ(GETUNIT(h), 10.0);
  EXPECT_EQ(GETFONTSIZE(h), 16);
  EXPECT_EQ(tramix::FontName(h), "Arial");
  const std::string face(45, 'F');
  tramix::SetFontName(h, face);
  EXPECT_EQ(tramix::FontName(h), face.substr(0, 40));
  SETFONTSIZE(h, -7);
  EXPECT_EQ(GETFONTSIZE(h), -7);
  unsigned char untouched[256];
  GETFONTNAME(h, nullptr);
  GETFONTNAME(h, untouched);
  EXPECT_EQ(untouched[0], 40);
  DESTROYFIG(&h);
}

}  // namespace

// A looked-up name is cut to 8 bytes, as statements cut the names they give,
// then compared exactly: bytes after a NUL among those 8 are part of it, so
// "A\0" and "A\0B" are other names than A, which no statement can make.
TEST(Names, LookedUpNamesAreCutToEightBytesThenComparedExactly) {
  FigureHandle h = CREATEFIG(10, 10);
  tramix::Exec(h, "A = POINT(1, 1)");
  tramix::Exec(h, "ABCDEFGH = POINT(2, 2)");
  const struct {
    std::string_view asked;
    std::string_view found;  // empty: nothing
  } cases[] = {
      {"A", "A"},
      {"ABCDEFGH", "ABCDEFGH"},
      {"ABCDEFGHIJ", "ABCDEFGH"},
      {std::string_view("ABCDEFGH\0", 9), "ABCDEFGH"},
      {std::string_view("A\0", 2), ""},
      {std::string_view("A\0B", 3), ""},
      {std::string_view("\0A", 2), ""},
      {std::string_view("ABCDEFG\0H", 9), ""},
      {"ABCDEFGI", ""},
  };
  for (const auto &c : cases) {
    std::array<unsigned char, TRAMIX_INFO_SIZE> info{};
    EXPECT_EQ(tramix::GetInfo(h, c.asked, info), !c.found.empty()) << c.asked;
    EXPECT_EQ(std::string_view(reinterpret_cast<const char *>(info.data() + 1), info[0]), c.found) << c.asked;
    const std::string statement = tramix::StatementOf(h, c.asked);
    EXPECT_EQ(statement.substr(0, statement.find(' ')), c.found) << c.asked;
  }
  DESTROYFIG(&h);
}

namespace {

// The held point's pixel is where it is drawn, before rounding; none is held
// before a grab and after the release.
TEST(Extensions, HeldPixel) {
  FigureHandle h = CREATEFIG(400, 300);
  double x = -1, y = -1;
  tramix::Exec(h, "A = POINT(1.05 , 2)");
  DRAWFIG(h, nullptr);
  EXPECT_FALSE(tramix_held_pixel(h, &x, &y));
  EXPECT_EQ(tramix::SelectPointNear(h, 212, 131, 6, nullptr), "A");
  ASSERT_TRUE(tramix_held_pixel(h, &x, &y));
  EXPECT_NEAR(x, 210.5, 1e-9);
  EXPECT_NEAR(y, 130, 1e-9);
  MOVESELECT(h, 220, 140);
  ASSERT_TRUE(tramix_held_pixel(h, &x, nullptr));
  EXPECT_NEAR(x, 220, 1e-9);
  DESELECTIONPOINT(h, nullptr);
  EXPECT_FALSE(tramix_held_pixel(h, &x, &y));
  EXPECT_FALSE(tramix_held_pixel(0, &x, &y));
  DESTROYFIG(&h);
}

// The same state before the same statement draws the same values.
TEST(Extensions, RandomState) {
  FigureHandle h = CREATEFIG(400, 300);
  auto drawn = [&](uint64_t state) {
    tramix_set_random_state(state);
    tramix::Exec(h, "A = POINT");
    const std::string statement = tramix::StatementOf(h, "A");
    RESETFIG(h);
    return statement;
  };
  const std::string first = drawn(5);
  EXPECT_EQ(drawn(5), first);
  EXPECT_NE(drawn(6), first);
  EXPECT_STREQ(tramix_version(), TRAMIX_VERSION_STRING);
  DESTROYFIG(&h);
}

}  // namespace

namespace {

int32_t Place(FigureHandle h, std::string_view name) {
  return tramix_object_place(h, tramix::CountedText(name).data(), 127);
}

std::string NameAt(FigureHandle h, int32_t place) {
  std::array<unsigned char, 256> name{};
  tramix_object_name(h, place, name.data());
  return tramix::FromCounted(name.data());
}

// 200 x 200 pixels, 10 a unit: pixel (100 + 10x, 100 - 10y).
class Pointing : public ::testing::Test {
 protected:
  void SetUp() override {
    h = CREATEFIG(200, 200);
    for (const char *line : {"A = POINT(0 , 0)", "B = POINT(5 , 0)", "S = SEGMENT(A, B)", "O = POINT(0 , 5)",
                             "K = CERCLE(O, 3)", "D = DROITE(A, O)", "I = INTERSECTION(D, K, 1)",
                             "MESURER(A, I)", "R = DEMIDROITE(B, O)"})
      tramix::Exec(h, line);
    DRAWFIG(h, nullptr);
  }
  void TearDown() override { DESTROYFIG(&h); }
  FigureHandle h = 0;
};

TEST_F(Pointing, ObjectUnderAPixelPrefersPointsThenTheNearest) {
  const int32_t all = 127;
  struct {
    int16_t x, y, reach;
    int32_t mask;
    const char *expected;
  } cases[] = {
      {101, 100, 6, all, "A"},                  // A on S and D: the point first
      {101, 100, 6, TRAMIX_KIND_SEGMENT, "S"},  // points left out by the mask
      {125, 101, 6, all, "S"},                  // along the segment
      {165, 100, 6, all, ""},                   // past the segment's end, beyond the half-line
      {100, 20, 6, all, "D"},                   // the line goes on where the segment stops
      {130, 50, 6, TRAMIX_KIND_CIRCLE, "K"},    // on the circle
      {131, 50, 0, TRAMIX_KIND_CIRCLE, ""},     // a pixel off is beyond half a pixel
  };
  for (const auto &c : cases) {
    const int32_t place = tramix_object_at(h, c.x, c.y, c.reach, c.mask);
    EXPECT_EQ(place < 0 ? std::string() : NameAt(h, place), c.expected) << c.x << "," << c.y;
  }
  EXPECT_EQ(tramix_object_at(0, 100, 100, 6, all), -1);
}

TEST_F(Pointing, NearestSolutionIsTheOneInterSectionWrites) {
  double x = 0, y = 0;
  EXPECT_EQ(tramix_nearest_solution(h, Place(h, "D"), Place(h, "K"), 0, 9, &x, &y), 2);
  EXPECT_NEAR(y, 8, 1e-9);
  EXPECT_EQ(tramix_nearest_solution(h, Place(h, "D"), Place(h, "K"), 0, 1, &x, &y), 1);
  EXPECT_NEAR(y, 2, 1e-9);
  // The engine's own first solution stands where the export says solution 1 is.
  std::array<unsigned char, TRAMIX_INFO_SIZE> info{};
  ASSERT_TRUE(tramix::GetInfo(h, "I", info));
  EXPECT_NEAR(tramix::InfoReal(info.data() + 19), y, 1e-9);
  EXPECT_EQ(tramix_nearest_solution(h, Place(h, "S"), Place(h, "D"), 3, 3, &x, &y), 1);
  EXPECT_EQ(tramix_nearest_solution(h, Place(h, "S"), Place(h, "A"), 3, 3, &x, &y), 0);
  EXPECT_EQ(tramix_nearest_solution(h, Place(h, "S"), Place(h, "S"), 3, 3, &x, &y), 0);
}

TEST_F(Pointing, StatementsAndDependents) {
  EXPECT_EQ(tramix_object_count(h), 9);
  EXPECT_EQ(tramix_object_statement(h, Place(h, "A")), 0);
  EXPECT_EQ(tramix_object_statement(h, Place(h, "R")), 8);
  EXPECT_EQ(tramix_object_name(h, Place(h, "K"), nullptr), TRAMIX_KIND_CIRCLE);
  EXPECT_EQ(tramix_object_statement(h, 99), -1);
  std::array<int32_t, 16> places{};
  const int32_t count = tramix_dependents(h, Place(h, "O"), places.data(), 16);
  std::string names;
  for (int32_t i = 0; i < count; ++i) names += NameAt(h, places[static_cast<std::size_t>(i)]) + " ";
  EXPECT_EQ(names, "K D I  R ");  // the measure of A and I has no name
  EXPECT_EQ(tramix_dependents(h, Place(h, "R"), nullptr, 0), 0);
  RESETFIG(h);
  EXPECT_EQ(tramix_object_count(h), 0);
  EXPECT_EQ(tramix_object_statement(h, 0), -1);
}

TEST(Extensions, MacroObjectsHaveTheirCallsStatement) {
  FigureHandle h = CREATEFIG(200, 200);
  tramix::SetMacroPath(h, TRAMIX_EXAMPLES "/tramix.mac");
  tramix::Exec(h, "A = POINT(0 , 0)");
  tramix::Exec(h, "B = POINT(4 , 0)");
  tramix::Exec(h, "M = MEDIATRICE(A, B)");
  tramix::Exec(h, "P = PROJECTION(B, M)");
  const int32_t m = Place(h, "M");
  ASSERT_GE(m, 3);
  for (int32_t place = 2; place <= m; ++place) EXPECT_EQ(tramix_object_statement(h, place), 2) << place;
  EXPECT_EQ(tramix_object_statement(h, Place(h, "P")), 3);
  EXPECT_EQ(tramix_dependents(h, Place(h, "A"), nullptr, 0), m);  // places 2 to m, and P
  DESTROYFIG(&h);
}

}  // namespace
