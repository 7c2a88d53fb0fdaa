// Every object kind computed from statements: values, undefined cases, and the
// statement text it writes back.
#include <gtest/gtest.h>

#include <cmath>

#include "testing/support.h"
#include "objects/circles.h"
#include "objects/intersections.h"
#include "objects/lines.h"
#include "objects/measures.h"
#include "objects/points.h"
#include "objects/transforms.h"

namespace tramix::testing {
namespace {

using Kinds = EngineTest;

// The ASSERT_NE leaves only this helper when the pointer is null, so it keeps the reads below from
// dereferencing null while the calling test carries on. The 10 passed to SourceText is a
// pixels-per-unit scale and serves only the failure message.
void ExpectAt(const TGeoPoint *p, double x, double y) {
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(IsUsable(p)) << p->SourceText(10);
  EXPECT_NEAR(p->X, x, 1e-9) << p->SourceText(10);
  EXPECT_NEAR(p->Y, y, 1e-9) << p->SourceText(10);
}

// Each derived point is checked twice: by coordinates worked out by hand after Recompute, then by
// the statement it writes back. AA uses one point as both ends, and H0 uses ratio 0, which must
// land on the centre and stay defined.
TEST_F(Kinds, PointTransformationsFollowTheirParents) {
  Run({"A = POINT(1, 2)", "O = POINT(0, 0)", "B = POINT(3, -2)", "D = DROITE(O, B)", "M = MILIEU(A, B)",
       "S = SYMETRIQUE(A, O)", "T = SYMETRIQUE(A, D)", "H = HOMOTHETIE(A, O, -1)", "H0 = HOMOTHETIE(A, O, 0)",
       "P = PROJECTION(A, D)", "R = ROTATION(A, O, 90)", "TR = TRANSLATION(A, O, B)", "AA = MILIEU(A, A)"});
  Recompute();
  ExpectAt(Pt("M"), 2, 0);
  ExpectAt(Pt("S"), -1, -2);
  ExpectAt(Pt("H"), -1, -2);
  ExpectAt(Pt("H0"), 0, 0);
  // D is y = -2x/3; the foot of (1, 2) and its mirror image.
  ExpectAt(Pt("P"), -3.0 / 13, 2.0 / 13);
  // The mirror image is twice the foot minus the source: 2 * (-3/13) - 1 = -19/13 and 2 * (2/13) -
  // 2 = -22/13.
  ExpectAt(Pt("T"), -19.0 / 13, -22.0 / 13);
  // A quarter turn counter-clockwise about the origin takes (x, y) to (-y, x), so (1, 2) goes to
  // (-2, 1).
  ExpectAt(Pt("R"), -2, 1);
  ExpectAt(Pt("TR"), 4, 0);
  ExpectAt(Pt("AA"), 1, 2);
  // The comparison covers the whole text, so it also fixes the creation order, the CRLF after each
  // statement, and the spacing: " , " inside POINT but a bare comma elsewhere.
  EXPECT_EQ(Body(),
            "A = POINT(1 , 2)\r\nO = POINT(0 , 0)\r\nB = POINT(3 , -2)\r\nD = DROITE(O,B)\r\nM = MILIEU(A,B)\r\n"
            "S = SYMETRIQUE(A,O)\r\nT = SYMETRIQUE(A,D)\r\nH = HOMOTHETIE(A,O,-1)\r\nH0 = HOMOTHETIE(A,O,0)\r\n"
            "P = PROJECTION(A,D)\r\nR = ROTATION(A,O,90)\r\nTR = TRANSLATION(A,O,B)\r\nAA = MILIEU(A,A)\r\n");
}

// A typed radius, ratio or angle is written with the digits that give the
// stored value back, and never with fewer decimals than the plain form has.
TEST_F(Kinds, TypedConstantsAreWrittenAsTheyReadBack) {
  // R3, R4, C3 and C4 carry more digits or more extreme magnitudes than the others. Their text is
  // not spelled out below, so only the read-back comparison covers them.
  Run({"A = POINT(0,0)", "O = POINT(1,1)", "I = HOMOTHETIE(A,O,0.3333333333)", "R = ROTATION(A,O,0.333333333)",
       "C = CERCLE(O, 1.234)", "C2 = CERCLE(O, 2.50)", "I2 = HOMOTHETIE(A,O,-0.5)", "R2 = ROTATION(A,O,30)",
       "R3 = ROTATION(A,O,123.456789012345678)", "R4 = ROTATION(A,O,1e-7)", "C3 = CERCLE(O, 1e-300)",
       "C4 = CERCLE(O, 123456789012345678)", "I3 = HOMOTHETIE(A,O,0.1234564)"});
  const std::string body = Body();
  for (const char *line : {"I = HOMOTHETIE(A,O,0.3333333333)\r\n", "R = ROTATION(A,O,0.333333333)\r\n",
                           "C = CERCLE(O,1.234)\r\n", "C2 = CERCLE(O,2.5)\r\n", "I2 = HOMOTHETIE(A,O,-0.5)\r\n",
                           "R2 = ROTATION(A,O,30)\r\n", "I3 = HOMOTHETIE(A,O,0.1234564)\r\n"})
    EXPECT_NE(body.find(line), std::string::npos) << line << body;
  // The written statements are run one by one in a second figure. The split relies on each
  // statement ending in CRLF, since text after the last one would not be executed.
  FigureHandle again = CREATEFIG(400, 300);
  std::size_t at = 0;
  for (std::size_t end; (end = body.find("\r\n", at)) != std::string::npos; at = end + 2)
    tramix::Exec(again, body.substr(at, end - at));
  const auto &objects = FigureOf(again)->Construction->Objects();
  // Objects are paired by index below, and the static_casts trust that equal indexes hold equal
  // kinds. A statement refused on read-back would shift the pairs, so the counts must agree first.
  ASSERT_EQ(objects.size(), Count());
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const TGeoObject *before = Object(i);
    const TGeoObject *after = objects[i].get();
    if (const auto *h = dynamic_cast<const THomothetyPoint *>(before)) {
      // Equality is exact here, not within a tolerance: the written digits must restore the very
      // same double. The same holds for the angle, compared in radians after its trip through
      // degrees.
      EXPECT_EQ(static_cast<const THomothetyPoint *>(after)->Ratio, h->Ratio) << before->Name.View();
    } else if (const auto *r = dynamic_cast<const TRotationPoint *>(before)) {
      EXPECT_EQ(static_cast<const TRotationPoint *>(after)->Angle, r->Angle) << before->Name.View();
    } else if (const auto *c = dynamic_cast<const TCircleByRadius *>(before)) {
      EXPECT_EQ(static_cast<const TCircleByRadius *>(after)->GivenRadius, c->GivenRadius) << before->Name.View();
    }
  }
  DESTROYFIG(&again);
}

TEST_F(Kinds, LinesBecomeUndefinedWhenTheirPointsMeetAndRecover) {
  // D starts with both points at (1, 1), which takes P and M down with it. E's points are 0.000001
  // apart, giving CoefB of about -0.000001, and this must still count as a line.
  Run({"A = POINT(1, 1)", "B = POINT(1, 1)", "D = DROITE(A, B)", "P = PARALLELE(D, A)", "M = POINTSUR(D, T=0.5)",
       "N = POINT(1.000001, 1)", "E = DROITE(A, N)"});
  Recompute();
  EXPECT_FALSE(IsUsable(Find("D")));
  EXPECT_FALSE(IsUsable(Find("P")));
  EXPECT_FALSE(IsUsable(Find("M")));
  EXPECT_TRUE(IsUsable(Find("E")));
  // MoveTo only stores the new coordinates; D, P and M keep their old state until the Recompute
  // that follows.
  static_cast<TCoordPoint *>(Pt("B"))->MoveTo(3, 1);
  Recompute();
  EXPECT_TRUE(IsUsable(Find("D")));
  EXPECT_TRUE(IsUsable(Find("P")));
  // M kept T=0.5 while its line was undefined, so it comes back halfway from (1, 1) to (3, 1).
  ExpectAt(Pt("M"), 2, 1);
}

TEST_F(Kinds, EachTellsWhyItIsUndefined) {
  // D1 and D2 are the levels y = 0 and y = 5, hence parallel. D2 passes 5 away from the centre of
  // K1, whose radius is 1, and K1 and K2 have centres 5 apart with radii adding up to 2. The last
  // objects are built on Z or I, so they must blame the parent and not a cause of their own.
  Run({"A = POINT(0, 0)", "B = POINT(1, 0)", "C = POINT(0, 1)", "E = POINT(0, 5)", "F = POINT(1, 5)",
       "Z = DROITE(A, A)", "D1 = DROITE(A, B)", "D2 = DROITE(E, F)", "I = INTERSECTION(D1, D2)",
       "K1 = CERCLE(A, 1)", "K2 = CERCLE(E, 1)", "J = INTERSECTION(D2, K1, 1)", "L = INTERSECTION(K1, K2, 1)",
       "R = CERCLE(A, -1)", "P = PARALLELE(Z, C)", "Q = PERPENDICULAIRE(Z, C)", "M = MILIEU(I, A)",
       "T = DROITE(I, B)", "KR = CERCLE(I, 2)"});
  Recompute();
  // The literal is split after \xE9 because a hex escape takes in every hex digit that follows,
  // and the f of "fini" is one.
  const std::string parent = "il d\xE9pend d'un objet non d\xE9" "fini";
  const std::pair<const char *, std::string> cases[] = {
      {"Z", "ses deux points sont confondus"},
      {"I", "les droites sont parall\xE8les"},
      {"J", "la droite ne coupe pas le cercle"},
      {"L", "les cercles ne se coupent pas"},
      {"R", "son rayon est n\xE9gatif"},
      {"P", parent},
      {"Q", parent},
      {"M", parent},
      {"T", parent},
      {"KR", parent},
  };
  for (const auto &[name, reason] : cases) {
    const TGeoObject *object = Find(name, MaskAnyButMeasures);
    ASSERT_NE(object, nullptr) << name;
    EXPECT_FALSE(IsUsable(object)) << name;
    EXPECT_EQ(object->UndefinedReason(), reason) << name;
  }
}

TEST_F(Kinds, LineCoefficientsAndDistance) {
  Run({"A = POINT(0, 0)", "B = POINT(1, 1)", "S = SEGMENT(A, B)", "Q = PERPENDICULAIRE(S, B)", "P = PARALLELE(S, B)"});
  Recompute();
  auto *s = Find<TLine>("S");
  // From (0, 0) to (1, 1) the coefficients are 1 - 0 = 1, 0 - 1 = -1 and 0, the line x - y = 0.
  // The perpendicular takes (CoefB, -CoefA) = (-1, -1), and passing through (1, 1) makes its
  // constant 1 + 1 = 2.
  EXPECT_EQ(s->CoefA, 1);
  EXPECT_EQ(s->CoefB, -1);
  EXPECT_EQ(s->CoefC, 0);
  // The distance is to the carrying line, beyond the segment's ends too.
  EXPECT_NEAR(s->Distance(5, 5), 0, 1e-12);
  EXPECT_NEAR(s->Distance(1, 0), std::sqrt(0.5), 1e-12);
  auto *q = Find<TLine>("Q");
  EXPECT_EQ(q->CoefA, -1);
  EXPECT_EQ(q->CoefB, -1);
  EXPECT_NEAR(q->CoefC, 2, 1e-12);
  EXPECT_NEAR(Find<TLine>("P")->Distance(0, 0), 0, 1e-12);
  // After CACHER the segment answers -1 even at (0, 0), a point on it, yet the perpendicular built
  // on it still writes its statement.
  Run({"CACHER(S)"});
  EXPECT_EQ(s->Distance(0, 0), -1);
  EXPECT_EQ(Body().find("PERPENDICULAIRE(S,B)") != std::string::npos, true);
}

TEST_F(Kinds, PointsOnObjectsClampPlaceAndMove) {
  Run({"A = POINT(0, 0)", "B = POINT(2, 0)", "S = SEGMENT(A, B)", "R = DEMIDROITE(A, B)", "D = DROITE(A, B)",
       "K = CERCLE(A, 1)", "M = POINTSUR(S, T=1.7)", "N = POINTSUR(R, T=-1)",
       "L = POINTSUR(D, T=-1.5)", "C = POINTSUR(K, A=45)"});
  // The text is read before Recompute on purpose: the typed T=1.7 is still there, and only
  // computing clamps it to 1, as the second look at the text confirms.
  EXPECT_NE(Body().find("M = POINTSUR(S,T=1.7)"), std::string::npos);
  Recompute();
  ExpectAt(Pt("M"), 2, 0);
  ExpectAt(Pt("N"), 0, 0);
  // A full line has no ends, so T=-1.5 stands and gives 0 - 1.5 * 2 = -3, whereas the half-line
  // above pulled T=-1 back to 0.
  ExpectAt(Pt("L"), -3, 0);
  ExpectAt(Pt("C"), std::sqrt(0.5), std::sqrt(0.5));
  EXPECT_NE(Body().find("M = POINTSUR(S,T=1)"), std::string::npos);
  EXPECT_NE(Body().find("C = POINTSUR(K,A=45)"), std::string::npos);

  auto *onLine = static_cast<TFreePoint *>(Pt("L"));
  onLine->MoveTo(7, 3);
  // The drop point (7, 3) projects to (7, 0), and 7 divided by the direction length 2 gives 3.5.
  // The parameter is set by MoveTo itself, with no Recompute.
  EXPECT_EQ(static_cast<TPointOnLine *>(onLine)->Param, 3.5);

  auto *circlePoint = static_cast<TPointOnCircle *>(Pt("C"));
  // The targets need not lie on the circle, as only their direction from the centre counts. They
  // cover both vertical directions, where the x difference is zero, and both sides of the centre:
  // (-1, -1) has arctangent 45 and gains 180, so it is written 225 and not -135.
  struct Case {
    double x, y;
    const char *text;
  } moves[] = {{0, 5, "A=90"}, {0, -5, "A=-90"}, {1, -1, "A=-45"}, {-1, -1, "A=225"}};
  for (const Case &m : moves) {
    circlePoint->MoveTo(m.x, m.y);
    EXPECT_NE(circlePoint->SourceText(10).find(m.text), std::string::npos) << circlePoint->SourceText(10);
  }
}

TEST_F(Kinds, PointOnVerticalLineMovesByItsY) {
  // With both points at x = 1, CoefB is 0 and the parameter has to come from y: (3 - 0) / 2 = 1.5.
  Run({"A = POINT(1, 0)", "B = POINT(1, 2)", "D = DROITE(A, B)", "M = POINTSUR(D, T=0)"});
  Recompute();
  static_cast<TFreePoint *>(Pt("M"))->MoveTo(5, 3);
  EXPECT_EQ(static_cast<TPointOnLine *>(Pt("M"))->Param, 1.5);
}

TEST_F(Kinds, CircleVariants) {
  // C1 and C3 both measure the step (3, 4), so their radius is 5. C4 and C6 have radius zero and
  // remain usable. C5, with its negative radius, exists but is undefined, while C7 and C8 must
  // give no object at all.
  Run({"O = POINT(1, 1)", "A = POINT(4, 5)", "S = SEGMENT(O, A)", "D = DROITE(O, A)", "C1 = CERCLE(O, A)",
       "C2 = CERCLE(O, 2.5)", "C3 = CERCLE(O, S)", "C4 = CERCLE(O, 0)", "C5 = CERCLE(O, -1)", "C6 = CERCLE(O, O)",
       "C7 = CERCLE(O, D)", "C8 = CERCLE(X, 2)"});
  Recompute();
  EXPECT_EQ(Find<TCircle>("C1")->Radius, 5);
  EXPECT_EQ(Find<TCircle>("C2")->Radius, 2.5);
  EXPECT_EQ(Find<TCircle>("C3")->Radius, 5);
  EXPECT_TRUE(IsUsable(Find("C4")));
  EXPECT_TRUE(IsUsable(Find("C6")));
  EXPECT_FALSE(IsUsable(Find("C5")));
  EXPECT_EQ(Find("C7"), nullptr);
  EXPECT_EQ(Find("C8"), nullptr);
  // An undefined circle still writes its statement, with the negative radius as typed.
  EXPECT_NE(Body().find("C5 = CERCLE(O,-1)\r\n"), std::string::npos);
  // The point (1, 7) is 6 from the centre (1, 1), which is 1 outside the radius of 5.
  EXPECT_NEAR(Find<TCircle>("C1")->Distance(1, 7), 1, 1e-12);
}

// One row of the table: a statement to run and the outcome expected. When defined is false, x and
// y are placeholders that the test does not compare.
struct CrossingCase {
  const char *statement;  // the intersection I, over the objects of the fixture below
  double x, y;
  bool defined;
};

class Crossings : public EngineTest, public ::testing::WithParamInterface<CrossingCase> {};

TEST_P(Crossings, PickTheSolutionByOrientation) {
  // All rows share these objects. H and HB are the same line run in opposite directions, TG
  // touches K at (0, 1), and KO is the same circle as K but given by a point instead of a radius.
  Run({"O = POINT(0,0)", "E = POINT(1,0)", "L = POINT(-2,0)", "R = POINT(2,0)", "U = POINT(1,-1)", "W = POINT(1,3)",
       "T1 = POINT(-2,1)", "T2 = POINT(2,1)", "F = POINT(3,0)", "H = DROITE(L, R)", "HB = DROITE(R, L)",
       "V = DROITE(U, W)", "P = PARALLELE(H, W)", "TG = DROITE(T1, T2)", "K = CERCLE(O, 1)", "K1 = CERCLE(E, 1)",
       "K2 = CERCLE(F, 2)", "K3 = CERCLE(O, 3)", "K6 = CERCLE(F, 6)", "KO = CERCLE(O, E)", "FAR = CERCLE(F, 0.5)"});
  // The row's statement must run after the shared ones, because it refers to them by name.
  tramix::Exec(handle, GetParam().statement);
  Recompute();
  TGeoPoint *i = Pt("I");
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(IsUsable(i), GetParam().defined);
  if (GetParam().defined) ExpectAt(i, GetParam().x, GetParam().y);
}

// The rows pin the choice of solution. Reversing the line or swapping the circles exchanges the
// two crossings, writing the circle before the line changes nothing, and index 0 acts like 2. H
// meets FAR at 2.5, beyond R at 2, as a line has no ends. Circles touching from outside (3 apart,
// radii 1 and 2) have a crossing; those touching from inside (3 apart, radii 3 and 6) or
// coinciding have none.
INSTANTIATE_TEST_SUITE_P(
    Cases, Crossings,
    ::testing::Values(CrossingCase{"I = INTERSECTION(H, V)", 1, 0, true},
                      CrossingCase{"I = INTERSECTION(H, P)", 0, 0, false},
                      CrossingCase{"I = INTERSECTION(H, H)", 0, 0, false},
                      CrossingCase{"I = INTERSECTION(H, K, 1)", -1, 0, true},
                      CrossingCase{"I = INTERSECTION(H, K, 2)", 1, 0, true},
                      CrossingCase{"I = INTERSECTION(K, H, 2)", 1, 0, true},
                      CrossingCase{"I = INTERSECTION(HB, K, 1)", 1, 0, true},
                      CrossingCase{"I = INTERSECTION(TG, K, 1)", 0, 1, true},
                      CrossingCase{"I = INTERSECTION(TG, K, 2)", 0, 1, true},
                      CrossingCase{"I = INTERSECTION(H, FAR, 1)", 2.5, 0, true},
                      CrossingCase{"I = INTERSECTION(V, FAR, 1)", 0, 0, false},
                      CrossingCase{"I = INTERSECTION(KO, K1, 1)", 0.5, 0.8660254037844386, true},
                      CrossingCase{"I = INTERSECTION(KO, K1, 2)", 0.5, -0.8660254037844386, true},
                      CrossingCase{"I = INTERSECTION(K1, KO, 1)", 0.5, -0.8660254037844386, true},
                      CrossingCase{"I = INTERSECTION(KO, K1, 0)", 0.5, -0.8660254037844386, true},
                      CrossingCase{"I = INTERSECTION(KO, K2, 1)", 1, 0, true},
                      CrossingCase{"I = INTERSECTION(K3, K6, 1)", 0, 0, false},
                      CrossingCase{"I = INTERSECTION(K, KO, 1)", 0, 0, false}));

TEST_F(Kinds, IntersectionIndexesAreWrittenAsStored) {
  Run({"D = DROITE(A, B)", "C = CERCLE(A, 1)", "I = INTERSECTION(C, D, 1)", "J = INTERSECTION(C, C, 0)",
       "K = INTERSECTION(C, C, -15)", "L = INTERSECTION(C, C, 3)", "M = INTERSECTION(C, C)"});
  const std::string body = Body();
  EXPECT_NE(body.find("I = INTERSECTION(D,C,1)"), std::string::npos);
  EXPECT_NE(body.find("J = INTERSECTION(C,C,0)"), std::string::npos);
  EXPECT_NE(body.find("K = INTERSECTION(C,C,253)"), std::string::npos) << "the first character '-' counts";
  EXPECT_EQ(Find("L"), nullptr);
  EXPECT_EQ(Find("M"), nullptr);
}

TEST_F(Kinds, Measures) {
  Run({"A = POINT(0, 0)", "B = POINT(3, 4)", "MESURER(A, B)", "E = POINT(1, 0)", "F = POINT(0, 1)",
       "MESURER(E, A, F)", "MESURER(F, A, E)", "MESURER(A, A, F)", "MESURER(A, A)", "G = POINT(1, 1)",
       "MESURER(A, G)", "H = POINT(-2, 0)", "MESURER(E, A, H)", "K = POINT(5, 0)", "MESURER(E, A, K)"});
  Recompute();
  // Measures have no name to look up, so they are collected by kind and indexed in the order of
  // the MESURER statements.
  std::vector<TMeasure *> m;
  for (const auto &o : Store().Objects())
    if (o->Kind == KindMeasure) m.push_back(static_cast<TMeasure *>(o.get()));
  ASSERT_EQ(m.size(), 8u);
  // The step (3, 4) measures 5 and the label sits at its middle, (1.5, 2).
  EXPECT_EQ(m[0]->TextView(), "5");
  EXPECT_EQ(m[0]->LabelX, 1.5);
  EXPECT_EQ(m[0]->LabelY, 2);
  EXPECT_EQ(m[1]->TextView(), "90\xB0");
  EXPECT_NEAR(m[1]->LabelX, 1.5 * std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(m[1]->LabelY, 1.5 * std::sqrt(0.5), 1e-12);
  // Giving the arms in the other order must change neither value nor label place: the angle stays
  // the smaller one and the label stays on its bisector.
  EXPECT_EQ(m[2]->TextView(), "90\xB0");
  EXPECT_NEAR(m[2]->LabelX, m[1]->LabelX, 1e-12);
  // An arm of no length leaves the angle undefined, whereas the distance from a point to itself is
  // a valid 0.
  EXPECT_FALSE(IsUsable(m[3]));
  EXPECT_EQ(m[4]->TextView(), "0");
  EXPECT_EQ(m[5]->TextView(), "1.41");
  EXPECT_EQ(m[6]->TextView(), "180\xB0");
  EXPECT_EQ(m[7]->TextView(), "0\xB0");
  EXPECT_EQ(m[1]->SourceText(10), "MESURER(E,A,F)");
  EXPECT_EQ(m[0]->SourceText(10), "MESURER(A,B)");
}

TEST_F(Kinds, ValuesBeyondTheRealRangeLeaveObjectsUndefined) {
  // A itself fits in a double, whose limit is about 1.8e308. H overflows through its ratio and
  // takes M with it, D needs an x difference of 2e308, and C needs a radius of about 2.2e308.
  Run({"A = POINT(1e308, 1e308)", "O = POINT(-1e308, 0)", "H = HOMOTHETIE(A, O, 1e300)", "M = MILIEU(A, H)",
       "D = DROITE(A, O)", "C = CERCLE(A, O)"});
  Recompute();
  EXPECT_TRUE(IsUsable(Find("A")));
  EXPECT_FALSE(IsUsable(Find("H")));
  EXPECT_FALSE(IsUsable(Find("M")));
  EXPECT_FALSE(IsUsable(Find("D")));
  EXPECT_FALSE(IsUsable(Find("C")));
}

}  // namespace
}  // namespace tramix::testing
