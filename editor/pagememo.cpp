#include "pagememo.h"

#include <QDragEnterEvent>
#include <QHelpEvent>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>
#include <string_view>

#include <tramix_qt.h>

#include "helpwindow.h"
#include "highlighter.h"
#include "linenumbers.h"
#include "settings.h"

namespace tramixw {

namespace {

// A line as the session reads it: the mark a NUL of the file shows as is the
// NUL again, which the engine reads as a space.
QString SessionLine(QString line) { return line.replace(QChar(tramix::figurefile::NulMark), QChar(0)); }

}  // namespace

QStringList SplitLines(const QString &text) {
  return text.isEmpty() ? QStringList() : text.split(u'\n');
}

TPageMemo::TPageMemo(QWidget *owner, const QString &macroFile) : QPlainTextEdit(owner), MacroFile(macroFile) {
  ApplyTextFont();
  setFrameShape(QFrame::NoFrame);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setProperty(tramix::HelpContextProperty, tramix::TextPageHelpContext);
  highlighter_ = new TFigHighlighter(document());
  lineNumbers_ = new TLineNumberArea(*this);
  connect(this, &QPlainTextEdit::blockCountChanged, this, &TPageMemo::UpdateMarginWidth);
  connect(this, &QPlainTextEdit::updateRequest, this, &TPageMemo::UpdateMargin);
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, &TPageMemo::UpdateLineHighlight);
  // The highlighter's colours reach the document as changes of no characters.
  connect(document(), &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
    if (removed == 0 && added == 0) return;
    if (!writingBack_) editedSinceRun_ = true;
    emit Edited();
  });
  UpdateMarginWidth();
  UpdateLineHighlight();

  session_ = tramix_session_create(10, 10);
  FigHandle = tramix_session_figure(session_);
  if (FigHandle == 0) return;
  SETMACROPATH(FigHandle, Counted(tramix::ToWindows1252(macroFile)).data());
  SETFONTNAME(FigHandle, Counted(tramix::ToWindows1252(font().family())).data());
}

TPageMemo::~TPageMemo() { tramix_session_destroy(session_); }

int TPageMemo::Run(int how) {
  if (!session_) return 0;
  // The session gets the text as the page runs it: its lines joined by "\n".
  const QByteArray text = SessionLine(Lines().join(u'\n')).toUtf8();
  tramix_session_set_text(session_, text.constData(), static_cast<size_t>(text.size()));
  const int result = tramix_session_run(session_, how);
  if (result & TRAMIX_SESSION_MARKS) TakeRun(ReadRun(session_, *document()));
  return result;
}

void TPageMemo::Draw(TramixSurface *surface) const {
  if (FigHandle != 0) DRAWFIG(FigHandle, surface);
}

void TPageMemo::Choose(const QStringList &names) {
  const QString choose = QStringLiteral("CHOISIR(%1)").arg(names.join(QStringLiteral(", ")));
  if (FigHandle != 0) tramix::Exec(FigHandle, tramix::ToWindows1252(choose).toStdString());
}

QStringList TPageMemo::Lines() const {
  // The plain text would turn every no-break space into a plain one, so a page
  // holding one would run, and be saved, with other bytes than it shows.
  QString text = document()->toRawText();
  for (QChar &c : text) {
    if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = u'\n';
  }
  return SplitLines(text);
}

void TPageMemo::SetText(const QString &text) {
  setPlainText(text);
  SetModified(false);
}

bool TPageMemo::Modified() const { return document()->isModified(); }

void TPageMemo::SetModified(bool modified) { document()->setModified(modified); }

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

void TPageMemo::TakeRun(TPageRun run) {
  QList<QTextBlock> touched;
  for (const QTextCursor &cursor : std::as_const(marked_)) {
    QTextBlock block = cursor.block();
    if (!ProblemOf(block)) continue;
    block.setUserData(nullptr);
    touched.append(block);
  }
  marked_.clear();
  for (const TRunProblem &problem : std::as_const(run.problems)) {
    QTextBlock block = document()->findBlockByNumber(problem.line);
    if (!block.isValid()) continue;
    block.setUserData(new TLineProblem(problem.severity, problem.begin, problem.end, problem.message));
    marked_.append(QTextCursor(block));
    touched.append(block);
  }
  // Colouring one line again costs about what colouring a few hundred lines
  // in one pass does: only the lines that gain or lose a mark are coloured
  // again while they are few, the whole page once they are many.
  constexpr qsizetype MaxLinesColouredOneByOne = 100;
  if (touched.size() > MaxLinesColouredOneByOne) {
    highlighter_->rehighlight();
  } else {
    for (const QTextBlock &block : std::as_const(touched)) highlighter_->rehighlightBlock(block);
  }
  // The problems live on in their lines.
  run.problems.clear();
  lastRun_ = std::move(run);
  editedSinceRun_ = false;
  lineNumbers_->update();
}

bool TPageMemo::GoToProblem(bool forward) {
  const QTextBlock start = textCursor().block();
  QTextBlock block = start;
  for (int steps = document()->blockCount(); steps > 0; --steps) {
    block = forward ? block.next() : block.previous();
    if (!block.isValid()) block = forward ? document()->firstBlock() : document()->lastBlock();
    const TLineProblem *problem = ProblemOf(block);
    if (!problem) continue;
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
  const qsizetype at = cursor.positionInBlock() - (viewportPoint.x() < caret.left() ? 1 : 0);
  const TUnderline underline = UnderlineOf(*problem, cursor.block().length() - 1);
  return at >= underline.begin && at < underline.end ? problem : nullptr;
}

bool TPageMemo::ApplyEdit(const TramixEdit &edit) {
  const QTextBlock block = document()->findBlockByNumber(edit.Line);
  size_t length = 0;
  const char *text = tramix_session_text(session_, &length);
  if (!block.isValid() || edit.Begin < 0 || edit.End < edit.Begin || static_cast<size_t>(edit.End) > length) return false;
  // The edit counts bytes of the session's text; the block, UTF-16 units.
  const std::string_view page(text, length);
  std::size_t lineStart = 0;
  for (int32_t i = 0; i < edit.Line; ++i) {
    const std::size_t lineEnd = page.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) return false;
    lineStart = lineEnd + 1;
  }
  const QByteArray line = SessionLine(block.text()).toUtf8();
  const auto begin = static_cast<qsizetype>(static_cast<std::size_t>(edit.Begin) - lineStart);
  const auto end = static_cast<qsizetype>(static_cast<std::size_t>(edit.End) - lineStart);
  if (begin < 0 || end > line.size() || page.substr(lineStart, line.size()) != std::string_view(line)) return false;
  // One replacement: one step to undo, which takes the caret to the line.
  writingBack_ = true;
  QTextCursor cursor(document());
  cursor.setPosition(block.position() + static_cast<int>(QString::fromUtf8(line.constData(), begin).size()));
  cursor.setPosition(block.position() + static_cast<int>(QString::fromUtf8(line.constData(), end).size()),
                     QTextCursor::KeepAnchor);
  cursor.insertText(QString::fromUtf8(edit.Text, edit.Length));
  writingBack_ = false;
  tramix_session_replace(session_, static_cast<size_t>(edit.Begin), static_cast<size_t>(edit.End), edit.Text,
                         static_cast<size_t>(edit.Length));
  return true;
}

int TPageMemo::LineNumberAreaWidth() const {
  int digits = 1;
  for (int count = std::max(1, document()->blockCount()); count >= 10; count /= 10) ++digits;
  // Room for the problem mark on the left and a little air on the right.
  return fontMetrics().height() + fontMetrics().horizontalAdvance(u'9') * digits + 6;
}

void TPageMemo::UpdateMargin(const QRect &rect, int dy) {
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
  if (viewportMargins().left() != width) setViewportMargins(width, 0, 0, 0);
  const QRect area = contentsRect();
  lineNumbers_->setGeometry(QRect(area.left(), area.top(), width, area.height()));
}

void TPageMemo::PaintLineNumbers(QWidget &area, const QRect &rect) {
  QPainter painter(&area);
  painter.fillRect(rect, palette().window());
  const int current = textCursor().blockNumber();
  const int markSize = fontMetrics().height() / 2;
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
  const QRectF box = blockBoundingGeometry(block).translated(contentOffset());
  return y >= box.top() && y < box.bottom() ? block : QTextBlock();
}

void TPageMemo::UpdateLineHighlight() {
  QTextEdit::ExtraSelection line;
  line.format.setBackground(palette().color(QPalette::Highlight).lighter(190));
  line.format.setProperty(QTextFormat::FullWidthSelection, true);
  line.cursor = textCursor();
  line.cursor.clearSelection();
  setExtraSelections({line});
  lineNumbers_->update();
}

bool TPageMemo::viewportEvent(QEvent *event) {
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
