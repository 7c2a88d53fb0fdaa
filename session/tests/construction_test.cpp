// Building by pointing through the session's C interface: the table of
// constructions, the object menu's edits, the links between text and figure,
// and the example triangle built by pointing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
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

// Read once, at the first call. Being local to the function, the table is ready whenever the
// instantiation below asks for it, whatever the order of static initialisation.
const std::vector<TPageCase> &Cases() {
  static const std::vector<TPageCase> cases = tramix::session::testing::ReadPageCases(TRAMIX_CONSTRUCTION_CASES);
  return cases;
}

// The words a "tool" step may use. RunCase looks them up with at(), so a misspelt word throws and
// fails the case instead of selecting some tool.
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
// Shared by expect-preview and expect-object; "none" is 0, so a case can require that no preview
// is shown.
const std::map<std::string, int> Kinds = {
    {"free", TRAMIX_KIND_FREE_POINT}, {"point", TRAMIX_KIND_DEPENDENT_POINT}, {"circle", TRAMIX_KIND_CIRCLE},
    {"line", TRAMIX_KIND_LINE},       {"segment", TRAMIX_KIND_SEGMENT},       {"ray", TRAMIX_KIND_RAY},
    {"none", 0}};

// A lone "none" gives the empty string, so a case can spell out that it expects nothing. {"S1",
// "A", "B"} from 1 gives "A B"; from at or past the end gives "".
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

// Decodes a Turbo Pascal six-byte Real: byte 0 is the exponent biased by 129, bytes 1 to 5 the
// fraction, lowest first, under an implied leading 1. 82 00 00 00 00 20 in hex has exponent 130
// and fraction 0.25, so 1.25 * 2 = 2.5.
double Real6(const unsigned char *at) {
  // A zero exponent means zero whatever the other bytes hold; without this test the implied 1
  // would give a tiny non-zero value.
  if (at[0] == 0) return 0;
  uint64_t fraction = 0;
  // The top bit of byte 5 is the sign, so it is masked off here and 39 bits of fraction remain,
  // hence the -39 below.
  for (int i = 4; i >= 0; --i) fraction = fraction << 8 | (i == 4 ? at[1 + i] & 0x7F : at[1 + i]);
  const double v = std::ldexp(1 + std::ldexp(static_cast<double>(fraction), -39), at[0] - 129);
  return at[5] & 0x80 ? -v : v;
}

// A host of the session: 400 x 300 pixels, 10 a unit, the origin at the
// centre; an edit the session asks for is made at once as one step of undo,
// and the page runs.
class THost {
 public:
  // The size is tied to X and Y: their 200 and 150 are the middle of 400 x 300, so they have to
  // change together.
  THost() : session(tramix_session_create(400, 300)) {}
  ~THost() { tramix_session_destroy(session); }
  THost(const THost &) = delete;
  THost &operator=(const THost &) = delete;

  // Figure units to pixels, y turned over because pixels count downwards: (14, -6) is pixel (340,
  // 210). Coordinates in tenths of a unit fall on whole pixels, so clicks on them lose nothing to
  // rounding.
  static int X(double x) { return static_cast<int>(std::lround(200 + 10 * x)); }
  static int Y(double y) { return static_cast<int>(std::lround(150 - 10 * y)); }

  // Plays the host's part after a call: without the EDIT bit nothing happens; with it the edit is
  // taken and applied, and a second take has to fail. A failed ASSERT leaves Take alone, so the
  // caller goes on with its next step.
  void Take(int result) {
    if (result & TRAMIX_SESSION_EDIT) {
      TramixToolEdit edit;
      ASSERT_TRUE(tramix_session_tool_take_edit(session, &edit));
      Apply(edit);
      EXPECT_FALSE(tramix_session_tool_take_edit(session, &edit)) << "one edit a construction";
    }
  }
  void Apply(const TramixToolEdit &edit) {
    // The whole text is saved before the replacement, as Undo compares its result with it.
    undo.push_back({TextOf(session), edit});
    // The record outlives this call, so it does not keep a pointer whose lifetime the host does
    // not control; undoing needs only the removed bytes.
    undo.back().second.Text = nullptr;
    // Has to be read before the replacement, while Begin and End still describe the old text.
    const std::string removed = TextOf(session).substr(static_cast<size_t>(edit.Begin),
                                                       static_cast<size_t>(edit.End - edit.Begin));
    tramix_session_replace(session, static_cast<size_t>(edit.Begin), static_cast<size_t>(edit.End), edit.Text,
                           static_cast<size_t>(edit.Length));
    // The selection's offsets count in the new text, so this comes after the replacement.
    selected = TextOf(session).substr(static_cast<size_t>(edit.SelectBegin),
                                      static_cast<size_t>(edit.SelectEnd - edit.SelectBegin));
    // The range the inserted bytes take in the new text: 5 bytes put over [40, 42) stand at [40,
    // 45), which is what Undo replaces.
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
    // Comparing with the saved text shows an edit whose offsets or length do not match what it
    // really changed.
    EXPECT_EQ(TextOf(session), before);
    undo.pop_back();
    Run();
  }
  // Runs with RUN_NOW because a live run may be held back when the page is over the budget, and
  // the checks that follow need the figure to agree with the text.
  void Run() {
    tramix_session_run(session, TRAMIX_RUN_NOW);
    DRAWFIG(tramix_session_figure(session), nullptr);
  }
  std::string Status() const {
    char text[256];
    tramix_session_tool_status(session, text, sizeof text);
    return text;
  }

  // Owned: made in the constructor and destroyed in the destructor. Copying is deleted so that it
  // is destroyed once.
  TramixSession *session;
  std::vector<std::pair<std::string, TramixToolEdit>> undo;
  struct {
    // Describes the newest edit alone; each Apply overwrites it.
    int64_t begin, end;
    std::string removed;
  } lastInsert{};
  std::string selected;
  // Counts the edits applied. Undo does not lower it, so expect-edits after an undo still counts
  // the construction taken back.
  int edits = 0;
};

// Carries the parameter and no state: RunCase makes a new THost for each case, so no text or
// figure passes from one to the next.
class ConstructionCase : public ::testing::TestWithParam<TPageCase> {};

// Plays a case's steps in order on one session. Action steps go through the host, which applies a
// requested edit and runs the page before the next step; expect steps read what that left. A
// failed EXPECT lets the later steps run, while an ASSERT or FAIL written here ends the case.
void RunCase(const TPageCase &page) {
  THost host;
  TramixSession *session = host.session;
  const FigureHandle figure = tramix_session_figure(session);
  for (const TStep &step : page.Steps) {
    // The same few checks serve every case, so a failure has to name the line of the case file it
    // comes from.
    SCOPED_TRACE("construction_cases.txt:" + std::to_string(step.Line));
    const std::vector<std::string> &w = step.Words;
    // Throws on a missing word or one that is no number, so a badly written step fails instead of
    // being played with a zero.
    auto number = [&](std::size_t i) { return std::stod(w.at(i)); };
    if (step.Word == "text") {
      tramix_session_set_text(session, step.Block.data(), step.Block.size());
      host.Run();
    } else if (step.Word == "macro-file") {
      const std::string path = std::string(TRAMIX_EXAMPLES) + "/" + w.at(0);
      // The engine takes counted strings, one length byte and then the characters, so the path has
      // to fit in 255 bytes. The page is not run here; a later text step or edit does that.
      std::string counted(1, static_cast<char>(path.size()));
      SETMACROPATH(figure, reinterpret_cast<const unsigned char *>((counted + path).data()));
    } else if (step.Word == "tool") {
      host.Take(tramix_session_tool_select(session, Tools.at(w.at(0))));
    } else if (step.Word == "click" || step.Word == "touch") {
      const int kind = step.Word == "touch" ? TRAMIX_POINTER_TOUCH : TRAMIX_POINTER_MOUSE;
      // The move goes first, as a real pointer arrives before it presses, so the tool has seen the
      // place when the click comes. click-px sends the click alone, in raw pixels.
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
      // Only the exact word "focused" gives the text the focus; any other second word places the
      // caret without it.
      tramix_session_tool_caret(session, std::stoi(w.at(0)), w.at(1) == "focused");
    } else if (step.Word == "read-only") {
      // Both temporary strings last until the call returns, so the pointer is valid throughout it.
      // The reason "none" is passed as an empty string.
      host.Take(tramix_session_tool_read_only(session, true, Joined(w, 0).data(), Joined(w, 0).size()));
    } else if (step.Word == "delete") {
      // A refusal returns 0 and is no failure here: the case goes on, and its expect steps check
      // the text and the status that the refusal left.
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
      // A step lists values in this order and may stop early, so a circle's radius can be checked
      // only after the four coordinates before it.
      const double values[] = {preview.X1, preview.Y1, preview.X2, preview.Y2, preview.Radius};
      for (std::size_t i = 1; i < w.size() && i <= 5; ++i) EXPECT_NEAR(values[i - 1], number(i), 1e-6) << i;
    } else if (step.Word == "expect-object") {
      // GETINFO of the object: its kind and its first values.
      std::string counted(1, static_cast<char>(w.at(0).size()));
      counted += w.at(0);
      unsigned char info[TRAMIX_INFO_SIZE] = {};
      ASSERT_TRUE(GETINFO(figure, reinterpret_cast<const unsigned char *>(counted.data()), info)) << w.at(0);
      // The kind is a 16-bit number, low byte first, at bytes 9 and 10; byte 11 holds the flags
      // tested next.
      EXPECT_EQ(info[9] | info[10] << 8, Kinds.at(w.at(1))) << w.at(0);
      EXPECT_TRUE(info[11] & TRAMIX_FLAG_DEFINED) << w.at(0);
      // Values start at byte 13, six bytes each. The first two words are the name and the kind, so
      // word 2 is value 0 at byte 13, word 3 is at 19 and word 4 at 25.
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
      // This first call is made for its result, the number of objects. When that is 0 the loop is
      // skipped and names stays empty, which matches "none".
      const int32_t count = tramix_session_line_object(session, std::stoi(w.at(0)), 0, name, sizeof name);
      for (int32_t i = 0; i < count; ++i) {
        tramix_session_line_object(session, std::stoi(w.at(0)), i, name, sizeof name);
        names += (i ? " " : "") + std::string(name);
      }
      EXPECT_EQ(names, Joined(w, 1));
    } else {
      // An unknown word ends the case as a failure, so a misspelt check cannot pass by being
      // ignored.
      FAIL() << "unknown step " << step.Word;
    }
  }
}

TEST_P(ConstructionCase, Runs) { RunCase(GetParam()); }

// Each case's own name becomes the test's name, and GoogleTest requires these to be unique and
// made of letters, digits and underscores.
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
  // The ASSERT leaves this lambda alone: when a point is missing, x and y keep their former values
  // and the test goes on to fail further down as well.
  auto place = [&](const char *name, double &x, double &y) {
    ASSERT_TRUE(tramix_session_point(s, name, std::strlen(name), &x, &y)) << name;
  };
  double x = 0, y = 0;
  // Clicks a point where the engine says it is, so the test needs no computed place for the
  // circumcentre or the orthocentre. The place is rounded to a pixel, and the tool has to find the
  // point within its reach.
  auto at = [&](const char *name) {
    place(name, x, y);
    click(x, y);
  };
  tool(TRAMIX_TOOL_POLYGONE);  // A, B, C and the sides S1 = AB, S2 = BC, S3 = CA
  click(-12, -8);
  click(14, -6);
  click(-2, 12);
  // The first corner clicked again closes the polygon instead of making a fourth point.
  click(-12, -8);
  tool(TRAMIX_TOOL_MILIEU);  // D, E: the middles of AB and BC, clicked a quarter along
  // A quarter of the way from A(-12, -8) to B(14, -6) is (-12 + 6.5, -8 + 0.5). Away from the
  // corners and the middle, the click can only mean the side, since a point within reach is picked
  // before a line.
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
  // On D1, a little up from D: AB runs along (26, 2), its perpendicular along (-2, 26), and a
  // tenth of that from D(1, -7) is (0.8, -4.4). The next click is found likewise on D2 from E(6,
  // 3).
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
  // On D3: a fifth of (2, -26) from C(-2, 12). The next click is on D4, 0.3 of (18, 16) from
  // A(-12, -8).
  click(-1.6, 6.8);
  click(-6.6, -3.2);
  tool(TRAMIX_TOOL_DROITE);  // D5: the Euler line
  at("F");
  at("G");
  // Opened as binary so that the line ends are compared byte for byte. A page that cannot be
  // opened leaves expected empty, and the comparison fails.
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

// The macro path is set before the page runs because its last line, MEDIATRICE, is a macro call.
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
  // S1 lies on y = x + 10, so (-9, 0.5) is 0.5 / √2, about 3.5 pixels, from it and 5 pixels from
  // D1: the nearer one wins. Lines count from 0. The last entry is an empty spot, where the fields
  // have to be filled too: no name, kind 0, line -1.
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
    // Lifts the pointer so that the next case can press with the same id.
    tramix_session_pointer_up(host.session, 1, THost::X(c.x), THost::Y(c.y));
  }
  TramixObjectAt at;
  ASSERT_TRUE(tramix_session_object_at(host.session, TRAMIX_POINTER_MOUSE, THost::X(-5), THost::Y(5), &at));
  // This is the engine's own writing of the statement, not the page's line, which has a space
  // after the comma.
  EXPECT_STREQ(at.Statement, "S1 = SEGMENT(A,C)");
  EXPECT_TRUE(at.Flags & TRAMIX_FLAG_VISIBLE);
  // A finger reaches further than the mouse.
  EXPECT_FALSE(tramix_session_object_at(host.session, TRAMIX_POINTER_MOUSE, THost::X(5), THost::Y(1.2), &at));
  // The place is 12 pixels above D1: too far for the mouse in the check before, but within a
  // finger's reach.
  EXPECT_TRUE(tramix_session_object_at(host.session, TRAMIX_POINTER_TOUCH, THost::X(5), THost::Y(1.2), &at));
  EXPECT_STREQ(at.Name, "D1");
}

// The object's menu as captions, a checked item marked with "*".
std::string MenuText(TramixSession *session, const char *name) {
  std::string out;
  TramixMenuItem item;
  for (int32_t i = 0, n = tramix_session_object_menu(session, name, std::strlen(name), 0, nullptr); i < n; ++i) {
    tramix_session_object_menu(session, name, std::strlen(name), i, &item);
    out += (i ? " " : "") + std::string(item.Checked ? "*" : "") + item.Caption;
  }
  return out;
}

constexpr std::string_view Styled =
    "; odd spacing and comments kept\n"
    "A = POINT(0 , 0)\n"
    "B   =  POINT( 4 ,0 )\n"
    "C = POINT(0 , 3)\n"
    "S1 = SEGMENT( A ,B )\n"
    "I = MILIEU(S1)\n"
    "' the styles\n"
    "CACHER( C , B )\n"
    "POINTILLE(S1)\n"
    "EPAIS( S1 ,I)\n"
    "TRACE(A)\n"
    "CHOISIR(B)";

TEST(ObjectMenu, ItemsByKindCheckedAsTheFigureIs) {
  THost host;
  tramix_session_set_text(host.session, Styled.data(), Styled.size());
  host.Run();
  // Asked in lower case, B is still found. CACHER names it, so the first item offers Montrer;
  // CHOISIR names it, hence the tick.
  EXPECT_EQ(MenuText(host.session, "b"), "Montrer *Choisir Fixer Trace Supprimer… Renommer…");
  EXPECT_EQ(MenuText(host.session, "A"), "Cacher Choisir Fixer *Trace Supprimer… Renommer…");
  // A dependent point cannot be fixed, and it gets no line style although EPAIS names it.
  EXPECT_EQ(MenuText(host.session, "I"), "Cacher Choisir Trace Supprimer… Renommer…");
  // The last of POINTILLE, EPAIS and MIXTE naming it is its style.
  EXPECT_EQ(MenuText(host.session, "S1"), "Cacher Choisir Pointillé *Épais Mixte Supprimer… Renommer…");
  EXPECT_EQ(MenuText(host.session, "Z"), "");
  // A circle is offered neither Trace, Fixer nor the line styles, and the added FIXER line ticks
  // that item for A.
  const std::string circle = std::string(Styled) + "\nK1 = CERCLE(A, 2)\nFIXER(A)";
  tramix_session_set_text(host.session, circle.data(), circle.size());
  host.Run();
  EXPECT_EQ(MenuText(host.session, "K1"), "Cacher Choisir Supprimer… Renommer…");
  EXPECT_EQ(MenuText(host.session, "A"), "Cacher Choisir *Fixer *Trace Supprimer… Renommer…");
}

// Each toggle is one edit that changes only the line and the words concerned:
// a checked one takes the name out of every line of its command, an unchecked
// one writes the command where a tool writes. The page is Styled each time.
TEST(ObjectMenu, TogglesChangeOnlyTheWordsConcerned) {
  // A name leaves with one comma, the one after it when it comes first and the one before it
  // otherwise, and a command left without names loses its line. A new command gets a line of its
  // own even where one of its kind exists, as the last case shows.
  struct {
    const char *name;
    int command;
    int caret;  // the focused caret's line, -1 when the text has no focus
    const char *from, *to;  // the page's first "from" becomes "to"
  } const cases[] = {
      {"B", TRAMIX_MENU_CACHER, -1, "CACHER( C , B )", "CACHER( C )"},
      {"C", TRAMIX_MENU_CACHER, -1, "CACHER( C , B )", "CACHER( B )"},
      {"S1", TRAMIX_MENU_EPAIS, -1, "EPAIS( S1 ,I)", "EPAIS( I)"},
      {"A", TRAMIX_MENU_TRACE, -1, "TRACE(A)\n", ""},
      {"B", TRAMIX_MENU_CHOISIR, -1, "\nCHOISIR(B)", ""},  // the last line, without its line end
      {"S1", TRAMIX_MENU_MIXTE, -1, "CHOISIR(B)", "CHOISIR(B)\nMIXTE(S1)"},
      {"A", TRAMIX_MENU_FIXER, -1, "CHOISIR(B)", "CHOISIR(B)\nFIXER(A)"},
      // After the caret's line, never before the object's own.
      {"C", TRAMIX_MENU_TRACE, 0, "C = POINT(0 , 3)\n", "C = POINT(0 , 3)\nTRACE(C)\n"},
      {"A", TRAMIX_MENU_CHOISIR, 8, "POINTILLE(S1)\n", "POINTILLE(S1)\nCHOISIR(A)\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.command));
    THost host;
    tramix_session_set_text(host.session, Styled.data(), Styled.size());
    host.Run();
    // A caret of -1 is passed without focus, and the new line then goes to the end of the page.
    tramix_session_tool_caret(host.session, c.caret, c.caret >= 0);
    TramixMenuItem before;
    int32_t index = 0;
    // Looks for the command's place in this object's menu. The loop stops there or after the last
    // item, and the ASSERT then keeps the rest from running on the wrong item.
    while (tramix_session_object_menu(host.session, c.name, std::strlen(c.name), index, &before) > index &&
           before.Command != c.command)
      ++index;
    ASSERT_EQ(before.Command, c.command);
    const int result = tramix_session_menu_command(host.session, c.name, std::strlen(c.name), c.command);
    // Checked apart because Take does nothing without this bit, and the failure would show only as
    // a text that did not change.
    ASSERT_TRUE(result & TRAMIX_SESSION_EDIT);
    host.Take(result);
    std::string expected(Styled);
    // The from text has to occur in Styled: otherwise find returns npos and replace throws. Where
    // it occurs twice, the first is changed.
    expected.replace(expected.find(c.from), std::strlen(c.from), c.to);
    EXPECT_EQ(TextOf(host.session), expected);
    TramixMenuItem after;
    tramix_session_object_menu(host.session, c.name, std::strlen(c.name), index, &after);
    // Cacher turns to Montrer, the others lose or take their tick.
    const auto state = [](const TramixMenuItem &item) { return std::string(item.Checked ? "*" : "") + item.Caption; };
    // The item is read again at the same index, so this relies on a toggle leaving the order of
    // the menu as it was.
    EXPECT_NE(state(after), state(before)) << "the figure follows the page";
  }
}

TEST(ObjectMenu, RefusalsSayWhy) {
  THost host;
  tramix_session_set_text(host.session, Styled.data(), Styled.size());
  host.Run();
  TramixToolEdit edit;
  // S1 is a segment, and only a free point can be fixed. Each refusal returns 0, with no EDIT bit,
  // and the reason is read from the status.
  EXPECT_EQ(tramix_session_menu_command(host.session, "S1", 2, TRAMIX_MENU_FIXER), 0);
  EXPECT_EQ(host.Status(), "Cet objet ne convient pas ici");
  EXPECT_EQ(tramix_session_menu_command(host.session, "Z", 1, TRAMIX_MENU_CACHER), 0);
  EXPECT_EQ(host.Status(), "Aucun objet de ce nom");
  // Supprimer is not carried out by this call; deleting goes through tramix_session_delete.
  EXPECT_EQ(tramix_session_menu_command(host.session, "A", 1, TRAMIX_MENU_SUPPRIMER), 0);
  // 24 is the length of the reason in bytes.
  tramix_session_tool_read_only(host.session, true, "Fichier en lecture seule", 24);
  EXPECT_EQ(tramix_session_menu_command(host.session, "A", 1, TRAMIX_MENU_CACHER), 0);
  EXPECT_EQ(host.Status(), "Fichier en lecture seule");
  // No edit may be left waiting by the refusals, since a host that took it later would change the
  // page.
  EXPECT_FALSE(tramix_session_tool_take_edit(host.session, &edit));
  EXPECT_EQ(TextOf(host.session), Styled);
}

// Hidden objects shown are picked by the tools, the menu and object_at, and
// stay shown through the runs; the menu's Montrer takes the name out.
TEST(HiddenShown, PickedByToolsAndMenuAcrossRuns) {
  THost host;
  TramixSession *s = host.session;
  const std::string text = "A = POINT(0 , 0)\nB = POINT(5 , 0)\nS1 = SEGMENT(A, B)\nCACHER(S1, B)\n";
  tramix_session_set_text(s, text.data(), text.size());
  host.Run();
  TramixObjectAt at;
  // (2.5, 0) is the middle of S1, 25 pixels from either end, so only the segment can be meant.
  EXPECT_FALSE(tramix_session_object_at(s, TRAMIX_POINTER_MOUSE, THost::X(2.5), THost::Y(0), &at));
  EXPECT_FALSE(tramix_session_hidden_shown(s));
  EXPECT_EQ(tramix_session_show_hidden(s, true), TRAMIX_SESSION_REDRAW);
  EXPECT_TRUE(tramix_session_hidden_shown(s));
  host.Run();
  ASSERT_TRUE(tramix_session_object_at(s, TRAMIX_POINTER_MOUSE, THost::X(2.5), THost::Y(0), &at));
  EXPECT_STREQ(at.Name, "S1");
  // Shown is not the same as visible: CACHER still names S1, so its flag stays clear while it can
  // be picked.
  EXPECT_EQ(at.Flags & TRAMIX_FLAG_VISIBLE, 0);
  // The hidden B is taken, not a new point made over it.
  host.Take(tramix_session_tool_select(s, TRAMIX_TOOL_MILIEU));
  for (double x : {0.0, 5.0}) {
    host.Take(tramix_session_tool_move(s, TRAMIX_POINTER_MOUSE, THost::X(x), THost::Y(0)));
    host.Take(tramix_session_tool_click(s, TRAMIX_POINTER_MOUSE, TRAMIX_BUTTON_PRIMARY, THost::X(x), THost::Y(0)));
  }
  // One line was added. Had B been missed, a new POINT line would stand before the MILIEU.
  EXPECT_EQ(TextOf(s), text + "C = MILIEU(A, B)\n");
  host.Take(tramix_session_tool_select(s, TRAMIX_TOOL_NONE));
  EXPECT_EQ(MenuText(s, "S1"), "Montrer Choisir Pointillé Épais Mixte Supprimer… Renommer…");
  host.Take(tramix_session_menu_command(s, "S1", 2, TRAMIX_MENU_CACHER));
  EXPECT_EQ(TextOf(s), "A = POINT(0 , 0)\nB = POINT(5 , 0)\nS1 = SEGMENT(A, B)\nCACHER(B)\nC = MILIEU(A, B)\n");
  EXPECT_EQ(MenuText(s, "S1"), "Cacher Choisir Pointillé Épais Mixte Supprimer… Renommer…");
  tramix_session_show_hidden(s, false);
  // CACHER(B) is still in the page, so B is out of reach again, and the same place gives S1, which
  // ends there.
  ASSERT_TRUE(tramix_session_object_at(s, TRAMIX_POINTER_MOUSE, THost::X(5), THost::Y(0), &at));
  EXPECT_STREQ(at.Name, "S1") << "the hidden B is not picked any more";
  // A null session is accepted and does nothing.
  EXPECT_EQ(tramix_session_show_hidden(nullptr, true), 0);
}

// Over the budget, live runs wait for F9, but a construction written at the end
// of the page runs at once: its lines alone, on the figure as it stands, with
// their marks. Any other change still waits.
TEST(OverBudget, AppendedLinesRunAtOnce) {
  THost host;
  TramixSession *s = host.session;
  struct {
    // Every reading moves the clock on by 150000000, so a run appears slow however fast the
    // machine is, and the test does not depend on real time.
    int64_t now = 0;
    static int64_t Slow(void *context) { return *static_cast<int64_t *>(context) += 150000000; }
  } clock;
  tramix_session_set_clock(s, &decltype(clock)::Slow, &clock.now);
  // R has no coordinates, so each run of its line draws it at random; its place later tells
  // whether the line ran again. The missing final line end is intended too.
  const std::string text = "A = POINT(0 , 0)\nR = POINT";
  tramix_session_set_text(s, text.data(), text.size());
  host.Run();
  ASSERT_TRUE(tramix_session_over_budget(s));
  double rx = 0, ry = 0;
  ASSERT_TRUE(tramix_session_point(s, "R", 1, &rx, &ry));
  EXPECT_EQ(tramix_session_run(s, TRAMIX_RUN_LIVE), 0) << "nothing changed";
  // A whole run would draw the random point again from the new seed.
  tramix_session_set_seed(s, 12345);
  // Appends at the end and runs live. The result is 0 when the run waits, or REDRAW and MARKS when
  // the new lines ran.
  auto live = [&](const std::string &appended) {
    const std::string now = TextOf(s);
    tramix_session_replace(s, now.size(), now.size(), appended.data(), appended.size());
    return tramix_session_run(s, TRAMIX_RUN_LIVE);
  };
  // A tool's edit at the end, after a last line without its line end.
  host.Take(tramix_session_tool_select(s, TRAMIX_TOOL_SEGMENT));
  for (double x : {0.0, 5.0}) {
    tramix_session_tool_move(s, TRAMIX_POINTER_MOUSE, THost::X(x), THost::Y(0));
    const int result = tramix_session_tool_click(s, TRAMIX_POINTER_MOUSE, TRAMIX_BUTTON_PRIMARY, THost::X(x), THost::Y(0));
    // The first click takes the existing A and asks for no edit; the second falls on an empty
    // place and brings B and S1 in a single edit.
    if (!(result & TRAMIX_SESSION_EDIT)) continue;
    TramixToolEdit edit;
    ASSERT_TRUE(tramix_session_tool_take_edit(s, &edit));
    tramix_session_replace(s, edit.Begin, edit.End, edit.Text, edit.Length);
    EXPECT_EQ(tramix_session_run(s, TRAMIX_RUN_LIVE), TRAMIX_SESSION_REDRAW | TRAMIX_SESSION_MARKS);
  }
  // The edit begins with a line end because the last line had none; without it B's statement would
  // run on from R's.
  EXPECT_EQ(TextOf(s), text + "\nB = POINT(5 , 0)\nS1 = SEGMENT(A, B)");
  TramixObject segment;
  ASSERT_TRUE(tramix_session_object(s, "S1", 2, &segment));
  EXPECT_EQ(tramix_session_line_of(s, "S1", 2), 3);
  double x = 0, y = 0;
  ASSERT_TRUE(tramix_session_point(s, "R", 1, &x, &y));
  // Exact equality is meant: the place is the same number only if R's line did not run again.
  EXPECT_EQ(x, rx) << "the lines before ran again";
  // With the marks of the new lines.
  EXPECT_EQ(live("\nC = MILIEU(Z, A)\nD = POINT(1 , 1)\n"), TRAMIX_SESSION_REDRAW | TRAMIX_SESSION_MARKS);
  EXPECT_TRUE(tramix_session_point(s, "D", 1, &x, &y));
  // C names Z, which does not exist, so its line alone gets a mark. The null argument asks for the
  // count.
  ASSERT_EQ(tramix_session_mark(s, 0, nullptr), 1);
  TramixMark mark;
  tramix_session_mark(s, 0, &mark);
  // The line counts from the top of the page, not from the first appended line.
  EXPECT_EQ(mark.Line, 4);
  EXPECT_EQ(tramix_session_line_at(s, TRAMIX_POINTER_MOUSE, THost::X(1), THost::Y(1)), 5);
  char status[64];
  tramix_session_status(s, status, sizeof status);
  EXPECT_STREQ(status, "F9 pour redessiner");
  // After a last line end too; words added to the last line, or any change
  // before, wait for F9.
  EXPECT_EQ(live("E = POINT(2 , 2)"), TRAMIX_SESSION_REDRAW | TRAMIX_SESSION_MARKS);
  // This makes E's line "E = POINT(2 , 2)0". That line has already run, so the change is no new
  // line and waits.
  EXPECT_EQ(live("0"), 0);
  tramix_session_replace(s, 0, 1, "F", 1);
  // G is a new line at the end, but the lines before it no longer read as they ran, so it waits
  // with them. The figure still has the old A and no G.
  EXPECT_EQ(live("\nG = POINT(3 , 3)"), 0);
  EXPECT_FALSE(tramix_session_point(s, "G", 1, &x, &y));
  EXPECT_TRUE(tramix_session_point(s, "A", 1, &x, &y));
}

// Fresh names are never a macro's name, folded as the engine folds it.
TEST(FreshNames, NeverAMacrosName) {
  THost host;
  TramixSession *s = host.session;
  const std::string path = ::testing::TempDir() + "short_names.mac";
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the engine is given its path. Binary mode keeps the line ends as written.
  std::ofstream(path, std::ios::binary) << "MACRO a(P1)  un point\r\nDEBUT\r\nRESULT = MILIEU(P1, P1)\r\nFIN\r\n"
                                        << "MACRO D1(P1, P2)\r\nDEBUT\r\nRESULT = DROITE(P1, P2)\r\nFIN\r\n";
  SETMACROPATH(tramix_session_figure(s),
               reinterpret_cast<const unsigned char *>((std::string(1, static_cast<char>(path.size())) + path).data()));
  host.Take(tramix_session_tool_select(s, TRAMIX_TOOL_DROITE));
  for (double x : {0.0, 5.0}) {
    host.Take(tramix_session_tool_move(s, TRAMIX_POINTER_MOUSE, THost::X(x), THost::Y(0)));
    host.Take(tramix_session_tool_click(s, TRAMIX_POINTER_MOUSE, TRAMIX_BUTTON_PRIMARY, THost::X(x), THost::Y(0)));
  }
  // Macro a, folded, rules out A for the first point, and macro D1 rules out that name for the
  // line, so the names start at B and D2.
  EXPECT_EQ(TextOf(s), "B = POINT(0 , 0)\nC = POINT(5 , 0)\nD2 = DROITE(B, C)");
  std::remove(path.c_str());
}

// A click far outside the figure, or a candidate that lost its place in a
// run since it was shown, builds nothing and says why.
TEST(Refusals, FarClicksAndUndefinedCandidates) {
  THost host;
  TramixSession *s = host.session;
  const std::string text = "A = POINT(0 , 0)\nB = POINT(5 , 0)\nD1 = DROITE(A, B)\n";
  tramix_session_set_text(s, text.data(), text.size());
  host.Run();
  host.Take(tramix_session_tool_select(s, TRAMIX_TOOL_POINT));
  // One past the limit, then both ends of the type, where careless arithmetic on the coordinate
  // would overflow. Each is tried as x and then as y, the other staying inside the figure.
  for (int32_t far : {TRAMIX_MAX_COORDINATE + 1, INT32_MAX, INT32_MIN}) {
    host.Take(tramix_session_tool_move(s, TRAMIX_POINTER_MOUSE, far, 150));
    host.Take(tramix_session_tool_click(s, TRAMIX_POINTER_MOUSE, TRAMIX_BUTTON_PRIMARY, far, 150));
    EXPECT_EQ(host.Status(), "Cliquez dans la figure") << far;
    host.Take(tramix_session_tool_click(s, TRAMIX_POINTER_MOUSE, TRAMIX_BUTTON_PRIMARY, 200, far));
    EXPECT_EQ(host.Status(), "Cliquez dans la figure") << far;
  }
  host.Take(tramix_session_tool_select(s, TRAMIX_TOOL_PARALLELE));
  // On D1, 30 pixels from A and 20 from B, so the line itself becomes the candidate.
  host.Take(tramix_session_tool_move(s, TRAMIX_POINTER_MOUSE, THost::X(3), THost::Y(0)));
  char name[16];
  tramix_session_tool_candidate(s, name, sizeof name);
  ASSERT_STREQ(name, "D1");
  // B comes onto A: D1 has no direction any more.
  const std::size_t at = text.find("5 , 0");
  // Only B's line holds "5 , 0"; its 5 becomes 0 and both points stand at the origin.
  tramix_session_replace(s, at, at + 1, "0", 1);
  host.Run();
  // Enter takes the candidate shown before the run, so it has to be checked again now. STATUS
  // alone means that no edit was asked for.
  EXPECT_EQ(tramix_session_tool_key(s, TRAMIX_KEY_ENTER), TRAMIX_SESSION_STATUS);
  EXPECT_EQ(host.Status(), "Cet objet n'est pas défini");
  // A click looks for an object afresh instead of using the old candidate, hence the other
  // message.
  host.Take(tramix_session_tool_click(s, TRAMIX_POINTER_MOUSE, TRAMIX_BUTTON_PRIMARY, THost::X(3), THost::Y(0)));
  EXPECT_EQ(host.Status(), "Aucun objet utilisable ici");
  EXPECT_EQ(host.edits, 0);
}

}  // namespace
