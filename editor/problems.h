// The problems the engine found in a page's lines at its last run, kept on the
// lines they belong to, and how many there are, in words.
#ifndef TRAMIXW_PROBLEMS_H
#define TRAMIXW_PROBLEMS_H

#include <QColor>
#include <QString>
#include <QTextBlock>
#include <QTextBlockUserData>

namespace tramixw {

enum class TSeverity { Warning, Error };

// The problem of one line, kept with the line's block so that it moves with
// the line as the text is edited until the next run.
struct TLineProblem final : QTextBlockUserData {
  TLineProblem(TSeverity severity_, qsizetype begin_, qsizetype end_, QString message_)
      : severity(severity_), begin(begin_), end(end_), message(std::move(message_)) {}
  TSeverity severity;
  // The characters of the token at fault; begin == end when there is none,
  // e.g. a parenthesis missing at the end of the line.
  qsizetype begin;
  qsizetype end;
  QString message;
};

// The characters underlined for a problem in a line of length characters:
// its token, or for a problem without one the character before its place
// (the last one for a parenthesis missing at the end); empty when the line
// has no character to underline.
struct TUnderline {
  qsizetype begin;
  qsizetype end;
};
TUnderline UnderlineOf(const TLineProblem &problem, qsizetype length);

// The line's problem, or null.
const TLineProblem *ProblemOf(const QTextBlock &block);

// Red for errors, orange for warnings.
QColor SeverityColour(TSeverity severity);

// "2 erreurs, 1 avertissement"; the empty text when there is no problem.
QString ProblemCountText(int errors, int warnings);

}  // namespace tramixw

#endif  // TRAMIXW_PROBLEMS_H
