/*
 * Runs statements on a live figure, then asks its store for objects by name and kind mask or by
 * position. List order decides the answers: a name lookup gives the earliest match, a hit test the
 * latest. Other tests cover the trace, the colours and how an undefined object spreads to those
 * built on it. The fixture makes a fresh figure for each test, so no objects or settings carry
 * over, and a recompute comes before usability is read.
 */
#include "store/construction.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "testing/support.h"
#include "objects/points.h"

namespace tramix::testing {
namespace {

using ConstructionStore = EngineTest;

TEST_F(ConstructionStore, LookupsFindTheEarliestOfTheKindAsked) {
  Run({"A = POINT(1, 1)", "A = POINT(2, 2)", "D = POINT(0, 0)", "D = DROITE(A, D)", "LONGNAME99 = POINT(3, 3)"});
  EXPECT_EQ(Count(), 5u);
  EXPECT_EQ(Pt("A")->X, 1);
  EXPECT_EQ(Store().FindByName("D", MaskPoints)->Kind, KindFreePoint);
  EXPECT_EQ(Store().FindByName("D", MaskLineLike)->Kind, KindLine);
  EXPECT_EQ(Store().FindByName("D", MaskCircles), nullptr);
  // LONGNAME99 is stored under its first 8 characters, so the short and the long spelling reach
  // the same point.
  EXPECT_EQ(Pt("LONGNAME")->X, 3);
  EXPECT_EQ(Pt("LONGNAME99")->X, 3) << "a lookup cuts the name too";
  EXPECT_EQ(Store().FindByName("", 127), nullptr);
  EXPECT_EQ(Pt("a"), nullptr) << "names compare exactly";
}

TEST_F(ConstructionStore, RenamingKeepsListOrderForLookups) {
  Run({"A = POINT(1, 1)", "B = POINT(2, 2)", "A = POINT(3, 3)"});
  TGeoObject *first = Object(0);
  Store().Rename(first, "Z");
  EXPECT_EQ(Pt("A")->X, 3);
  EXPECT_EQ(Pt("Z"), first);
  // The list now reads Z, A (2, 2), A (3, 3). An index that appended renamed objects to a name's
  // chain would answer 3 here, not 2.
  Store().Rename(Object(1), "A");
  EXPECT_EQ(Pt("A")->X, 2) << "the renamed object stands before the other A";
  Store().Rename(Object(2), "Z");
  EXPECT_EQ(Pt("Z"), first);
  EXPECT_EQ(Pt("A"), Object(1));
}

// The name index must answer exactly as a walk of the list in order would,
// through duplicates, renames that empty a name's chain and tables that grow.
TEST_F(ConstructionStore, IndexAnswersAsTheListWalk) {
  // The fixed seed repeats the same run. With 900 possible names and 3000 rounds, many names
  // collide, and none reaches the 8-character cut that the plain walk does not apply.
  std::mt19937 rng(99);
  auto name = [&] { return std::string(1, static_cast<char>('A' + rng() % 3)) + std::to_string(rng() % 300); };
  auto walk = [&](const std::string &wanted, uint8_t mask) -> TGeoObject * {
    for (const auto &object : Store().Objects())
      if (object->Name.View() == wanted && (object->Kind & mask) != 0) return object.get();
    return nullptr;
  };
  // Puts one object in the list first, since the renames take a random number modulo Count(),
  // which must not be zero.
  tramix::Exec(handle, "P = POINT(0, 0)");
  for (int round = 0; round < 3000; ++round) {
    const int action = static_cast<int>(rng() % 10);
    if (action < 5) {
      tramix::Exec(handle, name() + " = POINT(1, 2)");
    } else if (action < 7) {
      tramix::Exec(handle, name() + " = DROITE(P, " + name() + ")");
    } else {
      Store().Rename(Object(rng() % Count()), rng() % 8 == 0 ? std::string() : name());
    }
  }
  for (char letter : {'A', 'B', 'C'}) {
    for (int n = 0; n < 300; ++n) {
      const std::string wanted = letter + std::to_string(n);
      for (uint8_t mask : {MaskPoints, MaskLineLike, MaskAnyButMeasures, MaskMovablePoints})
        ASSERT_EQ(Store().FindByName(wanted, mask), walk(wanted, mask)) << wanted << " " << int(mask);
    }
  }
}

TEST_F(ConstructionStore, HitTestTakesTheLastCandidateWithinReach) {
  Run({"A = POINT(0, 0)", "B = POINT(0.15, 0)", "C = POINT(5, 5)", "M = MILIEU(A, C)"});
  Recompute();
  const long double reach = FigureOf(handle)->HitThreshold;
  const auto at = [&](long double x, long double y, uint8_t mask) { return Store().ObjectAt(x, y, mask, reach); };
  // A is 0.05 away and B 0.10, both within reach, so B wins by its later place. From -0.19 B is
  // 0.34 away and drops out, which leaves A.
  EXPECT_EQ(at(0.05, 0, MaskMovablePoints), Pt("B")) << "even though A is nearer";
  EXPECT_EQ(at(-0.19, 0, MaskMovablePoints), Pt("A"));
  EXPECT_EQ(at(2.5, 2.5, MaskMovablePoints), nullptr) << "a midpoint is not movable";
  EXPECT_EQ(at(2.5, 2.5, MaskPoints), Pt("M"));
  // No recompute follows: hiding B takes effect at the next hit test.
  Run({"CACHER(B)"});
  EXPECT_EQ(at(0.05, 0, MaskMovablePoints), Pt("A"));
  EXPECT_EQ(at(0.45, 0, MaskMovablePoints), nullptr);
}

TEST_F(ConstructionStore, TraceKeepsItsFirstPositionsUntilCleared) {
  // The loop adds one position more than fits. The last slot then holds X = MaxTracePoints - 1,
  // which shows that the extra one was dropped and overwrote nothing.
  for (int i = 0; i <= MaxTracePoints; ++i) Store().AddTracePoint(i, -i);
  EXPECT_EQ(Store().TraceCount, MaxTracePoints);
  EXPECT_EQ(Store().TracePoints()[MaxTracePoints - 1].X, MaxTracePoints - 1);
  Store().Clear();
  EXPECT_EQ(Store().TraceCount, 0);
  Store().AddTracePoint(7, 8);
  EXPECT_EQ(Store().TraceCount, 1);
  EXPECT_EQ(Store().TracePoints()[0].Y, 8);
}

TEST_F(ConstructionStore, ClearKeepsColoursResetRestoresThem) {
  // Every colour set here differs from its default checked after RESETFIG, so neither half can
  // pass by accident.
  Run({"COULEURFOND = NOIR", "COULEURDESSIN = ROUGE", "COULEURTEXTE = VERT", "COULEURCHOISI = BLEU",
       "COULEURMOBILE = JAUNE", "A = POINT(1, 1)"});
  Store().AuxCounter = 5;
  Store().Clear();
  EXPECT_EQ(Count(), 0u);
  EXPECT_EQ(Store().AuxCounter, 0);
  EXPECT_EQ(Store().BackgroundColour, 0);
  EXPECT_EQ(Store().DrawingColour, 4);
  EXPECT_EQ(Store().TextColour, 2);
  EXPECT_EQ(Store().ChosenColour, 1);
  EXPECT_EQ(Store().MobileColour, 14);
  RESETFIG(handle);
  EXPECT_EQ(Store().BackgroundColour, 15);
  EXPECT_EQ(Store().DrawingColour, 0);
  EXPECT_EQ(Store().TextColour, 1);
  EXPECT_EQ(Store().ChosenColour, 4);
  EXPECT_EQ(Store().MobileColour, 2);
}

TEST_F(ConstructionStore, UndefinedAncestorsSpreadAndRecoverInOnePass) {
  // A and B coincide, so D has no direction, and P, M and C depend on it in a chain. Moving B to
  // (1, 1) defines D again.
  Run({"A = POINT(0, 0)", "B = POINT(0, 0)", "D = DROITE(A, B)", "P = PROJECTION(A, D)", "M = MILIEU(P, A)",
       "C = CERCLE(M, 1)"});
  Recompute();
  for (const char *name : {"D", "P", "M", "C"}) EXPECT_FALSE(IsUsable(Find(name))) << name;
  static_cast<TCoordPoint *>(Pt("B"))->MoveTo(1, 1);
  Recompute();
  for (const char *name : {"D", "P", "M", "C"}) EXPECT_TRUE(IsUsable(Find(name))) << name;
}

}  // namespace
}  // namespace tramix::testing
