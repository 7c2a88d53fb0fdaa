// TDrawingPane: the drawing pane. What it shows is kept in a picture of its size:
// the engine draws the whole figure into it and the pane copies it to the
// screen in one operation, so a drag never shows a half-drawn figure. The
// picture, its painter and the engine's surface over it live until the pane
// changes size, so a move of a drag makes nothing anew.
//
// The pane can be pointed at: it tells its owner of each pointer going down,
// moving and going up (the mouse, a pen, each finger), of the
// wheel and of the menu asked for, and shows the cursor and the mode its owner
// answers with. It knows nothing of pages or figures.
#ifndef TRAMIXW_DRAWINGPANE_H
#define TRAMIXW_DRAWINGPANE_H

#include <QImage>
#include <QPointF>
#include <QPainter>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <utility>

#include <tramix_qt.h>

class QMouseEvent;

namespace tramixw {

// What the pane's pointers are doing: a construction tool takes the clicks
// while it is chosen.
enum class TPaneMode { Idle, Dragging, Panning, Constructing };

// The object a tool is making, in pane pixels, drawn over the figure.
struct TPanePreview {
  int kind = 0;  // 0 for none, else a TRAMIX_KIND_ code
  QPointF from, through;
  qreal radius = 0;
};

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
  // A tool takes keys (Escape, the arrows, Enter): the pane takes the focus
  // when clicked while one is chosen, and leaves it to the text otherwise.
  void SetMode(TPaneMode mode) {
    mode_ = mode;
    setFocusPolicy(mode == TPaneMode::Constructing ? Qt::ClickFocus : Qt::NoFocus);
  }
  // The cursor for a TRAMIX_CURSOR_ code.
  void ShowCursor(int cursor);
  // What a tool is making, shown over the picture without drawing it again.
  void ShowPreview(const TPanePreview &preview);

 signals:
  // Pointers by id (the mouse's from 0 up, a new one each press, fingers
  // below 0), kind and button as TRAMIX_POINTER_ and TRAMIX_BUTTON_ codes.
  void PointerDown(int id, int kind, int button, QPoint at);
  void PointerMoved(int id, QPoint at);
  void PointerUp(int id, QPoint at);
  // The mouse (or a pen, kind TRAMIX_POINTER_PEN) at rest there: ShowCursor answers.
  void Hovered(QPoint at, int kind);
  void WheelTurned(double notches, QPoint at);
  void MenuAsked(QPoint globalPos);
  // A key while the pane has the focus; taken, when set, keeps it from the pane.
  void KeyPressed(int key, bool *taken);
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
  void keyPressEvent(QKeyEvent *event) override;

 private:
  bool PreparePicture();
  // Draws the whole figure of the current page into the picture and shows it.
  void Repaint();
  void Shown();

  TPaneMode mode_ = TPaneMode::Idle;
  TPanePreview preview_;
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
