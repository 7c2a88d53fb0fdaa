// TPageDocument: a page apart from its views: its text, the page session that
// runs it (and through it the engine figure), the marks of the last run and
// how its file was laid out. The text view and the drawing pane only show it.
#ifndef TRAMIXW_PAGEDOCUMENT_H
#define TRAMIXW_PAGEDOCUMENT_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTextCursor>

#include <optional>
#include <string_view>
#include <utility>

#include <tramix.hpp>
#include <tramix_figure_file.hpp>
#include <tramix_qt_files.h>
#include <tramix_session.h>

#include "pagerun.h"

class QTextDocument;

namespace tramixw {

class TFigHighlighter;

// A counted text for the engine from Windows-1252 bytes, cut to 255 bytes.
inline tramix::CountedText Counted(const QByteArray &bytes) {
  return tramix::CountedText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// The lines of a text as a page holds them: none for an empty text, and an
// empty last line after a final line break.
QStringList SplitLines(const QString &text);

class TPageDocument final : public QObject {
  Q_OBJECT

 public:
  // Creates the figure and hands it the macro file and the name of the font
  // its labels are drawn in.
  TPageDocument(QObject *parent, const QString &macroFile, const QString &fontFamily);
  ~TPageDocument() override;

  // The text, laid out for a plain text view.
  QTextDocument *Text() const { return text_; }
  QStringList Lines() const;
  bool Modified() const;
  void SetModified(bool modified);

  // The session's figure, for drawing and the host's settings; 0 when the
  // engine had no figure left.
  FigureHandle FigHandle = 0;
  TramixSession *Session() const { return session_; }
  // How the page's file was laid out, which its saves keep; and the bytes it
  // last held, which a page saved unchanged writes back as they were.
  tramix::figurefile::Form FileForm;
  QByteArray FileBytes;
  // The file the page was read from or saved to; empty while it has none.
  QString Path;
  const QString MacroFile;

  // Runs the whole text through the session (how: TRAMIX_RUN_...); when it
  // ran, its problems are marked on their lines until the next run. Returns
  // the session's TRAMIX_SESSION_ bits.
  int Run(int how);
  // Draws the figure on surface (null: the figure's state is brought up to
  // date and nothing is drawn).
  void Draw(TramixSurface *surface) const;
  // The figure fills a pane of that size.
  void SetViewSize(int width, int height);
  // Zooms the figure in (steps > 0) or out about the pane's centre.
  void Zoom(int steps);
  // Pictures and prints that are not in colour draw the figure in black.
  void SetInColour(bool colour);
  // The figure as the engine now holds it, written by the engine.
  tramix::FileResult SaveFigure(const QString &path) const;
  // Pixels a figure unit at the figure's scale, 0 before it has one.
  double Unit() const;
  // Where a figure point shows on a pane of that size, whose centre is the
  // figure's, y up; nothing before the figure has a scale.
  std::optional<QPointF> PixelOf(double x, double y, QSize pane) const;
  const TPageRun &LastRun() const { return lastRun_; }
  // Whether the text changed since the last run, other than by a write-back.
  bool EditedSinceRun() const { return editedSinceRun_; }
  // Makes the edit a drag wrote back as one step to undo and tells the
  // session; false for a line the page does not have, or one that changed
  // since the session last got the text.
  bool ApplyEdit(const TramixEdit &edit);
  // Makes a construction's edit as one step to undo and tells the session;
  // returns the new name's place in the text (empty when the edit does not
  // fit the text the session has).
  std::optional<std::pair<int, int>> ApplyToolEdit(const TramixToolEdit &edit);
  // Changes made by ApplyEdit, which write the figure's own state back.
  bool WritingBack() const { return writingBack_; }

 signals:
  // The text changed by an edit of its characters (not of their colours).
  void Edited();
  // A run left new marks.
  void Marked();

 private:
  void TakeRun(TPageRun run);

  QTextDocument *text_;
  TFigHighlighter *highlighter_;
  TramixSession *session_ = nullptr;
  TPageRun lastRun_;
  // A cursor in each line marked at the last run, to take the marks away.
  QList<QTextCursor> marked_;
  bool editedSinceRun_ = false;
  bool writingBack_ = false;
};

}  // namespace tramixw

#endif  // TRAMIXW_PAGEDOCUMENT_H
