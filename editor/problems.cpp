/*
 * Turns the problems kept on text lines into what the editor shows for them: the stretch of
 * characters to underline, a colour, and a count in French words.
 */
#include "problems.h"

#include <algorithm>

namespace tramixw {

const TLineProblem *ProblemOf(const QTextBlock &block) {
  return block.isValid() ? dynamic_cast<const TLineProblem *>(block.userData()) : nullptr;
}

TUnderline UnderlineOf(const TLineProblem &problem, qsizetype length) {
  qsizetype begin = std::min(problem.begin, length);
  qsizetype end = std::min(problem.end, length);
  if (begin == end) {
    // Place 5 in a line of 5 characters underlines 4 to 5; place 0 takes 0 to 1.
    if (begin > 0) {
      --begin;
    } else if (end < length) {
      ++end;
    }
  }
  return {begin, end};
}

QColor SeverityColour(TSeverity severity) {
  return severity == TSeverity::Error ? QColor(0xE0, 0x00, 0x00) : QColor(0xFF, 0x8C, 0x00);
}

QString ProblemCountText(int errors, int warnings) {
  QStringList parts;
  if (errors > 0) parts << QStringLiteral("%1 erreur%2").arg(errors).arg(errors > 1 ? "s" : "");
  if (warnings > 0) parts << QStringLiteral("%1 avertissement%2").arg(warnings).arg(warnings > 1 ? "s" : "");
  return parts.join(QStringLiteral(", "));
}

}  // namespace tramixw
