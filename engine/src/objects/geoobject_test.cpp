/*
 * Checks the number and angle helpers that statement texts and measures rely on. A table of
 * hand-written cases pins FormatReal's forms. A sweep then compares its fixed form, over many
 * scales, with ExactlyRounded, a second implementation that shares no code with the engine's. The
 * last two tests pin the bound of IsZero and the branches of DirectionAngle.
 */
#include "objects/geoobject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace tramix {
namespace {

struct FormatCase {
  double value;
  int decimals;
  const char *text;
};

class FormatRealTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatRealTest, WritesTheNumberAsStatementsShowIt) {
  EXPECT_EQ(FormatReal(GetParam().value, GetParam().decimals), GetParam().text);
}

// 9.995 gives 9.99 because the stored double lies just below the half, while 0.125 is an exact
// half and goes up. Scientific form starts at 1e11 for positive values but only at -1e36 for
// negative ones, so -1.5e11 stays fixed. Negative decimals give an empty text unless the value is
// 1e11 or more.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatRealTest,
    ::testing::Values(FormatCase{1, 2, "1"}, FormatCase{1.5, 2, "1.5"}, FormatCase{0.125, 2, "0.13"},
                      FormatCase{-0.125, 2, "-0.13"}, FormatCase{-0.004, 2, "0"}, FormatCase{2, 0, "2"},
                      FormatCase{0.5, 6, "0.5"}, FormatCase{123.456789, 6, "123.456789"},
                      FormatCase{1.0 / 3, 6, "0.333333"}, FormatCase{9.995, 2, "9.99"}, FormatCase{9.999, 2, "10"},
                      FormatCase{-99.999, 2, "-100"}, FormatCase{241, 0, "241"}, FormatCase{2.5, 0, "3"},
                      FormatCase{0, 2, "0"}, FormatCase{-0.0, 2, "0"}, FormatCase{1e11, 2, " 1.00000000000000E+0011"},
                      FormatCase{1.5e12, -1, " 1.50000000000000E+0012"},
                      FormatCase{-1.5e11, 2, "-150000000000"}, FormatCase{-0x1p130, 2, "-1.36112946768375385E+0039"},
                      FormatCase{5, -1, ""}, FormatCase{NAN, 2, "0"}));

// Every digit of the double, then halves rounded away from zero: what the
// statement texts and the measures must show.
std::string ExactlyRounded(double v, int decimals) {
  // No double has more than 1074 binary fraction digits, so 1100 decimals print its exact value
  // and the rounding digit is never itself rounded.
  static char buffer[2000];
  std::snprintf(buffer, sizeof buffer, "%.1100f", std::fabs(v));
  std::string digits(buffer);
  const std::size_t keep = digits.find('.') + 1 + static_cast<std::size_t>(decimals);
  bool carry = digits[keep] >= '5';
  digits.resize(keep);
  for (std::size_t i = digits.size(); carry && i > 0;) {
    --i;
    if (digits[i] == '.') continue;
    if (digits[i] == '9') {
      digits[i] = '0';
    } else {
      ++digits[i];
      carry = false;
    }
  }
  // A carry that outlives the loop needs a new leading digit: 9.999 at 2 decimals becomes 0.00
  // with a carry, then 10.00, then 10.
  if (carry) digits.insert(0, 1, '1');
  while (digits.back() == '0') digits.pop_back();
  if (digits.back() == '.') digits.pop_back();
  // Returning before the sign is added makes -0.004 at 2 decimals read 0, not -0.
  if (digits == "0") return digits;
  return (v < 0 ? "-" : "") + digits;
}

TEST(FormatReal, RoundsTheExactValueAtEveryScale) {
  std::mt19937_64 rng(77);
  // The last two values straddle 2^-28, the smallest nonzero magnitude FixedFromBits accepts; the
  // one below it goes through Fixed.
  std::vector<double> values = {0.005, 0.015, 0.025, 1.005, 2.675, 1e-8, 4e-9, 99999999999.995, 0.0000005,
                                0.00000049999999999999999, 1234.5, 0.45, -0.045, 0x1p-28, 0x1.fffffffffffffp-29};
  for (int i = 0; i < 4000; ++i) {
    const double magnitude = std::pow(10.0, static_cast<double>(rng() % 20) - 9);
    double v = std::uniform_real_distribution<double>(-magnitude, magnitude)(rng);
    // Values with few binary digits land exactly on halves.
    if (i % 3 == 0) v = std::ldexp(std::round(std::ldexp(v, 12)), -12);
    values.push_back(v);
  }
  for (double v : values) {
    if (!(std::fabs(v) < 1e11)) continue;
    for (int decimals : {0, 1, 2, 6}) EXPECT_EQ(FormatReal(v, decimals), ExactlyRounded(v, decimals)) << v;
  }
}

TEST(NumericHelpers, ZeroTestIsAbsolute) {
  // The bound is strict, and the double nearest 1e-9 is not below it.
  EXPECT_FALSE(IsZero(1e-9));
  EXPECT_TRUE(IsZero(9.9e-10));
  EXPECT_TRUE(IsZero(-9.9e-10));
  EXPECT_FALSE(IsZero(-1e-9));
}

TEST(NumericHelpers, DirectionAngleCoversTheFullTurn) {
  struct Case {
    // Coincident points take the vertical branch and give Pi / 2; (1, -1) gives -Pi / 4, which a
    // full turn lifts to 7 * Pi / 4.
    double x, y, angle;
  } cases[] = {{1, 0, 0}, {0, 1, Pi / 2}, {-1, 0, Pi}, {0, -1, 3 * Pi / 2}, {1, -1, 7 * Pi / 4}, {0, 0, Pi / 2}};
  for (const Case &c : cases) {
    struct P : TGeoPoint {
      P(double x, double y) : TGeoPoint("") { X = x, Y = y; }
      std::string SourceText(double) const override { return ""; }
    } origin(0, 0), q(c.x, c.y);
    EXPECT_NEAR(DirectionAngle(&origin, &q), c.angle, 1e-12) << c.x << "," << c.y;
  }
}

}  // namespace
}  // namespace tramix
