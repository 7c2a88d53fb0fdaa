// TSplitPanel: the bar between the pages and the pane, which the user drags to
// share the window between them: it follows the mouse, and says where it was
// let go; its owner lays the window out from there.
#ifndef TRAMIXW_SPLITPANEL_H
#define TRAMIXW_SPLITPANEL_H

#include <QFrame>

namespace tramixw {

class TSplitPanel final : public QFrame {
  Q_OBJECT

 public:
  explicit TSplitPanel(QWidget *parent);
  bool Dragging() const { return dragging_; }

 signals:
  // Let go with its left edge at x in its parent.
  void Released(int x);

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  bool dragging_ = false;
};

}  // namespace tramixw

#endif  // TRAMIXW_SPLITPANEL_H
