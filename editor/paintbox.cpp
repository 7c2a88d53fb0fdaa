#include "paintbox.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QThread>
#include <QTouchEvent>
#include <QWheelEvent>

#include <algorithm>

#include <tramix_session.h>

#include "OMemo.h"
#include "Umain.h"
#include "pixels.h"
#include "settings.h"

namespace tramixw {

namespace {

// The wheel's angle of one notch, in eighths of a degree.
constexpr double WheelNotch = 120;
// Touch points are told from the mouse's pointers, from 0 up, by the session.
int TouchPointer(const QEventPoint &point) { return -1 - point.id(); }
constexpr int MaxDrawingThreads = 4;

QPoint PositionOf(const QMouseEvent *event) { return event->position().toPoint(); }

}  // namespace

bool PlainLeftPress(const QMouseEvent *event) {
  const Qt::KeyboardModifiers keys = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
  return event->button() == Qt::LeftButton && event->buttons() == Qt::LeftButton && !(event->modifiers() & keys);
}

TPaintBox::TPaintBox(TForm1 &form, QWidget *parent) : QWidget(parent), form_(form) {
  setObjectName(QStringLiteral("PaintBox1"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The cursor tells where a point can be taken before any button is down.
  setMouseTracking(true);
  // Fingers reach further than the mouse: their presses come as touches.
  setAttribute(Qt::WA_AcceptTouchEvents);
  QFont bold = font();
  bold.setBold(true);
  setFont(bold);
}

bool TPaintBox::PreparePicture() {
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = size() * ratio;
  if (picture_.size() == pixels && surface_) return true;
  surface_.reset();
  painter_.reset();
  picture_ = QImage();
  if (width() <= 0 || height() <= 0) return false;
  picture_ = QImage(pixels, QImage::Format_RGB32);
  picture_.setDevicePixelRatio(ratio);
  painter_ = std::make_unique<QPainter>(&picture_);
  painter_->fillRect(rect(), palette().window());
  painter_->setFont(font());
  painter_->setPen(Qt::black);
  painter_->setBrush(palette().window());
  // A drag redraws the whole figure at every move: it is put on the picture in
  // bands on a few threads, beyond which they only get in each other's way.
  const int threads = std::clamp(QThread::idealThreadCount(), 1, MaxDrawingThreads);
  surface_ = std::make_unique<tramix::QtSurface>(
      *painter_, EditorSettings().CrispDrawing ? tramix::QtSurface::Crisp : tramix::QtSurface::Smooth, threads);
  return true;
}

void TPaintBox::Repaint() { form_.PaintBox1Paint(); }

void TPaintBox::DrawingChanged() {
  surface_.reset();
  Invalidate();
}

void TPaintBox::Shown() {
  stale_ = false;
  if (!inPaintEvent_) update();
}

void TPaintBox::Clear() {
  if (!PreparePicture()) return;
  painter_->fillRect(rect(), palette().window());
  Shown();
}

void TPaintBox::Invalidate() {
  stale_ = true;
  update();
}

void TPaintBox::paintEvent(QPaintEvent *) {
  if (stale_) {
    inPaintEvent_ = true;
    form_.PaintBox1Paint();
    inPaintEvent_ = false;
  }
  if (picture_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), picture_);
}

void TPaintBox::resizeEvent(QResizeEvent *) { stale_ = true; }

bool TPaintBox::event(QEvent *event) {
  switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
      // Each finger is a pointer of its own: one drags or pans, two pinch.
      auto *touch = static_cast<QTouchEvent *>(event);
      const bool cancelled = event->type() == QEvent::TouchCancel;
      for (const QEventPoint &point : touch->points()) {
        const int id = TouchPointer(point);
        const QPoint at = point.position().toPoint();
        if (cancelled || point.state() == QEventPoint::Released) form_.PanePointerUp(id, at);
        else if (point.state() == QEventPoint::Pressed) form_.PanePointerDown(id, TRAMIX_POINTER_TOUCH, TRAMIX_BUTTON_PRIMARY, at);
        else if (point.state() == QEventPoint::Updated) form_.PanePointerMove(id, at);
      }
      event->accept();
      return true;
    }
    default: return QWidget::event(event);
  }
}

void TPaintBox::mousePressEvent(QMouseEvent *event) {
  form_.PaintBox1MouseDown(event);
  UpdateCursor(PositionOf(event));
}

// The second press of a double click starts nothing.
void TPaintBox::mouseDoubleClickEvent(QMouseEvent *) {}

void TPaintBox::mouseMoveEvent(QMouseEvent *event) {
  form_.PaintBox1MouseMove(event);
  UpdateCursor(PositionOf(event));
}

void TPaintBox::mouseReleaseEvent(QMouseEvent *event) {
  // The release of any button ends a pan, as it ends a drag.
  form_.PaintBox1MouseUp(event);
  UpdateCursor(PositionOf(event));
}

bool TPaintBox::Panning() const { return form_.PanePanning(); }

void TPaintBox::wheelEvent(QWheelEvent *event) {
  const int notches = event->angleDelta().y();
  if (!form_.CurrentMemo() || notches == 0 || form_.PanePanning() || form_.PaneDragging()) {
    event->ignore();
    return;
  }
  const QPoint at = event->position().toPoint();
  form_.PaneWheel(notches / WheelNotch, at);
  UpdateCursor(at);
  event->accept();
}

void TPaintBox::UpdateCursor(QPoint at) {
  switch (form_.PaneCursorAt(at)) {
    case TRAMIX_CURSOR_CLOSED_HAND: setCursor(Qt::ClosedHandCursor); break;
    case TRAMIX_CURSOR_OPEN_HAND: setCursor(Qt::OpenHandCursor); break;
    default: unsetCursor(); break;
  }
}

void TPaintBox::contextMenuEvent(QContextMenuEvent *event) { form_.PaintBox1Popup(event->globalPos()); }

}  // namespace tramixw
