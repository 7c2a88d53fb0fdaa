/*
 * Checks the arithmetic that ties a window in figure units to pixels on the device, using
 * hand-computed edges, pixels and limits. Each test builds a view from a size and a scale, changes
 * it through the view functions, then reads back the edges or maps points through FigureToDevice
 * and DeviceToFigure. Because the edges are stored rather than derived on demand, the tests also
 * look at them after a refused change, where a half-applied one would show.
 */
#include "view/view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tramix {
namespace {

// Width and height are written straight into the view, so the edges stay 0 until SetScale computes
// them. A scale that SetScale refuses would leave them there.
TView MakeFigure(int16_t w, int16_t h, double scale) {
  TView figure;
  figure.Width = w;
  figure.Height = h;
  SetScale(figure, scale);
  return figure;
}

TEST(ViewMapping, WindowOf400By300AtScale10) {
  const TView f = MakeFigure(400, 300, 10);
  EXPECT_DOUBLE_EQ(f.Left, -20);
  EXPECT_DOUBLE_EQ(f.Right, 20);
  EXPECT_DOUBLE_EQ(f.Bottom, -15);
  EXPECT_DOUBLE_EQ(f.Top, 15);

  struct Case {
    double x, y;
    int px, py;
  };
  // The y axis flips: (1, 1) gives x = 10 * (1 + 20) = 210 and y = 10 * (15 - 1) = 140. The right
  // and bottom edges map to 400 and 300, one past the last pixel.
  for (const Case &c : {Case{0, 0, 200, 150}, Case{1, 1, 210, 140}, Case{-20, 15, 0, 0}, Case{20, -15, 400, 300}}) {
    const TDevicePoint p = FigureToDevice(f, c.x, c.y);
    EXPECT_EQ(p.X, c.px) << c.x << "," << c.y;
    EXPECT_EQ(p.Y, c.py) << c.x << "," << c.y;
  }
  const TFigurePosition topLeft = DeviceToFigure(f, 0, 0);
  EXPECT_DOUBLE_EQ(topLeft.X, f.Left);
  EXPECT_DOUBLE_EQ(topLeft.Y, f.Top);
  const TFigurePosition bottomRight = DeviceToFigure(f, 400, 300);
  EXPECT_DOUBLE_EQ(bottomRight.X, f.Right);
  EXPECT_DOUBLE_EQ(bottomRight.Y, f.Bottom);
}

TEST(ViewMapping, DeviceCoordinateLimitsAndRoundsHalfToEven) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double v;
    int16_t expected;
  };
  constexpr int16_t Most = TRAMIX_MAX_COORDINATE;
  // Most - 0.5 is still below the limit, so it is rounded, not clamped; it reaches Most only
  // because Most is even.
  for (const Case &c : {Case{2.5, 2}, Case{3.5, 4}, Case{-2.5, -2}, Case{-3.5, -4}, Case{2.4999, 2},
                        Case{Most - 0.6, Most - 1}, Case{Most - 0.5, Most}, Case{Most, Most}, Case{1e300, Most},
                        Case{-Most, -Most}, Case{-1e300, -Most}, Case{inf, Most}, Case{-inf, -Most},
                        Case{std::nan(""), 0}}) {
    EXPECT_EQ(ToDeviceCoordinate(c.v), c.expected) << c.v;
  }
  const TView f = MakeFigure(400, 300, 10);
  // Each axis is limited on its own. A large negative y lands far below the top edge, so it hits
  // the positive limit.
  EXPECT_EQ(FigureToDevice(f, 1e6, -1e6).X, TRAMIX_MAX_COORDINATE);
  EXPECT_EQ(FigureToDevice(f, 1e6, -1e6).Y, TRAMIX_MAX_COORDINATE);
  EXPECT_EQ(FigureToDevice(f, -1e6, 1e6).X, -TRAMIX_MAX_COORDINATE);
  EXPECT_EQ(FigureToDevice(f, -1e6, 1e6).Y, -TRAMIX_MAX_COORDINATE);
}

TEST(ViewMapping, ScaleTakesMagnitudeAndRefusesZeroOrNonFinite) {
  TView f = MakeFigure(400, 300, -25);
  EXPECT_EQ(f.ScaleX, 25);
  EXPECT_EQ(f.ScaleY, 25);
  EXPECT_DOUBLE_EQ(f.Right, 8);
  for (double bad : {0.0, -0.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
    SetScale(f, bad);
    EXPECT_EQ(f.ScaleX, 25) << bad;
    EXPECT_DOUBLE_EQ(f.Right, 8) << bad;
  }
}

TEST(ViewMapping, NewSizeKeepsScaleAndCentre) {
  TView f = MakeFigure(400, 300, 20);
  SetDimensions(f, 800, 100);
  EXPECT_EQ(f.ScaleX, 20);
  EXPECT_DOUBLE_EQ(f.Right, 20);
  EXPECT_DOUBLE_EQ(f.Top, 2.5);
  EXPECT_EQ(FigureToDevice(f, 0, 0).X, 400);
  EXPECT_EQ(FigureToDevice(f, 0, 0).Y, 50);
  // The edges divide by the scale, never by the size, so an empty area collapses them onto the
  // centre.
  SetDimensions(f, 0, 0);
  EXPECT_EQ(f.Left, 0);
  EXPECT_EQ(f.Top, 0);
}

TEST(ViewPanning, CentreMovesTheWindowAndSurvivesSizeAndScale) {
  TView f = MakeFigure(400, 300, 10);
  ASSERT_TRUE(SetCentre(f, 5, -3));
  EXPECT_DOUBLE_EQ(f.Left, -15);
  EXPECT_DOUBLE_EQ(f.Right, 25);
  EXPECT_DOUBLE_EQ(f.Top, 12);
  EXPECT_DOUBLE_EQ(f.Bottom, -18);
  EXPECT_EQ(FigureToDevice(f, 5, -3).X, 200);
  EXPECT_EQ(FigureToDevice(f, 5, -3).Y, 150);
  EXPECT_EQ(FigureToDevice(f, 0, 0).X, 150);
  EXPECT_EQ(FigureToDevice(f, 0, 0).Y, 120);
  // Zooming with the plain scale stays about the centre, a new size around it.
  SetScale(f, 20);
  EXPECT_EQ(FigureToDevice(f, 5, -3).X, 200);
  SetDimensions(f, 800, 100);
  EXPECT_EQ(FigureToDevice(f, 5, -3).X, 400);
  EXPECT_EQ(FigureToDevice(f, 5, -3).Y, 50);
  const TFigurePosition back = DeviceToFigure(f, 400, 50);
  EXPECT_DOUBLE_EQ(back.X, 5);
  EXPECT_DOUBLE_EQ(back.Y, -3);

  // A centre with no finite window around it is refused whole.
  for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
    // Negating keeps NaN a NaN and turns infinity negative, so both signs and both axes are
    // covered.
    EXPECT_FALSE(SetCentre(f, bad, 0)) << bad;
    EXPECT_FALSE(SetCentre(f, 0, -bad)) << bad;
    EXPECT_EQ(f.CentreX, 5);
    EXPECT_EQ(f.CentreY, -3);
    EXPECT_EQ(FigureToDevice(f, 5, -3).X, 400);
  }
}

TEST(ViewPanning, PanMovesThePictureWithTheHand) {
  TView f = MakeFigure(400, 300, 10);
  // At scale 10 the centre moves to (-3, -2), which puts Left at -23 and Top at 13; the origin
  // then maps to (230, 130).
  ASSERT_TRUE(PanView(f, 30, -20));
  // What was at the origin's pixel is now 30 pixels right and 20 up.
  EXPECT_EQ(FigureToDevice(f, 0, 0).X, 230);
  EXPECT_EQ(FigureToDevice(f, 0, 0).Y, 130);
  ASSERT_TRUE(PanView(f, -30, 20));
  const TView plain = MakeFigure(400, 300, 10);
  EXPECT_EQ(f.Left, plain.Left);
  EXPECT_EQ(f.Top, plain.Top);
  EXPECT_FALSE(PanView(f, std::nan(""), 0));
}

// The figure point under the mouse stays under it, whatever the scale and
// the pixel, including after an earlier pan.
TEST(ViewPanning, ZoomAboutAPixelKeepsThePointUnderIt) {
  struct Case {
    double from, to;
    int16_t px, py;
  };
  for (const Case &c : {Case{10, 11, 0, 0}, Case{10, 1 / 1.1, 399, 299}, Case{10, 2000, 37, 251},
                        Case{0.5, 1e5, 200, 150}, Case{1e4, 3, 123, 7}}) {
    TView f = MakeFigure(400, 300, c.from);
    // The pan moves the centre off the origin, so a zoom that assumed a centre of 0 would fail
    // here.
    ASSERT_TRUE(PanView(f, 17, -9));
    const TFigurePosition before = DeviceToFigure(f, c.px, c.py);
    ASSERT_TRUE(ScaleAbout(f, c.to, c.px, c.py));
    EXPECT_EQ(f.ScaleX, c.to);
    const TFigurePosition after = DeviceToFigure(f, c.px, c.py);
    // The tolerance grows with the coordinates, and the 1 keeps it above zero near the origin.
    const double tolerance = 1e-9 * (1 + std::fabs(before.X) + std::fabs(before.Y));
    EXPECT_NEAR(after.X, before.X, tolerance) << c.to << " at " << c.px << "," << c.py;
    EXPECT_NEAR(after.Y, before.Y, tolerance) << c.to << " at " << c.px << "," << c.py;
    EXPECT_EQ(FigureToDevice(f, before.X, before.Y).X, c.px);
    EXPECT_EQ(FigureToDevice(f, before.X, before.Y).Y, c.py);
  }
  TView f = MakeFigure(400, 300, 10);
  // 0 and NaN are turned away before anything changes. 1e-320 passes that check, but the new
  // centre overflows a double, so ScaleAbout has to put the old scale and edges back.
  for (double bad : {0.0, std::nan(""), 1e-320}) {
    EXPECT_FALSE(ScaleAbout(f, bad, 10, 10)) << bad;
    EXPECT_EQ(f.ScaleX, 10) << bad;
    EXPECT_EQ(f.CentreX, 0) << bad;
    EXPECT_DOUBLE_EQ(f.Right, 20) << bad;
  }
}

}  // namespace
}  // namespace tramix
