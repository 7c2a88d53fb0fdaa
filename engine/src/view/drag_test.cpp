/*
 * Presses, moves and releases at device pixels, then checks the name returned, the held point, the
 * chosen flag and the colours painted on a recording surface. GrabTest and ReachTest run tables of
 * small figures, each built from statements and drawn once before a press at one fixed pixel. The
 * DragTest cases follow longer sequences, where what an earlier call left held matters to the
 * next.
 */
#include "view/drag.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "testing/support.h"

namespace tramix::testing {
namespace {

using Op = RecordingSurface::Op;

// The pen colours expected for a point repainted as released and as held.
constexpr uint32_t Green = 0x008000, Red = 0x800000;

class DragTest : public FigureTest {
 protected:
  // The name must exist, since the result of the lookup is dereferenced without a test.
  const TGeoPoint &Point(const char *name) {
    return *static_cast<const TGeoPoint *>(Figure().Construction->FindByName(name, MaskPoints));
  }
  bool Chosen(const char *name) { return (Point(name).Flags & FlagChosen) != 0; }
  // The pen colour of the cross repainted on the surface.
  static uint32_t CrossColour(const RecordingSurface &s) {
    const auto lines = s.Of(Op::Line);
    // The value for no lines equals neither Green nor Red, so a missing repaint fails the
    // comparison. With several crosses on one surface this is the colour of the first, which after
    // a regrab is the released point.
    return lines.empty() ? 0xFFFFFFFF : lines.front().pen.colour;
  }
};

// An empty grabbed means that the press must take nothing; what also becomes the name of the test.
struct GrabCase {
  const char *what;
  std::vector<std::string_view> lines;
  std::string grabbed;
};

class GrabTest : public DragTest, public ::testing::WithParamInterface<GrabCase> {};

// Every click lands on pixel (200, 150), the figure origin.
TEST_P(GrabTest, GrabsTheLastMovableFreePointWithinReach) {
  for (std::string_view line : GetParam().lines) tramix::Exec(handle, line);
  // Drawing without a surface still recomputes, so dependent points have their positions before
  // the press.
  DRAWFIG(handle, nullptr);
  RecordingSurface s;
  EXPECT_EQ(tramix::SelectPoint(handle, 200, 150, &s), GetParam().grabbed);
  EXPECT_TRUE(Clean(s));
  EXPECT_EQ(Figure().Selected != nullptr, !GetParam().grabbed.empty());
  // Nothing was held before, so a press that misses has nothing to release either and must leave
  // the surface untouched.
  if (GetParam().grabbed.empty()) {
    EXPECT_TRUE(s.calls.empty());
  }
}

// At 10 pixels per unit the two distance cases bracket the threshold: 0.19 units, or 1.9 pixels,
// is a hit and 2.5 pixels is not. Only the last point hit is considered, so a fixed point blocks
// when it was defined later and is passed over when it was defined earlier.
INSTANTIATE_TEST_SUITE_P(
    Cases, GrabTest,
    ::testing::Values(
        GrabCase{"later wins over nearer", {"A = POINT(0,0)", "B = POINT(0.15,0)"}, "B"},
        GrabCase{"fixed later point blocks", {"A = POINT(0,0)", "B = POINT(0.1,0)", "FIXER(B)"}, ""},
        GrabCase{"fixed earlier point is passed over", {"A = POINT(0.1,0)", "FIXER(A)", "B = POINT(0,0)"}, "B"},
        GrabCase{"just within reach", {"A = POINT(0,0.19)"}, "A"},
        GrabCase{"out of reach", {"A = POINT(0.25,0)"}, ""},
        GrabCase{"dependent point", {"P = POINT(-5,0)", "Q = POINT(5,0)", "M = MILIEU(P,Q)"}, ""},
        GrabCase{"hidden point", {"A = POINT(0,0)", "CACHER(A)"}, ""},
        GrabCase{"undefined point", {"P = POINT(3,3)", "D = DROITE(P,P)", "A = POINTSUR(D, T=0)"}, ""},
        GrabCase{"name cut to 8", {"ABCDEFGHIJ = POINT(0,0)"}, "ABCDEFGH"}),
    [](const auto &info) {
      std::string name;
      // Test names may hold only letters, digits and underscores, so "name cut to 8" becomes
      // name_cut_to_8. The cast is there because isalnum is undefined for a negative char.
      for (char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

struct ReachCase {
  const char *what;
  std::vector<std::string_view> lines;
  int reach;
  std::string found;
};

class ReachTest : public DragTest, public ::testing::WithParamInterface<ReachCase> {};

// Every press lands on pixel (200, 150), the figure origin, at 10 pixels per
// unit; the plain grab must keep its own answer whatever the reach.
TEST_P(ReachTest, FindsWhatAPressWithReachGrabsWithoutGrabbingIt) {
  for (std::string_view line : GetParam().lines) tramix::Exec(handle, line);
  DRAWFIG(handle, nullptr);
  // Taken after the draw and compared after PointAt, to show that a mere query leaves the
  // construction's statements as they were.
  const std::string text = Text();
  const auto reach = static_cast<int16_t>(GetParam().reach);
  EXPECT_EQ(tramix::PointAt(handle, 200, 150, reach), GetParam().found);
  EXPECT_EQ(Figure().Selected, nullptr);
  EXPECT_EQ(Text(), text) << "the hit test chose or moved something";

  RecordingSurface s;
  EXPECT_EQ(tramix::SelectPointNear(handle, 200, 150, reach, &s), GetParam().found);
  EXPECT_TRUE(Clean(s));
  EXPECT_EQ(Figure().Selected != nullptr, !GetParam().found.empty());
  if (!GetParam().found.empty()) {
    EXPECT_TRUE(Chosen(GetParam().found.c_str()));
  }
}

// The point (0.3, 0.4) is 0.5 units away, hence 5 pixels: inside a reach of 6, outside 4. A reach
// of 30000 is cut to 1000 pixels, so 99 units (990 pixels) is found and 150 units (1500) is not. A
// fixed point only 1 pixel away stops the threshold rule, but the search by reach skips it and
// takes A at 4 pixels.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReachTest,
    ::testing::Values(
        ReachCase{"threshold rule first, later over nearer", {"A = POINT(0,0)", "B = POINT(0.15,0)"}, 6, "B"},
        ReachCase{"five pixels off within six", {"A = POINT(0.3,0.4)"}, 6, "A"},
        ReachCase{"five pixels off beyond four", {"A = POINT(0.3,0.4)"}, 4, ""},
        ReachCase{"exactly at the reach", {"A = POINT(0,-0.6)"}, 6, "A"},
        ReachCase{"no reach is the plain grab", {"A = POINT(0.3,0.4)"}, 0, ""},
        ReachCase{"negative reach is none", {"A = POINT(0.3,0.4)"}, -6, ""},
        ReachCase{"nearest within reach, not last", {"A = POINT(0.3,0)", "B = POINT(-0.5,0)"}, 6, "A"},
        ReachCase{"same distance, later wins", {"A = POINT(0.3,0)", "B = POINT(-0.3,0)"}, 6, "B"},
        ReachCase{"fixed point on top yields to reach", {"A = POINT(0.4,0)", "B = POINT(0.1,0)", "FIXER(B)"}, 6,
                  "A"},
        ReachCase{"fixed, hidden and dependent points are out",
                  {"F = POINT(0.3,0)", "FIXER(F)", "H = POINT(0,0.3)", "CACHER(H)", "P = POINT(-5,0)",
                   "Q = POINT(5.5,0)", "M = MILIEU(P,Q)"},
                  6, ""},
        ReachCase{"reach held to its limit", {"A = POINT(150,0)"}, 30000, ""},
        ReachCase{"reach at its limit", {"A = POINT(99,0)"}, 30000, "A"}),
    [](const auto &info) {
      std::string name;
      for (char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST_F(DragTest, GrabWithReachReleasesTheHeldPointFirst) {
  Run({"A = POINT(0,0)", "B = POINT(5,0)"});
  ASSERT_EQ(tramix::SelectPoint(handle, 200, 150, nullptr), "A");
  RecordingSurface regrab;
  // B stands at pixel (250, 150), so this press is 3 pixels off on each axis, about 4.2 in all:
  // too far for the plain threshold, within the reach of 6.
  EXPECT_EQ(tramix::SelectPointNear(handle, 253, 153, 6, &regrab), "B");
  EXPECT_TRUE(Clean(regrab));
  EXPECT_EQ(regrab.Of(Op::Line).front().pen.colour, Green) << "A repainted as released";
  EXPECT_EQ(regrab.Of(Op::Line).back().pen.colour, Red) << "B repainted as held";
  EXPECT_FALSE(Chosen("A"));
  EXPECT_TRUE(Chosen("B"));
  // A press that reaches nothing still lets go of what was held.
  EXPECT_EQ(tramix::SelectPointNear(handle, 0, 0, 6, nullptr), "");
  EXPECT_FALSE(Chosen("B"));
  EXPECT_EQ(Figure().Selected, nullptr);
}

TEST_F(DragTest, GrabAndReleaseRepaintInChosenThenMobileColour) {
  Run({"A = POINT(0,0)", "CHOISIR(A)", "B = POINT(5,0)"});
  RecordingSurface grab;
  EXPECT_EQ(tramix::SelectPoint(handle, 200, 150, &grab), "A");
  EXPECT_TRUE(Clean(grab));
  // Each repaint makes its own label font, so a grab with nothing held costs one and the regrab
  // below, which repaints two points, costs two.
  EXPECT_EQ(grab.fonts, 1);
  EXPECT_EQ(CrossColour(grab), Red);
  EXPECT_EQ(grab.Of(Op::Text).size(), 1u);
  EXPECT_TRUE(Chosen("A"));

  // Grabbing again releases A first, repainting it, then paints B.
  RecordingSurface regrab;
  EXPECT_EQ(tramix::SelectPoint(handle, 250, 150, &regrab), "B");
  EXPECT_TRUE(Clean(regrab));
  EXPECT_EQ(regrab.fonts, 2);
  EXPECT_EQ(CrossColour(regrab), Green);
  EXPECT_EQ(regrab.Of(Op::Line).back().pen.colour, Red);
  EXPECT_FALSE(Chosen("A"));
  EXPECT_TRUE(Chosen("B"));

  RecordingSurface release;
  DESELECTIONPOINT(handle, &release);
  EXPECT_TRUE(Clean(release));
  EXPECT_EQ(CrossColour(release), Green);
  EXPECT_FALSE(Chosen("B"));
  EXPECT_EQ(Figure().Selected, nullptr);

  // With nothing held, release and move must both return early: no font is made, nothing is drawn
  // and B stays where it was.
  RecordingSurface idle;
  DESELECTIONPOINT(handle, &idle);
  MOVESELECT(handle, 10, 10);
  EXPECT_TRUE(idle.calls.empty());
  EXPECT_EQ(idle.created, 0);
  EXPECT_DOUBLE_EQ(Point("B").X, 5);
}

TEST_F(DragTest, MoveNeedsMoreThanToleranceAndRecomputesNothing) {
  ECHELLE(handle, 10000);  // 0.0001 figure units per pixel
  Run({"A = POINT(0,0)", "B = POINT(1,0)", "M = MILIEU(A,B)"});
  DRAWFIG(handle, nullptr);
  ASSERT_EQ(tramix::SelectPoint(handle, 200, 150, nullptr), "A");
  // Nine pixels are 0.0009 units on each axis, under the tolerance of 0.001. The diagonal, about
  // 0.00127, would exceed it, so this also pins that the axes are compared separately.
  MOVESELECT(handle, 209, 159);
  EXPECT_EQ(Point("A").X, 0);
  EXPECT_EQ(Point("A").Y, 0);
  // Twelve pixels up are 0.0012 units on one axis, which is enough to move; y grows upwards in the
  // figure and downwards in pixels.
  MOVESELECT(handle, 200, 138);
  EXPECT_NEAR(Point("A").X, 0, 1e-12);
  EXPECT_NEAR(Point("A").Y, 0.0012, 1e-12);
  // The midpoint still has its old place, because a move changes only the held point; the draw
  // that follows brings it to half of 0.0012.
  EXPECT_NEAR(Point("M").Y, 0, 1e-12);
  DRAWFIG(handle, nullptr);
  EXPECT_NEAR(Point("M").Y, 0.0006, 1e-12);
}

TEST_F(DragTest, TracedPointRecordsOnGrabAndRelease) {
  Run({"A = POINT(0,0)", "TRACE(A)"});
  TConstruction &c = *Figure().Construction;
  ASSERT_EQ(tramix::SelectPoint(handle, 200, 150, nullptr), "A");
  DESELECTIONPOINT(handle, nullptr);
  EXPECT_EQ(c.TraceCount, 0);  // nothing painted, nothing recorded

  // With a surface, the grab and the release each paint the point once, and each painting adds one
  // trace entry.
  RecordingSurface grab, release;
  ASSERT_EQ(tramix::SelectPoint(handle, 200, 150, &grab), "A");
  EXPECT_EQ(c.TraceCount, 1);
  DESELECTIONPOINT(handle, &release);
  EXPECT_EQ(c.TraceCount, 2);
  EXPECT_FALSE(Chosen("A"));
}

TEST_F(DragTest, ClearingTheConstructionDropsTheHeldPoint) {
  Run({"A = POINT(0,0)"});
  ASSERT_EQ(tramix::SelectPoint(handle, 200, 150, nullptr), "A");
  RESETFIG(handle);
  // The held point went with the construction, so the move and the release must find nothing held
  // instead of reaching for a destroyed object.
  MOVESELECT(handle, 10, 10);
  RecordingSurface s;
  DESELECTIONPOINT(handle, &s);
  EXPECT_TRUE(s.calls.empty());
  EXPECT_EQ(Figure().Selected, nullptr);
}

}  // namespace
}  // namespace tramix::testing
