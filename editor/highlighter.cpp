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

namespace {

// The block state of a line that holds colours; -1, the state of every new
// line, is one that never had any.
constexpr int Coloured = 1;
constexpr std::size_t Comment = 5;

}  // namespace

TFigHighlighter::TFigHighlighter(QTextDocument *document) : QObject(document), document_(document) {
  QTextCharFormat &construction = formats_[static_cast<std::size_t>(TWordClass::ConstructionKeyword)];
  construction.setForeground(QColor(0x00, 0x33, 0x99));
  construction.setFontWeight(QFont::Bold);
  QTextCharFormat &command = formats_[static_cast<std::size_t>(TWordClass::CommandKeyword)];
  command.setForeground(QColor(0x88, 0x00, 0x88));
  command.setFontWeight(QFont::Bold);
  formats_[static_cast<std::size_t>(TWordClass::Name)].setForeground(QColor(0x00, 0x66, 0x33));
  formats_[static_cast<std::size_t>(TWordClass::Number)].setForeground(QColor(0xAA, 0x33, 0x00));
  formats_[Comment].setForeground(QColor(0x70, 0x70, 0x70));
  formats_[Comment].setFontItalic(true);
  connect(document, &QTextDocument::contentsChange, this, &TFigHighlighter::Changed);
  rehighlight();
}

void TFigHighlighter::rehighlight() {
  for (QTextBlock block = document_->firstBlock(); block.isValid(); block = block.next()) Colour(block);
}

void TFigHighlighter::rehighlightBlock(const QTextBlock &block) {
  if (block.isValid() && block.document() == document_) Colour(block);
}

void TFigHighlighter::Changed(int from, int, int added) {
  if (colouring_) return;
  const QTextBlock last = document_->findBlock(from + added);
  for (QTextBlock block = document_->findBlock(from); block.isValid(); block = block.next()) {
    Colour(block);
    if (block == last) break;
  }
}

void TFigHighlighter::Colour(const QTextBlock &block) {
  // An empty line is the commonest, and has nothing to colour.
  if (block.length() <= 1 && block.userState() != Coloured) return;
  const QList<QTextLayout::FormatRange> ranges = FormatsOf(block);
  if (ranges.isEmpty() && block.userState() != Coloured) return;
  QTextLayout *layout = block.layout();
  if (layout->formats() == ranges) return;
  QTextBlock changed = block;
  changed.setUserState(ranges.isEmpty() ? -1 : Coloured);
  colouring_ = true;
  layout->setFormats(ranges);
  document_->markContentsDirty(block.position(), block.length());
  colouring_ = false;
}

QList<QTextLayout::FormatRange> TFigHighlighter::FormatsOf(const QTextBlock &block) const {
  const QString text = block.text();
  QList<QTextLayout::FormatRange> ranges;
  if (text.isEmpty()) return ranges;
  // The class of each character (one past TWordClass for a comment), then runs
  // of one class and one underline become the ranges.
  QVarLengthArray<uint8_t, 2 * tramix::text::MaxLineBytes> classes(text.size());
  std::fill(classes.begin(), classes.end(), static_cast<uint8_t>(TWordClass::Other));
  // The whole block is read, even past the engine's line limit, so that a line
  // too long still reads as the user expects while it is being shortened.
  QVarLengthArray<char, 2 * tramix::text::MaxLineBytes> bytes(text.size());
  const std::string_view line = EngineBytes(text, bytes.data());
  // Only the very first character makes a comment, as the engine reads it.
  if (tramix::text::IsCommentLine(line)) {
    std::fill(classes.begin(), classes.end(), static_cast<uint8_t>(Comment));
  } else {
    tramix::text::TTokenizer tokens(line);
    tramix::text::TToken token;
    while (tokens.Next(token)) {
      const auto start = static_cast<qsizetype>(token.Begin);
      const auto kind = static_cast<uint8_t>(ClassOf(token.Kind, text[start]));
      std::fill(classes.begin() + start, classes.begin() + static_cast<qsizetype>(token.End), kind);
    }
  }
  // The wavy underline of the line's problem at the last run, over the colours.
  TUnderline underline{0, 0};
  const TLineProblem *problem = ProblemOf(block);
  if (problem) underline = UnderlineOf(*problem, text.size());
  const auto underlined = [&](qsizetype i) { return i >= underline.begin && i < underline.end; };
  for (qsizetype start = 0; start < text.size();) {
    qsizetype end = start + 1;
    while (end < text.size() && classes[end] == classes[start] && underlined(end) == underlined(start)) ++end;
    if (classes[start] != static_cast<uint8_t>(TWordClass::Other) || underlined(start)) {
      QTextCharFormat format = formats_[classes[start]];
      if (underlined(start)) {
        format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        format.setUnderlineColor(SeverityColour(problem->severity));
      }
      ranges.append({static_cast<int>(start), static_cast<int>(end - start), format});
    }
    start = end;
  }
  return ranges;
}

}  // namespace tramixw
