/*
 * Runs tramix-render as a separate process on small figure files and compares its exit status and
 * output streams with the expected text. The figure must be written before Run is called, because
 * the child process reads it from the temporary folder. The line number that WriteFigure returns
 * goes into Expected, which builds the diagnosis line to compare with. Under --check, status 0
 * means no errors and 1 an error in the figure, while 2 answers options that don't go together.
 */
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "testing/diagnosis_cases.h"
#include "tramix_qt.h"

namespace {

using tramix::testing::TDiagnosisCase;

struct Result {
  // Stays -1 unless the process ends normally, so a crash or a timeout can't pass for the 0, 1 or
  // 2 that the tests expect.
  int status = -1;
  QByteArray out;
  QByteArray err;
};

// A figure file of the shared prelude and one more line, with the shared
// macro file, run by tramix-render in the files' folder.
class Check : public testing::Test {
 protected:
  // A fatal failure here, or in the Write it calls, makes GoogleTest skip the test body.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    Write("tramix.mac", QByteArray(tramix::testing::Macros.data(), tramix::testing::Macros.size()));
  }

  // Returns void because ASSERT_TRUE leaves its function with a bare return. Opening for writing
  // truncates, so a second figure replaces the first. The QFile destructor flushes and closes, so
  // the bytes are in the file before Run starts the process.
  void Write(const QString &name, const QByteArray &bytes) const {
    QFile file(dir_.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  // The figure's line number of the last line.
  int WriteFigure(std::string_view last) const {
    QByteArray bytes;
    for (std::string_view line : tramix::testing::Prelude) bytes += QByteArray(line.data(), line.size()) + "\r\n";
    bytes += QByteArray(last.data(), last.size()) + "\r\n";
    Write("figure.fig", bytes);
    // Lines count from 1: after a prelude of 3 lines, the last line is number 4.
    return static_cast<int>(std::size(tramix::testing::Prelude)) + 1;
  }

  Result Run(const QStringList &arguments, const QString &figure = QStringLiteral("figure.fig")) const {
    QProcess process;
    // Lets the bare file names resolve, and keeps the temporary path out of the messages, which
    // Expected begins with plain "figure.fig".
    process.setWorkingDirectory(dir_.path());
    process.start(QStringLiteral(TRAMIX_RENDER), QStringList{figure, "--macros", "tramix.mac"} + arguments);
    Result result;
    // Also taken when the process can't start. The streams stay empty then, so a test that expects
    // no output must check the status too.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) return result;
    result.status = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
  }

  // First counts from 0 and the printed column from 1, so a First of 4 prints as 5. Severity and
  // message go into one arg call, which fills %3 and %4 together: a percent sign and digit inside
  // the message is not taken for a placeholder.
  static QByteArray Expected(int line, const TDiagnosisCase &c) {
    const QString message = tramix::FromWindows1252(QByteArrayView(c.Message.data(), c.Message.size()));
    return QStringLiteral("figure.fig:%1:%2: %3: %4\n")
        .arg(line)
        .arg(c.First + 1)
        .arg(c.Severity == TRAMIX_SEVERITY_ERROR ? "erreur" : "avertissement", message)
        .toUtf8();
  }

  QTemporaryDir dir_;
};

// Takes WithParamInterface rather than TestWithParam, which would bring in a second testing::Test
// base beside the one from Check.
class CheckCase : public Check, public testing::WithParamInterface<TDiagnosisCase> {};

TEST_P(CheckCase, PrintsOneCompilerStyleLineAndFailsOnErrors) {
  const TDiagnosisCase &c = GetParam();
  // A missing macro file is refused before any line runs, as its own failure.
  if (c.WithoutMacroFile) GTEST_SKIP();
  const int line = WriteFigure(c.Line);
  const Result result = Run({"--check"});
  EXPECT_EQ(result.out, Expected(line, c));
  EXPECT_EQ(result.status, c.Severity == TRAMIX_SEVERITY_ERROR ? 1 : 0);
  EXPECT_EQ(result.err, QByteArray());
  EXPECT_FALSE(QFileInfo::exists(dir_.filePath("out.png")));
}

INSTANTIATE_TEST_SUITE_P(EveryProblem, CheckCase, testing::ValuesIn(tramix::testing::DiagnosisCases),
                         tramix::testing::CaseName<testing::TestParamInfo<TDiagnosisCase>>);

// Unlike --check, drawing exits with 0 here and still writes the picture, although the same
// diagnosis is printed.
TEST_F(Check, DrawingPrintsTheSameLinesOnStandardErrorUnlessQuiet) {
  const TDiagnosisCase &unknown = tramix::testing::DiagnosisCases[0];
  const int line = WriteFigure(unknown.Line);
  const Result drawn = Run({"-o", "out.png"});
  EXPECT_EQ(drawn.status, 0);
  EXPECT_EQ(drawn.err, Expected(line, unknown));
  EXPECT_EQ(drawn.out, QByteArray());
  EXPECT_TRUE(QFileInfo::exists(dir_.filePath("out.png")));
  const Result quiet = Run({"-o", "quiet.png", "--quiet"});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.err, QByteArray());
  EXPECT_TRUE(QFileInfo::exists(dir_.filePath("quiet.png")));
}

// A file name brings controls to every line that names it, on standard
// output and on standard error alike.
TEST_F(Check, FileNamesAreShownWithTheirControlsEscaped) {
  const TDiagnosisCase &unknown = tramix::testing::DiagnosisCases[0];
  const int line = WriteFigure(unknown.Line);
  // Holds ESC and the C1 control U+009B. The latter is two bytes in UTF-8 but is expected as the
  // single escape \x9B, so escaping goes by character, not by byte.
  const QString hostile = QStringLiteral("f\x1B[2J\u009B.fig");
  ASSERT_TRUE(QFile::copy(dir_.filePath("figure.fig"), dir_.filePath(hostile)));
  const Result checked = Run({"--check"}, hostile);
  EXPECT_EQ(checked.out, Expected(line, unknown).replace("figure.fig", "f\\x1B[2J\\x9B.fig"));
  const Result missing = Run({"-o", "out.png"}, QStringLiteral("gone\x07.fig"));
  EXPECT_EQ(missing.status, 1);
  EXPECT_TRUE(missing.err.startsWith("tramix-render: cannot read 'gone\\x07.fig'")) << missing.err.constData();
  EXPECT_FALSE(missing.err.contains('\x07'));
}

TEST_F(Check, AFigureWithoutProblemsPrintsNothingAndPasses) {
  WriteFigure("M = DIAMETRE(A, B)");
  const Result result = Run({"--check"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, QByteArray());
}

// Also when the cut took the closing parenthesis away: the cut is the fault,
// not a parenthesis the user wrote.
TEST_F(Check, ALineCutAt255BytesIsAWarningAfterItsEnd) {
  // The texts are 315 and 317 bytes long, and the second one's parenthesis is byte 317, past the
  // cut. Both warn at column 256, the first byte dropped.
  for (const std::string &line : {"E = POINT(1, 2)" + std::string(300, ' '),
                                  "S = SEGMENT(A, B" + std::string(300, ' ') + ")"}) {
    const int number = WriteFigure(line);
    const Result result = Run({"--check"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, QStringLiteral("figure.fig:%1:256: avertissement: ligne coup\u00E9e \u00E0 255 octets, la suite est ignor\u00E9e\n")
                              .arg(number)
                              .toUtf8())
        << line.substr(0, 16);
  }
}


// A figure saved in UTF-16 with its mark reads as the text it holds.
TEST_F(Check, AUtf16FigureReadsAsItsText) {
  const QString text = QStringLiteral("A = POINT(1 , 2)\r\nI = MILEU(A, A)\r\n");
  QByteArray bytes("\xFF\xFE", 2);
  // Appends each QChar's two bytes in memory order, which agrees with the FF FE mark on a
  // little-endian machine. The raw data points at the loop variable, so it must be copied into
  // bytes within the same step.
  for (QChar c : text) bytes += QByteArray::fromRawData(reinterpret_cast<const char *>(&c), 2);
  Write("figure.fig", bytes);
  const Result result = Run({"--check"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, QStringLiteral("figure.fig:2:5: erreur: MILEU : mot inconnu \u2014 MILIEU ?\n").toUtf8());
}

TEST_F(Check, CheckDrawsNothingSoTakesNoOutput) {
  WriteFigure("A2 = POINT(1, 1)");
  const Result result = Run({"--check", "-o", "out.png"});
  EXPECT_EQ(result.status, 2);
  EXPECT_FALSE(QFileInfo::exists(dir_.filePath("out.png")));
}

}  // namespace
