#include "splitpanel.h"

#include <QMouseEvent>

namespace tramixw {

namespace {

constexpr int SplitterWidth = 4;

}  // namespace

TSplitPanel::TSplitPanel(QWidget *parent) : QFrame(parent) {
  setObjectName(QStringLiteral("SplitPanel"));
  setFrameShape(QFrame::Box);
  setFrameShadow(QFrame::Plain);
  setLineWidth(1);
  setCursor(Qt::SplitHCursor);
  setAutoFillBackground(true);
  QPalette grey = palette();
  grey.setColor(QPalette::Window, Qt::gray);
  setPalette(grey);
  resize(SplitterWidth, height());
}

void TSplitPanel::mousePressEvent(QMouseEvent *) { dragging_ = true; }

void TSplitPanel::mouseMoveEvent(QMouseEvent *event) {
  if (dragging_) move(x() + event->position().toPoint().x(), y());
}

void TSplitPanel::mouseReleaseEvent(QMouseEvent *) {
  if (!dragging_) return;
  dragging_ = false;
  emit Released(x());
}

}  // namespace tramixw
