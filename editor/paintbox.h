// TPaintBox: the drawing pane. What it shows is kept in a picture of its size:
// the engine draws the whole figure into it and the pane copies it to the
// screen in one operation, so a drag never shows a half-drawn figure. The
// picture, its painter and the engine's surface over it live until the pane
// changes size, so a move of a drag makes nothing anew.
//
// The pane can be pointed at: the cursor is an open hand where a press would
// grab a point and a closed one while something is dragged; the wheel zooms
// about the mouse, and dragging the bare background (or anything with the
// middle button) moves the view.
#ifndef TRAMIXW_PAINTBOX_H
#define TRAMIXW_PAINTBOX_H

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <utility>

#include <tramix_qt.h>

class QMouseEvent;

namespace tramixw {

class TForm1;

// A press of the left button alone, without Shift, Ctrl, Alt or Meta: the one
// press that takes a point, or the view.
bool PlainLeftPress(const QMouseEvent *event);

class TPaintBox final : public QWidget {
  Q_OBJECT

 public:
  TPaintBox(TForm1 &form, QWidget *parent);

  // Lends the picture to draw (the surface is null while the pane has no area),
  // then shows it.
  template <class Draw>
  void Paint(Draw &&draw);
  // Lets draw change how the figure looks (a point grabbed or let go), then
  // shows the whole figure drawn afresh. draw gets no surface: painted over
  // the picture, smooth text would take a second coat and thicken.
  template <class Draw>
  void PaintOver(Draw &&draw);
  // Shows the pane's bare background colour.
  void Clear();
  // The picture is drawn again before the pane is next shown.
  void Invalidate();
  const QImage &Picture() const { return picture_; }
  // The drawing option changed: the figure is drawn again with it.
  void DrawingChanged();
  // True while the view follows the mouse.
  bool Panning() const;

 protected:
  bool event(QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;

 private:
  bool PreparePicture();
  // Draws the whole figure of the current page into the picture and shows it.
  void Repaint();
  void Shown();
  // The cursor for the mouse at rest at that place.
  void UpdateCursor(QPoint at);

  TForm1 &form_;
  QImage picture_;
  std::unique_ptr<QPainter> painter_;
  std::unique_ptr<tramix::QtSurface> surface_;
  bool stale_ = true;
  bool inPaintEvent_ = false;
};

template <class Draw>
void TPaintBox::Paint(Draw &&draw) {
  if (!PreparePicture()) {
    draw(static_cast<TramixSurface *>(nullptr));
    return;
  }
  draw(static_cast<TramixSurface *>(surface_.get()));
  surface_->Finish();
  Shown();
}

template <class Draw>
void TPaintBox::PaintOver(Draw &&draw) {
  draw(static_cast<TramixSurface *>(nullptr));
  Repaint();
}

}  // namespace tramixw

#endif  // TRAMIXW_PAINTBOX_H
