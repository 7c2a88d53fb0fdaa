// A page's lines run through the engine one by one, with what the engine said
// of each: the problems to mark and which line made which named object.
#ifndef TRAMIXW_PAGERUN_H
#define TRAMIXW_PAGERUN_H

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <tramix.h>

#include "problems.h"
#include "tramix_text.hpp"

namespace tramixw {

struct TRunProblem {
  int line = 0;  // from 0
  TSeverity severity = TSeverity::Error;
  qsizetype begin = 0;  // characters of the line
  qsizetype end = 0;
  QString message;
};

// The first line that made an object of a name: the one every later mention
// of the name reaches.
struct TDefinition {
  int line = 0;
  int lines = 0;  // lines that made an object of that name
};

// A line that made a named object, the name as the engine holds it.
struct TMadeName {
  std::array<char, tramix::text::MaxNameLength> name;
  uint8_t length;
  int line;
};

struct TPageRun {
  QList<TRunProblem> problems;
  int errors = 0;
  int warnings = 0;
  // In the order of the lines: kept flat, as a long page makes many.
  std::vector<TMadeName> made;
  qint64 nanoseconds = 0;
  qsizetype lines = 0;

  // The lines that made an object of name (Windows-1252, as the engine holds
  // it), or nothing when none did.
  std::optional<TDefinition> DefinitionOf(QByteArrayView name) const;
};

// Executes the lines on the figure in order, as they are (the figure is not
// emptied first), reading the engine's diagnosis of each.
TPageRun RunLines(FigureHandle h, const QStringList &lines);

}  // namespace tramixw

#endif  // TRAMIXW_PAGERUN_H
