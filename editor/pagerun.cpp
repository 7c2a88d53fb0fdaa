#include "pagerun.h"

#include <QElapsedTimer>

#include <algorithm>

#include <tramix_qt.h>
#include <tramix_text.hpp>

#include "OMemo.h"
#include "enginetext.h"

namespace tramixw {

namespace {

QByteArray CountedBytes(const unsigned char *counted) {
  return QByteArray(reinterpret_cast<const char *>(counted + 1), counted[0]);
}

constexpr auto MaxLineBytes = static_cast<qsizetype>(tramix::text::MaxLineBytes);

const QString &LineCutMessage() {
  static const QString message = tramix::FromWindows1252(
      QByteArrayView(tramix::text::LineCutMessage.data(), static_cast<qsizetype>(tramix::text::LineCutMessage.size())));
  return message;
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
    // The engine took the line's first 255 characters, one byte each.
    const qsizetype cutAt = CharOfByte(line, MaxLineBytes);
    const bool cut = cutAt < line.size() && tramix::text::LineCutTold(diagnosis.Severity, diagnosis.Problem);
    if (diagnosis.Severity == TRAMIX_SEVERITY_NONE && !cut) continue;
    TRunProblem problem;
    problem.line = lineIndex;
    if (cut) {
      problem.severity = TSeverity::Warning;
      problem.begin = problem.end = cutAt;
      problem.message = LineCutMessage();
    } else {
      problem.severity = diagnosis.Severity == TRAMIX_SEVERITY_WARNING ? TSeverity::Warning : TSeverity::Error;
      problem.begin = CharOfByte(line, diagnosis.First);
      problem.end = std::max(problem.begin, CharOfByte(line, diagnosis.Last));
      problem.message = tramix::FromWindows1252(CountedBytes(diagnosis.Message));
    }
    ++(problem.severity == TSeverity::Error ? run.errors : run.warnings);
    run.problems.append(std::move(problem));
  }
  run.nanoseconds = clock.nsecsElapsed();
  return run;
}

}  // namespace tramixw
