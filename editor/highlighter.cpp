#include "highlighter.h"

#include <algorithm>
#include <array>

namespace tramixw {

namespace {

constexpr std::array<QStringView, 15> ConstructionKeywords = {
    u"POINT",       u"MILIEU",     u"SYMETRIQUE",  u"INTERSECTION", u"SEGMENT",
    u"DROITE",      u"PARALLELE",  u"PERPENDICULAIRE", u"CERCLE",   u"POINTSUR",
    u"ROTATION",    u"TRANSLATION", u"HOMOTHETIE", u"PROJECTION",   u"DEMIDROITE"};

constexpr std::array<QStringView, 9> CommandKeywords = {
    u"CACHER", u"POLYGONE", u"FIXER", u"TRACE", u"CHOISIR", u"POINTILLE", u"EPAIS", u"MIXTE", u"MESURER"};

// The engine compares keywords on their first 15 characters.
constexpr qsizetype KeywordLength = 15;

QChar FoldChar(QChar c) {
  switch (c.unicode()) {
    case 0xE0: return u'A';
    case 0xE8: case 0xE9: case 0xEA: case 0xEB: return u'E';
    case 0xEE: case 0xEF: return u'I';
    case 0xF4: case 0xF6: return u'O';
    case 0xF9: case 0xFB: case 0xFC: return u'U';
    case 0xE7: return u'C';
    default: return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c;
  }
}

bool IsSeparator(QChar c) { return c == u'(' || c == u')' || c == u'=' || c == u',' || c == u';' || c == u' '; }

template <std::size_t N>
bool InTable(const std::array<QStringView, N> &table, QStringView word) {
  for (QStringView entry : table) {
    if (entry == word) return true;
  }
  return false;
}

// An optional sign, digits with at most one point among them, then perhaps an
// exponent: E, an optional sign and digits; read with the folding, so "1e5"
// is a number too.
bool IsNumber(QStringView word) {
  const qsizetype n = word.size();
  qsizetype i = 0;
  const auto at = [&](qsizetype k) { return FoldChar(word[k]); };
  const auto sign = [&] {
    if (i < n && (at(i) == u'+' || at(i) == u'-')) ++i;
  };
  const auto digits = [&] {
    const qsizetype from = i;
    while (i < n && at(i) >= u'0' && at(i) <= u'9') ++i;
    return i - from;
  };
  sign();
  qsizetype mantissa = digits();
  if (i < n && at(i) == u'.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < n && at(i) == u'E') {
    ++i;
    sign();
    if (digits() == 0) return false;
  }
  return i == n;
}

}  // namespace

TWordClass ClassifyWord(QStringView word) {
  // Every line of a page passes here while it is shown, hundreds of thousands
  // for a generated figure: the word is folded on the fly, never copied.
  std::array<char16_t, KeywordLength> key;
  const qsizetype keyLength = std::min(word.size(), KeywordLength);
  for (qsizetype i = 0; i < keyLength; ++i) key[i] = FoldChar(word[i]).unicode();
  const QStringView folded(key.data(), keyLength);
  if (InTable(ConstructionKeywords, folded)) return TWordClass::ConstructionKeyword;
  if (InTable(CommandKeywords, folded)) return TWordClass::CommandKeyword;
  if (IsNumber(word)) return TWordClass::Number;
  if (!word.isEmpty() && FoldChar(word.front()).isLetter()) return TWordClass::Name;
  return TWordClass::Other;
}

TFigHighlighter::TFigHighlighter(QTextDocument *document) : QSyntaxHighlighter(document) {
  construction_.setForeground(QColor(0x00, 0x33, 0x99));
  construction_.setFontWeight(QFont::Bold);
  command_.setForeground(QColor(0x88, 0x00, 0x88));
  command_.setFontWeight(QFont::Bold);
  name_.setForeground(QColor(0x00, 0x66, 0x33));
  number_.setForeground(QColor(0xAA, 0x33, 0x00));
  comment_.setForeground(QColor(0x70, 0x70, 0x70));
  comment_.setFontItalic(true);
}

void TFigHighlighter::highlightBlock(const QString &text) {
  // Only the very first character makes a comment, as the engine reads it.
  if (text.startsWith(u'\'') || text.startsWith(u';')) {
    setFormat(0, text.size(), comment_);
    return;
  }
  qsizetype i = 0;
  while (i < text.size()) {
    if (IsSeparator(text[i])) {
      ++i;
      continue;
    }
    const qsizetype start = i;
    while (i < text.size() && !IsSeparator(text[i])) ++i;
    switch (ClassifyWord(QStringView(text).sliced(start, i - start))) {
      case TWordClass::ConstructionKeyword: setFormat(start, i - start, construction_); break;
      case TWordClass::CommandKeyword: setFormat(start, i - start, command_); break;
      case TWordClass::Name: setFormat(start, i - start, name_); break;
      case TWordClass::Number: setFormat(start, i - start, number_); break;
      case TWordClass::Other: break;
    }
  }
}

}  // namespace tramixw
