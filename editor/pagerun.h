// What the page session found at its last run, in the characters of the
// page's lines as the text view counts them.
#ifndef TRAMIXW_PAGERUN_H
#define TRAMIXW_PAGERUN_H

#include <QList>
#include <QString>

#include <tramix_session.h>

#include "problems.h"

class QTextDocument;

namespace tramixw {

struct TRunProblem {
  int line = 0;  // from 0
  TSeverity severity = TSeverity::Error;
  qsizetype begin = 0;  // characters of the line
  qsizetype end = 0;
  QString message;
};

struct TPageRun {
  QList<TRunProblem> problems;
  int errors = 0;
  int warnings = 0;
};

// The marks of the session's last run over the lines of document, which holds
// the text the session ran.
TPageRun ReadRun(const TramixSession *session, const QTextDocument &document);

}  // namespace tramixw

#endif  // TRAMIXW_PAGERUN_H
