#include "drawingpane.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPen>
#include <QThread>
#include <QTouchEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

#include <tramix_session.h>

#include "settings.h"

namespace tramixw {

namespace {

// The wheel's angle of one notch, in eighths of a degree.
constexpr double WheelNotch = 120;
// Touch points are told from the mouse's pointers, from 0 up, by the session.
int TouchPointer(const QEventPoint &point) { return -1 - point.id(); }
constexpr int MaxDrawingThreads = 4;

QPoint PositionOf(const QMouseEvent *event) { return event->position().toPoint(); }

// A pen's presses come as the mouse's, from a device of its own, which reaches
// further than the mouse does.
int KindOf(const QMouseEvent *event) {
  switch (event->pointerType()) {
    case QPointingDevice::PointerType::Pen:
    case QPointingDevice::PointerType::Eraser: return TRAMIX_POINTER_PEN;
    default: return TRAMIX_POINTER_MOUSE;
  }
}

// A press of the left button alone, without Shift, Ctrl, Alt or Meta: the one
// press that takes a point, or the view.
bool PlainLeftPress(const QMouseEvent *event) {
  const Qt::KeyboardModifiers keys = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
  return event->button() == Qt::LeftButton && event->buttons() == Qt::LeftButton && !(event->modifiers() & keys);
}

}  // namespace

TDrawingPane::TDrawingPane(QWidget *parent) : QWidget(parent) {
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

bool TDrawingPane::PreparePicture() {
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

void TDrawingPane::Repaint() { emit PaintAsked(); }

void TDrawingPane::DrawingChanged() {
  surface_.reset();
  Invalidate();
}

void TDrawingPane::Shown() {
  stale_ = false;
  if (!inPaintEvent_) update();
}

void TDrawingPane::Clear() {
  if (!PreparePicture()) return;
  painter_->fillRect(rect(), palette().window());
  Shown();
}

void TDrawingPane::Invalidate() {
  stale_ = true;
  update();
}

void TDrawingPane::paintEvent(QPaintEvent *) {
  if (stale_) {
    inPaintEvent_ = true;
    emit PaintAsked();
    inPaintEvent_ = false;
  }
  if (picture_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), picture_);
  if (preview_.kind == 0) return;
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::blue, 1, Qt::DashLine));
  const QPointF along = preview_.through - preview_.from;
  // A line reaches past the pane whatever its direction: twice the diagonal.
  const qreal length = std::hypot(along.x(), along.y());
  const qreal reach = length > 0 ? 2 * std::hypot(width(), height()) / length : 0;
  switch (preview_.kind) {
    case TRAMIX_KIND_FREE_POINT: painter.drawEllipse(preview_.from, 3, 3); break;
    case TRAMIX_KIND_SEGMENT: painter.drawLine(preview_.from, preview_.through); break;
    case TRAMIX_KIND_RAY: painter.drawLine(preview_.from, preview_.from + along * reach); break;
    case TRAMIX_KIND_LINE: painter.drawLine(preview_.from - along * reach, preview_.from + along * reach); break;
    case TRAMIX_KIND_CIRCLE: painter.drawEllipse(preview_.from, preview_.radius, preview_.radius); break;
    default: break;
  }
}

void TDrawingPane::ShowPreview(const TPanePreview &preview) {
  if (preview.kind == 0 && preview_.kind == 0) return;
  preview_ = preview;
  update();
}

void TDrawingPane::keyPressEvent(QKeyEvent *event) {
  bool taken = false;
  emit KeyPressed(event->key(), &taken);
  if (!taken) QWidget::keyPressEvent(event);
}

void TDrawingPane::resizeEvent(QResizeEvent *) { stale_ = true; }

bool TDrawingPane::event(QEvent *event) {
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
        if (cancelled || point.state() == QEventPoint::Released) emit PointerUp(id, at);
        else if (point.state() == QEventPoint::Pressed) emit PointerDown(id, TRAMIX_POINTER_TOUCH, TRAMIX_BUTTON_PRIMARY, at);
        else if (point.state() == QEventPoint::Updated) emit PointerMoved(id, at);
      }
      event->accept();
      return true;
    }
    default: return QWidget::event(event);
  }
}

void TDrawingPane::mousePressEvent(QMouseEvent *event) {
  const bool middle = event->button() == Qt::MiddleButton && event->buttons() == Qt::MiddleButton;
  if (PlainLeftPress(event) || middle) {
    // Each press is a pointer of its own: one whose release was lost is not
    // taken for the new one.
    mousePointer_ = mousePointer_ == std::numeric_limits<int>::max() ? 0 : mousePointer_ + 1;
    emit PointerDown(mousePointer_, KindOf(event), middle ? TRAMIX_BUTTON_MIDDLE : TRAMIX_BUTTON_PRIMARY,
                     PositionOf(event));
  }
  emit Hovered(PositionOf(event), KindOf(event));
}

// The second press of a double click starts nothing.
void TDrawingPane::mouseDoubleClickEvent(QMouseEvent *) {}

void TDrawingPane::mouseMoveEvent(QMouseEvent *event) {
  emit PointerMoved(mousePointer_, PositionOf(event));
  emit Hovered(PositionOf(event), KindOf(event));
}

void TDrawingPane::mouseReleaseEvent(QMouseEvent *event) {
  // The release of any button ends a pan, as it ends a drag.
  emit PointerUp(mousePointer_, PositionOf(event));
  emit Hovered(PositionOf(event), KindOf(event));
}

void TDrawingPane::wheelEvent(QWheelEvent *event) {
  const int notches = event->angleDelta().y();
  if (notches == 0 || mode_ == TPaneMode::Dragging || mode_ == TPaneMode::Panning) {
    event->ignore();
    return;
  }
  const QPoint at = event->position().toPoint();
  emit WheelTurned(notches / WheelNotch, at);
  emit Hovered(at, TRAMIX_POINTER_MOUSE);
  event->accept();
}

void TDrawingPane::ShowCursor(int cursor) {
  switch (cursor) {
    case TRAMIX_CURSOR_CLOSED_HAND: setCursor(Qt::ClosedHandCursor); break;
    case TRAMIX_CURSOR_OPEN_HAND: setCursor(Qt::OpenHandCursor); break;
    default: unsetCursor(); break;
  }
}

void TDrawingPane::contextMenuEvent(QContextMenuEvent *event) { emit MenuAsked(event->globalPos()); }

}  // namespace tramixw
