// The "Propriétés" dock: what is true in the current page's figure, searched
// again after each run and each drag, in steps between the window's events.
// A click on a relation highlights its objects without choosing them, so the
// figure saved and the text stay as the user wrote them.
#ifndef TRAMIXW_PROPERTIES_H
#define TRAMIXW_PROPERTIES_H

#include <QDockWidget>
#include <QStringList>
#include <QTimer>

#include "tramix.h"

class QCheckBox;
class QLabel;
class QListWidget;

namespace tramixw {

class TPropertiesDock final : public QDockWidget {
  Q_OBJECT

 public:
  explicit TPropertiesDock(QWidget *parent);

  // The figure ran, or a drag of its points ended: its relations are searched
  // afresh once the dock is shown.
  void Search(FigureHandle handle);
  // The page went away: nothing is told and nothing searched.
  void Forget();
  // True while a search is under way.
  bool Searching() const { return stepper_.isActive(); }

 signals:
  // A relation was clicked and its objects are highlighted: the figure is
  // to be drawn again.
  void Highlighted();

 private:
  void Start();
  void Step();
  void Fill();

  QListWidget *list_;
  QCheckBox *evident_;
  QLabel *note_;
  // Fires whenever the window has no event waiting.
  QTimer stepper_;
  FigureHandle handle_ = 0;
  bool stale_ = false;
};

}  // namespace tramixw

#endif
