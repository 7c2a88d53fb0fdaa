#include "highlighter.h"

#include <algorithm>

#include <QVarLengthArray>

#include <tramix_session.h>
#include <tramix_text.hpp>

#include "problems.h"

namespace tramixw {

namespace {

// The block state of a line that holds colours; -1, the state of every new
// line, is one that never had any.
constexpr int Coloured = 1;
constexpr std::size_t Comment = 5;

// The session's style of a token as the pages colour it: a word that is no
// keyword gets the name's colour when it starts with a letter.
TWordClass ClassOf(int32_t style, QChar first) {
  switch (style) {
    case TRAMIX_STYLE_CONSTRUCTION: return TWordClass::ConstructionKeyword;
    case TRAMIX_STYLE_COMMAND: return TWordClass::CommandKeyword;
    case TRAMIX_STYLE_NUMBER: return TWordClass::Number;
    default: return first.isLetter() ? TWordClass::Name : TWordClass::Other;
  }
}

// The coloured tokens of a line as the session reads them, in UTF-16 units
// of the line; a comment line is one token with the comment's index.
template <class Each>
void EachToken(QStringView line, Each &&each) {
  // The UTF-8 the session reads, with the unit each byte comes from; a lone
  // surrogate is the replacement character, as the session's text gets it.
  QVarLengthArray<char, 512> utf8;
  QVarLengthArray<qsizetype, 512> unitAt;
  for (qsizetype unit = 0; unit < line.size(); ++unit) {
    char32_t c = line[unit].unicode();
    const bool pair = QChar::isHighSurrogate(c) && unit + 1 < line.size() && line[unit + 1].isLowSurrogate();
    if (pair) c = QChar::surrogateToUcs4(line[unit], line[unit + 1]);
    else if (QChar::isSurrogate(c)) c = QChar::ReplacementCharacter;
    char bytes[4];
    const std::size_t n = tramix::text::EncodeUtf8(c, bytes);
    for (std::size_t k = 0; k < n; ++k) {
      utf8.append(bytes[k]);
      unitAt.append(unit);
    }
    if (pair) ++unit;
  }
  unitAt.append(line.size());
  QVarLengthArray<TramixTokenStyle, 64> styles(64);
  int32_t count = tramix_session_styles(utf8.constData(), static_cast<size_t>(utf8.size()), styles.data(),
                                        static_cast<int32_t>(styles.size()));
  if (count > styles.size()) {
    styles.resize(count);
    count = tramix_session_styles(utf8.constData(), static_cast<size_t>(utf8.size()), styles.data(), count);
  }
  for (int32_t i = 0; i < count; ++i) {
    const qsizetype begin = unitAt[std::clamp<qsizetype>(styles[i].Begin, 0, utf8.size())];
    const qsizetype end = unitAt[std::clamp<qsizetype>(styles[i].End, 0, utf8.size())];
    if (begin >= end) continue;
    const auto kind = styles[i].Style == TRAMIX_STYLE_COMMENT ? static_cast<uint8_t>(Comment)
                                                               : static_cast<uint8_t>(ClassOf(styles[i].Style, line[begin]));
    each(begin, end, kind);
  }
}

}  // namespace

TWordClass ClassifyWord(QStringView word) {
  // A keyword is one where the statement's word stands, a number among the
  // arguments.
  TWordClass kind = TWordClass::Other;
  EachToken(word, [&](qsizetype, qsizetype, uint8_t k) {
    if (kind == TWordClass::Other && k != Comment) kind = static_cast<TWordClass>(k);
  });
  if (kind == TWordClass::ConstructionKeyword || kind == TWordClass::CommandKeyword) return kind;
  const QString argument = QStringLiteral("X(") + word.toString() + u')';
  EachToken(argument, [&](qsizetype begin, qsizetype, uint8_t k) {
    if (begin >= 2 && k == static_cast<uint8_t>(TWordClass::Number)) kind = TWordClass::Number;
  });
  return kind;
}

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
  QVarLengthArray<uint8_t, 512> classes(text.size());
  std::fill(classes.begin(), classes.end(), static_cast<uint8_t>(TWordClass::Other));
  EachToken(text, [&](qsizetype begin, qsizetype end, uint8_t kind) {
    std::fill(classes.begin() + begin, classes.begin() + end, kind);
  });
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
