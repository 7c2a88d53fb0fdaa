// The margin of a text page: the line numbers, and a mark beside each line
// the engine found a problem in, with the problem as its tooltip.
#ifndef TRAMIXW_LINENUMBERS_H
#define TRAMIXW_LINENUMBERS_H

#include <QWidget>

namespace tramixw {

class TPageMemo;

class TLineNumberArea final : public QWidget {
  Q_OBJECT

 public:
  explicit TLineNumberArea(TPageMemo &memo);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;
  bool event(QEvent *event) override;

 private:
  TPageMemo &memo_;
};

}  // namespace tramixw

#endif  // TRAMIXW_LINENUMBERS_H
