#include "OMemo.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QTextDocument>

#include <tramix_qt.h>

#include "helpwindow.h"
#include "highlighter.h"
#include "settings.h"

namespace tramixw {

// QString::split gives one empty string for an empty text, so that case is handled apart. "a\nb\n"
// gives three entries, the last one empty.
QStringList SplitLines(const QString &text) {
  return text.isEmpty() ? QStringList() : text.split(u'\n');
}

TMemoFig::TMemoFig(QWidget *owner, const QString &macroFile) : QPlainTextEdit(owner) {
  ApplyTextFont();
  setFrameShape(QFrame::NoFrame);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setProperty(tramix::HelpContextProperty, tramix::TextPageHelpContext);
  new TFigHighlighter(document());

  FigHandle = CREATEFIG(10, 10);
  SETMACROPATH(FigHandle, Counted(tramix::ToWindows1252(macroFile)).data());
  SETFONTNAME(FigHandle, Counted(tramix::ToWindows1252(font().family())).data());
}

TMemoFig::~TMemoFig() { DESTROYFIG(&FigHandle); }

QStringList TMemoFig::Lines() const {
  // The plain text would turn every no-break space into a plain one, so a page
  // holding one would run, and be saved, with other bytes than it shows.
  QString text = document()->toRawText();
  // Raw text has U+2029 between blocks and can hold U+2028 within one; both become line breaks
  // here, so blocks "a" and "b" give two lines.
  for (QChar &c : text) {
    if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = u'\n';
  }
  return SplitLines(text);
}

void TMemoFig::SetLines(const QStringList &lines) {
  // Setting the text counts as an edit: contentsChange sets editedSinceRun_ and emits Edited,
  // until the next TakeRun clears the flag.
  setPlainText(lines.join(u'\n'));
  SetModified(false);
}

bool TMemoFig::Modified() const { return document()->isModified(); }

void TMemoFig::SetModified(bool modified) { document()->setModified(modified); }

void TMemoFig::ApplyTextFont() {
  const TEditorSettings &settings = EditorSettings();
  QFont text = font();
  text.setFamily(settings.TextFontName);
  // Qt refuses sizes below 1; such a size leaves the font at its current size.
  if (settings.TextFontSize > 0) text.setPointSize(settings.TextFontSize);
  // Each showing of a page comes here; an unchanged font must not lay the text out again.
  if (text != font()) setFont(text);
}

bool TMemoFig::canInsertFromMimeData(const QMimeData *source) const {
  // Pasting goes through this test too, so a clipboard holding file addresses is refused like a
  // drop.
  return !source->hasUrls() && QPlainTextEdit::canInsertFromMimeData(source);
}

void TMemoFig::dragEnterEvent(QDragEnterEvent *event) {
  // An ignored drag is offered to the parent widgets, so enter, move and drop must each refuse
  // files for the window to get them.
  if (event->mimeData()->hasUrls()) {
    event->ignore();
    return;
  }
  QPlainTextEdit::dragEnterEvent(event);
}

void TMemoFig::dragMoveEvent(QDragMoveEvent *event) {
  if (event->mimeData()->hasUrls()) {
    event->ignore();
    return;
  }
  QPlainTextEdit::dragMoveEvent(event);
}

void TMemoFig::dropEvent(QDropEvent *event) {
  if (event->mimeData()->hasUrls()) {
    event->ignore();
    return;
  }
  QPlainTextEdit::dropEvent(event);
}

}  // namespace tramixw
