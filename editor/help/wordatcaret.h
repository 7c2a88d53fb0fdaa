// The keyword that "Aide sur un mot clé" looks up: the selection, or the run of
// letters at the caret, told apart with the figure language's own letter folding.
#ifndef TRAMIX_HELP_WORDATCARET_H
#define TRAMIX_HELP_WORDATCARET_H

#include <QChar>
#include <QString>

#include "tramix_text.hpp"

namespace tramix {

// The longest selection sent as a keyword: one statement line.
constexpr int MaxHelpRequestLength = static_cast<int>(text::MaxLineBytes);

// Lower-case letters a to z and the French accented ones the language accepts
// (à è é ê ë î ï ô ö ù û ü ç) to their capitals without accent; every other
// character unchanged. The accented letters have the same codes in
// Windows-1252 and in Unicode, so this holds for both.
QChar FoldLetter(QChar c);

// A character whose folding lies between A and Z. Capital accented letters,
// digits, the underscore, spaces, punctuation and line breaks are no letters.
bool IsWordLetter(QChar c);

// The run of letters at position caret of text (positions count the text's
// characters from 0, line breaks included): the letters just before the caret
// and those that follow them. Empty when the caret touches no letter on its
// left and a non-letter or the end of the text on its right. The word keeps
// the case and accents typed. A caret outside the text is taken at its nearest
// end. The text is only read, so a memo's selection is left as it was.
QString WordAtCaret(const QString &text, int caret);

// text without the spaces (code 32 only) at its start and its end; tabs and
// line breaks stay.
QString TrimSpaces(const QString &text);

// The keyword of the request: the first MaxHelpRequestLength characters of the selection from
// selectionStart to selectionEnd when it is not empty, otherwise the word at
// the caret; spaces trimmed from both ends. The positions are those of the
// memo's plain text, whose line breaks are single characters.
QString KeywordForRequest(const QString &text, int selectionStart, int selectionEnd, int caret);

}  // namespace tramix

#endif  // TRAMIX_HELP_WORDATCARET_H
