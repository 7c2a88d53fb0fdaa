#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <cmath>
#include <tuple>
#include <utility>
#include <string>
#include <string_view>

#include "tramix.h"
#include "testing/recording_surface.h"
#include "tramix.hpp"

namespace {

TEST(Handles, FiftySlotsLowestEmptyFirst) {
  std::array<FigureHandle, 50> handles{};
  for (int i = 0; i < 50; ++i) {
    handles[i] = CREATEFIG(10, 10);
    EXPECT_EQ(handles[i], i + 1);
  }
  EXPECT_EQ(CREATEFIG(10, 10), 0);
  // DESTROYFIG zeroes the variable it is given, so a copy is passed and handles[2] stays 3. The
  // slot is then filled again under the same number, which lets the loop below free all fifty.
  int16_t third = handles[2];
  DESTROYFIG(&third);
  EXPECT_EQ(third, 0);
  DESTROYFIG(&third);
  EXPECT_EQ(CREATEFIG(10, 10), 3);
  for (FigureHandle &h : handles) DESTROYFIG(&h);
  for (FigureHandle h : handles) EXPECT_EQ(h, 0);
  // 51 names no slot, yet the variable is still cleared.
  int16_t bogus = 51;
  DESTROYFIG(&bogus);
  EXPECT_EQ(bogus, 0);
  DESTROYFIG(nullptr);
}

TEST(Handles, InvalidHandlesGiveEmptyResults) {
  // Zero and -1 lie below the range and 51 above it; 7 is in range but its slot is empty.
  for (FigureHandle h : {0, -1, 51, 7}) {
    EXPECT_FALSE(tramix::Exec(h, "A = POINT(1, 1)"));
    EXPECT_EQ(GETUNIT(h), 0.0);
    EXPECT_EQ(GETFONTSIZE(h), 0);
    EXPECT_EQ(tramix::FontName(h), "");
    EXPECT_EQ(tramix::SelectPoint(h, 1, 1, nullptr), "");
    EXPECT_FALSE(tramix::SaveFigure(h, "/tmp/never-written.fig"));
    std::array<unsigned char, TRAMIX_INFO_SIZE> info{};
    // The fill shows that a refused GETINFO leaves the buffer as it was.
    info.fill(0xAB);
    EXPECT_FALSE(tramix::GetInfo(h, "A", info));
    EXPECT_EQ(info[0], 0xAB);
    DRAWFIG(h, nullptr);
    MOVESELECT(h, 1, 1);
    DESELECTIONPOINT(h, nullptr);
    SETDIM(h, 5, 5);
    ECHELLE(h, 3);
    RESETFIG(h);
    tramix::LoadFile(h, "/nonexistent");
    tramix::SetMacroPath(h, "x");
    tramix::SetFontName(h, "x");
    SETPENWIDTH(h, 2);
    MODECOULEUR(h);
    MODENOIRETBLANC(h);
    LIEUPOINTS(h);
    LIEUCROIX(h);
    SETFONTSIZE(h, 3);
    SETDEVICESCALE(h, 2);
    EXPECT_EQ(tramix::PointAt(h, 1, 1, 6), "");
    EXPECT_EQ(tramix::SelectPointNear(h, 1, 1, 6, nullptr), "");
    CENTREVUE(h, 1, 1);
    DECALERVUE(h, 1, 1);
    ECHELLEAUTOUR(h, 3, 1, 1);
    // Nonzero at first, so the zeros below must have been written by GETCENTRE.
    double x = 5, y = 5;
    GETCENTRE(h, &x, &y);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
    EXPECT_FALSE(LIMITESFIG(h, &x, &y, nullptr, nullptr));
  }
  WEP();
}

TEST(Handles, SettersKeepTheirLimits) {
  FigureHandle h = CREATEFIG(10, 10);
  EXPECT_EQ(GETUNIT(h), 10.0);
  EXPECT_EQ(GETFONTSIZE(h), 16);
  EXPECT_EQ(tramix::FontName(h), "Arial");
  const std::string face(45, 'F');
  tramix::SetFontName(h, face);
  EXPECT_EQ(tramix::FontName(h), face.substr(0, 40));
  SETFONTSIZE(h, -7);
  EXPECT_EQ(GETFONTSIZE(h), -7);
  unsigned char untouched[256];
  GETFONTNAME(h, nullptr);
  GETFONTNAME(h, untouched);
  EXPECT_EQ(untouched[0], 40);
  DESTROYFIG(&h);
}

}  // namespace

// A looked-up name is cut to 8 bytes, as statements cut the names they give,
// then compared exactly: bytes after a NUL among those 8 are part of it, so
// "A\0" and "A\0B" are other names than A, which no statement can make.
TEST(Names, LookedUpNamesAreCutToEightBytesThenComparedExactly) {
  FigureHandle h = CREATEFIG(10, 10);
  tramix::Exec(h, "A = POINT(1, 1)");
  tramix::Exec(h, "ABCDEFGH = POINT(2, 2)");
  const struct {
    std::string_view asked;
    std::string_view found;  // empty: nothing
  } cases[] = {
      {"A", "A"},
      {"ABCDEFGH", "ABCDEFGH"},
      {"ABCDEFGHIJ", "ABCDEFGH"},
      {std::string_view("ABCDEFGH\0", 9), "ABCDEFGH"},
      {std::string_view("A\0", 2), ""},
      {std::string_view("A\0B", 3), ""},
      {std::string_view("\0A", 2), ""},
      {std::string_view("ABCDEFG\0H", 9), ""},
      {"ABCDEFGI", ""},
  };
  for (const auto &c : cases) {
    std::array<unsigned char, TRAMIX_INFO_SIZE> info{};
    EXPECT_EQ(tramix::GetInfo(h, c.asked, info), !c.found.empty()) << c.asked;
    EXPECT_EQ(std::string_view(reinterpret_cast<const char *>(info.data() + 1), info[0]), c.found) << c.asked;
    const std::string statement = tramix::StatementOf(h, c.asked);
    EXPECT_EQ(statement.substr(0, statement.find(' ')), c.found) << c.asked;
  }
  DESTROYFIG(&h);
}

namespace {

// The held point's pixel is where it is drawn, before rounding; none is held
// before a grab and after the release.
TEST(Extensions, HeldPixel) {
  FigureHandle h = CREATEFIG(400, 300);
  double x = -1, y = -1;
  tramix::Exec(h, "A = POINT(1.05 , 2)");
  DRAWFIG(h, nullptr);
  EXPECT_FALSE(tramix_held_pixel(h, &x, &y));
  EXPECT_EQ(tramix::SelectPointNear(h, 212, 131, 6, nullptr), "A");
  ASSERT_TRUE(tramix_held_pixel(h, &x, &y));
  EXPECT_NEAR(x, 210.5, 1e-9);
  EXPECT_NEAR(y, 130, 1e-9);
  MOVESELECT(h, 220, 140);
  ASSERT_TRUE(tramix_held_pixel(h, &x, nullptr));
  EXPECT_NEAR(x, 220, 1e-9);
  DESELECTIONPOINT(h, nullptr);
  EXPECT_FALSE(tramix_held_pixel(h, &x, &y));
  EXPECT_FALSE(tramix_held_pixel(0, &x, &y));
  DESTROYFIG(&h);
}

// DESELECTIONPOINT leaves the point it releases plain, as it always did;
// tramix_release_point gives it back the chosen state it had before the grab.
TEST(Extensions, ReleaseKeepsTheChosenStateOfBeforeTheGrab) {
  FigureHandle h = CREATEFIG(400, 300);
  tramix::Exec(h, "A = POINT(1 , 2)");
  tramix::Exec(h, "B = POINT(5 , 2)");
  tramix::Exec(h, "CHOISIR(A)");
  DRAWFIG(h, nullptr);
  const auto chosen = [&](const char *name) {
    std::array<unsigned char, TRAMIX_INFO_SIZE> info{};
    EXPECT_TRUE(tramix::GetInfo(h, name, info));
    return ((info[11] | info[12] << 8) & TRAMIX_FLAG_CHOSEN) != 0;
  };
  EXPECT_FALSE(tramix_release_point(h, nullptr)) << "nothing held";
  for (const bool restore : {true, false}) {
    SCOPED_TRACE(restore);
    for (const auto &[name, x, wasChosen] : {std::tuple{"A", 210, true}, std::tuple{"B", 250, false}}) {
      ASSERT_EQ(tramix::SelectPoint(h, static_cast<int16_t>(x), 130, nullptr), name);
      EXPECT_TRUE(chosen(name)) << "held";
      if (restore) {
        EXPECT_TRUE(tramix_release_point(h, nullptr));
      } else {
        DESELECTIONPOINT(h, nullptr);
      }
      EXPECT_FALSE(tramix_held_pixel(h, nullptr, nullptr));
      EXPECT_EQ(chosen(name), restore && wasChosen) << name;
    }
  }
  EXPECT_FALSE(tramix_release_point(0, nullptr));
  DESTROYFIG(&h);
}

// The same state before the same statement draws the same values.
TEST(Extensions, RandomState) {
  FigureHandle h = CREATEFIG(400, 300);
  auto drawn = [&](uint64_t state) {
    tramix_set_random_state(state);
    tramix::Exec(h, "A = POINT");
    const std::string statement = tramix::StatementOf(h, "A");
    RESETFIG(h);
    return statement;
  };
  const std::string first = drawn(5);
  EXPECT_EQ(drawn(5), first);
  EXPECT_NE(drawn(6), first);
  EXPECT_STREQ(tramix_version(), TRAMIX_VERSION_STRING);
  DESTROYFIG(&h);
}

}  // namespace

namespace {

// A point moved by name lands where a drag there would put it, and what is
// built on it follows at the next drawing; the points a drag cannot take
// refuse the move and keep their place.
TEST(Extensions, MovePoint) {
  FigureHandle h = CREATEFIG(400, 300);
  for (std::string_view line : {"A = POINT(1 , 2)", "B = POINT(5 , 2)", "S = SEGMENT(A, B)", "M = POINTSUR(S, T=0.5)",
                                "O = POINT(0 , 0)", "K = CERCLE(O, 2)", "N = POINTSUR(K, A=0)", "I = MILIEU(A, B)",
                                "F = POINT(3 , 3)", "FIXER(F)", "P = PARALLELE(S, A)", "Q = PARALLELE(S, B)",
                                "X = INTERSECTION(P, Q)", "L = DROITE(X, A)", "R = POINTSUR(L, T=0)"})
    tramix::Exec(h, line);
  auto move = [&](std::string_view name, double x, double y) {
    return tramix_move_point(h, tramix::CountedText(name).data(), x, y);
  };
  const struct {
    std::string_view name;
    double x, y;
    std::string_view statement;
  } moved[] = {
      {"A", -3.25, 4.5, "A = POINT(-3.25 , 4.5)"},
      {"N", 0, -7, "N = POINTSUR(K,A=-90)"},
      {"N", -1, 1, "N = POINTSUR(K,A=135)"},
  };
  for (const auto &c : moved) {
    EXPECT_TRUE(move(c.name, c.x, c.y)) << c.name;
    EXPECT_EQ(tramix::StatementOf(h, c.name), c.statement);
  }
  // On the segment from A (-3.25, 4.5) to B (5, 2), beyond B: clamped to B.
  EXPECT_TRUE(move("M", 100, -28));
  DRAWFIG(h, nullptr);
  EXPECT_EQ(tramix::StatementOf(h, "M"), "M = POINTSUR(S,T=1)");
  std::array<unsigned char, TRAMIX_INFO_SIZE> info{};
  ASSERT_TRUE(tramix::GetInfo(h, "I", info));
  EXPECT_EQ(info[11] & TRAMIX_FLAG_DEFINED, TRAMIX_FLAG_DEFINED);
  for (const auto &refused : {std::pair<std::string_view, double>{"I", 0}, {"F", 0}, {"S", 0}, {"Z", 0},
                              {"R", 0}, {"A", std::nan("")}, {"A", HUGE_VAL}, {"", 0}, {"ABCDEFGHI", 0}})
    EXPECT_FALSE(move(refused.first, refused.second, 1)) << refused.first;
  EXPECT_EQ(tramix::StatementOf(h, "A"), "A = POINT(-3.25 , 4.5)");
  EXPECT_EQ(tramix::StatementOf(h, "F"), "F = POINT(3 , 3)");
  EXPECT_FALSE(tramix_move_point(0, tramix::CountedText("A").data(), 0, 0));
  EXPECT_FALSE(tramix_move_point(h, nullptr, 0, 0));
  DESTROYFIG(&h);
}


// The inks each object was drawn with: its pens' and its label's colours.
class InkSurface : public tramix::testing::RecordingSurface {
 public:
  std::map<std::string, std::set<uint32_t>> inks;
  void BeginObject(const char *name, int length) override {
    current_ = std::string(name, static_cast<std::size_t>(length));
    from_ = calls.size();
  }
  void EndObject() override {
    for (std::size_t k = from_; k < calls.size(); ++k)
      inks[current_].insert(calls[k].op == Op::Text ? calls[k].textColour : calls[k].pen.colour);
  }

 private:
  std::string current_;
  std::size_t from_ = 0;
};

std::map<std::string, std::set<uint32_t>> InksOf(FigureHandle h) {
  InkSurface surface;
  DRAWFIG(h, &surface);
  EXPECT_TRUE(surface.Audit().empty());
  return surface.inks;
}

// A counted list of names, as a relation record holds them.
std::string NameList(std::initializer_list<std::string_view> names) {
  std::string list(1, static_cast<char>(names.size()));
  for (std::string_view name : names) list.append(1, static_cast<char>(name.size())).append(name);
  return list;
}

bool Highlight(FigureHandle h, const std::string &list) {
  return tramix_highlight(h, reinterpret_cast<const unsigned char *>(list.data()));
}

std::string Saved(FigureHandle h, const std::string &path) {
  EXPECT_TRUE(tramix::SaveFigure(h, path));
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::remove(path.c_str());
  return bytes.str();
}

std::string InfoOf(FigureHandle h, std::string_view name) {
  std::array<unsigned char, TRAMIX_INFO_SIZE> info{};
  if (!tramix::GetInfo(h, name, info)) return "none";
  return std::string(info.begin(), info.end());
}

// Showing objects must never choose them: the saved figure and what GETINFO
// tells stay those of the text, while the drawing shows them in the chosen
// colour.
TEST(Extensions, HighlightDrawsWithoutChoosing) {
  constexpr uint32_t Chosen = 0x800000;  // the default COULEURCHOISI
  FigureHandle h = CREATEFIG(400, 300);
  for (std::string_view line : {"A = POINT(1 , 2)", "B = POINT(5 , 2)", "C = POINT(3 , 6)", "S = SEGMENT(A, B)",
                                "K = CERCLE(C, 2)", "G = MILIEU(A, B)", "MESURER(A, B)", "CHOISIR(C)"})
    tramix::Exec(h, line);
  const auto plain = InksOf(h);
  ASSERT_EQ(plain.count("S"), 1u);
  EXPECT_EQ(plain.at("C"), std::set<uint32_t>{Chosen});
  EXPECT_EQ(plain.at("S").count(Chosen), 0u);
  const std::string path = ::testing::TempDir() + "highlight.fig";
  const std::string saved = Saved(h, path);
  const std::string names[] = {"A", "S", "K", "G", "C"};
  std::map<std::string, std::string> infos;
  for (const std::string &name : names) infos[name] = InfoOf(h, name);

  // Z is made after the call; AB names nothing.
  ASSERT_TRUE(Highlight(h, NameList({"S", "A", "K", "Z", "AB", "NOM-TROP-LONG"})));
  EXPECT_EQ(Saved(h, path), saved);
  for (const std::string &name : names) EXPECT_EQ(InfoOf(h, name), infos[name]) << name;
  tramix::Exec(h, "Z = POINT(0 , 0)");
  const auto shown = InksOf(h);
  for (const char *name : {"S", "A", "K", "Z", "C"}) EXPECT_EQ(shown.at(name), std::set<uint32_t>{Chosen}) << name;
  for (const char *name : {"B", "G", ""}) EXPECT_EQ(shown.at(name), plain.at(name)) << name;

  // A held point let go is painted again highlighted, not in the free points' colour.
  tramix::testing::RecordingSurface grab;
  ASSERT_EQ(tramix::SelectPoint(h, 210, 130, &grab), "A");
  DESELECTIONPOINT(h, &grab);
  ASSERT_FALSE(grab.calls.empty());
  EXPECT_EQ(grab.calls.back().textColour, Chosen);

  ASSERT_TRUE(tramix_highlight(h, nullptr));
  EXPECT_EQ(InksOf(h).at("S"), plain.at("S"));
  for (const bool reload : {false, true}) {
    Highlight(h, NameList({"S"}));
    if (reload) {
      std::ofstream(path, std::ios::binary) << saved;
      tramix::LoadFile(h, path);
      std::remove(path.c_str());
    } else {
      RESETFIG(h);
      for (std::string_view line : {"A = POINT(1 , 2)", "B = POINT(5 , 2)", "S = SEGMENT(A, B)"}) tramix::Exec(h, line);
    }
    EXPECT_EQ(InksOf(h).at("S").count(Chosen), 0u) << reload;
  }
  EXPECT_FALSE(Highlight(0, NameList({"S"})));
  DESTROYFIG(&h);
}

int32_t Place(FigureHandle h, std::string_view name) {
  return tramix_object_place(h, tramix::CountedText(name).data(), 127);
}

std::string NameAt(FigureHandle h, int32_t place) {
  std::array<unsigned char, 256> name{};
  tramix_object_name(h, place, name.data());
  return tramix::FromCounted(name.data());
}

// 200 x 200 pixels, 10 a unit: pixel (100 + 10x, 100 - 10y).
class Pointing : public ::testing::Test {
 protected:
  void SetUp() override {
    h = CREATEFIG(200, 200);
    for (const char *line : {"A = POINT(0 , 0)", "B = POINT(5 , 0)", "S = SEGMENT(A, B)", "O = POINT(0 , 5)",
                             "K = CERCLE(O, 3)", "D = DROITE(A, O)", "I = INTERSECTION(D, K, 1)",
                             "MESURER(A, I)", "R = DEMIDROITE(B, O)"})
      tramix::Exec(h, line);
    DRAWFIG(h, nullptr);
  }
  void TearDown() override { DESTROYFIG(&h); }
  FigureHandle h = 0;
};

TEST_F(Pointing, ObjectUnderAPixelPrefersPointsThenTheNearest) {
  const int32_t all = 127;
  struct {
    int16_t x, y, reach;
    int32_t mask;
    const char *expected;
  } cases[] = {
      {101, 100, 6, all, "A"},                  // A on S and D: the point first
      {101, 100, 6, TRAMIX_KIND_SEGMENT, "S"},  // points left out by the mask
      {125, 101, 6, all, "S"},                  // along the segment
      {165, 100, 6, all, ""},                   // past the segment's end, beyond the half-line
      {100, 20, 6, all, "D"},                   // the line goes on where the segment stops
      {130, 50, 6, TRAMIX_KIND_CIRCLE, "K"},    // on the circle
      {131, 50, 0, TRAMIX_KIND_CIRCLE, ""},     // a pixel off is beyond half a pixel
  };
  for (const auto &c : cases) {
    const int32_t place = tramix_object_at(h, c.x, c.y, c.reach, c.mask);
    EXPECT_EQ(place < 0 ? std::string() : NameAt(h, place), c.expected) << c.x << "," << c.y;
  }
  EXPECT_EQ(tramix_object_at(0, 100, 100, 6, all), -1);
}

TEST_F(Pointing, NearestSolutionIsTheOneInterSectionWrites) {
  double x = 0, y = 0;
  EXPECT_EQ(tramix_nearest_solution(h, Place(h, "D"), Place(h, "K"), 0, 9, &x, &y), 2);
  EXPECT_NEAR(y, 8, 1e-9);
  EXPECT_EQ(tramix_nearest_solution(h, Place(h, "D"), Place(h, "K"), 0, 1, &x, &y), 1);
  EXPECT_NEAR(y, 2, 1e-9);
  // The engine's own first solution stands where the export says solution 1 is.
  std::array<unsigned char, TRAMIX_INFO_SIZE> info{};
  ASSERT_TRUE(tramix::GetInfo(h, "I", info));
  EXPECT_NEAR(tramix::InfoReal(info.data() + 19), y, 1e-9);
  EXPECT_EQ(tramix_nearest_solution(h, Place(h, "S"), Place(h, "D"), 3, 3, &x, &y), 1);
  EXPECT_EQ(tramix_nearest_solution(h, Place(h, "S"), Place(h, "A"), 3, 3, &x, &y), 0);
  EXPECT_EQ(tramix_nearest_solution(h, Place(h, "S"), Place(h, "S"), 3, 3, &x, &y), 0);
}

TEST_F(Pointing, StatementsAndDependents) {
  EXPECT_EQ(tramix_object_count(h), 9);
  EXPECT_EQ(tramix_object_statement(h, Place(h, "A")), 0);
  EXPECT_EQ(tramix_object_statement(h, Place(h, "R")), 8);
  EXPECT_EQ(tramix_object_name(h, Place(h, "K"), nullptr), TRAMIX_KIND_CIRCLE);
  EXPECT_EQ(tramix_object_statement(h, 99), -1);
  std::array<int32_t, 16> places{};
  const int32_t count = tramix_dependents(h, Place(h, "O"), places.data(), 16);
  std::string names;
  for (int32_t i = 0; i < count; ++i) names += NameAt(h, places[static_cast<std::size_t>(i)]) + " ";
  EXPECT_EQ(names, "K D I  R ");  // the measure of A and I has no name
  EXPECT_EQ(tramix_dependents(h, Place(h, "R"), nullptr, 0), 0);
  RESETFIG(h);
  EXPECT_EQ(tramix_object_count(h), 0);
  EXPECT_EQ(tramix_object_statement(h, 0), -1);
}

// Hidden objects shown: drawn in a faint ink through the usual pens and
// picked, while nothing else tells them apart; off again, drawn as before.
TEST_F(Pointing, HiddenObjectsShownFaintlyAndPicked) {
  const auto visible = InksOf(h);
  tramix::Exec(h, "CACHER(S, O)");
  const auto hidden = InksOf(h);
  const std::string infoS = InfoOf(h, "S");
  EXPECT_EQ(hidden.count("S"), 0u);
  EXPECT_EQ(tramix_object_at(h, 125, 101, 6, 127), -1);
  ASSERT_TRUE(tramix_show_hidden(h, true));
  EXPECT_EQ(NameAt(h, tramix_object_at(h, 125, 101, 6, 127)), "S");
  EXPECT_EQ(NameAt(h, tramix_object_at(h, 101, 51, 6, 127)), "O");  // a point first, as when shown
  // A third of the ink over the default white background.
  auto faint = [](uint32_t ink) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) out |= ((ink >> shift & 0xFF) + 2 * 0xFF) / 3 << shift;
    return out;
  };
  const auto shown = InksOf(h);
  for (const char *name : {"S", "O"}) {
    ASSERT_EQ(shown.count(name), 1u) << name;
    std::set<uint32_t> expected;
    for (uint32_t ink : visible.at(name)) expected.insert(faint(ink));
    EXPECT_EQ(shown.at(name), expected) << name;
  }
  EXPECT_EQ(shown.at("A"), visible.at("A"));
  MODENOIRETBLANC(h);
  EXPECT_EQ(InksOf(h).at("S"), std::set<uint32_t>{0xAAAAAA});
  MODECOULEUR(h);
  // Still hidden for what the figure tells and for the grab.
  EXPECT_EQ(InfoOf(h, "S"), infoS);
  EXPECT_EQ(tramix::PointAt(h, 100, 50, 6), "");
  RESETFIG(h);
  tramix::Exec(h, "A = POINT(0 , 0)");
  tramix::Exec(h, "CACHER(A)");
  EXPECT_EQ(InksOf(h).count("A"), 1u) << "kept through RESETFIG";
  ASSERT_TRUE(tramix_show_hidden(h, false));
  EXPECT_EQ(InksOf(h).count("A"), 0u);
  EXPECT_EQ(tramix_object_at(h, 100, 100, 6, 127), -1);
  EXPECT_FALSE(tramix_show_hidden(0, true));
}

TEST(Extensions, MacroNamesOfTheFigure) {
  FigureHandle h = CREATEFIG(200, 200);
  std::array<unsigned char, 256> name{};
  tramix::SetMacroPath(h, "nowhere/none.mac");
  EXPECT_EQ(tramix_macro_name(h, 0, name.data()), 0);
  tramix::SetMacroPath(h, TRAMIX_EXAMPLES "/tramix.mac");
  EXPECT_EQ(tramix_macro_name(h, 0, name.data()), 10);
  EXPECT_EQ(tramix::FromCounted(name.data()), "DIAMETRE");
  EXPECT_EQ(tramix_macro_name(h, 1, name.data()), 10);
  EXPECT_EQ(tramix::FromCounted(name.data()), "MEDIATRICE");
  EXPECT_EQ(tramix_macro_name(h, 10, name.data()), 10);
  EXPECT_EQ(name[0], 0);
  EXPECT_EQ(tramix_macro_name(0, 0, name.data()), 0);
  DESTROYFIG(&h);
}

TEST(Extensions, MacroObjectsHaveTheirCallsStatement) {
  FigureHandle h = CREATEFIG(200, 200);
  tramix::SetMacroPath(h, TRAMIX_EXAMPLES "/tramix.mac");
  tramix::Exec(h, "A = POINT(0 , 0)");
  tramix::Exec(h, "B = POINT(4 , 0)");
  tramix::Exec(h, "M = MEDIATRICE(A, B)");
  tramix::Exec(h, "P = PROJECTION(B, M)");
  const int32_t m = Place(h, "M");
  ASSERT_GE(m, 3);
  for (int32_t place = 2; place <= m; ++place) EXPECT_EQ(tramix_object_statement(h, place), 2) << place;
  EXPECT_EQ(tramix_object_statement(h, Place(h, "P")), 3);
  EXPECT_EQ(tramix_dependents(h, Place(h, "A"), nullptr, 0), m);  // places 2 to m, and P
  DESTROYFIG(&h);
}

}  // namespace
