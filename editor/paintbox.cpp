#include "paintbox.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QThread>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "OMemo.h"
#include "Umain.h"
#include "pixels.h"
#include "settings.h"

namespace tramixw {

namespace {

// One notch of the wheel zooms as much as "Zoom +" does.
constexpr double WheelZoomStep = 1.1;
constexpr double WheelNotch = 120;
// "Tout voir" leaves this much room around the figure, for labels, which
// stand above and to the left of their points.
constexpr int FitMargin = 32;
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

FigureHandle TPaintBox::Figure() const {
  const TMemoFig *memo = form_.CurrentMemo();
  return memo ? memo->FigHandle : 0;
}

void TPaintBox::mousePressEvent(QMouseEvent *event) {
  if (panning_) return;
  if (event->button() == Qt::MiddleButton && event->buttons() == Qt::MiddleButton &&
      form_.SelectedPoint().isEmpty()) {
    StartPan(PositionOf(event));
    UpdateCursor(PositionOf(event));
    return;
  }
  form_.PaintBox1MouseDown(event);
  // A plain left press that took no point takes the view instead.
  if (PlainLeftPress(event) && form_.SelectedPoint().isEmpty()) StartPan(PositionOf(event));
  UpdateCursor(PositionOf(event));
}

// The second press of a double click starts nothing.
void TPaintBox::mouseDoubleClickEvent(QMouseEvent *) {}

void TPaintBox::mouseMoveEvent(QMouseEvent *event) {
  if (panning_) {
    PanTo(PositionOf(event));
    return;
  }
  form_.PaintBox1MouseMove(event);
  UpdateCursor(PositionOf(event));
}

void TPaintBox::mouseReleaseEvent(QMouseEvent *event) {
  // The release of any button ends a pan, as it ends a drag.
  panning_ = false;
  form_.PaintBox1MouseUp(event);
  UpdateCursor(PositionOf(event));
}

void TPaintBox::StartPan(QPoint at) {
  if (Figure() == 0) return;
  panning_ = true;
  panFrom_ = at;
}

void TPaintBox::PanTo(QPoint at) {
  const FigureHandle figure = Figure();
  if (figure == 0) {
    panning_ = false;
    return;
  }
  const QPoint by = at - panFrom_;
  if (by.isNull()) return;
  panFrom_ = at;
  DECALERVUE(figure, ToInt16(by.x()), ToInt16(by.y()));
  form_.RedrawBuffered();
}

void TPaintBox::wheelEvent(QWheelEvent *event) {
  const FigureHandle figure = Figure();
  const int notches = event->angleDelta().y();
  if (figure == 0 || notches == 0 || panning_ || !form_.SelectedPoint().isEmpty()) {
    event->ignore();
    return;
  }
  const QPoint at = event->position().toPoint();
  const double factor = std::pow(WheelZoomStep, notches / WheelNotch);
  ECHELLEAUTOUR(figure, GETUNIT(figure) * factor, ToInt16(at.x()), ToInt16(at.y()));
  form_.RedrawBuffered();
  UpdateCursor(at);
  event->accept();
}

void TPaintBox::UpdateCursor(QPoint at) {
  if (panning_ || !form_.SelectedPoint().isEmpty()) {
    setCursor(Qt::ClosedHandCursor);
    return;
  }
  const FigureHandle figure = Figure();
  const bool overPoint =
      figure != 0 && !tramix::PointAt(figure, ToInt16(at.x()), ToInt16(at.y()), PaneReach).empty();
  if (overPoint) {
    setCursor(Qt::OpenHandCursor);
  } else {
    unsetCursor();
  }
}

void TPaintBox::ShowWholeFigure() {
  const FigureHandle figure = Figure();
  double left = 0, bottom = 0, right = 0, top = 0;
  if (figure == 0 || !LIMITESFIG(figure, &left, &bottom, &right, &top)) return;
  // A pane too small for the margin gets the figure edge to edge.
  const int margin = std::min({FitMargin, (width() - 1) / 4, (height() - 1) / 4});
  const double roomX = width() - 2.0 * std::max(margin, 0);
  const double roomY = height() - 2.0 * std::max(margin, 0);
  const double spanX = right - left;
  const double spanY = top - bottom;
  double scale = 0;
  if (spanX > 0) scale = roomX / spanX;
  if (spanY > 0) scale = scale > 0 ? std::min(scale, roomY / spanY) : roomY / spanY;
  // A single point keeps the scale and is only brought to the centre.
  if (scale > 0 && std::isfinite(scale)) ECHELLE(figure, scale);
  CENTREVUE(figure, left + spanX / 2, bottom + spanY / 2);
  form_.RedrawBuffered();
}

void TPaintBox::contextMenuEvent(QContextMenuEvent *event) { form_.PaintBox1Popup(event->globalPos()); }

}  // namespace tramixw
