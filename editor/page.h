// TPage: a page of the notebook, holding the memo that shows its document.
#ifndef TRAMIXW_PAGE_H
#define TRAMIXW_PAGE_H

#include <QWidget>

namespace tramixw {

class TPage final : public QWidget {
  Q_OBJECT

 public:
  explicit TPage(QWidget *parent);
};

}  // namespace tramixw

#endif  // TRAMIXW_PAGE_H
