#include "lang/macros.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "objects/circles.h"
#include "objects/lines.h"
#include "testing/amplifying.h"
#include "testing/support.h"

namespace tramix::testing {
namespace {

class Macros : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    tramix::SetMacroPath(handle, TRAMIX_TEST_DATA "/macros/tramix.mac");
    Run({"A = POINT(0, 0)", "B = POINT(2, 0)"});
  }
  std::string Added() { return Body().substr(std::string("A = POINT(0 , 0)\r\nB = POINT(2 , 0)\r\n").size()); }
};

TEST_F(Macros, CallExpandsTheBodyWithFreshAuxiliaryNames) {
  Run({"K = DIAMETRE(A, B)"});
  EXPECT_EQ(Added(), "OBJ1 = MILIEU(A,B)\r\nK = CERCLE(OBJ1,A)\r\n");
  EXPECT_EQ(Store().AuxCounter, 1);
  Run({"L = diametre(B, A)"});
  EXPECT_EQ(Added(), "OBJ1 = MILIEU(A,B)\r\nK = CERCLE(OBJ1,A)\r\nOBJ2 = MILIEU(B,A)\r\nL = CERCLE(OBJ2,B)\r\n");
  RESETFIG(handle);
  Run({"A = POINT(0, 0)", "B = POINT(2, 0)", "K = DIAMETRE(A, B)"});
  EXPECT_EQ(Added(), "OBJ1 = MILIEU(A,B)\r\nK = CERCLE(OBJ1,A)\r\n") << "reset hands out OBJ1 again";
}

TEST_F(Macros, UnnamedResultIsRenamedByTheNextNamedCall) {
  Run({"DIAMETRE(A, B)", "L = DIAMETRE(B, A)"});
  EXPECT_EQ(Added(), "OBJ1 = MILIEU(A,B)\r\nL = CERCLE(OBJ1,A)\r\nOBJ2 = MILIEU(B,A)\r\nRESULT = CERCLE(OBJ2,B)\r\n");
}

TEST_F(Macros, ParametersAreReplacedOnceAndCut) {
  Run({"X = NEUF(A, 2, 3, 4, 5, 6, 7, 8, 9, 10)", "P1 = POINT(5, 5)", "Y = DEUXFOIS(A)",
       "Z = NEUF(123456789012, 2, 3, 4, 5, 6, 7, 8, 9)", "W = NEUF(4, 2, 3, 4, 5, 6, 7, 8, 1234567890123)"});
  EXPECT_EQ(Added(), "P1 = POINT(5 , 5)\r\nY = MILIEU(A,P1)\r\nZ = POINT(9 , 1234567890)\r\nW = POINT(1234567890 , 4)\r\n")
      << "X reads POINT(9, A), which is no point";
}

TEST_F(Macros, CallWithoutParenthesesKeepsTheMarkers) {
  Run({"P1 = POINT(5, 5)", "Q = DEUXFOIS"});
  EXPECT_NE(Added().find("Q = MILIEU(P1,P1)"), std::string::npos);
}

TEST_F(Macros, HeadersMatchByContainment) {
  Run({"X = BISS", "Y = B", "Z = NOSUCH(A)", "U = TAUX"});
  EXPECT_EQ(Added(), "X = POINT(7 , 7)\r\nY = POINT(7 , 7)\r\nT = POINT(1 , 2)\r\n")
      << "B matches BISSECTRICE first; TAUX mangles its own name";
}

TEST_F(Macros, MissingEndRunsToTheEndOfTheFile) {
  Run({"S = SANSFIN"});
  EXPECT_EQ(Added(), "S = POINT(9 , 9)\r\n");
}

// Auxiliary names are eight characters at most: past OBJ99999 a call that
// needs one is refused rather than given a name that was cut.
TEST_F(Macros, CallsNeedingNamesPastTheLastAreRefused) {
  Store().AuxCounter = MaxAuxNumber - 1;
  Run({"K = DIAMETRE(A, B)"});
  EXPECT_NE(Find("OBJ99999", MaskPoints), nullptr);
  Run({"L = DIAMETRE(A, B)"});
  EXPECT_EQ(Find("L"), nullptr);
  TramixDiagnostic d{};
  DIAGNOSTIC(handle, 0, &d);
  EXPECT_EQ(d.Problem, TRAMIX_PROBLEM_MACRO_LIMIT);
  EXPECT_EQ(d.Severity, TRAMIX_SEVERITY_ERROR) << FromCounted(d.Message);
  Run({"M = NEUF(4, 2, 3, 4, 5, 6, 7, 8, 9)"});
  EXPECT_NE(Find("M"), nullptr) << "a call without auxiliary objects still runs";
}

// The outer body holds OBJ1 and OBJ2 for its AUX1 and AUX2 from its first
// line to its last; the call nested in it numbers its own after them.
TEST_F(Macros, NestedCallsKeepEachCallsAuxiliaryNames) {
  Run({"N = IMBRIQUE(A, B)"});
  EXPECT_EQ(Added(), "OBJ3 = MILIEU(A,B)\r\nOBJ1 = CERCLE(OBJ3,A)\r\nOBJ2 = POINTSUR(OBJ1,A=0)\r\n"
                     "N = MILIEU(OBJ2,A)\r\n");
  EXPECT_EQ(Store().AuxCounter, 3);
}

TEST_F(Macros, SelfCallingMacrosEnd) {
  Run({"BOUCLE", "C = POINT(1, 1)"});
  EXPECT_NE(Added().find("C = POINT(1 , 1)"), std::string::npos);
}

TEST_F(Macros, MissingMacroFileDoesNothing) {
  tramix::SetMacroPath(handle, "/nonexistent/tramix.mac");
  Run({"K = DIAMETRE(A, B)"});
  EXPECT_EQ(Added(), "");
}

// A saved figure holds the OBJn names its macro calls made; reopened, it must
// read back as it was written, and a call made then must name its auxiliary
// objects after none of them, or its body would bind the old ones.
TEST(SavedFigures, ReadBackAndLaterCallsBindTheirOwnObjects) {
  TTempDir dir;
  ASSERT_TRUE(dir.Made());
  const std::string saved = dir.Path("saved.fig");
  for (const std::string &source : {std::string(TRAMIX_EXAMPLES "/macros.fig"),
                                   std::string(TRAMIX_TEST_DATA "/macros/macros-saved.fig")}) {
    FigureHandle first = CREATEFIG(400, 300), second = CREATEFIG(400, 300);
    for (FigureHandle h : {first, second}) tramix::SetMacroPath(h, TRAMIX_EXAMPLES "/tramix.mac");
    tramix::LoadFile(first, source);
    ASSERT_TRUE(SAUVERFIG(first, CountedText(saved).data()));
    const std::string written = ReadBytes(saved);
    if (source.ends_with("macros-saved.fig")) {
      EXPECT_EQ(written, ReadBytes(source)) << "written by an earlier version";
    }
    tramix::LoadFile(second, saved);
    TConstruction &reopened = *FigureOf(second)->Construction;
    EXPECT_EQ(ConstructionText(reopened, FigureOf(second)->ScaleX), written) << source;
    const std::size_t before = reopened.Objects().size();
    for (int call = 1; call <= 30; ++call) {
      const std::string name = "R" + std::to_string(call);
      tramix::Exec(second, name + " = DIAMETRE(C, Q)");
      const TGeoObject *aux = reopened.Objects()[reopened.Objects().size() - 2].get();
      EXPECT_EQ(reopened.FindByName(aux->Name.View(), 127), aux) << source << ": " << name;
    }
    DRAWFIG(second, nullptr);
    const auto *c = static_cast<const TGeoPoint *>(reopened.FindByName("C", MaskPoints));
    const auto *q = static_cast<const TGeoPoint *>(reopened.FindByName("Q", MaskPoints));
    for (std::size_t i = before + 1; i < reopened.Objects().size(); i += 2) {
      const auto *circle = dynamic_cast<const TCircle *>(reopened.Objects()[i].get());
      ASSERT_NE(circle, nullptr);
      EXPECT_NEAR(circle->CentreX, (c->X + q->X) / 2, 1e-9) << circle->Name.View();
      EXPECT_NEAR(circle->CentreY, (c->Y + q->Y) / 2, 1e-9) << circle->Name.View();
    }
    DESTROYFIG(&first);
    DESTROYFIG(&second);
  }
}

// Macro files are kept in memory between calls; a change to the file must still
// show at the very next call, however it is made.
class MacroFileChanges : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(dir.Made());
    path = dir.Path("m.mac");
    tramix::SetMacroPath(handle, path);
  }
  static std::string Macro(int value) {
    return "MACRO VALEUR\r\nDEBUT\r\nRESULT = POINT(" + std::to_string(value) + ", 0)\r\nFIN\r\n";
  }
  // The file's modification time an hour back, as for a file installed long
  // before, a different one at each write: a kept copy is read again when the
  // stamp changes, and two writes may fall in one tick of the file system's
  // clock (a whole second apart, since some file systems keep no more).
  void Age() { Stamp(std::time(nullptr) - 3600); }
  // The modification time a day ahead, as a file copied from a machine whose
  // clock runs fast.
  void Future() { Stamp(std::time(nullptr) + 86400); }
  void Stamp(std::time_t seconds) {
    static long tick = 0;
    ++tick;
    const struct timespec times[2] = {{seconds + tick, 0}, {seconds + tick, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  // The x of the point a named call of VALEUR makes, or -1 when it makes none.
  double Call() {
    const std::string name = "V" + std::to_string(++calls);
    tramix::Exec(handle, name + " = VALEUR");
    const TGeoPoint *p = Pt(name);
    return p ? p->X : -1;
  }
  TTempDir dir;
  std::string path;
  int calls = 0;
};

// A file just written, or dated in the future, is read once and kept until
// its stamp changes: a thousand calls read it once.
TEST_F(MacroFileChanges, ReadOnceUntilTheStampChanges) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the WebAssembly build's file layer does not carry the stamps these tests set";
#endif
  for (bool future : {false, true}) {
    WriteBytes(path, Macro(1));
    if (future) Future();
    const uint64_t reads = MacroFileReads();
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(Call(), 1);
    EXPECT_EQ(MacroFileReads() - reads, 1u) << (future ? "dated in the future" : "just written");
    WriteBytes(path, Macro(2));
    Future();
    EXPECT_EQ(Call(), 2) << "same size, stamp changed";
    EXPECT_EQ(MacroFileReads() - reads, 2u);
  }
}

TEST_F(MacroFileChanges, AnOldFileIsReadAgainOnceChanged) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the WebAssembly build's file layer does not carry the stamps these tests set";
#endif
  WriteBytes(path, Macro(1));
  Age();
  EXPECT_EQ(Call(), 1);
  EXPECT_EQ(Call(), 1);
  WriteBytes(path, Macro(2));
  Age();
  EXPECT_EQ(Call(), 2) << "written in place and given back its old time";
  const std::string other = dir.Path("other.mac");
  WriteBytes(other, Macro(3));
  ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
  Age();
  EXPECT_EQ(Call(), 3) << "replaced by another file";
  ASSERT_EQ(std::remove(path.c_str()), 0);
  EXPECT_EQ(Call(), -1) << "removed";
  WriteBytes(path, Macro(4));
  EXPECT_EQ(Call(), 4);
}

TEST_F(MacroFileChanges, LargeFilesFollowChangesToo) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the WebAssembly build's file layer does not carry the stamps these tests set";
#endif
  const std::string filler = std::string(70, 'x') + "\r\n";
  std::string text;
  while (text.size() < (3u << 19)) text += filler;
  WriteBytes(path, text + Macro(5));
  Age();
  EXPECT_EQ(Call(), 5);
  WriteBytes(path, text + Macro(6));
  Age();
  EXPECT_EQ(Call(), 6);
}

// A file of generated macros, aged so that it is kept between statements.
class MacroExpansion : public MacroFileChanges {
 protected:
  static std::string Body(std::string_view name, const std::string &lines) {
    return "MACRO " + std::string(name) + "\r\nDEBUT\r\n" + lines + "FIN\r\n";
  }
  static std::string Repeat(std::string_view line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text.append(line).append("\r\n");
    return text;
  }
  void Use(const std::string &text) {
    WriteBytes(path, text);
    Age();
  }
};

// Expansion of any size is run whole as long as no macro calls itself; a macro
// entering itself again, directly, through another or through a shorter name
// that finds the same header, is refused at once.
TEST_F(MacroExpansion, RunsWhatDoesNotRecurAndRefusesWhatDoes) {
  struct Case {
    const char *what;
    std::string file;
    const char *call;
    int calls;
    std::size_t objectsPerCall;
  } cases[] = {
      {"a flat body of 10,050 lines", Body("PLAT", Repeat("P = POINT(1, 2)", 10050)), "PLAT", 1, 10050},
      {"150 calls of a 100-line macro",
       Body("CENT", Repeat("P = POINT(1, 2)", 100)) + Body("APPELS", Repeat("CENT", 150)), "APPELS", 2, 15000},
      {"20,000 calls of a 6-line macro", Body("SIX", Repeat("P = POINT(1, 2)", 6)), "SIX", 20000, 6},
      {"a two-way recursion", Body("DEUX", "P = POINT(1, 2)\r\nDEUX\r\nDEUX\r\n"), "DEUX", 1000, 1},
      {"a recursion through another macro",
       Body("PING", "P = POINT(1, 2)\r\nPONG\r\n") + Body("PONG", "Q = POINT(1, 2)\r\nPING\r\nPING\r\n"),
       "PING", 1000, 2},
      {"a recursion through a shorter name", Body("LONGNOM", "P = POINT(1, 2)\r\nLONG\r\nLONGNOM\r\n"),
       "LONGNOM", 1000, 1},
  };
  for (const Case &c : cases) {
    RESETFIG(handle);
    Use(c.file);
    for (int call = 0; call < c.calls; ++call) tramix::Exec(handle, c.call);
    EXPECT_EQ(Count(), static_cast<std::size_t>(c.calls) * c.objectsPerCall) << c.what;
  }
}

// A call runs the body after the first header in which "MACRO " is followed
// by the name, and the first DEBUT after that header, whatever else the
// headers hold.
TEST_F(MacroExpansion, FindsTheFirstHeaderHoldingTheName) {
  Use("MACRO BX\r\nDEBUT\r\nRESULT = POINT(1, 0)\r\nFIN\r\n"
      "MACRO B\r\nDEBUT\r\nRESULT = POINT(2, 0)\r\nFIN\r\n"
      "MACRO AB MACRO B2\r\nno start line here\r\n"
      "MACRO Z\r\nDEBUT\r\nRESULT = POINT(3, 0)\r\nFIN\r\n"
      "MACRO A\r\nDEBUT\r\nRESULT = POINT(4, 0)\r\nFIN\r\n"
      "not a header: MACRO Q\r\nDEBUT\r\nRESULT = POINT(5, 0)\r\nFIN\r\n");
  const struct {
    const char *name;
    double x;
  } cases[] = {{"B", 1}, {"BX", 1}, {"B2", 3}, {"A", 3}, {"AB", 3}, {"Z", 3}, {"Q", -1}, {"C", -1}, {"BXY", -1}};
  for (const auto &c : cases) {
    RESETFIG(handle);
    tramix::Exec(handle, std::string("V = ") + c.name);
    const TGeoPoint *p = Pt("V");
    EXPECT_EQ(p ? p->X : -1, c.x) << c.name;
  }
}

// Each macro calling the next twice doubles the work at every level: each
// statement's expansion stops at its bound, and the statements after it run.
TEST_F(MacroExpansion, ExponentialExpansionStopsAtTheBound) {
  std::string file = Body("M0", "P = POINT(1, 2)\r\n");
  for (int level = 1; level <= 30; ++level)
    file += Body("M" + std::to_string(level), Repeat("M" + std::to_string(level - 1), 2));
  Use(file);
  for (int round = 0; round < 2; ++round) {
    RESETFIG(handle);
    tramix::Exec(handle, "M30");
    tramix::Exec(handle, "M30");
    EXPECT_GT(Count(), MaxStatementWork / 4);
    EXPECT_LE(Count(), 2 * MaxStatementWork);
    tramix::Exec(handle, "Z = POINT(1, 1)");
    EXPECT_NE(Pt("Z"), nullptr) << "statements of their own still run";
  }
}

// A call that made nothing says so, unless its body, or a call in it, carried
// out a command; told on the macro's name.
TEST_F(MacroExpansion, OutcomeOfACallIsWhatItsBodyDid) {
  Use(Body("RIEN", "; nothing\r\n") + Body("CACHE", "CACHER(P1)\r\n") + Body("FAIT", "RESULT = MILIEU(P1, P2)\r\n") +
      Body("RATE", "RESULT = MILIEU(P1)\r\n") + Body("DEDANS", "RIEN\r\nCACHE(P1)\r\n") +
      Body("DEDANSRIEN", "RIEN\r\n"));
  Run({"A = POINT(0, 0)", "B = POINT(2, 0)"});
  const struct {
    const char *line;
    int outcome, severity, first, last;
  } cases[] = {
      {"RIEN", TRAMIX_OUTCOME_NOTHING, TRAMIX_SEVERITY_NONE, 0, 4},
      {"X = RIEN(A)", TRAMIX_OUTCOME_NOTHING, TRAMIX_SEVERITY_NONE, 4, 8},
      {"DEDANSRIEN", TRAMIX_OUTCOME_NOTHING, TRAMIX_SEVERITY_NONE, 0, 10},
      {"CACHE(A)", TRAMIX_OUTCOME_COMMAND, TRAMIX_SEVERITY_NONE, 0, 5},
      {"DEDANS(B)", TRAMIX_OUTCOME_COMMAND, TRAMIX_SEVERITY_NONE, 0, 6},
      {"M = FAIT(A, B)", TRAMIX_OUTCOME_CREATED, TRAMIX_SEVERITY_NONE, 4, 8},
      {"N = RATE(A, B)", TRAMIX_OUTCOME_NOTHING, TRAMIX_SEVERITY_ERROR, 4, 8},
  };
  for (const auto &c : cases) {
    tramix::Exec(handle, c.line);
    TramixDiagnostic d{};
    ASSERT_EQ(DIAGNOSTIC(handle, 0, &d), 1);
    EXPECT_EQ(d.Outcome, c.outcome) << c.line;
    EXPECT_EQ(d.Severity, c.severity) << c.line << ": " << FromCounted(d.Message);
    EXPECT_EQ(d.First, c.first) << c.line;
    EXPECT_EQ(d.Last, c.last) << c.line;
  }
}

// What a figure is once computed: each object's name, kind, states and values.
std::string Fingerprint(FigureHandle h) {
  DRAWFIG(h, nullptr);
  std::string print;
  char buffer[200];
  for (const auto &o : FigureOf(h)->Construction->Objects()) {
    double v[3] = {0, 0, 0};
    if (const auto *p = dynamic_cast<const TGeoPoint *>(o.get())) {
      v[0] = p->X, v[1] = p->Y;
    } else if (const auto *c = dynamic_cast<const TCircle *>(o.get())) {
      v[0] = c->CentreX, v[1] = c->CentreY, v[2] = c->Radius;
    } else if (const auto *l = dynamic_cast<const TLine *>(o.get())) {
      v[0] = l->CoefA, v[1] = l->CoefB, v[2] = l->CoefC;
    }
    std::snprintf(buffer, sizeof buffer, "%s %d %d %.6f %.6f %.6f\n", std::string(o->Name.View()).c_str(), o->Kind,
                  o->Flags & (FlagVisible | FlagChosen | FlagDefined), v[0], v[1], v[2]);
    print += buffer;
  }
  return print;
}

// The name a call gives goes to the first RESULT, as long as the saved
// figure reads back as it is; a name that would not is refused, and a name
// that went to an earlier call's RESULT is told.
TEST_F(MacroExpansion, ResultTakesTheNameUnlessTheSavedFigureWouldReadBackOtherwise) {
  Use(Body("MPOINTS", "AUX1 = POINT(1, 2)\r\nAUX2 = POINT(-3, 0.5)\r\nRESULT = DROITE(AUX1, AUX2)\r\n"
                      "AUX3 = SEGMENT(AUX2, AUX1)\r\nTAUX = MILIEU(AUX1, AUX2)\r\n") +
      Body("DIAMETRE", "AUX1 = MILIEU(P1, P2)\r\nRESULT = CERCLE(AUX1, P1)\r\nCACHER(AUX1)\r\n") +
      Body("MIL", "RESULT = MILIEU(P1, P2)\r\n") + Body("RIEN", "; rien\r\n") +
      Body("REF", "RESULT = MILIEU(P1, P2)\r\nAUX1 = SEGMENT(RESULT, P1)\r\n") +
      Body("REFLIGNE", "RESULT = DROITE(P1, P2)\r\nAUX1 = POINTSUR(RESULT, T=0.5)\r\n") +
      Body("CACHEE", "RESULT = DROITE(P1, P2)\r\nCACHER(RESULT)\r\n") +
      Body("EPAISSE", "RESULT = SEGMENT(P1, P2)\r\nEPAIS(RESULT)\r\n") +
      Body("VOLE", "RESULT = MILIEU(P1, P2)\r\nQ = POINT(1, 1)\r\nAUX1 = SEGMENT(Q, P1)\r\n"));
  const char *const prelude[] = {"A = POINT(0, 0)", "C = POINT(2, 0)", "E = POINT(5, 5)", "G = SEGMENT(A, C)"};
  const struct {
    const char *what;
    std::vector<std::string> lines;
    const char *name;  // the name given, and the kind it must then find
    uint8_t mask;
    int problem;  // of the last line
  } cases[] = {
      {"a line and a point may share a name (TAUX becomes T)",
       {"T = MPOINTS", "X = PARALLELE(T, A)"}, "T", MaskLineLike, TRAMIX_PROBLEM_NONE},
      {"a name a point already bears", {"B = POINT(3,-3)", "B = MPOINTS"}, "B", MaskLineLike, TRAMIX_PROBLEM_NONE},
      {"no RESULT is left for the next call",
       {"B = POINT(3,-3)", "B = MPOINTS", "K = DIAMETRE(A, C)", "POINTSUR(K, A=90)"}, "K", MaskCircles,
       TRAMIX_PROBLEM_NONE},
      {"the name goes to the RESULT an earlier call left", {"MIL(A, C)", "L = MIL(C, E)"}, "L", MaskPoints,
       TRAMIX_PROBLEM_EARLIER_RESULT},
      {"so it does from a call that makes nothing", {"MIL(A, C)", "L = RIEN"}, "L", MaskPoints,
       TRAMIX_PROBLEM_EARLIER_RESULT},
      {"a line built on it reads it as a line", {"E = REFLIGNE(A, C)"}, "E", MaskLineLike, TRAMIX_PROBLEM_NONE},
      {"a styled segment of a name no line bears", {"E = EPAISSE(A, C)"}, "E", MaskSegments, TRAMIX_PROBLEM_NONE},
      {"a point named like a number", {"2 = MIL(A, C)"}, "RESULT", MaskPoints, TRAMIX_PROBLEM_NAME_REFUSED},
      {"the segment built on it would read the other point", {"E = REF(A, C)"}, "RESULT", MaskPoints,
       TRAMIX_PROBLEM_NAME_REFUSED},
      {"the CACHER line would hide the point", {"E = CACHEE(A, C)"}, "RESULT", MaskLineLike,
       TRAMIX_PROBLEM_NAME_REFUSED},
      {"the style line would find the other segment", {"G = EPAISSE(A, E)"}, "RESULT", MaskSegments,
       TRAMIX_PROBLEM_NAME_REFUSED},
      {"it would take the place of a point made after it", {"Q = VOLE(A, C)"}, "RESULT", MaskPoints,
       TRAMIX_PROBLEM_NAME_REFUSED},
  };
  TTempDir files;
  ASSERT_TRUE(files.Made());
  const std::string saved = files.Path("saved.fig");
  FigureHandle reread = CREATEFIG(400, 300);
  for (const auto &c : cases) {
    RESETFIG(handle);
    for (const char *line : prelude) tramix::Exec(handle, line);
    for (const std::string &line : c.lines) tramix::Exec(handle, line);
    TramixDiagnostic d{};
    DIAGNOSTIC(handle, 0, &d);
    EXPECT_EQ(d.Problem, c.problem) << c.what << ": " << FromCounted(d.Message);
    EXPECT_EQ(d.Severity, c.problem == TRAMIX_PROBLEM_NONE ? TRAMIX_SEVERITY_NONE : TRAMIX_SEVERITY_WARNING)
        << c.what;
    const TGeoObject *named = Store().FindByName(c.name, c.mask);
    ASSERT_NE(named, nullptr) << c.what;
    EXPECT_GE(named->Sequence, std::size(prelude)) << c.what << ": the name went to the macro's result";
    ASSERT_TRUE(SAUVERFIG(handle, CountedText(saved).data()));
    tramix::LoadFile(reread, saved);
    EXPECT_EQ(Fingerprint(reread), Fingerprint(handle)) << c.what;
  }
  // What the names then find, as the figure goes on.
  RESETFIG(handle);
  Run({"A = POINT(0, 0)", "C = POINT(2, 0)", "T = MPOINTS", "X = PARALLELE(T, A)", "B = POINT(3,-3)", "B = MPOINTS",
       "K = DIAMETRE(A, C)", "P = POINTSUR(K, A=90)"});
  EXPECT_NE(Find("X", MaskLineLike), nullptr) << "the parallel to the line T";
  const TGeoPoint *p = Pt("P");
  ASSERT_NE(p, nullptr);
  Recompute();
  EXPECT_NEAR(p->X, 1, 1e-9) << "on the circle K of diameter AC";
  EXPECT_NEAR(p->Y, 1, 1e-9);
  DESTROYFIG(&reread);
}

// A megabyte of calls of a macro that makes hundreds of segments a call
// stops at the figure's work bound, and the first call cut says so.
TEST_F(MacroExpansion, AMegabyteOfAmplifyingCallsStopsAtTheBound) {
  const std::string figure = dir.Path("big.fig");
  WriteBytes(figure, AmplifyingFigure(1 << 20));
  for (int lines : {1, 16}) {
    Use(AmplifyingMacro(lines));
    tramix::LoadFile(handle, figure);
    EXPECT_GT(Count(), MaxFigureWork / 2) << lines;
    EXPECT_LE(Count(), MaxFigureWork + MaxLineBytes) << lines;
    const int32_t count = DIAGNOSTIC(handle, 0, nullptr);
    TramixDiagnostic d{};
    int32_t cut = 0;
    while (cut < count && (DIAGNOSTIC(handle, cut, &d), d.Problem != TRAMIX_PROBLEM_MACRO_LIMIT)) ++cut;
    ASSERT_LT(cut, count) << lines;
    EXPECT_NE(FromCounted(d.Message).find("travail"), std::string::npos) << FromCounted(d.Message);
  }
}

TEST(SubstituteParameters, RewritesMarkers) {
  struct Case {
    const char *line, *list, *result;
    int maxAux;
  } cases[] = {
      {"AUX1 = MILIEU(P1, P2)", "(A,B)", "OBJ11 = MILIEU(A, B)", 1},
      {"X = P1(P1)", "(A)", "X = A(P1)", 0},
      {"AUX3 = AUX1", "", "OBJ13 = OBJ11", 3},
      {"TAUX0 AUX", "", "T ", 0},
      {"P2 = P1", "(,B)", "B = ", 0},
      {"P1", "(A)B)", "A", 0},
      // An argument is put in as the call wrote it, never read again for markers.
      {"AUX1 = MILIEU(P1, P2)", "(P2X,B)", "OBJ11 = MILIEU(P2X, B)", 1},
      {"P2P1 P1", "(P1,P2)", "P2P1 P1", 0},
  };
  for (const Case &c : cases) {
    std::string line = c.line;
    PutArguments(line, SplitArguments(c.list));
    const unsigned used = PutAuxiliaries(line, 10);
    EXPECT_EQ(line, c.result) << c.line;
    EXPECT_EQ(used == 0 ? 0 : 31 - __builtin_clz(used), c.maxAux) << c.line;
  }
  std::string longLine(250, 'X');
  longLine += "AUX1";
  PutAuxiliaries(longLine, 30000);
  EXPECT_EQ(longLine.size(), 255u);
}

TEST(TwoFigures, EachUsesItsOwnMacroFile) {
  FigureHandle first = CREATEFIG(10, 10), second = CREATEFIG(10, 10);
  tramix::SetMacroPath(first, TRAMIX_TEST_DATA "/macros/tramix.mac");
  for (FigureHandle h : {first, second}) {
    tramix::Exec(h, "A = POINT(0,0)");
    tramix::Exec(h, "B = POINT(1,0)");
    tramix::Exec(h, "K = DIAMETRE(A, B)");
  }
  EXPECT_NE(FigureOf(first)->Construction->FindByName("K", MaskCircles), nullptr);
  EXPECT_EQ(FigureOf(second)->Construction->FindByName("K", MaskCircles), nullptr);
  DESTROYFIG(&first);
  DESTROYFIG(&second);
}

}  // namespace
}  // namespace tramix::testing
