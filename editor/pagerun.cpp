#include "pagerun.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <memory>

namespace tramixw {

namespace {

// The session counts bytes of the line's UTF-8, the text view UTF-16 units.
qsizetype CharsBefore(const QByteArray &utf8, int32_t byte) {
  const auto clamped = std::clamp<qsizetype>(byte, 0, utf8.size());
  return QString::fromUtf8(utf8.constData(), clamped).size();
}

}  // namespace

TPageRun ReadRun(const TramixSession *session, const QTextDocument &document) {
  TPageRun run;
  const int32_t count = tramix_session_mark(session, 0, nullptr);
  if (count <= 0) return run;
  // A mark's message is a kilobyte: one record serves every mark.
  const auto mark = std::make_unique<TramixMark>();
  QTextBlock block = document.firstBlock();
  for (int32_t i = 0; i < count; ++i) {
    tramix_session_mark(session, i, mark.get());
    // The marks come in the order of the lines: the block is found by walking
    // on from the last one, not from the top of a long page each time.
    if (!block.isValid() || block.blockNumber() > mark->Line) block = document.findBlockByNumber(mark->Line);
    while (block.isValid() && block.blockNumber() < mark->Line) block = block.next();
    if (!block.isValid()) break;
    const QByteArray utf8 = block.text().toUtf8();
    TRunProblem problem;
    problem.line = mark->Line;
    problem.severity = mark->Severity == TRAMIX_SEVERITY_WARNING ? TSeverity::Warning : TSeverity::Error;
    problem.begin = CharsBefore(utf8, mark->Begin);
    problem.end = std::max(problem.begin, CharsBefore(utf8, mark->End));
    problem.message = QString::fromUtf8(mark->Message);
    ++(problem.severity == TSeverity::Error ? run.errors : run.warnings);
    run.problems.append(std::move(problem));
  }
  return run;
}

}  // namespace tramixw
