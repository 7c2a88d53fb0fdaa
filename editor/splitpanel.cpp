/*
 * Shows a thin grey bar and passes its mouse events to the form, which does the dragging; the
 * panel keeps no state of a drag.
 */
#include "splitpanel.h"

#include "Umain.h"

namespace tramixw {

namespace {

constexpr int SplitterWidth = 4;

}  // namespace

// The form is held by reference and must outlive the mouse events sent here.
TSplitPanel::TSplitPanel(TForm1 &form, QWidget *parent) : QFrame(parent), form_(form) {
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

void TSplitPanel::mousePressEvent(QMouseEvent *event) { form_.SplitPanelMouseDown(event); }

void TSplitPanel::mouseMoveEvent(QMouseEvent *event) { form_.SplitPanelMouseMove(event); }

void TSplitPanel::mouseReleaseEvent(QMouseEvent *event) { form_.SplitPanelMouseUp(event); }

}  // namespace tramixw
