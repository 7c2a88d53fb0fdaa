#include "highlighter.h"

#include <algorithm>
#include <array>
#include <string_view>

#include <QVarLengthArray>

#include "problems.h"
#include "tramix_text.hpp"

namespace tramixw {

namespace {

// The engine reads Windows-1252 bytes. One byte per UTF-16 unit keeps the
// engine's byte ranges the positions of the block; a unit beyond the code page
// becomes '?', which means nothing to the engine either.
std::string_view EngineBytes(QStringView text, char *bytes) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const int b = tramix::codepage::UnicodeToWindows1252(text[i].unicode());
    bytes[i] = static_cast<char>(b < 0 ? tramix::codepage::Replacement : b);
  }
  return std::string_view(bytes, static_cast<std::size_t>(text.size()));
}

// A word is coloured as a name when it starts with a letter.
TWordClass ClassOf(tramix::text::TTokenKind kind, QChar first) {
  using tramix::text::TTokenKind;
  switch (kind) {
    case TTokenKind::ConstructionKeyword: return TWordClass::ConstructionKeyword;
    case TTokenKind::CommandKeyword: return TWordClass::CommandKeyword;
    case TTokenKind::Number: return TWordClass::Number;
    case TTokenKind::ColourRole: case TTokenKind::ColourWord: case TTokenKind::Word: break;
  }
  return QChar(static_cast<char16_t>(tramix::text::FoldUnicode(first.unicode()))).isLetter() ? TWordClass::Name
                                                                                              : TWordClass::Other;
}

}  // namespace

TWordClass ClassifyWord(QStringView word) {
  // Read as the engine reads a token: folded, spaces dropped, cut to the line
  // limit.
  QVarLengthArray<char, tramix::text::MaxLineBytes> bytes(word.size());
  const std::string_view line = EngineBytes(word, bytes.data());
  std::array<char, tramix::text::MaxLineBytes> folded;
  std::size_t length = 0;
  qsizetype first = -1;
  tramix::text::ReadToken(line, 0, [&](std::size_t index, unsigned char c) {
    if (first < 0) first = static_cast<qsizetype>(index);
    if (length < folded.size()) folded[length++] = static_cast<char>(tramix::text::Fold(c));
  });
  if (first < 0) return TWordClass::Other;
  return ClassOf(tramix::text::ClassifyToken(std::string_view(folded.data(), length)), word[first]);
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
  // The whole block is read, even past the engine's line limit, so that a line
  // too long still reads as the user expects while it is being shortened.
  QVarLengthArray<char, 2 * tramix::text::MaxLineBytes> bytes(text.size());
  const std::string_view line = EngineBytes(text, bytes.data());
  // Only the very first character makes a comment, as the engine reads it.
  if (tramix::text::IsCommentLine(line)) {
    setFormat(0, text.size(), comment_);
    UnderlineProblem(text);
    return;
  }
  tramix::text::TTokenizer tokens(line);
  tramix::text::TToken token;
  while (tokens.Next(token)) {
    const auto start = static_cast<qsizetype>(token.Begin);
    const auto length = static_cast<qsizetype>(token.End - token.Begin);
    switch (ClassOf(token.Kind, text[start])) {
      case TWordClass::ConstructionKeyword: setFormat(start, length, construction_); break;
      case TWordClass::CommandKeyword: setFormat(start, length, command_); break;
      case TWordClass::Name: setFormat(start, length, name_); break;
      case TWordClass::Number: setFormat(start, length, number_); break;
      case TWordClass::Other: break;
    }
  }
  UnderlineProblem(text);
}

void TFigHighlighter::UnderlineProblem(const QString &text) {
  const TLineProblem *problem = ProblemOf(currentBlock());
  if (!problem) return;
  const TUnderline underline = UnderlineOf(*problem, text.size());
  for (qsizetype i = underline.begin; i < underline.end; ++i) {
    QTextCharFormat marked = format(static_cast<int>(i));
    marked.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    marked.setUnderlineColor(SeverityColour(problem->severity));
    setFormat(static_cast<int>(i), 1, marked);
  }
}

}  // namespace tramixw
