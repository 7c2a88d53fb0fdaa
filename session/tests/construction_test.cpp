// Building by pointing through the session's C interface: the table of
// constructions, the object menu's edits, the links between text and figure,
// and the example triangle built by pointing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "page_cases.h"
#include "tramix_session.h"

namespace {

using tramix::session::testing::TPageCase;
using tramix::session::testing::TStep;

const std::vector<TPageCase> &Cases() {
  static const std::vector<TPageCase> cases = tramix::session::testing::ReadPageCases(TRAMIX_CONSTRUCTION_CASES);
  return cases;
}

const std::map<std::string, int> Tools = {
    {"point", TRAMIX_TOOL_POINT},           {"milieu", TRAMIX_TOOL_MILIEU},
    {"droite", TRAMIX_TOOL_DROITE},         {"segment", TRAMIX_TOOL_SEGMENT},
    {"demidroite", TRAMIX_TOOL_DEMIDROITE}, {"parallele", TRAMIX_TOOL_PARALLELE},
    {"perpendiculaire", TRAMIX_TOOL_PERPENDICULAIRE}, {"cercle-point", TRAMIX_TOOL_CERCLE_POINT},
    {"cercle-rayon", TRAMIX_TOOL_CERCLE_RAYON}, {"intersection", TRAMIX_TOOL_INTERSECTION},
    {"symetrique", TRAMIX_TOOL_SYMETRIQUE}, {"projection", TRAMIX_TOOL_PROJECTION},
    {"rotation", TRAMIX_TOOL_ROTATION},     {"homothetie", TRAMIX_TOOL_HOMOTHETIE},
    {"translation", TRAMIX_TOOL_TRANSLATION}, {"polygone", TRAMIX_TOOL_POLYGONE},
    {"mesurer", TRAMIX_TOOL_MESURER},       {"cacher", TRAMIX_TOOL_CACHER},
    {"choisir", TRAMIX_TOOL_CHOISIR},       {"fixer", TRAMIX_TOOL_FIXER},
    {"trace", TRAMIX_TOOL_TRACE},           {"pointille", TRAMIX_TOOL_POINTILLE},
    {"epais", TRAMIX_TOOL_EPAIS},           {"mixte", TRAMIX_TOOL_MIXTE},
    {"none", TRAMIX_TOOL_NONE},
};
const std::map<std::string, int> Keys = {{"escape", TRAMIX_KEY_ESCAPE},
                                         {"enter", TRAMIX_KEY_ENTER},
                                         {"next", TRAMIX_KEY_NEXT},
                                         {"previous", TRAMIX_KEY_PREVIOUS}};
const std::map<std::string, int> Kinds = {
    {"free", TRAMIX_KIND_FREE_POINT}, {"point", TRAMIX_KIND_DEPENDENT_POINT}, {"circle", TRAMIX_KIND_CIRCLE},
    {"line", TRAMIX_KIND_LINE},       {"segment", TRAMIX_KIND_SEGMENT},       {"ray", TRAMIX_KIND_RAY},
    {"none", 0}};

std::string Joined(const std::vector<std::string> &words, std::size_t from) {
  std::string out;
  for (std::size_t i = from; i < words.size(); ++i) out += (out.empty() ? "" : " ") + words[i];
  return out == "none" ? std::string() : out;
}

std::string TextOf(const TramixSession *session) {
  size_t length = 0;
  const char *text = tramix_session_text(session, &length);
  return std::string(text, length);
}

double Real6(const unsigned char *at) {
  if (at[0] == 0) return 0;
  uint64_t fraction = 0;
  for (int i = 4; i >= 0; --i) fraction = fraction << 8 | (i == 4 ? at[1 + i] & 0x7F : at[1 + i]);
  const double v = std::ldexp(1 + std::ldexp(static_cast<double>(fraction), -39), at[0] - 129);
  return at[5] & 0x80 ? -v : v;
}

// A host of the session: 400 x 300 pixels, 10 a unit, the origin at the
// centre; an edit the session asks for is made at once as one step of undo,
// and the page runs.
class THost {
 public:
  THost() : session(tramix_session_create(400, 300)) {}
  ~THost() { tramix_session_destroy(session); }
  THost(const THost &) = delete;
  THost &operator=(const THost &) = delete;

  static int X(double x) { return static_cast<int>(std::lround(200 + 10 * x)); }
  static int Y(double y) { return static_cast<int>(std::lround(150 - 10 * y)); }

  void Take(int result) {
    if (result & TRAMIX_SESSION_EDIT) {
      TramixToolEdit edit;
      ASSERT_TRUE(tramix_session_tool_take_edit(session, &edit));
      Apply(edit);
      EXPECT_FALSE(tramix_session_tool_take_edit(session, &edit)) << "one edit a construction";
    }
  }
  void Apply(const TramixToolEdit &edit) {
    undo.push_back({TextOf(session), edit});
    undo.back().second.Text = nullptr;
    const std::string removed = TextOf(session).substr(static_cast<size_t>(edit.Begin),
                                                       static_cast<size_t>(edit.End - edit.Begin));
    tramix_session_replace(session, static_cast<size_t>(edit.Begin), static_cast<size_t>(edit.End), edit.Text,
                           static_cast<size_t>(edit.Length));
    selected = TextOf(session).substr(static_cast<size_t>(edit.SelectBegin),
                                      static_cast<size_t>(edit.SelectEnd - edit.SelectBegin));
    lastInsert = {edit.Begin, edit.Begin + edit.Length, removed};
    ++edits;
    Run();
  }
  // The host's undo: the edit's bytes back as they were.
  void Undo() {
    ASSERT_FALSE(undo.empty());
    const std::string before = undo.back().first;
    tramix_session_replace(session, static_cast<size_t>(lastInsert.begin), static_cast<size_t>(lastInsert.end),
                           lastInsert.removed.data(), lastInsert.removed.size());
    EXPECT_EQ(TextOf(session), before);
    undo.pop_back();
    Run();
  }
  void Run() {
    tramix_session_run(session, TRAMIX_RUN_NOW);
    DRAWFIG(tramix_session_figure(session), nullptr);
  }
  std::string Status() const {
    char text[256];
    tramix_session_tool_status(session, text, sizeof text);
    return text;
  }

  TramixSession *session;
  std::vector<std::pair<std::string, TramixToolEdit>> undo;
  struct {
    int64_t begin, end;
    std::string removed;
  } lastInsert{};
  std::string selected;
  int edits = 0;
};

class ConstructionCase : public ::testing::TestWithParam<TPageCase> {};

void RunCase(const TPageCase &page) {
  THost host;
  TramixSession *session = host.session;
  const FigureHandle figure = tramix_session_figure(session);
  for (const TStep &step : page.Steps) {
    SCOPED_TRACE("construction_cases.txt:" + std::to_string(step.Line));
    const std::vector<std::string> &w = step.Words;
    auto number = [&](std::size_t i) { return std::stod(w.at(i)); };
    if (step.Word == "text") {
      tramix_session_set_text(session, step.Block.data(), step.Block.size());
      host.Run();
    } else if (step.Word == "macro-file") {
      const std::string path = std::string(TRAMIX_EXAMPLES) + "/" + w.at(0);
      std::string counted(1, static_cast<char>(path.size()));
      SETMACROPATH(figure, reinterpret_cast<const unsigned char *>((counted + path).data()));
    } else if (step.Word == "tool") {
      host.Take(tramix_session_tool_select(session, Tools.at(w.at(0))));
    } else if (step.Word == "click" || step.Word == "touch") {
      const int kind = step.Word == "touch" ? TRAMIX_POINTER_TOUCH : TRAMIX_POINTER_MOUSE;
      host.Take(tramix_session_tool_move(session, kind, THost::X(number(0)), THost::Y(number(1))));
      host.Take(tramix_session_tool_click(session, kind, TRAMIX_BUTTON_PRIMARY, THost::X(number(0)),
                                          THost::Y(number(1))));
    } else if (step.Word == "click-px") {
      host.Take(tramix_session_tool_click(session, TRAMIX_POINTER_MOUSE, TRAMIX_BUTTON_PRIMARY, std::stoi(w.at(0)),
                                          std::stoi(w.at(1))));
    } else if (step.Word == "right-click") {
      host.Take(tramix_session_tool_click(session, TRAMIX_POINTER_MOUSE, TRAMIX_BUTTON_SECONDARY,
                                          THost::X(number(0)), THost::Y(number(1))));
    } else if (step.Word == "move") {
      host.Take(tramix_session_tool_move(session, TRAMIX_POINTER_MOUSE, THost::X(number(0)), THost::Y(number(1))));
    } else if (step.Word == "key") {
      host.Take(tramix_session_tool_key(session, Keys.at(w.at(0))));
    } else if (step.Word == "value") {
      host.Take(tramix_session_tool_value(session, step.Rest.data(), step.Rest.size()));
    } else if (step.Word == "caret") {
      tramix_session_tool_caret(session, std::stoi(w.at(0)), w.at(1) == "focused");
    } else if (step.Word == "read-only") {
      host.Take(tramix_session_tool_read_only(session, true, Joined(w, 0).data(), Joined(w, 0).size()));
    } else if (step.Word == "delete") {
      if (tramix_session_delete(session, w.at(0).data(), w.at(0).size())) {
        TramixToolEdit edit;
        ASSERT_TRUE(tramix_session_tool_take_edit(session, &edit));
        host.Apply(edit);
      }
    } else if (step.Word == "rename") {
      if (tramix_session_rename(session, w.at(0).data(), w.at(0).size(), w.at(1).data(), w.at(1).size())) {
        TramixToolEdit edit;
        ASSERT_TRUE(tramix_session_tool_take_edit(session, &edit));
        host.Apply(edit);
      }
    } else if (step.Word == "undo") {
      host.Undo();
    } else if (step.Word == "expect-text") {
      EXPECT_EQ(TextOf(session), step.Block);
    } else if (step.Word == "expect-selected") {
      EXPECT_EQ(host.selected, Joined(w, 0));
    } else if (step.Word == "expect-status") {
      EXPECT_EQ(host.Status(), step.Rest == "none" ? std::string() : step.Rest);
    } else if (step.Word == "expect-edits") {
      EXPECT_EQ(host.edits, std::stoi(w.at(0)));
    } else if (step.Word == "expect-candidate") {
      char name[64];
      tramix_session_tool_candidate(session, name, sizeof name);
      EXPECT_EQ(std::string(name), Joined(w, 0));
    } else if (step.Word == "expect-preview") {
      TramixPreview preview;
      tramix_session_tool_preview(session, &preview);
      EXPECT_EQ(preview.Kind, Kinds.at(w.at(0)));
      const double values[] = {preview.X1, preview.Y1, preview.X2, preview.Y2, preview.Radius};
      for (std::size_t i = 1; i < w.size() && i <= 5; ++i) EXPECT_NEAR(values[i - 1], number(i), 1e-6) << i;
    } else if (step.Word == "expect-object") {
      // GETINFO of the object: its kind and its first values.
      std::string counted(1, static_cast<char>(w.at(0).size()));
      counted += w.at(0);
      unsigned char info[TRAMIX_INFO_SIZE] = {};
      ASSERT_TRUE(GETINFO(figure, reinterpret_cast<const unsigned char *>(counted.data()), info)) << w.at(0);
      EXPECT_EQ(info[9] | info[10] << 8, Kinds.at(w.at(1))) << w.at(0);
      EXPECT_TRUE(info[11] & TRAMIX_FLAG_DEFINED) << w.at(0);
      for (std::size_t i = 2; i < w.size(); ++i)
        EXPECT_NEAR(Real6(info + 13 + 6 * (i - 2)), number(i), 1e-6) << w.at(0) << " value " << i - 2;
    } else if (step.Word == "expect-no-object") {
      std::string counted(1, static_cast<char>(w.at(0).size()));
      counted += w.at(0);
      unsigned char info[TRAMIX_INFO_SIZE] = {};
      EXPECT_FALSE(GETINFO(figure, reinterpret_cast<const unsigned char *>(counted.data()), info)) << w.at(0);
    } else if (step.Word == "expect-plan") {
      char text[512];
      tramix_session_delete_plan(session, w.at(0).data(), w.at(0).size(), text, sizeof text);
      EXPECT_EQ(std::string(text), Joined(w, 1));
    } else if (step.Word == "expect-line-at") {
      EXPECT_EQ(tramix_session_line_at(session, TRAMIX_POINTER_MOUSE, THost::X(number(0)), THost::Y(number(1))),
                std::stoi(w.at(2)));
    } else if (step.Word == "expect-line-objects") {
      std::string names;
      char name[64];
      const int32_t count = tramix_session_line_object(session, std::stoi(w.at(0)), 0, name, sizeof name);
      for (int32_t i = 0; i < count; ++i) {
        tramix_session_line_object(session, std::stoi(w.at(0)), i, name, sizeof name);
        names += (i ? " " : "") + std::string(name);
      }
      EXPECT_EQ(names, Joined(w, 1));
    } else {
      FAIL() << "unknown step " << step.Word;
    }
  }
}

TEST_P(ConstructionCase, Runs) { RunCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Table, ConstructionCase, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<TPageCase> &info) { return info.param.Name; });

// The example triangle, its circumcircle and its Euler line, built by
// pointing alone from an empty page, gives the committed page.
TEST(Construction, ExampleTriangleByPointing) {
  THost host;
  TramixSession *s = host.session;
  auto tool = [&](int t) { host.Take(tramix_session_tool_select(s, t)); };
  auto click = [&](double x, double y) {
    host.Take(tramix_session_tool_move(s, TRAMIX_POINTER_MOUSE, THost::X(x), THost::Y(y)));
    host.Take(tramix_session_tool_click(s, TRAMIX_POINTER_MOUSE, TRAMIX_BUTTON_PRIMARY, THost::X(x), THost::Y(y)));
  };
  auto place = [&](const char *name, double &x, double &y) {
    ASSERT_TRUE(tramix_session_point(s, name, std::strlen(name), &x, &y)) << name;
  };
  double x = 0, y = 0;
  auto at = [&](const char *name) {
    place(name, x, y);
    click(x, y);
  };
  tool(TRAMIX_TOOL_POLYGONE);  // A, B, C and the sides S1 = AB, S2 = BC, S3 = CA
  click(-12, -8);
  click(14, -6);
  click(-2, 12);
  click(-12, -8);
  tool(TRAMIX_TOOL_MILIEU);  // D, E: the middles of AB and BC, clicked a quarter along
  click(-5.5, -7.5);
  tool(TRAMIX_TOOL_MILIEU);
  click(10, -1.5);
  tool(TRAMIX_TOOL_PERPENDICULAIRE);  // D1, D2: their perpendicular bisectors
  click(-5.5, -7.5);
  at("D");
  tool(TRAMIX_TOOL_PERPENDICULAIRE);
  click(10, -1.5);
  at("E");
  tool(TRAMIX_TOOL_INTERSECTION);  // F: the circumcentre
  click(0.8, -4.4);
  click(4.2, 1.4);
  tool(TRAMIX_TOOL_CERCLE_POINT);  // K1: the circumcircle
  at("F");
  click(-12, -8);
  tool(TRAMIX_TOOL_PERPENDICULAIRE);  // D3, D4: the altitudes from C and A
  click(-5.5, -7.5);
  click(-2, 12);
  tool(TRAMIX_TOOL_PERPENDICULAIRE);
  click(10, -1.5);
  click(-12, -8);
  tool(TRAMIX_TOOL_INTERSECTION);  // G: the orthocentre
  click(-1.6, 6.8);
  click(-6.6, -3.2);
  tool(TRAMIX_TOOL_DROITE);  // D5: the Euler line
  at("F");
  at("G");
  std::ifstream in(TRAMIX_TRIANGLE_PAGE, std::ios::binary);
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(TextOf(s), expected.str());
}

// ---- The object under the pointer, its menu and the links ----

// A page with an object of every kind the pointer picks, a macro call among
// them; 400 x 300 pixels, 10 a unit.
constexpr std::string_view EveryKind =
    "A = POINT(-10 , 0)\n"
    "B = POINT(10 , 0)\n"
    "D1 = DROITE(A, B)\n"
    "C = POINT(0 , 10)\n"
    "S1 = SEGMENT(A, C)\n"
    "R1 = DEMIDROITE(B, C)\n"
    "K1 = CERCLE(C, 3)\n"
    "M = MEDIATRICE(A, B)\n";

void OpenEveryKind(THost &host) {
  const std::string path = std::string(TRAMIX_EXAMPLES) + "/tramix.mac";
  SETMACROPATH(tramix_session_figure(host.session),
               reinterpret_cast<const unsigned char *>((std::string(1, static_cast<char>(path.size())) + path).data()));
  tramix_session_set_text(host.session, EveryKind.data(), EveryKind.size());
  host.Run();
}

TEST(ObjectAt, EveryKindPointsFirstThenTheNearest) {
  THost host;
  OpenEveryKind(host);
  struct {
    double x, y;
    const char *name;
    int kind, line;
  } const cases[] = {
      {-10, 0.3, "A", TRAMIX_KIND_FREE_POINT, 0},  // a point before the line through it
      {5, 0.2, "D1", TRAMIX_KIND_LINE, 2},
      {-9, 0.5, "S1", TRAMIX_KIND_SEGMENT, 4},  // nearer than D1
      {-3, 13.2, "R1", TRAMIX_KIND_RAY, 5},     // past C, where only the half-line goes
      {3, 10.2, "K1", TRAMIX_KIND_CIRCLE, 6},
      {0.3, -8, "M", TRAMIX_KIND_LINE, 7},  // made in a macro body: the call's line
      {-15, 12, "", 0, -1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    TramixObjectAt at;
    EXPECT_EQ(tramix_session_object_at(host.session, TRAMIX_POINTER_MOUSE, THost::X(c.x), THost::Y(c.y), &at),
              c.kind != 0);
    EXPECT_STREQ(at.Name, c.name);
    EXPECT_EQ(at.Kind, c.kind);
    EXPECT_EQ(at.Line, c.line);
    EXPECT_EQ(at.Defined, c.kind != 0);
    // The secondary button and the long press ask for the same object's menu.
    host.Take(tramix_session_pointer_down(host.session, 1, TRAMIX_POINTER_MOUSE, TRAMIX_BUTTON_SECONDARY,
                                          THost::X(c.x), THost::Y(c.y)));
    TramixHover menu;
    tramix_session_menu(host.session, &menu);
    EXPECT_STREQ(menu.Name, c.name);
    EXPECT_EQ(menu.Line, c.line);
    tramix_session_pointer_up(host.session, 1, THost::X(c.x), THost::Y(c.y));
  }
  TramixObjectAt at;
  ASSERT_TRUE(tramix_session_object_at(host.session, TRAMIX_POINTER_MOUSE, THost::X(-5), THost::Y(5), &at));
  EXPECT_STREQ(at.Statement, "S1 = SEGMENT(A,C)");
  EXPECT_TRUE(at.Flags & TRAMIX_FLAG_VISIBLE);
  // A finger reaches further than the mouse.
  EXPECT_FALSE(tramix_session_object_at(host.session, TRAMIX_POINTER_MOUSE, THost::X(5), THost::Y(1.2), &at));
  EXPECT_TRUE(tramix_session_object_at(host.session, TRAMIX_POINTER_TOUCH, THost::X(5), THost::Y(1.2), &at));
  EXPECT_STREQ(at.Name, "D1");
}

}  // namespace
