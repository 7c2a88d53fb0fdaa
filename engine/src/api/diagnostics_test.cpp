#include <gtest/gtest.h>

#include <array>
#include <string>

#include "testing/diagnosis_cases.h"
#include "testing/support.h"

namespace tramix::testing {
namespace {

// Starts from a zeroed record and drops the count DIAGNOSTIC returns, so an index out of range
// gives back all zeros instead of failing. Tests that care about the count call DIAGNOSTIC
// themselves.
TramixDiagnostic Diagnosis(FigureHandle h, int index = 0) {
  TramixDiagnostic d{};
  DIAGNOSTIC(h, index, &d);
  return d;
}

class DiagnosisTest : public EngineTest {
 protected:
  // The macro file is written and its path set before the Prelude runs. The assertion on the
  // directory is fatal, and googletest then skips the test body, so no test goes on without its
  // files.
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(dir.Made());
    WriteBytes(dir.Path("tramix.mac"), Macros);
    SetMacroPath(handle, dir.Path("tramix.mac"));
    for (std::string_view line : Prelude) tramix::Exec(handle, line);
  }
  TTempDir dir;
};

// Adds the parameter to the same fixture, so the table's cases start from the same figure as the
// plain tests.
class DiagnosisCaseTest : public DiagnosisTest, public ::testing::WithParamInterface<TDiagnosisCase> {};

TEST_P(DiagnosisCaseTest, TellsTheProblemOnItsToken) {
  const TDiagnosisCase &c = GetParam();
  // Must come before the statement runs: the path set in SetUp is replaced by a file the test
  // never writes.
  if (c.WithoutMacroFile) SetMacroPath(handle, "absent.mac");
  tramix::Exec(handle, c.Line);
  // A null record asks for the count alone. It is 1 although the Prelude ran several lines,
  // because each single statement replaces the diagnoses before it.
  ASSERT_EQ(DIAGNOSTIC(handle, 0, nullptr), 1);
  const TramixDiagnostic d = Diagnosis(handle);
  EXPECT_EQ(d.Problem, c.Problem);
  EXPECT_EQ(d.Severity, c.Severity);
  EXPECT_EQ(d.First, c.First);
  EXPECT_EQ(d.Last, c.Last);
  EXPECT_EQ(FromCounted(d.Message), c.Message);
  EXPECT_EQ(d.InnerProblem, c.InnerProblem);
  EXPECT_EQ(d.MacroLine, c.MacroLine);
  EXPECT_EQ(d.Line, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryProblem, DiagnosisCaseTest, ::testing::ValuesIn(DiagnosisCases),
                         CaseName<::testing::TestParamInfo<TDiagnosisCase>>);

// A line that worked is placed on its keyword, whatever kind of line it is.
TEST_F(DiagnosisTest, OutcomesOfLinesThatWork) {
  // The range first to last counts bytes from 0 and leaves out its end: in "M = MILIEU(A, B)" the
  // keyword starts at 4 and has 6 letters, so last is 10. Leading blanks count, as "  CHOISIR (A)"
  // gives 2 to 9. Commands report no kind and no name, even when written with one, as in "X =
  // FIXER(A)".
  struct {
    std::string_view line;
    int outcome;
    int kind;
    std::string_view name;
    int first;
    int last;
  } cases[] = {
      {"M = MILIEU(A, B)", TRAMIX_OUTCOME_CREATED, TRAMIX_KIND_DEPENDENT_POINT, "M", 4, 10},
      {"E = POINT(1, 1)", TRAMIX_OUTCOME_CREATED, TRAMIX_KIND_FREE_POINT, "E", 4, 9},
      {"L = DIAMETRE(A, B)", TRAMIX_OUTCOME_CREATED, TRAMIX_KIND_CIRCLE, "L", 4, 12},
      {"POLYGONE(A, B, C)", TRAMIX_OUTCOME_CREATED, TRAMIX_KIND_SEGMENT, "", 0, 8},
      {"MESURER(A, B)", TRAMIX_OUTCOME_CREATED, TRAMIX_KIND_MEASURE, "", 0, 7},
      {"CACHER(A, B)", TRAMIX_OUTCOME_COMMAND, 0, "", 0, 6},
      {"  CHOISIR (A)", TRAMIX_OUTCOME_COMMAND, 0, "", 2, 9},
      {"X = FIXER(A)", TRAMIX_OUTCOME_COMMAND, 0, "", 4, 9},
      {"TRACE(A)", TRAMIX_OUTCOME_COMMAND, 0, "", 0, 5},
      {"EPAIS(D)", TRAMIX_OUTCOME_COMMAND, 0, "", 0, 5},
      {"POINTILLE(S)", TRAMIX_OUTCOME_COMMAND, 0, "", 0, 9},
      {"MIXTE(D2)", TRAMIX_OUTCOME_COMMAND, 0, "", 0, 5},
      {"COULEURFOND = JAUNE", TRAMIX_OUTCOME_COMMAND, 0, "", 0, 11},
      {" couleurtexte=ROUGE", TRAMIX_OUTCOME_COMMAND, 0, "", 1, 13},
      {"; a comment", TRAMIX_OUTCOME_BLANK, 0, "", 0, 0},
      {"", TRAMIX_OUTCOME_BLANK, 0, "", 0, 0},
      {"   ", TRAMIX_OUTCOME_BLANK, 0, "", 0, 0},
  };
  // All the lines run on one figure, in table order, so each sees the objects and settings left by
  // those before it.
  for (const auto &c : cases) {
    tramix::Exec(handle, c.line);
    const TramixDiagnostic d = Diagnosis(handle);
    EXPECT_EQ(d.Outcome, c.outcome) << c.line;
    EXPECT_EQ(d.Severity, TRAMIX_SEVERITY_NONE) << c.line << ": " << FromCounted(d.Message);
    EXPECT_EQ(d.Kind, c.kind) << c.line;
    EXPECT_EQ(FromCounted(d.Name), c.name) << c.line;
    EXPECT_EQ(d.Message[0], 0) << c.line;
    EXPECT_EQ(d.First, c.first) << c.line;
    EXPECT_EQ(d.Last, c.last) << c.line;
  }
}

// The values 99 and 7 are planted so that any write to the record or the text would show. A wrong
// index on a live figure still returns the count, 1, whereas a wrong handle returns 0.
TEST_F(DiagnosisTest, OutOfRangeAndInvalidHandlesLeaveTheRecordAlone) {
  tramix::Exec(handle, "I = MILEU(A, B)");
  TramixDiagnostic d{};
  d.Problem = 99;
  EXPECT_EQ(DIAGNOSTIC(handle, 1, &d), 1);
  EXPECT_EQ(DIAGNOSTIC(handle, -1, &d), 1);
  EXPECT_EQ(d.Problem, 99);
  EXPECT_EQ(DIAGNOSTIC(0, 0, &d), 0);
  EXPECT_EQ(DIAGNOSTIC(51, 0, &d), 0);
  EXPECT_EQ(d.Problem, 99);
  unsigned char text[256] = {7};
  EXPECT_FALSE(STATEMENTOF(0, CountedText("A").data(), text));
  EXPECT_EQ(text[0], 7);
}

// The fourth line has 15 characters and 300 blanks, 315 in all, so it is cut at 255. Only blanks
// are lost: E is still created and the cut is a warning, placed at 255. The comment line takes a
// record too, which keeps index i on line i + 1.
TEST_F(DiagnosisTest, FileLinesEachGetOneNumberedFromOne) {
  const std::string longLine = "E = POINT(1, 2)" + std::string(300, ' ');
  WriteBytes(dir.Path("f.fig"), "A = POINT(0, 0)\r\n; comment\r\nI = MILEU(A, B)\r\n" + longLine + "\r\nB = POINT(1, 1)\r\n");
  LoadFile(handle, dir.Path("f.fig"));
  ASSERT_EQ(DIAGNOSTIC(handle, 0, nullptr), 5);
  const int outcomes[] = {TRAMIX_OUTCOME_CREATED, TRAMIX_OUTCOME_BLANK, TRAMIX_OUTCOME_NOTHING,
                          TRAMIX_OUTCOME_CREATED, TRAMIX_OUTCOME_CREATED};
  for (int i = 0; i < 5; ++i) {
    const TramixDiagnostic d = Diagnosis(handle, i);
    EXPECT_EQ(d.Line, i + 1);
    EXPECT_EQ(d.Outcome, outcomes[i]) << i;
  }
  EXPECT_EQ(Diagnosis(handle, 2).Problem, TRAMIX_PROBLEM_UNKNOWN_WORD);
  EXPECT_EQ(FromCounted(Diagnosis(handle, 2).Message), "MILEU : mot inconnu \x97 MILIEU ?");
  const TramixDiagnostic cut = Diagnosis(handle, 3);
  EXPECT_EQ(cut.Problem, TRAMIX_PROBLEM_LINE_CUT);
  EXPECT_EQ(cut.Severity, TRAMIX_SEVERITY_WARNING);
  EXPECT_EQ(cut.First, 255);
  EXPECT_EQ(FromCounted(cut.Name), "E");
  // A later single line replaces the file's diagnoses.
  tramix::Exec(handle, "C = POINT(2, 2)");
  EXPECT_EQ(DIAGNOSTIC(handle, 0, nullptr), 1);
  EXPECT_EQ(Diagnosis(handle).Line, 0);
}

// A closing parenthesis lost with the end of a long line is the cut's doing:
// the line is said to be cut; a short line missing one is still told so.
TEST_F(DiagnosisTest, ALineCutBeforeItsParenthesisIsToldCut) {
  // The statement up to B takes 16 characters, so after 300 blanks its parenthesis stands at
  // offset 316, past the cut at 255. T lacks its parenthesis within a short line, so there the
  // parenthesis itself is the problem.
  WriteBytes(dir.Path("f.fig"), "A = POINT(0, 0)\r\nB = POINT(1, 1)\r\nS = SEGMENT(A, B" + std::string(300, ' ') +
                                    ")\r\nT = SEGMENT(A, B\r\n");
  LoadFile(handle, dir.Path("f.fig"));
  const TramixDiagnostic cut = Diagnosis(handle, 2);
  EXPECT_EQ(cut.Problem, TRAMIX_PROBLEM_LINE_CUT);
  EXPECT_EQ(cut.Severity, TRAMIX_SEVERITY_WARNING);
  EXPECT_EQ(cut.First, 255);
  EXPECT_EQ(FromCounted(cut.Message), tramix::text::LineCutMessage);
  EXPECT_EQ(FromCounted(cut.Name), "S");
  EXPECT_EQ(Diagnosis(handle, 3).Problem, TRAMIX_PROBLEM_PARENTHESIS);
}

TEST_F(DiagnosisTest, StatementOfWritesTheLineAsSavedOnlyForObjectsWithALineOfTheirOwn) {
  Run({"M = POINTSUR(S, T=0.25)", "L = DIAMETRE(A, B)", "G = SEGMENT(A, NEW)"});
  EXPECT_EQ(StatementOf(handle, "B"), "B = POINT(4 , 0)");
  // Typed with a blank after the comma and given back without it: the text is the saved form, not
  // the line as entered.
  EXPECT_EQ(StatementOf(handle, "M"), "M = POINTSUR(S,T=0.25)");
  EXPECT_EQ(StatementOf(handle, "L"), "");   // the circle came out of a macro body
  EXPECT_EQ(StatementOf(handle, "OBJ1"), "");
  EXPECT_EQ(StatementOf(handle, "NEW"), "");  // made on the way by SEGMENT
  EXPECT_EQ(StatementOf(handle, "NOPE"), "");
  // The whole name has to match; B exists, but BB does not find it.
  EXPECT_EQ(StatementOf(handle, "BB"), "");
  // The name asked for is cut as statements cut theirs.
  Run({"ABCDEFGH = POINT(1, 1)"});
  EXPECT_EQ(StatementOf(handle, "ABCDEFGH"), "ABCDEFGH = POINT(1 , 1)");
  // Nine letters are cut to eight, so the longer name finds ABCDEFGH.
  EXPECT_EQ(StatementOf(handle, "ABCDEFGHI"), "ABCDEFGH = POINT(1 , 1)");
  // The text is the one SAUVERFIG writes.
  EXPECT_NE(Body().find(StatementOf(handle, "M") + "\r\n"), std::string::npos);
}

// The bytes Windows-1252 leaves undefined read as C1 controls elsewhere, so
// they are escaped too, and a message full of escapes still ends whole at an
// escape; the engine's own dashes and quotes stay as they are.
TEST_F(DiagnosisTest, MessagesShowControlsEscaped) {
  tramix::Exec(handle, "I = MILIEU(A, Z\x81\x8D\x8F\x90\x9D\x80)");
  // Byte 80 is a printable character in Windows-1252, so it alone stays as it is after the five
  // escaped ones.
  EXPECT_EQ(FromCounted(Diagnosis(handle).Message), "Z\\x81\\x8D\\x8F\\x90\\x9D\x80 : aucun objet de ce nom");
  std::string escapes;
  // Each escape takes 4 characters, so 100 control bytes would need 400. The message keeps 40 of
  // them, 160 characters, and still has its ending.
  for (int i = 0; i < 40; ++i) escapes += "\\x1B";
  tramix::Exec(handle, "I = MILIEU(A, " + std::string(100, '\x1B') + ")");
  EXPECT_EQ(FromCounted(Diagnosis(handle).Message), escapes + " : aucun objet de ce nom");
  // "ab" and one escape need 6 characters. With room for 5 the escape is dropped whole, never
  // split.
  EXPECT_EQ(text::ShownWindows1252("ab\x1B", 5), "ab");
  EXPECT_EQ(text::ShownWindows1252("ab\x1B", 6), "ab\\x1B");
  tramix::Exec(handle, "I = MILEU(A, B)");
  EXPECT_EQ(FromCounted(Diagnosis(handle).Message), "MILEU : mot inconnu \x97 MILIEU ?");
}

// Two figures run the same lines, one asking for every diagnosis: nothing the
// 25 exports can observe differs, before the first drawing and after.
TEST_F(DiagnosisTest, AskingChangesNothingTheOtherExportsSee) {
  FigureHandle quiet = CREATEFIG(400, 300);
  ASSERT_NE(quiet, 0);
  SetMacroPath(quiet, dir.Path("tramix.mac"));
  for (std::string_view line : Prelude) tramix::Exec(quiet, line);
  const std::string_view lines[] = {
      "M = MILIEU(A, B)", "P = POINTSUR(S, T=3)", "I = INTERSECTION(D, D2)", "J = INTERSECTION(K, D, 1)",
      "L = DIAMETRE(A, C)", "Q = PROJECTION(C, D)", "MESURER(A, B, C)",
  };
  for (std::string_view line : lines) {
    tramix::Exec(handle, line);
    tramix::Exec(quiet, line);
    // The answer is thrown away: asking is the one thing done to this figure and not to the quiet
    // one.
    Diagnosis(handle);
  }
  // Compares the two figures by object records, point selection and saved bytes. Selecting changes
  // a figure's state, so both are deselected before saving and before the next round. It leaves
  // asked.fig behind, which is read again below.
  const auto same = [&](const char *when) {
    for (std::string_view name : {"A", "D", "K", "D2", "M", "P", "I", "J", "L", "Q", "OBJ1"}) {
      std::array<unsigned char, TRAMIX_INFO_SIZE> asked{}, left{};
      EXPECT_EQ(GetInfo(handle, name, asked), GetInfo(quiet, name, left)) << name;
      EXPECT_EQ(asked, left) << when << " " << name;
    }
    EXPECT_EQ(SelectPoint(handle, 200, 150, nullptr), SelectPoint(quiet, 200, 150, nullptr)) << when;
    DESELECTIONPOINT(handle, nullptr);
    DESELECTIONPOINT(quiet, nullptr);
    EXPECT_TRUE(SaveFigure(handle, dir.Path("asked.fig")));
    EXPECT_TRUE(SaveFigure(quiet, dir.Path("left.fig")));
    EXPECT_EQ(ReadBytes(dir.Path("asked.fig")), ReadBytes(dir.Path("left.fig"))) << when;
  };
  same("before drawing");
  // The clamped parameter of P and the undefined intersection came from
  // computing; before DRAWFIG neither shows.
  std::array<unsigned char, TRAMIX_INFO_SIZE> info{};
  ASSERT_TRUE(GetInfo(handle, "I", info));
  EXPECT_NE(info[11] & TRAMIX_FLAG_DEFINED, 0);
  EXPECT_NE(ReadBytes(dir.Path("asked.fig")).find("P = POINTSUR(S,T=3)"), std::string::npos);
  RecordingSurface asked, left;
  DRAWFIG(handle, &asked);
  DRAWFIG(quiet, &left);
  // Fatal, because the loop below uses one index for both recordings.
  ASSERT_EQ(asked.calls.size(), left.calls.size());
  for (std::size_t i = 0; i < asked.calls.size(); ++i) {
    const auto &a = asked.calls[i], &b = left.calls[i];
    EXPECT_TRUE(a.op == b.op && a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 && a.text == b.text)
        << "drawing call " << i;
  }
  same("after drawing");
  // Asked again after a drag and before the next drawing.
  tramix::Exec(handle, "R = MILIEU(M, C)");
  tramix::Exec(quiet, "R = MILIEU(M, C)");
  for (FigureHandle h : {handle, quiet}) {
    SelectPoint(h, 200, 150, nullptr);
    MOVESELECT(h, 230, 120);
  }
  // Asked after the drag and before the comparison, on one figure only, so that anything the
  // question recomputed or moved would show as a difference.
  EXPECT_EQ(Diagnosis(handle).Outcome, TRAMIX_OUTCOME_CREATED);
  same("after a drag");
  DESTROYFIG(&quiet);
}

// The statements here are accepted and create their objects; what is reported is that the geometry
// has no result, with the reason. I2 is the counterpart, a line and a circle that do meet, and
// reports no problem.
TEST_F(DiagnosisTest, UndefinedAtOnceIsJudgedOnTheFigureAsItStands) {
  // Drawn first, then a line: its parents hold drawn values.
  DRAWFIG(handle, nullptr);
  tramix::Exec(handle, "G = DROITE(A, A)");
  // The literal is split after \xE9 because a hexadecimal escape takes every hex digit that
  // follows, and the f of "fini" is one.
  EXPECT_EQ(FromCounted(Diagnosis(handle).Message), "G n'est pas d\xE9" "fini : ses deux points sont confondus");
  tramix::Exec(handle, "H = PARALLELE(G, B)");
  EXPECT_EQ(FromCounted(Diagnosis(handle).Message), "H n'est pas d\xE9" "fini : il d\xE9pend d'un objet non d\xE9" "fini");
  tramix::Exec(handle, "K3 = CERCLE(B, 1)");
  tramix::Exec(handle, "I = INTERSECTION(K, K3, 1)");
  EXPECT_EQ(FromCounted(Diagnosis(handle).Message), "I n'est pas d\xE9" "fini : les cercles ne se coupent pas");
  tramix::Exec(handle, "I2 = INTERSECTION(D, K3, 2)");
  EXPECT_EQ(Diagnosis(handle).Problem, TRAMIX_PROBLEM_NONE);
  // A file's lines are judged when asked for.
  WriteBytes(dir.Path("f.fig"), "A = POINT(0, 0)\r\nB = POINT(0, 0)\r\nD = DROITE(A, B)\r\nE = DROITE(A, A)\r\n");
  LoadFile(handle, dir.Path("f.fig"));
  EXPECT_EQ(Diagnosis(handle, 2).Problem, TRAMIX_PROBLEM_UNDEFINED);
  EXPECT_EQ(Diagnosis(handle, 3).Problem, TRAMIX_PROBLEM_UNDEFINED);
  EXPECT_EQ(Diagnosis(handle, 1).Problem, TRAMIX_PROBLEM_NONE);
  // Once the figure is emptied its objects are gone, and so is the judgement.
  RESETFIG(handle);
  EXPECT_EQ(Diagnosis(handle, 2).Problem, TRAMIX_PROBLEM_NONE);
}

}  // namespace
}  // namespace tramix::testing
