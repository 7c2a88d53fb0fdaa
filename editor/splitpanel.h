// TSplitPanel: the bar between the pages and the pane, which the user drags to
// share the window between them.
#ifndef TRAMIXW_SPLITPANEL_H
#define TRAMIXW_SPLITPANEL_H

#include <QFrame>

namespace tramixw {

class TForm1;

class TSplitPanel final : public QFrame {
  Q_OBJECT

 public:
  TSplitPanel(TForm1 &form, QWidget *parent);

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  TForm1 &form_;
};

}  // namespace tramixw

#endif  // TRAMIXW_SPLITPANEL_H
