/*
 * Finds the word to look up in a text, given its selection and caret. KeywordForRequest cuts a
 * non-empty selection to the limit, or else asks WordAtCaret, and trims spaces in both cases.
 * Words end where IsWordLetter fails, which rests on the shared folding behind FoldLetter.
 */
#include "wordatcaret.h"

#include <algorithm>

#include "tramix_text.hpp"

namespace tramix {

QChar FoldLetter(QChar c) { return QChar(static_cast<char16_t>(text::FoldUnicode(c.unicode()))); }

bool IsWordLetter(QChar c) {
  const QChar folded = FoldLetter(c);
  return folded >= u'A' && folded <= u'Z';
}

QString WordAtCaret(const QString &text, int caret) {
  const qsizetype length = text.size();
  const qsizetype p = std::clamp<qsizetype>(caret, 0, length);
  qsizetype start = p;
  while (start > 0 && IsWordLetter(text[start - 1])) --start;
  // Starts from the word's first letter and passes the caret again: in "I = MILIEU" a caret at 7
  // gives start 4 and end 10.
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
  const QString word = to > from ? text.mid(from, std::min<qsizetype>(to - from, MaxHelpRequestLength))
                                 : WordAtCaret(text, caret);
  return TrimSpaces(word);
}

}  // namespace tramix
