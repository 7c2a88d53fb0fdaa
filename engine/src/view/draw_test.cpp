/*
 * Runs construction statements, paints the resulting figure onto a surface that records the calls
 * it gets, and compares those records with hand-worked pixels, pens, colours and texts. The
 * fixed-view tests expect 400 by 300 pixels at 10 pixels per unit, so figure (x, y) lands on
 * device (200 + 10x, 150 - 10y), y growing downwards. The parameterised tests instead work out
 * expected pixels from the figure's current view and check geometry within a pixel, as the strokes
 * may be cut anywhere outside the area. Settings go through the fixture's handle and carry over
 * from one draw to the next within a test, so the order of calls matters.
 */
#include "view/draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "testing/support.h"

namespace tramix::testing {
namespace {

using Op = RecordingSurface::Op;
using Call = RecordingSurface::Call;

// Packed as 0xRRGGBB. Blue, green and red are the half-intensity shades, 0x80 in their byte, while
// yellow and white use 0xFF.
constexpr uint32_t Black = 0x000000, Blue = 0x000080, Green = 0x008000, Red = 0x800000;
constexpr uint32_t Yellow = 0xFFFF00, White = 0xFFFFFF;

// Matches both ends exactly and in drawing order, so a stroke recorded from B to A is not found
// when asked for from A to B. The result points into s.calls: keep the surface alive in a local
// while using it.
const Call *LineFrom(const RecordingSurface &s, int x1, int y1, int x2, int y2) {
  for (const Call &c : s.calls)
    if (c.op == Op::Line && c.x1 == x1 && c.y1 == y1 && c.x2 == x2 && c.y2 == y2) return &c;
  return nullptr;
}

// Gives the first text call whose whole text matches, pointing into s.calls like LineFrom.
const Call *TextCall(const RecordingSurface &s, const std::string &text) {
  for (const Call &c : s.calls)
    if (c.op == Op::Text && c.text == text) return &c;
  return nullptr;
}

class DrawTest : public FigureTest {};

// With no objects DrawFigure returns right after the background, before it makes the label font,
// hence one call and zero fonts.
TEST_F(DrawTest, EmptyFigureIsBackgroundOnly) {
  Run({"COULEURFOND = JAUNE"});
  RecordingSurface s = Draw();
  ASSERT_EQ(s.calls.size(), 1u);
  EXPECT_EQ(s.calls[0].op, Op::Rectangle);
  EXPECT_EQ(s.calls[0].x2, 400);
  EXPECT_EQ(s.calls[0].y2, 300);
  EXPECT_EQ(s.calls[0].brush.colour, Yellow);
  EXPECT_EQ(s.fonts, 0);
  MODENOIRETBLANC(handle);
  EXPECT_EQ(Draw().calls[0].brush.colour, White);
}

// A at (-10, 7) maps to (100, 80), and its cross reaches two pixels each way. The measure of B and
// C reads 2 and is centred on their midpoint (2, 1), device (220, 140).
TEST_F(DrawTest, PointLabelSitsAboveLeftAfterMeasureText) {
  // The measure comes first, so the label must reset the alignment it changed.
  Run({"B = POINT(1,1)", "C = POINT(3,1)", "MESURER(B,C)", "A = POINT(-10,7)"});
  RecordingSurface s = Draw();
  EXPECT_EQ(s.fonts, 1);
  EXPECT_NE(LineFrom(s, 98, 80, 102, 80), nullptr);
  EXPECT_NE(LineFrom(s, 100, 78, 100, 82), nullptr);

  const Call *label = TextCall(s, "A");
  ASSERT_NE(label, nullptr);
  // The expected position is the point less the text extent: one letter measures 8 by 16 here, so
  // (100 - 8, 80 - 16) = (92, 64).
  EXPECT_EQ(label->x1, 92);
  EXPECT_EQ(label->y1, 64);
  EXPECT_EQ(label->align, TramixSurface::AlignLeftTop);
  EXPECT_TRUE(label->transparent);
  EXPECT_EQ(label->font.face, "Arial");
  EXPECT_EQ(label->font.height, 16);

  const Call *measure = TextCall(s, "2");
  ASSERT_NE(measure, nullptr);
  EXPECT_EQ(measure->x1, 220);
  EXPECT_EQ(measure->y1, 140);
  EXPECT_EQ(measure->align, TramixSurface::AlignCentreBaseline);
}

// A is free and takes the mobile colour, B is fixed and falls back to the drawing colour, and C is
// chosen. C is also free, so its red shows that being chosen is tested before being movable. In
// black and white all three turn black on a white ground.
TEST_F(DrawTest, ColourModeAndBlackAndWhite) {
  Run({"COULEURFOND = JAUNE", "A = POINT(0,0)", "B = POINT(2,0)", "C = POINT(4,0)", "FIXER(B)", "CHOISIR(C)",
       "MESURER(A,B)"});
  struct Mode {
    bool colour;
    uint32_t a, b, c, background;
  };
  for (const Mode &m : {Mode{true, Green, Black, Red, Yellow}, Mode{false, Black, Black, Black, White}}) {
    if (m.colour) MODECOULEUR(handle); else MODENOIRETBLANC(handle);
    RecordingSurface s = Draw();
    const struct {
      const char *name;
      int px;
      uint32_t ink;
    } points[] = {{"A", 200, m.a}, {"B", 220, m.b}, {"C", 240, m.c}};
    for (const auto &p : points) {
      const Call *cross = LineFrom(s, p.px - 2, 150, p.px + 2, 150);
      ASSERT_NE(cross, nullptr) << p.name;
      EXPECT_EQ(cross->pen.colour, p.ink) << p.name << " colour " << m.colour;
      const Call *label = TextCall(s, p.name);
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->textColour, p.ink) << p.name << " colour " << m.colour;
      // The text background is set even though the label is drawn transparent, so it has to follow
      // the mode too.
      EXPECT_EQ(label->textBackground, m.background);
    }
    EXPECT_EQ(s.calls[0].brush.colour, m.background);
    // Measure texts keep the text colour on black-and-white prints.
    const Call *measure = TextCall(s, "2");
    ASSERT_NE(measure, nullptr);
    EXPECT_EQ(measure->textColour, Blue);
  }
}

// D passes twice through the same point and so has no direction, which leaves D and its dependent
// P undefined. Labels come out in the order the objects were created.
TEST_F(DrawTest, HiddenAndUndefinedObjectsAreSkipped) {
  Run({"A = POINT(1,1)", "B = POINT(2,2)", "E = POINT(3,3)", "CACHER(A)", "D = DROITE(B,B)", "M = MILIEU(A,E)",
       "P = PROJECTION(E,D)"});
  RecordingSurface s = Draw();
  std::vector<std::string> labels;
  for (const Call &c : s.Of(Op::Text)) labels.push_back(c.text);
  // A hidden point still serves as a parent: M is drawn, A is not.
  EXPECT_EQ(labels, (std::vector<std::string>{"B", "E", "M"}));
  // Three visible points with two strokes per cross give six; a stroke from D would make it more.
  EXPECT_EQ(s.Of(Op::Line).size(), 6u);
}

TEST_F(DrawTest, LineStylesChooseThePen) {
  struct Case {
    const char *command;
    TramixSurface::PenStyle style;
    int widthFactor;
  };
  for (int16_t penWidth : {1, 4}) {
    // Set once for the inner loop, so the width checks also rely on RESETFIG leaving the pen width
    // alone.
    SETPENWIDTH(handle, penWidth);
    for (const Case &c : {Case{"", TramixSurface::PenSolid, 1}, Case{"EPAIS(S)", TramixSurface::PenSolid, 2},
                          Case{"POINTILLE(S)", TramixSurface::PenDotted, 1},
                          Case{"MIXTE(S)", TramixSurface::PenDashDot, 1}}) {
      RESETFIG(handle);
      Run({"A = POINT(0,0)", "B = POINT(5,5)", "S = SEGMENT(A,B)", c.command, "EPAIS(A)"});
      RecordingSurface s = Draw();
      const Call *segment = LineFrom(s, 200, 150, 250, 100);
      ASSERT_NE(segment, nullptr) << c.command;
      EXPECT_EQ(segment->pen.style, c.style) << c.command;
      // Thick means twice the pen width: 2 at width 1 and 8 at width 4. The other styles keep the
      // width.
      EXPECT_EQ(segment->pen.width, c.widthFactor * penWidth) << c.command << " pen " << penWidth;
      EXPECT_EQ(segment->pen.colour, Black);
      // Points ignore line styles.
      const Call *cross = LineFrom(s, 198, 150, 202, 150);
      ASSERT_NE(cross, nullptr);
      EXPECT_EQ(cross->pen.width, penWidth);
    }
  }
}

// Slope decides which pair of edges the line is run between. Through (3, -1) and (5, 0) it rises
// 1/2, less than 300/400, so it is solved at x = -20 and x = 20: y = -12.5 and 7.5, device rows
// 275 and 75. Through (4, 1) it rises 2, so it is solved at y = 15 and y = -15: x = 11 and -4,
// device columns 310 and 160.
TEST_F(DrawTest, LinesRunEdgeToEdge) {
  struct Case {
    const char *b;
    int x1, y1, x2, y2;
  };
  // A is (3,-1) except where the second point shares its row or column.
  for (const Case &c : {Case{"B = POINT(3,2)", 230, 0, 230, 300},   // vertical: CoefB exactly 0
                        Case{"B = POINT(8,-1)", 0, 160, 400, 160},  // horizontal
                        Case{"B = POINT(5,0)", 0, 275, 400, 75},    // flatter than the diagonal
                        Case{"B = POINT(4,1)", 310, 0, 160, 300}}) {
    RESETFIG(handle);
    Run({"A = POINT(3,-1)", c.b, "D = DROITE(A,B)"});
    RecordingSurface s = Draw();
    EXPECT_NE(LineFrom(s, c.x1, c.y1, c.x2, c.y2), nullptr) << c.b;
  }
}

// The far end is 200 units sideways or 150 units up or down from the centre. Towards (-2, 1) the
// slope is -1/2, flatter than 3/4, so x = -200 gives y = 100, device (200 - 2000, 150 - 1000) =
// (-1800, -850). These ends already lie past the clip box, so the ray is not carried on, and they
// are within the device limit, so they are recorded uncut.
TEST_F(DrawTest, RayFarEndUsesPixelSizeAsFigureUnits) {
  struct Case {
    const char *b;
    int x2, y2;
  };
  for (const Case &c : {Case{"B = POINT(0,1)", 200, -1350},     // straight up: figure (0, 150)
                        Case{"B = POINT(0,-1)", 200, 1650},     // straight down: figure (0, -150)
                        Case{"B = POINT(1,1)", 1700, -1350},    // steeper than 300/400: figure (150, 150)
                        Case{"B = POINT(-2,1)", -1800, -850}}) { // flatter: figure (-200, 100)
    RESETFIG(handle);
    Run({"A = POINT(0,0)", c.b, "R = DEMIDROITE(A,B)"});
    RecordingSurface s = Draw();
    EXPECT_NE(LineFrom(s, 200, 150, c.x2, c.y2), nullptr) << c.b;
  }
}

// Lines and rays compare their slope with height over width, so they leave before that division
// when either is 0. Segments need no such ratio and are still drawn.
TEST_F(DrawTest, EmptyAreaSkipsLinesAndRays) {
  Run({"A = POINT(0,0)", "B = POINT(1,2)", "D = DROITE(A,B)", "R = DEMIDROITE(A,B)", "S = SEGMENT(A,B)"});
  for (auto [w, h] : {std::pair<int16_t, int16_t>{0, 300}, {400, 0}}) {
    SETDIM(handle, w, h);
    RecordingSurface s = Draw();
    EXPECT_EQ(s.Of(Op::Line).size(), 2u + 2u + 1u) << w << "x" << h;  // two crosses and the segment
  }
}

// C has its centre at (210, 150) and a radius of 25 pixels, which gives the ellipse corners below.
// O is hidden so that its cross cannot be mistaken for chords of K.
TEST_F(DrawTest, CircleBeyondTheDeviceLimitDrawsOnlyWhatIsSeen) {
  // K's 50,000-pixel radius leaves the whole area inside it: nothing of it shows.
  Run({"O = POINT(1,0)", "C = CERCLE(O,2.5)", "K = CERCLE(O,5000)", "CACHER(O)"});
  RecordingSurface s = Draw();
  const auto ellipses = s.Of(Op::Ellipse);
  ASSERT_EQ(ellipses.size(), 1u);
  EXPECT_EQ(ellipses[0].x1, 185);
  EXPECT_EQ(ellipses[0].y1, 125);
  EXPECT_EQ(ellipses[0].x2, 235);
  EXPECT_EQ(ellipses[0].y2, 175);
  EXPECT_TRUE(s.Of(Op::Line).empty());
}

// A 600-dpi page: crosses and pens grow, positions stay; factors out of range
// keep the one set before.
TEST_F(DrawTest, DeviceScaleGrowsMarksAndPensOnly) {
  // T covers the same pixels as S but runs the other way, which lets LineFrom tell the thick
  // stroke from the thin one.
  Run({"A = POINT(-10,7)", "B = POINT(0,0)", "S = SEGMENT(A,B)", "T = SEGMENT(B,A)", "EPAIS(T)"});
  struct Case {
    double factor;
    int arm, thin, thick;
  };
  // At 6.25 the arm is 2 * 6.25 = 12.5, rounded to 13, and the pen is 6.25, rounded to 6. The
  // thick pen doubles the rounded width, 12, rather than rounding 12.5. The five factors after it
  // are refused and must still show the marks of 6.25, so the order of the cases matters.
  for (const Case &c : {Case{1, 2, 1, 2}, Case{6.25, 13, 6, 12}, Case{0, 13, 6, 12}, Case{0.5, 13, 6, 12},
                        Case{NAN, 13, 6, 12}, Case{INFINITY, 13, 6, 12}, Case{65, 13, 6, 12}, Case{2, 4, 2, 4}}) {
    SETDEVICESCALE(handle, c.factor);
    RecordingSurface s = Draw();
    const Call *cross = LineFrom(s, 100 - c.arm, 80, 100 + c.arm, 80);
    ASSERT_NE(cross, nullptr) << c.factor;
    EXPECT_EQ(cross->pen.width, c.thin) << c.factor;
    const Call *segment = LineFrom(s, 100, 80, 200, 150);
    ASSERT_NE(segment, nullptr) << c.factor;
    EXPECT_EQ(segment->pen.width, c.thin) << c.factor;
    const Call *thick = LineFrom(s, 200, 150, 100, 80);
    ASSERT_NE(thick, nullptr) << c.factor;
    EXPECT_EQ(thick->pen.width, c.thick) << c.factor;
    const Call *label = TextCall(s, "A");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->x1, 92);
    EXPECT_EQ(label->y1, 64);
  }
}

// A point adds its position to the trace each time it is painted, so 600 draws overrun the store.
TEST_F(DrawTest, TraceKeepsItsFirstPositionsAndMarksThem) {
  Run({"COULEURDESSIN = ROUGE", "A = POINT(1,1)", "TRACE(A)"});
  for (int i = 0; i < 600; ++i) {
    RecordingSurface s;
    DRAWFIG(handle, &s);
  }
  // Once full, the trace takes no more positions: the count stops at the limit instead of reaching
  // 600.
  EXPECT_EQ(Figure().Construction->TraceCount, MaxTracePoints);

  LIEUPOINTS(handle);
  RecordingSurface points = Draw();
  const auto pixels = points.Of(Op::Pixel);
  ASSERT_EQ(pixels.size(), static_cast<std::size_t>(MaxTracePoints));
  EXPECT_EQ(pixels[0].x1, 210);
  EXPECT_EQ(pixels[0].y1, 140);
  EXPECT_EQ(pixels[0].pixelColour, Red);
  // These two strokes are A's own cross; the trace itself is made of pixels.
  EXPECT_EQ(points.Of(Op::Line).size(), 2u);

  LIEUCROIX(handle);
  RecordingSurface crosses = Draw();
  EXPECT_TRUE(crosses.Of(Op::Pixel).empty());
  const auto lines = crosses.Of(Op::Line);
  // Two strokes for A, then two for each of the 500 stored positions. The trace is painted after
  // the objects, so the last stroke belongs to it and has the drawing colour, not A's mobile
  // colour.
  ASSERT_EQ(lines.size(), 2u + 1000u);
  EXPECT_EQ(lines.back().pen.colour, Red);
  // One pen for A and a single one shared by all trace crosses.
  EXPECT_EQ(crosses.pens, 2);

  MODENOIRETBLANC(handle);
  EXPECT_EQ(Draw().Of(Op::Line).back().pen.colour, Black);
}

// M, the midpoint of A and B, must be up to date at (2, 1) although nothing is painted.
TEST_F(DrawTest, NullSurfaceStillRecomputes) {
  Run({"A = POINT(0,0)", "B = POINT(4,2)", "M = MILIEU(A,B)"});
  DRAWFIG(handle, nullptr);
  const auto *m = static_cast<const TGeoPoint *>(Figure().Construction->FindByName("M", MaskPoints));
  ASSERT_NE(m, nullptr);
  EXPECT_DOUBLE_EQ(m->X, 2);
  EXPECT_DOUBLE_EQ(m->Y, 1);
}

// Extreme views push every intermediate of the line and ray ends towards
// infinities and non-numbers; none of them may reach an integer conversion.
TEST_F(DrawTest, DegenerateViewsStaySafe) {
  // B is far enough out for products with the scale to overflow, and E is 1e-9 off A's column,
  // right at the tolerance DrawRay uses to take a ray as vertical.
  Run({"A = POINT(0,0)", "B = POINT(1e30,-1e30)", "E = POINT(0.000000001,1)", "D = DROITE(A,B)",
       "R = DEMIDROITE(A,B)", "Q = DEMIDROITE(A,E)", "G = DROITE(A,E)", "C = CERCLE(A,B)", "MESURER(A,B)"});
  struct View {
    int16_t w, h;
    double scale;
  };
  for (const View &v : {View{400, 300, 1e-310}, View{400, 300, 1e300}, View{-400, -300, 10}, View{1, INT16_MAX, 1e-5},
                        View{INT16_MAX, 1, 1e5}}) {
    SETDIM(handle, v.w, v.h);
    ECHELLE(handle, v.scale);
    // A pen this wide would also widen the clip box greatly, so it brings in the cap on the clip
    // margin.
    SETPENWIDTH(handle, INT16_MAX);
    RecordingSurface s = Draw();
    for (const Call &c : s.calls) {
      for (int v : {c.x1, c.y1, c.x2, c.y2}) EXPECT_LE(std::abs(v), TRAMIX_MAX_COORDINATE);
    }
    // Grabbing, moving and releasing a point convert between device and figure positions in the
    // same extreme view, so they are run there as well.
    RecordingSurface grab;
    tramix::SelectPoint(handle, 0, 0, &grab);
    MOVESELECT(handle, INT16_MIN, INT16_MAX);
    DESELECTIONPOINT(handle, &grab);
    EXPECT_TRUE(Clean(grab));
  }
}

// Whatever the settings and the view, the surface is handed nothing its
// contract excludes: coordinates, pen widths and font heights stay within the
// bounds tramix.h gives, while the settings themselves are kept as given.
TEST_F(DrawTest, TheSurfaceGetsOnlyWhatItsContractAllows) {
  // F maps far beyond the device limit. It is traced, and drawn with crosses, so that both its own
  // cross and its trace mark are placed at the limit, where the arms must be held in too.
  Run({"A = POINT(0, 0)", "B = POINT(3, 4)", "F = POINT(1e6, -1e6)", "V = POINT(0, 1)", "W = POINT(1, 0)",
       "K = CERCLE(A, B)", "S = SEGMENT(A, F)", "DV = DROITE(A, V)", "DH = DROITE(A, W)", "EPAIS(S, DV)", "TRACE(F)"});
  LIEUCROIX(handle);
  const struct {
    const char *what;
    int16_t penWidth, fontSize;
    double deviceScale, scale, centreX, centreY;
    int16_t width, height;
  } cases[] = {
      {"a negative pen and font", -1, -1, 1, 10, 0, 0, 400, 300},
      {"the widest pen on the finest device", INT16_MAX, INT16_MAX, 64, 10, 0, 0, 400, 300},
      {"a circle about a view too fine to place it", 1, 16, 1, 1e300, 5, 5, 400, 300},
      {"the largest area", 1, 16, 1, 10, 0, 0, INT16_MAX, INT16_MAX},
      {"crosses at the device limit", 1, 16, 64, 1e5, 0, 0, 400, 300},
  };
  // The second case asks for 32767 * 64 = 2,097,088 pixels, doubled for the thick objects, and
  // must come out clamped. In the third, half the area is 2e-298 units, which vanishes when added
  // to 5: the clip box has no width, and the circle is left out.
  for (const auto &c : cases) {
    SETDIM(handle, c.width, c.height);
    ECHELLE(handle, c.scale);
    CENTREVUE(handle, c.centreX, c.centreY);
    SETPENWIDTH(handle, c.penWidth);
    SETFONTSIZE(handle, c.fontSize);
    SETDEVICESCALE(handle, c.deviceScale);
    const RecordingSurface s = Draw();
    // Clamping happens only as the font is made for the surface, so the setting reads back
    // unchanged, -1 included.
    EXPECT_EQ(GETFONTSIZE(handle), c.fontSize);
    for (const Call &call : s.calls) {
      for (int v : {call.x1, call.y1, call.x2, call.y2}) EXPECT_LE(std::abs(v), TRAMIX_MAX_COORDINATE) << c.what;
      if (call.op == Op::Text) {
        EXPECT_GE(call.font.height, 0) << c.what;
        EXPECT_LE(call.font.height, TRAMIX_MAX_FONT_HEIGHT) << c.what;
      } else if (call.op != Op::Pixel) {
        // Pixels are left out because SetPixel is given its colour directly and uses no pen.
        EXPECT_GE(call.pen.width, 0) << c.what;
        EXPECT_LE(call.pen.width, TRAMIX_MAX_PEN_WIDTH) << c.what;
      }
    }
    EXPECT_TRUE(Clean(s)) << c.what;
    SETDEVICESCALE(handle, 1);
  }
}

// Lines, segments, half-lines and circles against their true geometry at
// scales where their ends fall far beyond the device limit, on a pane and on
// a 600-dpi A4 page.
struct ClipView {
  // Device pixels per figure unit; width and height are in device pixels.
  double scale;
  int16_t width, height;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ClipView. Without it a failing case would be named by its raw bytes.
void PrintTo(const ClipView &v, std::ostream *out) { *out << "scale " << v.scale << " on " << v.width << "x" << v.height; }

class ClipTest : public FigureTest, public ::testing::WithParamInterface<ClipView> {
 protected:
  // Draws one object of the statements, their points hidden so that only the
  // object's own strokes are recorded.
  RecordingSurface DrawOnly(std::initializer_list<std::string_view> lines) {
    // The reset comes first because the statements reuse names such as A and B from one call to
    // the next.
    RESETFIG(handle);
    Run(lines);
    SETDIM(handle, GetParam().width, GetParam().height);
    ECHELLE(handle, GetParam().scale);
    return Draw();
  }
  // Device pixel of a figure position, unrounded.
  double PixelX(double x) { return (x - Figure().Left) * Figure().ScaleX; }
  double PixelY(double y) { return (Figure().Top - y) * Figure().ScaleY; }
  bool StrictlyInside(double px, double py) {
    // The one-pixel margin keeps an end that rounding has put on the border from counting as
    // inside.
    return px > 1 && py > 1 && px < Figure().Width - 1 && py < Figure().Height - 1;
  }

  // The strokes lie on the line through (x, y) along (dx, dy), between the
  // parameters tMin and tMax, within a pixel; each drawn end is a true end or
  // lies outside the area, so that the whole visible part is drawn.
  void ExpectStraight(const RecordingSurface &s, double x, double y, double dx, double dy, double tMin, double tMax) {
    // A failed ASSERT_ leaves by a plain return, so this helper has to return void, and the
    // calling test then goes on.
    const auto lines = s.Of(Op::Line);
    ASSERT_EQ(lines.size(), 1u);
    const Call &c = lines[0];
    const double ox = PixelX(x), oy = PixelY(y);
    // The direction in device pixels; y changes sign because device rows grow downwards.
    const double ux = dx * Figure().ScaleX, uy = -dy * Figure().ScaleY;
    const double length = std::hypot(ux, uy);
    for (auto [ex, ey] : {std::pair<int, int>{c.x1, c.y1}, {c.x2, c.y2}}) {
      EXPECT_LT(std::abs(ex), TRAMIX_MAX_COORDINATE);
      EXPECT_LT(std::abs(ey), TRAMIX_MAX_COORDINATE);
      // The cross product with the direction, divided by its length, is the distance from the line
      // in pixels.
      const double offLine = std::abs((ex - ox) * uy - (ey - oy) * ux) / length;
      EXPECT_LE(offLine, 1.0) << "end (" << ex << ", " << ey << ")";
      // The projection onto the direction: 0 at (x, y) and 1 at (x + dx, y + dy). One pixel is 1 /
      // length in the same measure.
      const double t = ((ex - ox) * ux + (ey - oy) * uy) / (length * length);
      const double pixel = 1 / length;
      EXPECT_GE(t, tMin - pixel);
      EXPECT_LE(t, tMax + pixel);
      // An infinite bound is never within a pixel, so an end on that side passes only by lying
      // outside the area.
      const bool trueEnd = std::abs(t - tMin) <= pixel || std::abs(t - tMax) <= pixel;
      EXPECT_TRUE(trueEnd || !StrictlyInside(ex, ey)) << "end (" << ex << ", " << ey << ") stops inside the area";
    }
  }
};

// At scale 2000 B lies 80,000 pixels right of A and 20,000 above it. Holding the two coordinates
// to the limit separately would change their ratio, and with it the slope.
TEST_P(ClipTest, SegmentKeepsItsSlope) {
  RecordingSurface s = DrawOnly({"A = POINT(0,0)", "B = POINT(40,10)", "S = SEGMENT(A,B)", "CACHER(A,B)"});
  ExpectStraight(s, 0, 0, 40, 10, 0, 1);
  const Call c = s.Of(Op::Line)[0];
  // 10 up for 40 across is -0.25 in device rows. The tolerance allows two pixels of error in the
  // rise over the drawn run, as both ends are whole pixels.
  EXPECT_NEAR(double(c.y2 - c.y1) / (c.x2 - c.x1), -0.25, 2.0 / std::abs(c.x2 - c.x1));
}

// The first ray is flatter than both areas' height over width and the second steeper, so both ways
// of finding the far end are used. At scale 0.25 on the pane the first far end, 200 units from the
// centre, is only 50 pixels away and has to be carried on to the clip box. The origins stay inside
// the area at every scale, so each ray must start exactly there.
TEST_P(ClipTest, HalfLineKeepsItsDirection) {
  RecordingSurface s =
      DrawOnly({"A = POINT(-0.05,0.02)", "B = POINT(3,1)", "R = DEMIDROITE(A,B)", "CACHER(A,B)"});
  ExpectStraight(s, -0.05, 0.02, 3.05, 0.98, 0, std::numeric_limits<double>::infinity());
  RecordingSurface steep =
      DrawOnly({"A = POINT(0.01,-0.02)", "B = POINT(-1,-5)", "R = DEMIDROITE(A,B)", "CACHER(A,B)"});
  ExpectStraight(steep, 0.01, -0.02, -1.01, -4.98, 0, std::numeric_limits<double>::infinity());
}

// The far end of a half-line lies beyond the window whichever way the view
// was panned, and a half-line is never drawn backwards from its origin, also
// when that origin lies beyond where the far end would be.
TEST_P(ClipTest, HalfLineKeepsItsDirectionInAPannedView) {
  RESETFIG(handle);
  // On the 400-pixel pane a far end measured from figure 0 would be at x = 200, behind this
  // origin; it has to be measured from the view's centre.
  Run({"A = POINT(1000.05,40.02)", "B = POINT(1003.05,41.02)", "R = DEMIDROITE(A,B)", "CACHER(A,B)"});
  SETDIM(handle, GetParam().width, GetParam().height);
  ECHELLE(handle, GetParam().scale);
  CENTREVUE(handle, 1000, 40);
  ExpectStraight(Draw(), 1000.05, 40.02, 3, 1, 0, std::numeric_limits<double>::infinity());

  // For a height of 300 this is 250, above the far end's 150, so joining origin and far end would
  // run downwards although the ray goes up.
  const double beyond = GetParam().height / 2.0 + 100;
  RecordingSurface up = DrawOnly({"A = POINT(0," + std::to_string(beyond) + ")",
                                  "B = POINT(0.3," + std::to_string(beyond + 1) + ")", "R = DEMIDROITE(A,B)",
                                  "CACHER(A,B)"});
  // Row 0 is the top edge. At scale 0.25 the origin is on row 150 - 62.5 = 87.5, and the part
  // above it shows. At scale 1 it is on row -100, beyond the clip margin, and nothing may be
  // drawn.
  if (PixelY(beyond) > 0) {
    ExpectStraight(up, 0, beyond, 0.3, 1, 0, std::numeric_limits<double>::infinity());
  } else {
    EXPECT_TRUE(up.Of(Op::Line).empty()) << "drawn though it leaves the area upward from above it";
  }
}

TEST_P(ClipTest, LinesCrossTheWholeArea) {
  constexpr double Inf = std::numeric_limits<double>::infinity();
  // Infinite bounds mean that neither end is a true one: both must lie outside the area.
  RecordingSurface line = DrawOnly({"A = POINT(0.01,0.01)", "B = POINT(1,3)", "D = DROITE(A,B)", "CACHER(A,B)"});
  ExpectStraight(line, 0.01, 0.01, 0.99, 2.99, -Inf, Inf);
  // Perpendicular to A(0,0)B(40,10) through A: direction (-10, 40).
  RecordingSurface perpendicular = DrawOnly(
      {"A = POINT(0,0)", "B = POINT(40,10)", "S = SEGMENT(A,B)", "P = PERPENDICULAIRE(S,A)", "CACHER(A,B,S)"});
  ExpectStraight(perpendicular, 0, 0, -10, 40, -Inf, Inf);
}

// A circle through M, its centre far below the area: M's pixel lies on what
// is drawn, and every drawn point lies on the true circle.
TEST_P(ClipTest, CircleGoesThroughItsPoint) {
  // The radius is about 40 units: 1,520 pixels at scale 38 but about 80,010 at scale 2000, so the
  // scales cover both the ellipse and the arcs.
  RecordingSurface s = DrawOnly({"O = POINT(0,-40)", "M = POINT(0.01,0.005)", "K = CERCLE(O,M)", "CACHER(O,M)"});
  const double radius = std::hypot(0.01, 40.005) * Figure().ScaleX;
  const double cx = PixelX(0), cy = PixelY(-40), mx = PixelX(0.01), my = PixelY(0.005);
  const auto ellipses = s.Of(Op::Ellipse);
  if (radius < TRAMIX_MAX_COORDINATE) {
    ASSERT_EQ(ellipses.size(), 1u);
    EXPECT_NEAR((ellipses[0].x1 + ellipses[0].x2) / 2.0, cx, 1);
    EXPECT_NEAR((ellipses[0].x2 - ellipses[0].x1) / 2.0, radius, 1);
    return;
  }
  EXPECT_TRUE(ellipses.empty());
  const auto chords = s.Of(Op::Line);
  ASSERT_FALSE(chords.empty());
  // DrawVisibleArcs spends at most 4096 chords on one circle, over all its arcs.
  ASSERT_LE(chords.size(), 4096u);
  double nearest = 1e300;
  for (const Call &c : chords) {
    for (auto [x, y] : {std::pair<int, int>{c.x1, c.y1}, {c.x2, c.y2}}) {
      EXPECT_LT(std::abs(x), TRAMIX_MAX_COORDINATE);
      // Chord ends are taken on the circle itself, so only turning them into whole pixels moves
      // them off it.
      EXPECT_NEAR(std::hypot(x - cx, y - cy), radius, 1.0);
    }
    // Distance from M's pixel to the chord.
    const double vx = c.x2 - c.x1, vy = c.y2 - c.y1;
    // Where M projects onto the chord, held to 0..1 so that the distance is to the stroke and not
    // to its extension.
    const double t = std::clamp(((mx - c.x1) * vx + (my - c.y1) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
    nearest = std::min(nearest, std::hypot(c.x1 + t * vx - mx, c.y1 + t * vy - my));
  }
  EXPECT_LE(nearest, 1.0);
  // The circle crosses the area in a single arc, entering at one side and leaving at the other, so
  // the first start and the last end must both be outside.
  EXPECT_FALSE(StrictlyInside(chords.front().x1, chords.front().y1));
  EXPECT_FALSE(StrictlyInside(chords.back().x2, chords.back().y2));
}

// Small scales leave the ends within the device limit, where rays may need lengthening, while 1000
// and 2000 push them far past it. The large page has a different height-to-width ratio, so the
// choice between flat and steep changes as well.
INSTANTIATE_TEST_SUITE_P(Scales, ClipTest,
                         ::testing::Values(ClipView{0.25, 400, 300}, ClipView{1, 400, 300}, ClipView{10, 400, 300},
                                           ClipView{38, 400, 300}, ClipView{1000, 400, 300},
                                           ClipView{2000, 400, 300}, ClipView{38, 4960, 7016},
                                           ClipView{1000, 4960, 7016}, ClipView{2000, 4960, 7016}));

}  // namespace
}  // namespace tramix::testing
