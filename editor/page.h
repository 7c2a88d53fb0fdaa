// TPage: a page of the notebook, holding one memo and the path of its file.
#ifndef TRAMIXW_PAGE_H
#define TRAMIXW_PAGE_H

#include <QString>
#include <QWidget>

namespace tramixw {

class TPage final : public QWidget {
  Q_OBJECT

 public:
  explicit TPage(QWidget *parent);
  // Empty while the page is untitled.
  QString FileName;
};

}  // namespace tramixw

#endif  // TRAMIXW_PAGE_H
