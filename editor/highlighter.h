// Colours the figure language in the text pages: keywords, names, numbers and comments.
#ifndef TRAMIXW_HIGHLIGHTER_H
#define TRAMIXW_HIGHLIGHTER_H

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace tramixw {

enum class TWordClass { Other, ConstructionKeyword, CommandKeyword, Name, Number };

// How the engine would take one word of a statement, read with its folding.
TWordClass ClassifyWord(QStringView word);

class TFigHighlighter final : public QSyntaxHighlighter {
  Q_OBJECT

 public:
  explicit TFigHighlighter(QTextDocument *document);

 protected:
  void highlightBlock(const QString &text) override;

 private:
  // The wavy underline of the line's problem at the last run, over the colours.
  void UnderlineProblem(const QString &text);

  QTextCharFormat construction_;
  QTextCharFormat command_;
  QTextCharFormat name_;
  QTextCharFormat number_;
  QTextCharFormat comment_;
};

}  // namespace tramixw

#endif  // TRAMIXW_HIGHLIGHTER_H
