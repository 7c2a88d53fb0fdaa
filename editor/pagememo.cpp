/*
 * Shows and edits a page's text, with a margin of line numbers at the left and the last run's
 * problems marked on their lines. The view's signals drive the margin: a new line count sets its
 * width, scrolling and repainting refresh it, and a caret move changes the highlighted line.
 * Navigation, tooltips and the margin's marks all find a line's problem through ProblemOf. Drags
 * that carry URLs are left to the widgets around the view.
 */
#include "pagememo.h"

#include <QDragEnterEvent>
#include <QHelpEvent>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>

#include <tramix_qt.h>

#include "helpwindow.h"
#include "linenumbers.h"
#include "settings.h"

namespace tramixw {

TPageMemo::TPageMemo(QWidget *owner, const QString &macroFile) : QPlainTextEdit(owner) {
  // Comes first because the document is given the family of the font set here.
  ApplyTextFont();
  // The page's document lives beside its view, in the same owner.
  document_ = new TPageDocument(owner, macroFile, font().family());
  setFrameShape(QFrame::NoFrame);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setProperty(tramix::HelpContextProperty, tramix::TextPageHelpContext);
  setDocument(document_->Text());
  // The slots connected below use lineNumbers_ without a null check, so the margin must exist
  // before them.
  lineNumbers_ = new TLineNumberArea(*this);
  connect(this, &QPlainTextEdit::blockCountChanged, this, &TPageMemo::UpdateMarginWidth);
  connect(this, &QPlainTextEdit::updateRequest, this, &TPageMemo::UpdateMargin);
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, &TPageMemo::UpdateLineHighlight);
  connect(document_, &TPageDocument::Marked, lineNumbers_, [this] { lineNumbers_->update(); });
  // The signals tell only of later changes; the first width and highlight are set by hand.
  UpdateMarginWidth();
  UpdateLineHighlight();
}

void TPageMemo::SetText(const QString &text) {
  setPlainText(text);
  document_->SetModified(false);
}

void TPageMemo::ApplyTextFont() {
  const TEditorSettings &settings = EditorSettings();
  QFont text = font();
  text.setFamily(settings.TextFontName);
  // Qt refuses sizes below 1; such a size leaves the font at its current size.
  if (settings.TextFontSize > 0) text.setPointSize(settings.TextFontSize);
  // Each showing of a page comes here; an unchanged font must not lay the text out again.
  if (text == font()) return;
  setFont(text);
  // The first font comes before the margin is made.
  if (lineNumbers_) UpdateMarginWidth();
}

bool TPageMemo::GoToProblem(bool forward) {
  const QTextBlock start = textCursor().block();
  QTextBlock block = start;
  for (int steps = document()->blockCount(); steps > 0; --steps) {
    block = forward ? block.next() : block.previous();
    if (!block.isValid()) block = forward ? document()->firstBlock() : document()->lastBlock();
    const TLineProblem *problem = ProblemOf(block);
    if (!problem) continue;
    // A block's length counts its line separator. The problem's range is held within the text: on
    // a line of 10 characters, a problem at 12 to 15 gives an empty selection at 10 and not one
    // running into the next line.
    const auto length = static_cast<qsizetype>(block.length() - 1);
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + static_cast<int>(std::min(problem->begin, length)));
    cursor.setPosition(block.position() + static_cast<int>(std::min(problem->end, length)), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
    return true;
  }
  return false;
}

const TLineProblem *TPageMemo::ProblemAtCaret() const { return ProblemOf(textCursor().block()); }

const TLineProblem *TPageMemo::ProblemAt(const QPoint &viewportPoint) const {
  const QTextCursor cursor = cursorForPosition(viewportPoint);
  const TLineProblem *problem = ProblemOf(cursor.block());
  if (!problem) return nullptr;
  // The cursor falls between characters: the character under the point is
  // the one after it, or before it when the point is on its right half.
  const QRect caret = cursorRect(cursor);
  // If character 4 spans x 40 to 50, a point at 47 gives cursor position 5 with its caret at 50,
  // so one is taken off; a point at 42 gives position 4 with its caret at 40 and stays. Both mean
  // character 4.
  const qsizetype at = cursor.positionInBlock() - (viewportPoint.x() < caret.left() ? 1 : 0);
  const TUnderline underline = UnderlineOf(*problem, cursor.block().length() - 1);
  return at >= underline.begin && at < underline.end ? problem : nullptr;
}

int TPageMemo::LineNumberAreaWidth() const {
  int digits = 1;
  // One digit more for each division by ten: 999 lines give 3, 1000 give 4.
  for (int count = std::max(1, document()->blockCount()); count >= 10; count /= 10) ++digits;
  // Room for the problem mark on the left and a little air on the right.
  return fontMetrics().height() + fontMetrics().horizontalAdvance(u'9') * digits + 6;
}

void TPageMemo::UpdateMargin(const QRect &rect, int dy) {
  // A scroll moves the margin's pixels along with the text; otherwise just the strip beside the
  // repainted text is drawn again.
  if (dy != 0) {
    lineNumbers_->scroll(0, dy);
  } else {
    lineNumbers_->update(0, rect.y(), lineNumbers_->width(), rect.height());
  }
}

void TPageMemo::resizeEvent(QResizeEvent *event) {
  // A new width makes the text view lay every line out again, giving each a
  // layout of its own (hundreds of bytes a line), though lines that never
  // wrap need no new width: the view only hears of the new height.
  QResizeEvent height(event->size(), QSize(event->size().width(), event->oldSize().height()));
  QPlainTextEdit::resizeEvent(lineWrapMode() == NoWrap ? &height : event);
  UpdateMarginWidth();
}

void TPageMemo::UpdateMarginWidth() {
  const int width = LineNumberAreaWidth();
  // New margins resize the viewport, which can lead back here through resizeEvent; leaving equal
  // margins alone ends that round.
  if (viewportMargins().left() != width) setViewportMargins(width, 0, 0, 0);
  const QRect area = contentsRect();
  lineNumbers_->setGeometry(QRect(area.left(), area.top(), width, area.height()));
}

void TPageMemo::PaintLineNumbers(QWidget &area, const QRect &rect) {
  QPainter painter(&area);
  painter.fillRect(rect, palette().window());
  const int current = textCursor().blockNumber();
  const int markSize = fontMetrics().height() / 2;
  // Starts at the first block in view and walks down, adding up heights, until below the area to
  // paint, so the cost follows what is shown and not the page's length.
  QTextBlock block = firstVisibleBlock();
  int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
  while (block.isValid() && top <= rect.bottom()) {
    const int height = qRound(blockBoundingRect(block).height());
    if (block.isVisible() && top + height >= rect.top()) {
      if (const TLineProblem *problem = ProblemOf(block)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(SeverityColour(problem->severity));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawEllipse(QRect(3, top + (fontMetrics().height() - markSize) / 2, markSize, markSize));
      }
      // The pen is set for each number, since drawing a mark leaves the painter with none and the
      // number would not show.
      painter.setPen(block.blockNumber() == current ? palette().color(QPalette::WindowText)
                                                    : palette().color(QPalette::PlaceholderText));
      painter.drawText(0, top, area.width() - 3, fontMetrics().height(), Qt::AlignRight,
                       QString::number(block.blockNumber() + 1));
    }
    block = block.next();
    top += height;
  }
}

QTextBlock TPageMemo::BlockAtMarginY(int y) const {
  const QTextBlock block = cursorForPosition(QPoint(0, y)).block();
  // cursorForPosition gives the nearest block even for a point below the last line; the check
  // against the block's box turns that into an invalid block.
  const QRectF box = blockBoundingGeometry(block).translated(contentOffset());
  return y >= box.top() && y < box.bottom() ? block : QTextBlock();
}

void TPageMemo::UpdateLineHighlight() {
  QTextEdit::ExtraSelection line;
  line.format.setBackground(palette().color(QPalette::Highlight).lighter(190));
  line.format.setProperty(QTextFormat::FullWidthSelection, true);
  line.cursor = textCursor();
  // Without a selection the full-width background covers the caret's line alone.
  line.cursor.clearSelection();
  // This replaces the whole list of extra selections, so one set elsewhere would be lost at the
  // next caret move.
  setExtraSelections({line});
  lineNumbers_->update();
}

bool TPageMemo::viewportEvent(QEvent *event) {
  // Tooltip events of the viewport carry viewport coordinates, which is what ProblemAt expects.
  // Away from a problem's underline, a tip still showing is hidden.
  if (event->type() == QEvent::ToolTip) {
    auto *help = static_cast<QHelpEvent *>(event);
    if (const TLineProblem *problem = ProblemAt(help->pos())) {
      QToolTip::showText(help->globalPos(), problem->message, viewport());
    } else {
      QToolTip::hideText();
      event->ignore();
    }
    return true;
  }
  return QPlainTextEdit::viewportEvent(event);
}

bool TPageMemo::canInsertFromMimeData(const QMimeData *source) const {
  return !source->hasUrls() && QPlainTextEdit::canInsertFromMimeData(source);
}

// An ignored drag event passes on to the parent widget. Entering, moving and dropping each need
// the same test, as the base class would otherwise answer that stage itself.
void TPageMemo::dragEnterEvent(QDragEnterEvent *event) {
  if (event->mimeData()->hasUrls()) {
    event->ignore();
    return;
  }
  QPlainTextEdit::dragEnterEvent(event);
}

void TPageMemo::dragMoveEvent(QDragMoveEvent *event) {
  if (event->mimeData()->hasUrls()) {
    event->ignore();
    return;
  }
  QPlainTextEdit::dragMoveEvent(event);
}

void TPageMemo::dropEvent(QDropEvent *event) {
  if (event->mimeData()->hasUrls()) {
    event->ignore();
    return;
  }
  QPlainTextEdit::dropEvent(event);
}

}  // namespace tramixw
