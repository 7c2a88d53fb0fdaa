/*
 * Runs tramix-render with --relations and checks the relations it prints, each on a line that
 * starts with the figure's path as it was passed in. RenderRelations starts the process and
 * decodes its output for all the tests, which use either a figure written to a temporary folder or
 * the example triangle.
 */
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "testing/relation_cases.h"

namespace {

struct Output {
  int status = -1;
  QString out;
};

// Standard error is not kept. A process that fails to start, crashes or takes over 60 seconds
// leaves status at -1, which no test accepts.
Output RenderRelations(const QStringList &arguments) {
  QProcess process;
  process.start(QStringLiteral(TRAMIX_RENDER), arguments);
  Output result;
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) return result;
  result.status = process.exitCode();
  result.out = QString::fromUtf8(process.readAllStandardOutput());
  return result;
}

class RenderRelationTable : public testing::TestWithParam<tramix::testing::RelationCase> {};

TEST_P(RenderRelationTable, PrintsOneUtf8LinePerRelation) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("figure.fig"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(GetParam().Figure);
  // Flushes the buffered text; file is still in scope when the process reads the figure, so its
  // destructor would come too late.
  file.close();
  const Output result = RenderRelations({path, QStringLiteral("--relations")});
  EXPECT_EQ(result.status, 0);
  const QStringList lines = result.out.split(u'\n', Qt::SkipEmptyParts);
  // Compares whole lines in any order, and extra relations don't fail the test.
  for (const char *expected : GetParam().Expected)
    EXPECT_TRUE(lines.contains(path + QStringLiteral(": ") + QString::fromUtf8(expected)))
        << expected << "\nin:\n" << result.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Configurations, RenderRelationTable, testing::ValuesIn(tramix::testing::RelationCases()),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST(RenderRelations, TheExampleTriangleWithAndWithoutEvidentRelations) {
  const QString triangle = QStringLiteral(TRAMIX_EXAMPLES "/triangle.fig");
  const Output plain = RenderRelations({triangle, QStringLiteral("--relations")});
  EXPECT_EQ(plain.status, 0);
  for (const char *line : {"vrai en général: G est sur (EU)", "vrai en général: IB est sur le cercle CN",
                           "vrai en général: IC est sur le cercle CN",
                           "vrai en général: (MA), (MB), (MC) et (EU) sont concourantes en G"})
    EXPECT_TRUE(plain.out.contains(triangle + QStringLiteral(": ") + QString::fromUtf8(line) + u'\n'))
        << line << "\nin:\n" << plain.out.toStdString();
  // Left out by plain --relations and printed with =all. The closing newline, as in the lines
  // above, keeps a longer line with the same beginning from matching.
  const QString evident = triangle + QStringLiteral(": vrai en général: IC est le milieu de A et B\n");
  EXPECT_FALSE(plain.out.contains(evident));
  const Output all = RenderRelations({triangle, QStringLiteral("--relations=all")});
  EXPECT_EQ(all.status, 0);
  EXPECT_TRUE(all.out.contains(evident)) << all.out.toStdString();
}

TEST(RenderRelations, AFigureWithAnErrorGetsItsCheckLinesAndFails) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("bad.fig"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("A = POINT(0 , 0)\nB = POINT(3 , 1)\nM = MILEU(A, B)\n");
  file.close();
  const Output result = RenderRelations({path, QStringLiteral("--relations")});
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(result.out.startsWith(path + QStringLiteral(":3:5: erreur: "))) << result.out.toStdString();
  EXPECT_EQ(result.out.count(u'\n'), 1);
}

// An unknown value, --check and -o each clash with --relations in their own way. Status 2 sets
// these apart from the 1 that a faulty figure gives.
TEST(RenderRelations, BadUsesAreRefused) {
  const QString triangle = QStringLiteral(TRAMIX_EXAMPLES "/triangle.fig");
  for (const QStringList &arguments : {QStringList{triangle, "--relations=some"}, QStringList{triangle, "--relations", "--check"},
                                       QStringList{triangle, "--relations", "-o", "out.png"}})
    EXPECT_EQ(RenderRelations(arguments).status, 2) << arguments.join(u' ').toStdString();
}

}  // namespace
