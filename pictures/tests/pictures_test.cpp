#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "pictureframe.h"
#include "tramix.h"
#include "tramix.hpp"
#include "tramix_text.hpp"
#include "tramix_pictures.h"
#include "vectorsurface.h"

namespace tramix {
namespace {

// A 400 x 300 figure at the default scale of 10 pixels per unit.
class PicturesTest : public ::testing::Test {
 protected:
  void SetUp() override { handle = CREATEFIG(400, 300); }
  void TearDown() override { DESTROYFIG(&handle); }
  // Order matters: later commands use names that earlier ones define.
  void Run(std::initializer_list<const char *> lines) {
    for (const char *line : lines) Exec(handle, line);
  }
  PictureOptions Options() {
    PictureOptions options;
    options.width = 400;
    options.height = 300;
    // Points at the fixture's own member, so the options are good only while the test runs.
    options.metrics = &metrics;
    return options;
  }
  std::string Svg() {
    const PictureResult result = WriteSvgPicture(handle, Options());
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value; the test
    // goes on with whatever bytes came back.
    EXPECT_TRUE(result.ok) << result.error;
    return result.bytes;
  }
  std::string Tikz(bool standalone = false) {
    PictureOptions options = Options();
    options.standalone = standalone;
    const PictureResult result = WriteTikzPicture(handle, options);
    EXPECT_TRUE(result.ok) << result.error;
    return result.bytes;
  }

  FigureHandle handle = 0;
  ApproximateMetrics metrics;
};

// Counts without overlap. The text sought must not be empty, or the search would never move on.
int Count(const std::string &text, const std::string &what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// Every number pair "(x,y)" of a TikZ source.
std::vector<std::pair<double, double>> TikzPoints(const std::string &text) {
  std::vector<std::pair<double, double>> points;
  // Matches plain decimals without spaces or exponents, the form AppendNumber writes. The clip's
  // corners match too, so callers cut the text down to one object first.
  static const std::regex pair(R"(\((-?[0-9.]+),(-?[0-9.]+)\))");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pair); it != std::sregex_iterator(); ++it)
    points.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
  return points;
}

TEST_F(PicturesTest, SvgGroupsEachObjectUnderItsName) {
  Run({"A = POINT(-6, -4)", "B = POINT(7, -3)", "C = POINT(-1, 6)", "POLYGONE(A, B, C)", "K = CERCLE(A, B)",
       "S = SEGMENT(A, C)", "H = SEGMENT(B, C)", "CACHER(H)"});
  const std::string svg = Svg();
  for (const char *name : {"A", "B", "C", "K", "S"}) EXPECT_EQ(Count(svg, std::string("<g id=\"") + name + "\">"), 1) << name;
  EXPECT_EQ(Count(svg, "<g id=\"H\""), 0) << "hidden objects are not drawn";
  // The polygon's three unnamed sides.
  EXPECT_EQ(Count(svg, "<g>\n"), 3);
  // Without the closing bracket the search finds named and unnamed groups alike, so a group left
  // open shows up here.
  EXPECT_EQ(Count(svg, "<g"), Count(svg, "</g>"));
  // The circle through B about A, radius sqrt(170) units: 130 pixels.
  EXPECT_NE(svg.find("<circle cx=\"140.5\" cy=\"190.5\" r=\"130\""), std::string::npos) << svg;
  // The closing tag and its newline are 7 characters, so nothing may follow them.
  EXPECT_EQ(svg.rfind("</svg>\n"), svg.size() - 7);
}

TEST_F(PicturesTest, SvgTextsAreTextInTheLabelFont) {
  SETFONTNAME(handle, CountedText("DejaVu Sans").data());
  Run({"A = POINT(-6, -4)", "B = POINT(4, -4)", "MESURER(A, B)"});
  const std::string svg = Svg();
  const TextMetrics::Font font = metrics.FontOf("DejaVu Sans", 16);
  // At height 16 the approximate font has ascent 13 and an A is 8 wide, which puts the label at x
  // = 140 - 8 = 132 and its baseline at y = 190 - 16 + 13 = 187.
  const int w = metrics.TextWidth("DejaVu Sans", 16, "A");
  // The label's bottom-right corner on the point's pixel (140, 190); SVG
  // places a text by its baseline.
  const std::string label = "<text x=\"" + std::to_string(140 - w) + "\" y=\"" +
                            std::to_string(190 - font.height + font.ascent) + "\" font-family=\"DejaVu Sans\"";
  EXPECT_NE(svg.find(label), std::string::npos) << svg;
  EXPECT_NE(svg.find(">A</text>"), std::string::npos);
  // The measured distance from A to B, 4 - (-6) = 10, is centred on its position.
  EXPECT_NE(svg.find("text-anchor=\"middle\" xml:space=\"preserve\">10</text>"), std::string::npos) << svg;
  // Both searches give npos when there is no path; otherwise the first path must start with M1.
  EXPECT_EQ(svg.find("<path d=\"M1"), svg.find("<path")) << "no outline paths for texts";
}

TEST_F(PicturesTest, SvgIdsAreValidAndUnique) {
  // Letters and digits stay, other bytes become an underscore and two hex digits, and so does a
  // leading digit: 1 is 0x31. The underscore is escaped as well, so a plain name cannot pass for
  // an escaped one.
  const struct {
    const char *name;
    const char *id;
  } cases[] = {
      {"A1", "A1"}, {"ab", "ab"}, {"1A", "_31A"}, {"A_B", "A_5FB"}, {"A<\"&", "A_3C_22_26"}, {"\xC9T", "_C9T"},
  };
  // Shared by all cases, so MangleId has to replace the old content rather than append to it.
  std::string id;
  for (const auto &c : cases) {
    pictures::MangleId(c.name, id);
    EXPECT_EQ(id, c.id) << c.name;
  }
  // Through the engine: a redefined name, and a name that mangles into the
  // one before.
  Run({"A = POINT(1, 1)", "A = POINT(2, 2)", "A2 = POINT(3, 3)"});
  const std::string svg = Svg();
  std::vector<std::string> ids;
  static const std::regex attribute(R"(id="([^"]*)\")");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), attribute); it != std::sregex_iterator(); ++it)
    ids.push_back((*it)[1]);
  // Sorting brings equal ids side by side, where adjacent_find sees them.
  std::vector<std::string> sorted = ids;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << svg;
  for (const std::string &each : ids) EXPECT_TRUE(std::regex_match(each, std::regex("[A-Za-z_][A-Za-z0-9_.-]*"))) << each;
}

// A panned view keeps the figure's own coordinates, unless its centre is so
// far out that TeX could not hold them; they then count from the frame.
TEST_F(PicturesTest, TikzOfAPannedViewKeepsFigureUnits) {
  Run({"A = POINT(5, 3)"});
  CENTREVUE(handle, 5, 3);
  std::string tikz = Tikz();
  EXPECT_NE(tikz.find("\\path[use as bounding box, clip] (-15,-12) rectangle (25,18);"), std::string::npos) << tikz;
  EXPECT_NE(tikz.find("\\coordinate (A) at (5,3);"), std::string::npos) << tikz;
  CENTREVUE(handle, 1e6, 0);
  tikz = Tikz();
  EXPECT_NE(tikz.find("\\path[use as bounding box, clip] (-20,-15) rectangle (20,15);"), std::string::npos) << tikz;
}

TEST_F(PicturesTest, TikzReadsInFigureUnits) {
  Run({"A = POINT(-6, -4)", "B = POINT(7, -3)", "M = MILIEU(A, B)", "K = CERCLE(A, 2.5)", "S = SEGMENT(A, B)",
       "T = SEGMENT(B, M)", "POINTILLE(S)", "EPAIS(T)", "MESURER(A, B)", "COULEURDESSIN = ROUGE"});
  const std::string tikz = Tikz();
  EXPECT_EQ(tikz.find("\\begin{tikzpicture}[x=7.5bp,y=7.5bp]\n"), 0u) << tikz;
  EXPECT_EQ(tikz.rfind("\\end{tikzpicture}\n"), tikz.size() - 18);
  EXPECT_EQ(tikz.find("documentclass"), std::string::npos);
  EXPECT_NE(tikz.find("\\path[use as bounding box, clip] (-20,-15) rectangle (20,15);"), std::string::npos);
  // Points are coordinates, and what is built on them names them.
  EXPECT_NE(tikz.find("\\coordinate (A) at (-6,-4);\n"), std::string::npos) << tikz;
  EXPECT_NE(tikz.find("\\coordinate (M) at (0.5,-3.5);\n"), std::string::npos) << tikz;
  EXPECT_NE(tikz.find("(A) circle[radius=2.5];"), std::string::npos) << tikz;
  // Labels anchored on the point itself.
  EXPECT_NE(tikz.find("\\node[anchor=south east, inner sep=0pt, text=tramix008000] at (A) {A};"), std::string::npos);
  EXPECT_NE(tikz.find("] at (M) {M};"), std::string::npos);
  EXPECT_NE(tikz.find("\\node[anchor=base, inner sep=0pt, text="), std::string::npos);
  // Pens: a dotted and a thick one, as on the screen.
  EXPECT_NE(tikz.find("line width=0.75bp, dash pattern=on 0.75bp off 1.5bp] (A) -- (B);"), std::string::npos);
  EXPECT_NE(tikz.find("line width=1.5bp, line cap=round, line join=round] (B) -- (M);"), std::string::npos);
  // Every colour used is defined, once.
  static const std::regex used(R"(tramix[0-9A-F]{6})");
  for (auto it = std::sregex_iterator(tikz.begin(), tikz.end(), used); it != std::sregex_iterator(); ++it)
    EXPECT_EQ(Count(tikz, "\\definecolor{" + it->str() + "}{RGB}"), 1) << it->str();
  EXPECT_NE(tikz.find("\\definecolor{tramix800000}{RGB}{128,0,0}"), std::string::npos);
}

// Names become TikZ-safe and unique; unnamed points get names of their own;
// a point far outside the frame is no coordinate.
TEST_F(PicturesTest, TikzCoordinateNames) {
  Run({"A = POINT(1, 1)", "A = POINT(2, 2)", "A' = POINT(3, 3)", "AX27 = POINT(4, 4)", "POINT(5, 5)",
       "S = SEGMENT(A', A)", "F = POINT(2500, 0)", "POLYGONE(A, AX27, F)", "A' = POINT(6, 6)"});
  PictureOptions options = Options();
  options.mathLabels = true;
  const PictureResult result = WriteTikzPicture(handle, options);
  ASSERT_TRUE(result.ok);
  const std::string &tikz = result.bytes;
  for (const char *expected : {"\\coordinate (A) at (1,1);", "\\coordinate (A-2) at (2,2);",
                               "\\coordinate (Ax27) at (3,3);", "\\coordinate (AX27) at (4,4);",
                               "\\coordinate (pt-1) at (5,5);", "(Ax27) -- (A);", "(A) -- (AX27);",
                               "\\coordinate (Ax27-2) at (6,6);",
                               "at (Ax27) {$A'$};", "at (A-2) {$A$};"})
    EXPECT_NE(tikz.find(expected), std::string::npos) << expected << "\n" << tikz;
  EXPECT_EQ(tikz.find("(F)"), std::string::npos) << tikz;
  EXPECT_EQ(tikz.find("% F"), std::string::npos) << "nothing drawn, nothing announced";
  EXPECT_EQ(tikz.find("{F}"), std::string::npos) << "a label far outside the frame" << tikz;
}

// Fitted to TeX lengths, the picture's units scale by a factor TeX works out;
// the lengths are checked before they reach the document.
TEST_F(PicturesTest, TikzFitsTeXLengths) {
  Run({"A = POINT(1, 1)"});
  PictureOptions options = Options();
  options.fitWidth = "0.8\\linewidth";
  options.fitHeight = "5cm";
  options.comment = "made here";
  PictureResult result = WriteTikzPicture(handle, options);
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.bytes.find("% made here\n\\begin{tikzpicture}\n"
                              "\\pgfmathsetmacro{\\tramixscale}{min((0.8\\linewidth)/(300bp),(5cm)/(225bp))}\n"
                              "\\tikzset{x=\\tramixscale*7.5bp, y=\\tramixscale*7.5bp}\n"),
            0u)
      << result.bytes;
  // The cross keeps its size in bp whatever the factor.
  EXPECT_NE(result.bytes.find("(A) +(-1.5bp,0pt) -- +(1.5bp,0pt)"), std::string::npos) << result.bytes;
  options.fitHeight = "5cm}\\input{x}";
  EXPECT_FALSE(WriteTikzPicture(handle, options).ok);
  struct Case {
    const char *text;
    bool length;
  } cases[] = {{"8cm", true}, {"3.5in", true}, {".5pt", true}, {"5.bp", true}, {"\\linewidth", true},
               {"0.8\\textwidth", true}, {"8", false}, {"cm", false}, {".cm", false}, {"8 cm", false},
               {"-8cm", false}, {"\\", false}, {"\\line width", false}, {"8cm8", false}, {"", false}};
  for (const Case &c : cases) EXPECT_EQ(IsTexLength(c.text), c.length) << c.text;
}

// The positions a dragged, traced point recorded are one path, its locus,
// in both formats; a position outside the frame cuts the TikZ path there.
TEST_F(PicturesTest, LocusIsAPath) {
  Run({"A = POINT(0, 0)", "TRACE(A)", "LIEUPOINTS"});
  Svg();
  unsigned char name[256] = {};
  SELECTIONPOINT(handle, 200, 150, nullptr, name);
  ASSERT_EQ(name[0], 1);
  for (const auto &[x, y] : {std::pair{210, 150}, {220, 140}, {220, 140}, {230, 130}, {500, 130}, {240, 120}}) {
    MOVESELECT(handle, static_cast<int16_t>(x), static_cast<int16_t>(y));
    Svg();
  }
  const std::string svg = Svg();
  EXPECT_NE(svg.find("<path class=\"locus\" d=\"M200.5 150.5 L210.5 150.5 L220.5 140.5 L230.5 130.5 L500.5 130.5 L240.5 120.5\""),
            std::string::npos) << svg;
  const std::string tikz = Tikz();
  EXPECT_NE(tikz.find("% locus\n"), std::string::npos) << tikz;
  EXPECT_NE(tikz.find("(0,0) -- (1,0) -- (2,1) -- (3,2) -- (20,2);"), std::string::npos) << tikz;
  EXPECT_NE(tikz.find("(20,2.38) -- (4,3);"), std::string::npos) << tikz;
}

TEST_F(PicturesTest, LinesAndRaysAreCutToTheFrame) {
  // The cases cover a full line, rays both ways and a segment. At 1000 pixels per unit B lies 4000
  // pixels out, so even the segment has to be cut.
  struct Case {
    double scale;
    const char *object;
  } cases[] = {{10, "D = DROITE(A, B)"}, {10, "D = DEMIDROITE(A, B)"}, {38, "D = DROITE(A, B)"},
               {0.5, "D = DEMIDROITE(B, A)"}, {1000, "D = SEGMENT(A, B)"}};
  for (const Case &c : cases) {
    // Clears the last case's objects so that the same names can be defined again.
    RESETFIG(handle);
    ECHELLE(handle, c.scale);
    // The points are hidden so that only D is drawn and the coordinates after its comment are its
    // own.
    Run({"A = POINT(0, 0)", "B = POINT(4, 1)", "C = POINT(40, 10)", c.object, "CACHER(A, B, C)"});
    const std::string tikz = Tikz();
    const double halfW = 200 / c.scale;
    const double halfH = 150 / c.scale;
    // A little over one pixel in figure units, since ends are rounded to whole pixels.
    const double slack = 1.01 / c.scale;
    const auto points = TikzPoints(tikz.substr(tikz.find("% D")));
    // Two points mean one unbroken stroke.
    ASSERT_EQ(points.size(), 2u) << c.object << " at " << c.scale << "\n" << tikz;
    for (const auto &[x, y] : points) {
      EXPECT_LE(std::fabs(x), halfW + 1e-9) << c.object << " at " << c.scale;
      EXPECT_LE(std::fabs(y), halfH + 1e-9) << c.object << " at " << c.scale;
      // On the carrying line y = x / 4, within the pixel's rounding.
      EXPECT_NEAR(y, x / 4, 2 * slack) << c.object << " at " << c.scale;
    }
  }
}

TEST_F(PicturesTest, CirclesFarBeyondTheFrame) {
  // At 2000 pixels per unit: a circle whose top runs through the middle of
  // the picture, one that holds the whole frame, one beside it.
  ECHELLE(handle, 2000);
  // The frame reaches only 0.1 units sideways and 0.075 up and down. K passes through (0,0); L, of
  // radius 10, has every corner within 0.125 of its centre; M comes no nearer than x = 0.5.
  Run({"O = POINT(0, -10)", "K = CERCLE(O, 10)", "P = POINT(0, 0)", "L = CERCLE(P, 10)", "Q = POINT(1, 0)",
       "M = CERCLE(Q, 0.5)", "CACHER(O, P, Q)"});
  const std::string tikz = Tikz();
  EXPECT_EQ(tikz.find("circle"), std::string::npos) << "no radius TeX could not hold";
  // The object's comment may still be there; what must not follow it is a drawing command.
  EXPECT_EQ(tikz.find("% L\n\\draw"), std::string::npos);
  EXPECT_EQ(tikz.find("% M\n\\draw"), std::string::npos);
  // Runs to the end of the source, so a stray coordinate from L or M would fail the checks below
  // as well.
  const auto points = TikzPoints(tikz.substr(tikz.find("% K")));
  ASSERT_GE(points.size(), 2u) << tikz;
  for (const auto &[x, y] : points) {
    EXPECT_LE(std::fabs(x), 0.1 + 1e-9);
    // Each point may stray from the true circle by one pixel, 1/2000 of a unit.
    EXPECT_NEAR(std::hypot(x, y + 10), 10, 1.0 / 2000);
  }
  // The engine hands over only the visible arcs of K, as short strokes, and
  // nothing of the circles that do not show.
  const std::string svg = Svg();
  EXPECT_EQ(Count(svg, "<circle"), 0);
  const std::size_t k = svg.find("<g id=\"K\">");
  // Must stop the test here, because substr would throw on npos.
  ASSERT_NE(k, std::string::npos) << svg;
  EXPECT_NE(svg.substr(k, svg.find("</g>", k) - k).find("<path"), std::string::npos) << svg;
}

TEST_F(PicturesTest, TikzEscapesTextAndStandsAlone) {
  Run({"A = POINT(0, 0)", "B = POINT(3, 0)", "C = POINT(0, 3)", "MESURER(B, A, C)"});
  const std::string tikz = Tikz(true);
  // The angle at A between B and C is a right one; the degree sign, byte 0xB0, needs a command in
  // LaTeX.
  EXPECT_NE(tikz.find("{90\\textdegree{}};"), std::string::npos) << tikz;
  EXPECT_EQ(tikz.find("\\documentclass{article}\n\\usepackage{tikz}\n"), 0u);
  // 400 and 300 pixels times 0.75.
  EXPECT_NE(tikz.find("paperwidth=300bp,paperheight=225bp"), std::string::npos);
  EXPECT_EQ(tikz.rfind("\\end{document}\n"), tikz.size() - 15);
  const std::string svg = Svg();
  EXPECT_NE(svg.find(">90\xC2\xB0</text>"), std::string::npos) << "UTF-8 degree sign";
}

// Step titles reach the TeX file as UTF-8 whatever bytes a caller gives:
// an overlong form, a surrogate and a broken sequence become '?' a byte, a
// character pdflatex refuses one '?'.
TEST_F(PicturesTest, TikzStepTitlesStayUtf8) {
  Run({"A = POINT(0, 0)", "B = POINT(3, 0)"});
  PictureOptions options = Options();
  options.steps = {{0, "\xC3\xA9t\xC1\x81|\xED\xA0\x80|\xE2\x82|\xF0\x9F\x99\x82"}};
  const PictureResult result = WriteTikzPicture(handle, options);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_TRUE(tramix::text::IsUtf8WithNonAscii(result.bytes));
  EXPECT_NE(result.bytes.find("% step 1: \xC3\xA9t??|???|??|?\n"), std::string::npos) << result.bytes;
}

TEST_F(PicturesTest, RefusesWhatCannotBeDrawn) {
  PictureOptions options = Options();
  EXPECT_FALSE(WriteSvgPicture(0, options).ok);
  EXPECT_FALSE(WriteTikzPicture(51, options).ok);
  options.standalone = true;
  options.width = 22000;
  EXPECT_FALSE(WriteTikzPicture(handle, options).ok) << "a page longer than TeX's longest length";
  options.standalone = false;
  // The same 22000 pixels pass here, since the page limit holds only for a document of its own.
  EXPECT_TRUE(WriteTikzPicture(handle, options).ok);
  // Zero, negative and oversized frames are refused by both writers, standalone or not.
  for (const auto &[w, h] : {std::pair{0, 300}, std::pair{400, -1}, std::pair{40000, 300}}) {
    options.width = w;
    options.height = h;
    const PictureResult svg = WriteSvgPicture(handle, options);
    const PictureResult tikz = WriteTikzPicture(handle, options);
    EXPECT_FALSE(svg.ok || tikz.ok) << w << " x " << h;
    EXPECT_FALSE(svg.error.empty());
    // A refused picture carries a message and no bytes, so no partial source can be taken for a
    // result.
    EXPECT_TRUE(svg.bytes.empty() && tikz.bytes.empty());
  }
}

// Records what the engine announces around its drawing.
class AnnouncingSurface final : public pictures::VectorSurface {
 public:
  explicit AnnouncingSurface(TextMetrics &metrics) : VectorSurface(400, 300, metrics) {}
  // Logs an opening bracket and the name. An object begun before the last one ended leaves a mark
  // that spoils the expected string.
  void BeginObject(const char *name, int length) override {
    if (open) log += "nested!";
    open = true;
    log += "[" + std::string(name, static_cast<std::size_t>(length));
  }
  void EndObject() override {
    open = false;
    log += "]";
  }
  // A capital letter marks a call made outside any object.
  void Rectangle(int, int, int, int) override { log += open ? "r" : "R"; }
  void Ellipse(int, int, int, int) override { log += "e"; }
  void SetPixel(int, int, uint32_t) override { log += open ? "p" : "P"; }
  void TextOut(int, int, const char *, int) override { log += "t"; }
  std::string log;
  bool open = false;

 protected:
  // A plus would show a line joined to the one before; an l starts a new path.
  void Line(const pictures::Segment &, bool continues) override { log += continues ? "+" : "l"; }
};

TEST_F(PicturesTest, EngineAnnouncesEachDrawnObject) {
  // A visible point gives two separate strokes and its label, llt; the segment one stroke, the
  // circle an ellipse call, the measure a text alone. B's trace is a single pixel, set after the
  // last object has ended.
  Run({"A = POINT(0, 0)", "B = POINT(5, 0)", "SEGMENT(A, B)", "K = CERCLE(A, B)", "U = POINT(1, 1)", "CACHER(U)",
       "MESURER(A, B)", "LIEUPOINTS", "TRACE(B)"});
  AnnouncingSurface surface(metrics);
  DRAWFIG(handle, &surface);
  // Background and trace outside any object; the unnamed segment announced
  // with an empty name; the hidden point not at all.
  EXPECT_EQ(surface.log, "R[Allt][Bllt][l][Ke][t]P") << surface.log;
}

// Numbers are written as printf's correctly rounded fixed notation, trimmed:
// ties and values one bit either side of them, tiny and huge magnitudes and
// random doubles of every size all come out as printf writes them.
TEST(PictureNumbers, AreThoseOfPrintf) {
  const auto printed = [](double value, int decimals) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text(buffer);
    if (decimals > 0) {
      while (text.back() == '0') text.pop_back();
      if (text.back() == '.') text.pop_back();
    }
    return text == "-0" ? std::string("0") : text;
  };
  std::vector<double> values = {0.0, -0.0, 0.5, 1.5, 2.5, -0.5, 0.125, 0.375, 1.005, 2.675, 0.045, 1e-300,
                                -4e-5, 5e-5, 123456.785, 1e15 + 0.5, 9007199254740993.0, 1e20, 1.7e38, -3e25};
  for (const double tie : {0.125, 2.675, 1.005, 0.5, 1e15 + 0.5}) {
    values.push_back(std::nextafter(tie, 0.0));
    values.push_back(std::nextafter(tie, 1e300));
  }
  std::mt19937_64 random(7);
  for (int i = 0; i < 20000; ++i) {
    const double magnitude = std::ldexp(1.0, static_cast<int>(random() % 140) - 70);
    values.push_back((static_cast<double>(random() >> 11) / 9007199254740992.0 - 0.5) * magnitude);
  }
  for (const double value : values) {
    for (const int decimals : {0, 1, 2, 4}) {
      std::string written;
      pictures::AppendNumber(written, value, decimals);
      ASSERT_EQ(written, printed(value, decimals)) << value << " with " << decimals;
    }
  }
}

}  // namespace
}  // namespace tramix
