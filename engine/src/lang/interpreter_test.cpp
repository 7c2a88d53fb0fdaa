// Statement lines through EXECSTR, checked by the construction they leave, as the
// writer puts it.
#include "lang/interpreter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "testing/support.h"
#include "objects/lines.h"
#include "objects/points.h"

namespace tramix::testing {
namespace {

// An empty body means that the line must add nothing to what is written back, whether it was
// refused, ignored or a comment.
struct StatementCase {
  const char *line;
  const char *body;  // the statements written back after the fixture's own
};

// Each case starts from the construction of EngineTest and takes one line from the table, so no
// case sees the objects of another.
class Statements : public EngineTest, public ::testing::WithParamInterface<StatementCase> {};

// This is the written form, not the typed one: free points come back with spaces around the comma,
// dependent objects without. The cases refer to these five names; Z and Y are left undefined on
// purpose.
constexpr const char *Fixture =
    "A = POINT(1 , 1)\r\nB = POINT(3 , 1)\r\nS = SEGMENT(A,B)\r\nD = DROITE(A,B)\r\nK = CERCLE(A,2)\r\n";

TEST_P(Statements, BuildWhatTheLineSays) {
  Run({"A = POINT(1, 1)", "B = POINT(3, 1)", "S = SEGMENT(A, B)", "D = DROITE(A, B)", "K = CERCLE(A, 2)"});
  // Fatal, because the last comparison uses Fixture as its prefix and would mean nothing if the
  // setup had been written differently.
  ASSERT_EQ(Body(), Fixture);
  // A refused line also returns true, so only the body can show whether a statement did anything.
  EXPECT_TRUE(tramix::Exec(handle, GetParam().line));
  // Comparing the whole text also proves that the five earlier objects are unchanged and that no
  // stray implicit point was added.
  EXPECT_EQ(Body(), std::string(Fixture) + GetParam().body) << GetParam().line;
}

// Some cases pin down less obvious rules. A name may be used twice: the second A is appended and
// the first stays. POINT(1,5, 2) takes 1 and 5 and ignores the rest, so a decimal comma is not
// understood. INTERSECTION(K, D, 1) is written with the line first. POLYGONE(B, A,, K) stops at
// the empty argument, so K is never used and the sides B-A and A-B close the figure.
INSTANTIATE_TEST_SUITE_P(
    Cases, Statements,
    ::testing::Values(
        StatementCase{"x = point(2E1, .5)", "X = POINT(20 , 0.5)\r\n"},
        StatementCase{"A = POINT(1 . 5, 2)", "A = POINT(1.5 , 2)\r\n"},
        StatementCase{"C = POINT(1,5, 2)", "C = POINT(1 , 5)\r\n"},
        StatementCase{"C = POINT(3)", ""},
        StatementCase{"C = POINT(3, Y)", ""},
        StatementCase{"LONGNAME12 = POINT(0, 0)", "LONGNAME = POINT(0 , 0)\r\n"},
        StatementCase{"POINT(4, 4)", "POINT(4 , 4)\r\n"},
        StatementCase{"I = MILIEU(S)", "I = MILIEU(A,B)\r\n"},
        StatementCase{"I = MILIEU(A)", ""},
        StatementCase{"I = MILIEU(B, A)", "I = MILIEU(B,A)\r\n"},
        StatementCase{"I = SYMETRIQUE(B, S)", "I = SYMETRIQUE(B,S)\r\n"},
        StatementCase{"I = SYMETRIQUE(B, K)", ""},
        StatementCase{"I = SYMETRIQUE(Z, A)", ""},
        StatementCase{"P = PARALLELE(S, B)", "P = PARALLELE(S,B)\r\n"},
        StatementCase{"P = PARALLELE(B, S)", ""},
        StatementCase{"P = PERPENDICULAIRE(D, Z)", ""},
        StatementCase{"C = CERCLE(B, S)", "C = CERCLE(B,S)\r\n"},
        StatementCase{"C = CERCLE(B, A)", "C = CERCLE(B,A)\r\n"},
        StatementCase{"C = CERCLE(B, D)", ""},
        StatementCase{"C = CERCLE(Z, 2)", ""},
        StatementCase{"M = POINTSUR(D, T=-1.5)", "M = POINTSUR(D,T=-1.5)\r\n"},
        StatementCase{"M = POINTSUR(K, A=30)", "M = POINTSUR(K,A=30)\r\n"},
        StatementCase{"M = POINTSUR(K, 30)", "M = POINTSUR(K,A=30)\r\n"},
        StatementCase{"M = POINTSUR(Z, 30)", ""},
        StatementCase{"R = ROTATION(B, A, 30)", "R = ROTATION(B,A,30)\r\n"},
        StatementCase{"R = ROTATION(B, A)", ""},
        StatementCase{"R = TRANSLATION(B, A, B)", "R = TRANSLATION(B,A,B)\r\n"},
        StatementCase{"H = HOMOTHETIE(B, A, -0.5)", "H = HOMOTHETIE(B,A,-0.5)\r\n"},
        StatementCase{"H = PROJECTION(B, K)", ""},
        StatementCase{"I = INTERSECTION(K, D, 1)", "I = INTERSECTION(D,K,1)\r\n"},
        StatementCase{"I = INTERSECTION(K, K, 2)", "I = INTERSECTION(K,K,2)\r\n"},
        StatementCase{"I = INTERSECTION(K, K, 3)", ""},
        StatementCase{"I = INTERSECTION(K, K)", ""},
        StatementCase{"I = INTERSECTION(D, K)", ""},
        StatementCase{"I = INTERSECTION(S, D)", "I = INTERSECTION(S,D)\r\n"},
        StatementCase{"E = DEMIDROITE(B, A)", "E = DEMIDROITE(B,A)\r\n"},
        StatementCase{"E = SEGMENT(B)", ""},
        StatementCase{"MESURER(A, B, X)", "MESURER(A,B)\r\n"},
        StatementCase{"MESURER(A, B, A)", "MESURER(A,B,A)\r\n"},
        StatementCase{"N = MESURER(A)", ""},
        StatementCase{"POLYGONE(A)", "SEGMENT(A,A)\r\n"},
        StatementCase{"Q = POLYGONE(A, B)", "SEGMENT(A,B)\r\nSEGMENT(B,A)\r\n"},
        StatementCase{"POLYGONE(B, A,, K)", "SEGMENT(B,A)\r\nSEGMENT(A,B)\r\n"},
        StatementCase{"COULEURS = POINT(1,2)", ""},
        StatementCase{"", ""},
        StatementCase{"' A = POINT(1,2)", ""},
        StatementCase{"; A = POINT(1,2)", ""},
        StatementCase{" ; A = POINT(1,2)", ""},
        StatementCase{"A = B", ""},
        StatementCase{"NOKEYWORD(A, B)", ""},
        StatementCase{"POI\tNT(1, 2)", ""},
        StatementCase{"=POINT(1,2)", "POINT(1 , 2)\r\n"}));

TEST_F(EngineTest, ImplicitPointsAreRandomWithinEightUnits) {
  Run({"S = SEGMENT(P, Q)", "POLYGONE(A, B, C, D)", "M = POINT", "N = POINT()", "DROITE(U)"});
  const std::string body = Body();
  EXPECT_TRUE(body.starts_with("P = POINT(")) << body;
  // An implicit point must be written before the object that uses it, so P and Q precede S.
  EXPECT_NE(body.find("\r\nQ = POINT("), std::string::npos);
  EXPECT_NE(body.find(")\r\nS = SEGMENT(P,Q)\r\nA = POINT("), std::string::npos);
  // The polygon makes each vertex as it reaches it: side A-B already stands before C exists.
  EXPECT_NE(body.find("SEGMENT(A,B)\r\nC = POINT("), std::string::npos);
  EXPECT_NE(body.find("SEGMENT(C,D)\r\nSEGMENT(D,A)\r\n"), std::string::npos);
  EXPECT_NE(body.find("U = POINT("), std::string::npos) << "implicit points stay when the statement fails";
  // In order: P and Q, the segment S, four vertices, four sides, the random points M and N, and U
  // without its line, 14 in all.
  EXPECT_EQ(Count(), 2u + 1u + 4u + 4u + 2u + 1u);
  for (const auto &o : Store().Objects()) {
    // The cast below is unchecked, so the segments have to be skipped by kind first.
    if (o->Kind != KindFreePoint) continue;
    const auto *p = static_cast<const TGeoPoint *>(o.get());
    EXPECT_LT(std::abs(p->X), 8);
    EXPECT_LT(std::abs(p->Y), 8);
  }
}

TEST_F(EngineTest, RandomParametersStayInTheirRanges) {
  Run({"A = POINT(0, 0)", "B = POINT(1, 0)", "S = SEGMENT(A, B)", "R = DEMIDROITE(A, B)", "D = DROITE(A, B)",
       "K = CERCLE(A, 1)"});
  // Remembers whether a point on D ever fell on the negative side.
  bool negative = false;
  for (int i = 0; i < 200; ++i) {
    // The bare numbers after R and D lack the "T=" form and are not taken as the parameter: a
    // value is drawn instead, as the ranges below show.
    Run({"M = POINTSUR(S)", "N = POINTSUR(R, -0.5)", "L = POINTSUR(D, .5)", "C = POINTSUR(K)"});
    const auto &objects = Store().Objects();
    // Every statement of the round must make exactly one object. One refusal would shift these
    // positions from the end and make the static casts read the wrong type.
    const auto *m = static_cast<const TPointOnLine *>(objects[objects.size() - 4].get());
    const auto *n = static_cast<const TPointOnLine *>(objects[objects.size() - 3].get());
    const auto *l = static_cast<const TPointOnLine *>(objects[objects.size() - 2].get());
    const auto *c = static_cast<const TPointOnCircle *>(objects[objects.size() - 1].get());
    EXPECT_GE(m->Param, 0.2);
    EXPECT_LE(m->Param, 0.8);
    EXPECT_GE(n->Param, 0);
    EXPECT_LE(n->Param, 1.98);
    EXPECT_LE(std::abs(l->Param), 1.98);
    negative = negative || l->Param < 0;
    const double degrees = ToDegrees(c->Angle);
    EXPECT_GE(degrees, 10 - 1e-9);
    EXPECT_LE(degrees, 349 + 1e-9);
    // The angle is drawn in whole degrees but stored in another unit, hence the small tolerance
    // after converting back.
    EXPECT_NEAR(degrees, std::round(degrees), 1e-9);
  }
  // Had the .5 been used as given, L would never have been negative.
  EXPECT_TRUE(negative);
}

// The result tells whether the handle is live, not whether the statement worked: an empty, unknown
// or null line still gives true.
TEST_F(EngineTest, ExecReturnsTrueOnlyForLiveHandles) {
  EXPECT_TRUE(tramix::Exec(handle, ""));
  EXPECT_TRUE(tramix::Exec(handle, "NOTHING AT ALL"));
  EXPECT_TRUE(EXECSTR(handle, nullptr));
  EXPECT_FALSE(tramix::Exec(0, "A = POINT(1,1)"));
  EXPECT_FALSE(tramix::Exec(51, "A = POINT(1,1)"));
  EXPECT_FALSE(tramix::Exec(-3, "A = POINT(1,1)"));
}

}  // namespace
}  // namespace tramix::testing
