// Where the main window opens: the place and size it was closed with, kept on
// the screens the desktop has now.
#ifndef TRAMIXW_WINDOWPLACE_H
#define TRAMIXW_WINDOWPLACE_H

#include <QList>
#include <QRect>

namespace tramixw {

// The framed place a window takes at start: stored, when the user can still
// reach its title bar on one of the screens (given by their available areas),
// else the place of a first run.
QRect RestoredFrame(const QRect &stored, const QList<QRect> &screens);

// The available areas of the screens the desktop has now.
QList<QRect> ScreenAreas();

}  // namespace tramixw

#endif  // TRAMIXW_WINDOWPLACE_H
