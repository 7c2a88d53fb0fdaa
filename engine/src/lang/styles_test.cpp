/*
 * Runs statements on a figure, then reads back the colours, flags and line styles they leave
 * behind. Settings outlive a single Run call, so an expectation can rest on statements several
 * lines above it. The display commands run as one batch, which shows how their effects add up on
 * the same objects.
 */
#include "lang/styles.h"

#include <gtest/gtest.h>

#include "testing/support.h"
#include "objects/colours.h"
#include "objects/lines.h"

namespace tramix::testing {
namespace {

using Styles = EngineTest;

TEST(ColourTable, LooksUpIndexesAndNames) {
  EXPECT_EQ(LookupColour(5), 0xFF0080u);
  EXPECT_EQ(LookupColour(15), 0xFFFFFFu);
  EXPECT_EQ(LookupColour(16), 0u);
  EXPECT_EQ(LookupColour(-1), 0u);
  EXPECT_EQ(ColourName(13), "MAGENTACLAIR");
  EXPECT_EQ(ColourName(99), "NOIR");
}

TEST_F(Styles, ColourSettingsTakeKnownWordsOnly) {
  Run({"COULEURDESSIN = ROUGE"});
  EXPECT_EQ(Store().DrawingColour, 4);
  // ORANGE is no colour word and COULEURDESSINS no role, so the drawing colour stays at the 4 that
  // ROUGE gave it.
  Run({"COULEURDESSIN = ORANGE", "COULEURDESSINS = BLEU", "COULEURFOND = vert clair"});
  EXPECT_EQ(Store().DrawingColour, 4);
  EXPECT_EQ(Store().BackgroundColour, 10) << "spaces vanish inside words";
  Run({"couleurmobile = rouge", "COULEURCHOISI = BLANC, A = POINT(1,1)"});
  EXPECT_EQ(Store().MobileColour, 4);
  EXPECT_EQ(Store().ChosenColour, 15);
  EXPECT_EQ(Count(), 0u) << "nothing after the colour is read";
}

TEST_F(Styles, CommandsChangeTheObjectsTheyAccept) {
  Run({"A = POINT(0, 0)", "B = POINT(1, 0)", "C = POINT(0, 1)", "S = SEGMENT(A, B)", "R = DEMIDROITE(A, C)",
       "K = CERCLE(A, B)", "M = MILIEU(A, B)", "CACHER(A,,C)", "CHOISIR(K, X, B)", "FIXER(A, M)", "FIXER(A)",
       "TRACE(M, S)", "EPAIS(S)", "POINTILLE(K, R)", "MIXTE(C)", "N = CACHER(B)"});
  EXPECT_FALSE(IsVisible(Pt("A")));
  EXPECT_TRUE(IsVisible(Pt("C"))) << "the list ends at an empty argument";
  // CACHER still acts when it stands behind «N =».
  EXPECT_FALSE(IsVisible(Pt("B")));
  EXPECT_TRUE(IsChosen(Find("K")));
  EXPECT_TRUE(IsChosen(Pt("B")));
  EXPECT_FALSE(IsMovable(Pt("A")));
  // A was both hidden and fixed, so the whole flag word is compared: nothing beyond these two may
  // remain.
  EXPECT_EQ(Pt("A")->Flags, FlagComplete | FlagDefined);
  EXPECT_EQ(Pt("M")->Flags & FlagMovable, 0);
  EXPECT_NE(Pt("M")->Flags & FlagTraced, 0);
  // TRACE marks the point M but passes over the segment S in the same list.
  EXPECT_EQ(Find<TLine>("S")->Flags & FlagTraced, 0);
  EXPECT_EQ(Find<TLine>("S")->LineStyle, StyleThick);
  EXPECT_EQ(Find<TLine>("R")->LineStyle, StyleDotted);
  EXPECT_TRUE(IsMovable(Pt("C")));
}

TEST_F(Styles, HiddenAndChosenTogether) {
  Run({"A = POINT(0, 0)", "CACHER(A)", "CHOISIR(A)"});
  EXPECT_FALSE(IsVisible(Pt("A")));
  EXPECT_TRUE(IsChosen(Pt("A")));
}

}  // namespace
}  // namespace tramix::testing
