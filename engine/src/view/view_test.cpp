#include "view/view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tramix {
namespace {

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
  for (const Case &c : {Case{2.5, 2}, Case{3.5, 4}, Case{-2.5, -2}, Case{-3.5, -4}, Case{2.4999, 2},
                        Case{31999.4, 31999}, Case{31999.5, 32000}, Case{32000, 32000}, Case{1e300, 32000},
                        Case{-32000, -32000}, Case{-1e300, -32000}, Case{inf, 32000}, Case{-inf, -32000},
                        Case{std::nan(""), 0}}) {
    EXPECT_EQ(ToDeviceCoordinate(c.v), c.expected) << c.v;
  }
  const TView f = MakeFigure(400, 300, 10);
  EXPECT_EQ(FigureToDevice(f, 1e6, -1e6).X, 32000);
  EXPECT_EQ(FigureToDevice(f, 1e6, -1e6).Y, 32000);
  EXPECT_EQ(FigureToDevice(f, -1e6, 1e6).X, -32000);
  EXPECT_EQ(FigureToDevice(f, -1e6, 1e6).Y, -32000);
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
  SetDimensions(f, 0, 0);
  EXPECT_EQ(f.Left, 0);
  EXPECT_EQ(f.Top, 0);
}

}  // namespace
}  // namespace tramix
