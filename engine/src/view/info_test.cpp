/*
 * Checks the six-byte real encoding against exact byte patterns and by decoding it again, then the
 * whole record as the exported call fills it. Output buffers hold a non-zero pattern before the
 * call, so bytes that were written can be told from bytes left alone. The record tests build a
 * figure from commands and draw it first where the expected values or flags depend on a recompute.
 */
#include "view/info.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "testing/support.h"

namespace tramix::testing {
namespace {

using Record = std::array<unsigned char, TRAMIX_INFO_SIZE>;
using Real6 = std::array<unsigned char, 6>;

// The 0xAA fill makes any byte that EncodeReal6 leaves unwritten fail the comparison, also for the
// all-zero results.
Real6 Encode(double v) {
  Real6 out;
  out.fill(0xAA);
  EncodeReal6(v, out.data());
  return out;
}

// The value six bytes stand for, read as a foreign program would.
double Decode(const unsigned char *b) {
  if (b[0] == 0) return 0;
  // Bytes 5 down to 1 are gathered, so byte 1 ends up least significant; the mask then drops the
  // sign, which shares byte 5 with the fraction. For 1.5, byte 5 is 0x40, the fraction is 2^38 and
  // the magnitude 1 + 0.5.
  uint64_t fraction = 0;
  for (int i = 4; i >= 0; --i) fraction = (fraction << 8) | b[1 + i];
  fraction &= (uint64_t{1} << 39) - 1;
  const double magnitude = std::ldexp(1 + std::ldexp(static_cast<double>(fraction), -39), b[0] - 129);
  return (b[5] & 0x80) != 0 ? -magnitude : magnitude;
}

int Word(const Record &r, int offset) { return r[offset] | (r[offset + 1] << 8); }
// Four values of six bytes start at byte 13, so index 3 covers bytes 31 to 36, the end of the
// record.
double Value(const Record &r, int index) { return Decode(r.data() + 13 + 6 * index); }

TEST(Real6, ExactLayouts) {
  const double inf = std::numeric_limits<double>::infinity();
  const Real6 zero{0, 0, 0, 0, 0, 0};
  const Real6 largest{255, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
  const Real6 largestNegative{255, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  struct Case {
    double v;
    Real6 bytes;
  };
  // 2^-128 is the smallest power kept, with exponent byte 1; 2^-129 would need byte 0, which means
  // zero. At the top, 1e39 would need an exponent above 255 and is limited.
  for (const Case &c : {
           Case{0, zero},
           Case{-0.0, zero},
           Case{1, {129, 0, 0, 0, 0, 0}},
           Case{1.5, {129, 0, 0, 0, 0, 0x40}},
           Case{-2, {130, 0, 0, 0, 0, 0x80}},
           Case{0.75, {128, 0, 0, 0, 0, 0x40}},
           Case{1 + std::ldexp(1.0, -39), {129, 1, 0, 0, 0, 0}},
           Case{2 - std::ldexp(1.0, -45), {130, 0, 0, 0, 0, 0}},  // rounds up into the exponent
           Case{std::ldexp(1.0, -128), {1, 0, 0, 0, 0, 0}},
           Case{std::ldexp(1.0, -129), zero},
           Case{1e-40, zero},
           Case{-1e-300, zero},
           Case{std::nan(""), zero},
           Case{1e39, largest},
           Case{inf, largest},
           Case{-1e300, largestNegative},
           Case{-inf, largestNegative},
       }) {
    EXPECT_EQ(Encode(c.v), c.bytes) << c.v;
  }
}

TEST(Real6, RoundTripsWithin39Bits) {
  // 1.7e38 lies just under 2^127 and 3e-39 just above 2^-128, so both ends of the range are
  // covered.
  for (double v : {0.1, -2.0 / 3, 123456.789, 1.7e38, -3e-39, 6.02e23}) {
    const Real6 bytes = Encode(v);
    EXPECT_NEAR(Decode(bytes.data()), v, std::fabs(v) * std::ldexp(1.0, -39)) << v;
  }
}

class InfoTest : public FigureTest {
 protected:
  Record Filled() {
    Record r;
    r.fill(0xEE);
    return r;
  }
};

TEST_F(InfoTest, FreePointRecord) {
  Run({"A = POINT(1.5,-2)"});
  Record r = Filled();
  ASSERT_TRUE(tramix::GetInfo(handle, "A", r));
  EXPECT_EQ(r[0], 1);
  EXPECT_EQ(r[1], 'A');
  // Only the length and the name's own characters are written; the rest of the name field keeps
  // its fill.
  for (int i = 2; i < 9; ++i) EXPECT_EQ(r[i], 0xEE) << "name byte " << i;
  EXPECT_EQ(Word(r, 9), TRAMIX_KIND_FREE_POINT);
  EXPECT_EQ(Word(r, 11), TRAMIX_FLAG_COMPLETE | TRAMIX_FLAG_DEFINED | TRAMIX_FLAG_VISIBLE | TRAMIX_FLAG_MOVABLE);
  EXPECT_EQ(Value(r, 0), 1.5);
  EXPECT_EQ(Value(r, 1), -2);
  // A point has two values, yet the other two are still written, as zeros.
  for (int i = 25; i < 37; ++i) EXPECT_EQ(r[i], 0) << "byte " << i;
}

TEST_F(InfoTest, ValuesByKind) {
  Run({"A = POINT(0,0)", "B = POINT(1,1)", "D = DROITE(A,B)", "S = SEGMENT(A,B)", "R = DEMIDROITE(B,A)",
       "C = CERCLE(B,2.5)", "MESURER(A,B)"});
  DRAWFIG(handle, nullptr);
  struct Case {
    const char *name;
    int kind;
    double v[4];
  };
  // D passes through (0,0) and (1,1), hence x - y = 0. R was given as B then A, so B's coordinates
  // come first.
  for (const Case &c : {Case{"D", TRAMIX_KIND_LINE, {1, -1, 0, 0}}, Case{"S", TRAMIX_KIND_SEGMENT, {0, 0, 1, 1}},
                        Case{"R", TRAMIX_KIND_RAY, {1, 1, 0, 0}}, Case{"C", TRAMIX_KIND_CIRCLE, {1, 1, 2.5, 0}}}) {
    Record r = Filled();
    ASSERT_TRUE(tramix::GetInfo(handle, c.name, r)) << c.name;
    EXPECT_EQ(Word(r, 9), c.kind) << c.name;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Value(r, i), c.v[i]) << c.name << " value " << i + 1;
  }

  // Segment ends are read at the call; a line's coefficients wait for a drawing.
  ASSERT_EQ(tramix::SelectPoint(handle, 210, 140, nullptr), "B");
  // At scale 10 this drags B from (1,1) to (3,1). No drawing follows, so S already ends at x = 3
  // while D keeps its old coefficients.
  MOVESELECT(handle, 230, 140);
  Record s = Filled(), d = Filled();
  ASSERT_TRUE(tramix::GetInfo(handle, "S", s));
  EXPECT_EQ(Value(s, 2), 3);
  ASSERT_TRUE(tramix::GetInfo(handle, "D", d));
  EXPECT_EQ(Value(d, 0), 1);
  EXPECT_EQ(Word(d, 11) & TRAMIX_FLAG_CHOSEN, 0);
  ASSERT_TRUE(tramix::GetInfo(handle, "B", s));
  EXPECT_NE(Word(s, 11) & TRAMIX_FLAG_CHOSEN, 0);
}

TEST_F(InfoTest, MissesLeaveTheRecordUntouched) {
  Run({"A = POINT(1,1)", "B = POINT(2,2)", "MESURER(A,B)"});
  const Record untouched = Filled();
  // Names match whole and by case: "a" does not find A, nor does "AB" find A or B.
  for (const char *name : {"a", "", "Z", "AB"}) {
    Record r = Filled();
    EXPECT_FALSE(tramix::GetInfo(handle, name, r)) << name;
    EXPECT_EQ(r, untouched) << name;
  }
  Record r = Filled();
  EXPECT_FALSE(tramix::GetInfo(0, "A", r));
  EXPECT_FALSE(tramix::GetInfo(51, "A", r));
  EXPECT_EQ(r, untouched);
}

TEST_F(InfoTest, UndefinedObjectIsStillReported) {
  Run({"A = POINT(1,1)", "D = DROITE(A,A)"});
  DRAWFIG(handle, nullptr);
  Record r = Filled();
  ASSERT_TRUE(tramix::GetInfo(handle, "D", r));
  // A line through the same point twice has no direction, so it is complete but not defined; the
  // lookup must succeed all the same.
  EXPECT_EQ(Word(r, 11) & (TRAMIX_FLAG_COMPLETE | TRAMIX_FLAG_DEFINED), TRAMIX_FLAG_COMPLETE);
}

}  // namespace
}  // namespace tramix::testing
