// TPageMemo: a text page of the editor, owning the page session that runs its
// text, and through it the engine figure the text builds.
#ifndef TRAMIXW_PAGEMEMO_H
#define TRAMIXW_PAGEMEMO_H

#include <QHash>
#include <QList>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QTextCursor>

#include <string_view>

#include <tramix.hpp>
#include <tramix_figure_file.hpp>
#include <tramix_session.h>

#include "pagerun.h"

namespace tramixw {

class TFigHighlighter;
class TLineNumberArea;

// A counted text for the engine from Windows-1252 bytes, cut to 255 bytes.
inline tramix::CountedText Counted(const QByteArray &bytes) {
  return tramix::CountedText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// The lines of a text as a memo shows them: none for an empty text, and an
// empty last line after a final line break.
QStringList SplitLines(const QString &text);

class TPageMemo : public QPlainTextEdit {
  Q_OBJECT

 public:
  // Creates the figure and hands it the macro file and the text font's name.
  TPageMemo(QWidget *owner, const QString &macroFile);
  ~TPageMemo() override;

  QStringList Lines() const;
  // Replaces the text, leaving the memo unmodified with nothing to undo.
  void SetText(const QString &text);
  bool Modified() const;
  void SetModified(bool modified);
  // Takes the text font of the settings, which the options may have changed.
  void ApplyTextFont();

  // The largest file a page opens, in bytes and in lines.
  static constexpr qsizetype MaxFileBytes = qsizetype{8} << 20;
  static constexpr qsizetype MaxLines = 2'000'000;

  // The session's figure, for drawing and the host's settings; 0 when the
  // engine had no figure left.
  FigureHandle FigHandle = 0;
  TramixSession *Session() const { return session_; }
  // How the page's file was laid out, which its saves keep; and the bytes it
  // last held, which a page saved unchanged writes back as they were.
  tramix::figurefile::Form FileForm;
  QByteArray FileBytes;
  const QString MacroFile;

  // Runs the whole text through the session (how: TRAMIX_RUN_...); when it
  // ran, its problems are marked on their lines (underline, margin, tooltips)
  // until the next run. Returns the session's TRAMIX_SESSION_ bits.
  int Run(int how);
  // Draws the figure on surface (null: the figure's state is brought up to
  // date and nothing is drawn).
  void Draw(TramixSurface *surface) const;
  // Shows the objects of those names chosen, until the next run.
  void Choose(const QStringList &names);
  const TPageRun &LastRun() const { return lastRun_; }
  // Whether the text changed since the last run, other than by a write-back.
  bool EditedSinceRun() const { return editedSinceRun_; }
  // Selects the token at fault of the next (or previous) line with a problem,
  // round the page; false when the page has none.
  bool GoToProblem(bool forward);
  // The problem of the line the caret is on, or null.
  const TLineProblem *ProblemAtCaret() const;
  // The problem whose token is under a point of the viewport, or null.
  const TLineProblem *ProblemAt(const QPoint &viewportPoint) const;
  // Makes the edit a drag wrote back as one step to undo and tells the
  // session; false for a line the page does not have.
  bool ApplyEdit(const TramixEdit &edit);
  // Changes made by EditLine, which write the figure's own state back.
  bool WritingBack() const { return writingBack_; }

  // For the margin.
  int LineNumberAreaWidth() const;
  void PaintLineNumbers(QWidget &area, const QRect &rect);
  QTextBlock BlockAtMarginY(int y) const;
  TLineNumberArea *LineNumbers() const { return lineNumbers_; }

 signals:
  // The text changed by an edit of its characters (not of their colours).
  void Edited();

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

  TFigHighlighter *highlighter_ = nullptr;
  TLineNumberArea *lineNumbers_ = nullptr;
  void TakeRun(TPageRun run);

  TramixSession *session_ = nullptr;
  TPageRun lastRun_;
  // A cursor in each line marked at the last run, to take the marks away.
  QList<QTextCursor> marked_;
  bool editedSinceRun_ = false;
  bool writingBack_ = false;
};

}  // namespace tramixw

#endif  // TRAMIXW_PAGEMEMO_H
