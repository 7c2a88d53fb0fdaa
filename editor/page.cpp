/*
 * Lays the page out without margins, so its content fills it.
 */
#include "page.h"

#include <QVBoxLayout>

namespace tramixw {

TPage::TPage(QWidget *parent) : QWidget(parent) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

}  // namespace tramixw
