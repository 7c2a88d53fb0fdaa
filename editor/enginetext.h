// Where the engine's bytes of a page line fall in the line as the page holds
// it. The engine reads one Windows-1252 byte per code point (a character
// beyond the code page is one '?'), so byte n of a line is its (n+1)th code
// point, and a range the engine reports is found by counting code points.
#ifndef TRAMIXW_ENGINETEXT_H
#define TRAMIXW_ENGINETEXT_H

#include <QChar>
#include <QStringView>

namespace tramixw {

// The position in line of the engine's byte index; the size of the line for
// an index at or past its end.
inline qsizetype CharOfByte(QStringView line, qsizetype byte) {
  qsizetype at = 0;
  for (qsizetype seen = 0; seen < byte && at < line.size(); ++seen) {
    const bool pair = QChar::isHighSurrogate(line[at].unicode()) && at + 1 < line.size() &&
                      QChar::isLowSurrogate(line[at + 1].unicode());
    at += pair ? 2 : 1;
  }
  return at;
}

}  // namespace tramixw

#endif  // TRAMIXW_ENGINETEXT_H
