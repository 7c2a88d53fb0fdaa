/*
 * Margin widget of a text page that leaves its width, its painting and the row lookup to TPageMemo
 * and handles only the tooltips itself.
 */
#include "linenumbers.h"

#include <QHelpEvent>
#include <QToolTip>

#include "pagememo.h"
#include "problems.h"

namespace tramixw {

TLineNumberArea::TLineNumberArea(TPageMemo &memo) : QWidget(&memo), memo_(memo) {
  setObjectName(QStringLiteral("LineNumbers"));
}

QSize TLineNumberArea::sizeHint() const { return QSize(memo_.LineNumberAreaWidth(), 0); }

void TLineNumberArea::paintEvent(QPaintEvent *event) { memo_.PaintLineNumbers(*this, event->rect()); }

bool TLineNumberArea::event(QEvent *event) {
  if (event->type() == QEvent::ToolTip) {
    auto *help = static_cast<QHelpEvent *>(event);
    // The position is in the margin's own coordinates and only its height is used, so hovering
    // anywhere across a row finds that line's problem.
    if (const TLineProblem *problem = ProblemOf(memo_.BlockAtMarginY(help->pos().y()))) {
      QToolTip::showText(help->globalPos(), problem->message, this);
    } else {
      QToolTip::hideText();
      event->ignore();
    }
    return true;
  }
  return QWidget::event(event);
}

}  // namespace tramixw
