#include "paintbox.h"

#include <QContextMenuEvent>

#include "Umain.h"

namespace tramixw {

TPaintBox::TPaintBox(TForm1 &form, QWidget *parent) : QWidget(parent), form_(form) {
  setObjectName(QStringLiteral("PaintBox1"));
  setAttribute(Qt::WA_OpaquePaintEvent);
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
  surface_ = std::make_unique<tramix::QtSurface>(*painter_, tramix::QtSurface::Crisp);
  return true;
}

void TPaintBox::BringUpToDate() {
  if (stale_ || picture_.size() != size() * devicePixelRatioF()) form_.PaintBox1Paint();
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

void TPaintBox::mousePressEvent(QMouseEvent *event) { form_.PaintBox1MouseDown(event); }

// The second press of a double click starts nothing.
void TPaintBox::mouseDoubleClickEvent(QMouseEvent *) {}

void TPaintBox::mouseMoveEvent(QMouseEvent *event) { form_.PaintBox1MouseMove(event); }

void TPaintBox::mouseReleaseEvent(QMouseEvent *event) { form_.PaintBox1MouseUp(event); }

void TPaintBox::contextMenuEvent(QContextMenuEvent *event) { form_.PaintBox1Popup(event->globalPos()); }

}  // namespace tramixw
