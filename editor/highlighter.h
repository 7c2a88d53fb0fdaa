// Colours the figure language in the text pages: keywords, names, numbers and comments.
#ifndef TRAMIXW_HIGHLIGHTER_H
#define TRAMIXW_HIGHLIGHTER_H

#include <QList>
#include <QObject>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextLayout>

#include <array>

namespace tramixw {

enum class TWordClass { Other, ConstructionKeyword, CommandKeyword, Name, Number };

// How the engine would take one word of a statement, read with its folding:
// a keyword where the statement's word stands, a number among the arguments.
TWordClass ClassifyWord(QStringView word);

// Colours the lines of a document as they change. A line that needs no colour
// and never had one is left without a layout of its own, which the text view
// would otherwise make for every line: a page of a million empty lines costs
// nothing here.
class TFigHighlighter final : public QObject {
  Q_OBJECT

 public:
  explicit TFigHighlighter(QTextDocument *document);

  // Colours every line again, or one line.
  void rehighlight();
  void rehighlightBlock(const QTextBlock &block);

 private:
  void Changed(int from, int removed, int added);
  void Colour(const QTextBlock &block);
  QList<QTextLayout::FormatRange> FormatsOf(const QTextBlock &block) const;

  QTextDocument *document_;
  // The colours being put on a line reach the document as a change too.
  bool colouring_ = false;
  // Indexed by TWordClass, and the comment's last.
  std::array<QTextCharFormat, 6> formats_;
};

}  // namespace tramixw

#endif  // TRAMIXW_HIGHLIGHTER_H
