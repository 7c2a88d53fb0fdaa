#include "wordatcaret.h"

#include <algorithm>

namespace tramix {

QChar FoldLetter(QChar c) {
  switch (c.unicode()) {
    case u'a':
    case u'\u00E0':  // à
      return u'A';
    case u'e':
    case u'\u00E8':  // è
    case u'\u00E9':  // é
    case u'\u00EA':  // ê
    case u'\u00EB':  // ë
      return u'E';
    case u'i':
    case u'\u00EE':  // î
    case u'\u00EF':  // ï
      return u'I';
    case u'o':
    case u'\u00F4':  // ô
    case u'\u00F6':  // ö
      return u'O';
    case u'u':
    case u'\u00F9':  // ù
    case u'\u00FB':  // û
    case u'\u00FC':  // ü
      return u'U';
    case u'\u00E7':  // ç
      return u'C';
    default:
      break;
  }
  if (c >= u'b' && c <= u'z') return QChar(c.unicode() - u'a' + u'A');
  return c;
}

bool IsWordLetter(QChar c) {
  const QChar folded = FoldLetter(c);
  return folded >= u'A' && folded <= u'Z';
}

QString WordAtCaret(const QString &text, int caret) {
  const qsizetype length = text.size();
  const qsizetype p = std::clamp<qsizetype>(caret, 0, length);
  qsizetype start = p;
  while (start > 0 && IsWordLetter(text[start - 1])) --start;
  qsizetype end = start;
  while (end < length && IsWordLetter(text[end])) ++end;
  return text.mid(start, end - start);
}

QString TrimSpaces(const QString &text) {
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && text[start] == u' ') ++start;
  while (end > start && text[end - 1] == u' ') --end;
  return text.mid(start, end - start);
}

QString KeywordForRequest(const QString &text, int selectionStart, int selectionEnd, int caret) {
  const qsizetype length = text.size();
  const qsizetype from = std::clamp<qsizetype>(std::min(selectionStart, selectionEnd), 0, length);
  const qsizetype to = std::clamp<qsizetype>(std::max(selectionStart, selectionEnd), 0, length);
  const QString word = to > from ? text.mid(from, std::min<qsizetype>(to - from, MaxKeywordLength))
                                 : WordAtCaret(text, caret);
  return TrimSpaces(word);
}

}  // namespace tramix
