// TDrawingPane: the drawing pane. What it shows is kept in a picture of its size:
// the engine draws the whole figure into it and the pane copies it to the
// screen in one operation, so a drag never shows a half-drawn figure. The
// picture, its painter and the engine's surface over it live until the pane
// changes size, so a move of a drag makes nothing anew.
//
// The pane can be pointed at: it tells its owner of each pointer going down,
// moving and going up (the mouse, a pen as the mouse, each finger), of the
// wheel and of the menu asked for, and shows the cursor and the mode its owner
// answers with. It knows nothing of pages or figures.
#ifndef TRAMIXW_DRAWINGPANE_H
#define TRAMIXW_DRAWINGPANE_H

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <utility>

#include <tramix_qt.h>

class QMouseEvent;

namespace tramixw {

// What the pane's pointers are doing. Construction tools will add theirs.
enum class TPaneMode { Idle, Dragging, Panning };

class TDrawingPane final : public QWidget {
  Q_OBJECT

 public:
  explicit TDrawingPane(QWidget *parent);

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
  bool Panning() const { return mode_ == TPaneMode::Panning; }
  TPaneMode Mode() const { return mode_; }
  void SetMode(TPaneMode mode) { mode_ = mode; }
  // The cursor for a TRAMIX_CURSOR_ code.
  void ShowCursor(int cursor);

 signals:
  // Pointers by id (the mouse's from 0 up, a new one each press, fingers
  // below 0), kind and button as TRAMIX_POINTER_ and TRAMIX_BUTTON_ codes.
  void PointerDown(int id, int kind, int button, QPoint at);
  void PointerMoved(int id, QPoint at);
  void PointerUp(int id, QPoint at);
  // The mouse at rest there: ShowCursor answers.
  void Hovered(QPoint at);
  void WheelTurned(double notches, QPoint at);
  void MenuAsked(QPoint globalPos);
  // The picture must be drawn again: Paint or Clear answers.
  void PaintAsked();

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

  TPaneMode mode_ = TPaneMode::Idle;
  int mousePointer_ = 0;
  QImage picture_;
  std::unique_ptr<QPainter> painter_;
  std::unique_ptr<tramix::QtSurface> surface_;
  bool stale_ = true;
  bool inPaintEvent_ = false;
};

template <class Draw>
void TDrawingPane::Paint(Draw &&draw) {
  if (!PreparePicture()) {
    draw(static_cast<TramixSurface *>(nullptr));
    return;
  }
  draw(static_cast<TramixSurface *>(surface_.get()));
  surface_->Finish();
  Shown();
}

template <class Draw>
void TDrawingPane::PaintOver(Draw &&draw) {
  draw(static_cast<TramixSurface *>(nullptr));
  Repaint();
}

}  // namespace tramixw

#endif  // TRAMIXW_DRAWINGPANE_H
