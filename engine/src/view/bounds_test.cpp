#include "view/bounds.h"

#include <gtest/gtest.h>

#include <limits>

#include "testing/support.h"

namespace tramix::testing {
namespace {

class BoundsTest : public EngineTest {
 protected:
  ::testing::AssertionResult BoxIs(double left, double bottom, double right, double top) {
    double l = 0, b = 0, r = 0, t = 0;
    if (!LIMITESFIG(handle, &l, &b, &r, &t)) return ::testing::AssertionFailure() << "no bounds";
    if (l == left && b == bottom && r == right && t == top) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "box " << l << " " << b << " " << r << " " << t;
  }
};

TEST_F(BoundsTest, HoldsWhatTheDrawingShows) {
  Run({"A = POINT(-2, 1)", "B = POINT(3, -1)", "S = SEGMENT(A, B)"});
  EXPECT_TRUE(BoxIs(-2, -1, 3, 1));
  // A circle counts by its whole round, a measure by its anchor.
  Run({"K = CERCLE(A, 4)"});
  EXPECT_TRUE(BoxIs(-6, -3, 3, 5));
  Run({"C = POINT(20, 0)", "D = POINT(20, 30)", "MESURER(C, D)", "CACHER(C, D)"});
  EXPECT_TRUE(BoxIs(-6, -3, 20, 15));
}

TEST_F(BoundsTest, LinesCountByTheirPointsAndHiddenOrUndefinedObjectsNot) {
  Run({"A = POINT(-40, 0)", "B = POINT(0, 50)", "D = DROITE(A, B)", "CACHER(A, B)", "E = POINT(1, 1)",
       "H = POINT(100, 100)", "CACHER(H)", "P = POINT(-70, 3)", "L = DROITE(P, P)", "M = POINTSUR(L, T=0)"});
  // D shows through A and B though they are hidden; L and M are undefined,
  // and P alone is drawn where it stands.
  EXPECT_TRUE(BoxIs(-70, 0, 1, 50));
}

TEST_F(BoundsTest, FollowsMovesAndLeavesTheBoxAloneWhenNothingShows) {
  double l = 7, b = 7, r = 7, t = 7;
  EXPECT_FALSE(LIMITESFIG(handle, &l, &b, &r, &t));
  Run({"A = POINT(0, 0)", "M = MILIEU(A, A)", "CACHER(A, M)"});
  EXPECT_FALSE(LIMITESFIG(handle, &l, &b, &r, &t));
  EXPECT_EQ(l + b + r + t, 28);

  Run({"P = POINT(1, 1)", "Q = POINT(2, 2)", "I = MILIEU(P, Q)"});
  ASSERT_EQ(tramix::SelectPoint(handle, 220, 130, nullptr), "Q");
  MOVESELECT(handle, 300, 50);  // Q to (10, 10); I follows at the recompute
  EXPECT_TRUE(BoxIs(1, 1, 10, 10));
  EXPECT_TRUE(LIMITESFIG(handle, nullptr, nullptr, nullptr, nullptr));
  EXPECT_FALSE(LIMITESFIG(0, &l, &b, &r, &t));
}

}  // namespace
}  // namespace tramix::testing
