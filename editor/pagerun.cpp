/*
 * Feeds a page to the engine line by line and gathers the outcome in a TPageRun. RunLines executes
 * each line, reads its diagnosis before the next one runs, and files it as a made name, a problem
 * or both. DefinitionOf later searches the made names, relying on their line order.
 */
#include "pagerun.h"

#include <QElapsedTimer>

#include <algorithm>

#include <tramix_qt.h>

#include "OMemo.h"
#include "enginetext.h"

namespace tramixw {

namespace {

// The first byte is the length: 3, 'a', 'b', 'c' gives "abc".
QByteArray CountedBytes(const unsigned char *counted) {
  return QByteArray(reinterpret_cast<const char *>(counted + 1), counted[0]);
}

}  // namespace

std::optional<TDefinition> TPageRun::DefinitionOf(QByteArrayView name) const {
  std::optional<TDefinition> definition;
  for (const TMadeName &made : this->made) {
    if (QByteArrayView(made.name.data(), made.length) != name) continue;
    if (!definition) definition = TDefinition{made.line, 0};
    ++definition->lines;
  }
  return definition;
}

TPageRun RunLines(FigureHandle h, const QStringList &lines) {
  TPageRun run;
  run.lines = lines.size();
  QElapsedTimer clock;
  clock.start();
  TramixDiagnostic diagnosis;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString &line = lines[i];
    EXECSTR(h, Counted(tramix::EngineLine(line)).data());
    if (DIAGNOSTIC(h, 0, &diagnosis) < 1) continue;
    const int lineIndex = static_cast<int>(i);
    if (diagnosis.Outcome == TRAMIX_OUTCOME_CREATED && diagnosis.Name[0] > 0) {
      TMadeName made{};
      made.length = static_cast<uint8_t>(std::min<std::size_t>(diagnosis.Name[0], made.name.size()));
      std::copy_n(diagnosis.Name + 1, made.length, made.name.begin());
      made.line = lineIndex;
      run.made.push_back(made);
    }
    // Checked after the name is recorded, so a line that makes an object with a warning enters
    // both lists.
    if (diagnosis.Severity == TRAMIX_SEVERITY_NONE) continue;
    TRunProblem problem;
    problem.line = lineIndex;
    problem.severity = diagnosis.Severity == TRAMIX_SEVERITY_WARNING ? TSeverity::Warning : TSeverity::Error;
    problem.begin = CharOfByte(line, diagnosis.First);
    problem.end = std::max(problem.begin, CharOfByte(line, diagnosis.Last));
    problem.message = tramix::FromWindows1252(CountedBytes(diagnosis.Message));
    ++(problem.severity == TSeverity::Error ? run.errors : run.warnings);
    run.problems.append(std::move(problem));
  }
  run.nanoseconds = clock.nsecsElapsed();
  return run;
}

}  // namespace tramixw
