#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <utility>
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

// A point moved by name lands where a drag there would put it, and what is
// built on it follows at the next drawing; the points a drag cannot take
// refuse the move and keep their place.
TEST(Extensions, MovePoint) {
  FigureHandle h = CREATEFIG(400, 300);
  for (std::string_view line : {"A = POINT(1 , 2)", "B = POINT(5 , 2)", "S = SEGMENT(A, B)", "M = POINTSUR(S, T=0.5)",
                                "O = POINT(0 , 0)", "K = CERCLE(O, 2)", "N = POINTSUR(K, A=0)", "I = MILIEU(A, B)",
                                "F = POINT(3 , 3)", "FIXER(F)", "P = PARALLELE(S, A)", "Q = PARALLELE(S, B)",
                                "X = INTERSECTION(P, Q)", "L = DROITE(X, A)", "R = POINTSUR(L, T=0)"})
    tramix::Exec(h, line);
  auto move = [&](std::string_view name, double x, double y) {
    return tramix_move_point(h, tramix::CountedText(name).data(), x, y);
  };
  const struct {
    std::string_view name;
    double x, y;
    std::string_view statement;
  } moved[] = {
      {"A", -3.25, 4.5, "A = POINT(-3.25 , 4.5)"},
      {"N", 0, -7, "N = POINTSUR(K,A=-90)"},
      {"N", -1, 1, "N = POINTSUR(K,A=135)"},
  };
  for (const auto &c : moved) {
    EXPECT_TRUE(move(c.name, c.x, c.y)) << c.name;
    EXPECT_EQ(tramix::StatementOf(h, c.name), c.statement);
  }
  // On the segment from A (-3.25, 4.5) to B (5, 2), beyond B: clamped to B.
  EXPECT_TRUE(move("M", 100, -28));
  DRAWFIG(h, nullptr);
  EXPECT_EQ(tramix::StatementOf(h, "M"), "M = POINTSUR(S,T=1)");
  std::array<unsigned char, TRAMIX_INFO_SIZE> info{};
  ASSERT_TRUE(tramix::GetInfo(h, "I", info));
  EXPECT_EQ(info[11] & TRAMIX_FLAG_DEFINED, TRAMIX_FLAG_DEFINED);
  for (const auto &refused : {std::pair<std::string_view, double>{"I", 0}, {"F", 0}, {"S", 0}, {"Z", 0},
                              {"R", 0}, {"A", std::nan("")}, {"A", HUGE_VAL}, {"", 0}, {"ABCDEFGHI", 0}})
    EXPECT_FALSE(move(refused.first, refused.second, 1)) << refused.first;
  EXPECT_EQ(tramix::StatementOf(h, "A"), "A = POINT(-3.25 , 4.5)");
  EXPECT_EQ(tramix::StatementOf(h, "F"), "F = POINT(3 , 3)");
  EXPECT_FALSE(tramix_move_point(0, tramix::CountedText("A").data(), 0, 0));
  EXPECT_FALSE(tramix_move_point(h, nullptr, 0, 0));
  DESTROYFIG(&h);
}

}  // namespace
