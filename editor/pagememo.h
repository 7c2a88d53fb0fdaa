// TPageMemo: the text view of a page: it shows and edits its page document's
// text, the marks of the last run on their lines, and the line numbers.
#ifndef TRAMIXW_PAGEMEMO_H
#define TRAMIXW_PAGEMEMO_H

#include <QHash>
#include <QList>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QTextCursor>

#include <string_view>

#include "pagedocument.h"

namespace tramixw {

class TLineNumberArea;

class TPageMemo : public QPlainTextEdit {
  Q_OBJECT

 public:
  // Makes the page's document, beside the view in owner, with the macro file.
  TPageMemo(QWidget *owner, const QString &macroFile);

  TPageDocument &Document() const { return *document_; }
  QStringList Lines() const { return document_->Lines(); }
  // Replaces the text, leaving the memo unmodified with nothing to undo.
  void SetText(const QString &text);
  bool Modified() const { return document_->Modified(); }
  void SetModified(bool modified) { document_->SetModified(modified); }
  // Takes the text font of the settings, which the options may have changed.
  void ApplyTextFont();

  // The largest file a page opens, in bytes and in lines.
  static constexpr qsizetype MaxFileBytes = qsizetype{8} << 20;
  static constexpr qsizetype MaxLines = 2'000'000;

  // Selects the token at fault of the next (or previous) line with a problem,
  // round the page; false when the page has none.
  bool GoToProblem(bool forward);
  // The problem of the line the caret is on, or null.
  const TLineProblem *ProblemAtCaret() const;
  // The problem whose token is under a point of the viewport, or null.
  const TLineProblem *ProblemAt(const QPoint &viewportPoint) const;

  // For the margin.
  int LineNumberAreaWidth() const;
  void PaintLineNumbers(QWidget &area, const QRect &rect);
  QTextBlock BlockAtMarginY(int y) const;
  TLineNumberArea *LineNumbers() const { return lineNumbers_; }

 protected:
  void resizeEvent(QResizeEvent *event) override;
  bool viewportEvent(QEvent *event) override;
  // Files dropped on a page are opened by the main window, not pasted as text.
  bool canInsertFromMimeData(const QMimeData *source) const override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dropEvent(QDropEvent *event) override;

 private:
  void UpdateMargin(const QRect &rect, int dy);
  // The margin as wide as the numbers of the page's lines in its font.
  void UpdateMarginWidth();
  void UpdateLineHighlight();

  TPageDocument *document_ = nullptr;
  TLineNumberArea *lineNumbers_ = nullptr;
};

}  // namespace tramixw

#endif  // TRAMIXW_PAGEMEMO_H
