/*
 * Decides where the window opens: at the stored frame if enough of its title bar lies on one of
 * the screens, otherwise at the first-run place; ScreenAreas lists the usable areas to test
 * against.
 */
#include "windowplace.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

#include "settings.h"

namespace tramixw {

namespace {

// Enough of the title bar to grab it with the mouse and drag the window back.
constexpr int GrabWidth = 60;
constexpr int GrabHeight = 10;
constexpr int TitleBarHeight = 24;

}  // namespace

QRect RestoredFrame(const QRect &stored, const QList<QRect> &screens) {
  if (stored.width() > 0 && stored.height() > 0) {
    const QRect titleBar(stored.left(), stored.top(), stored.width(), std::min(TitleBarHeight, stored.height()));
    for (const QRect &screen : screens) {
      const QRect reachable = titleBar & screen;
      // One screen must show the whole grip; parts on two are not added up. A frame 40 wide needs
      // 40, since it could never show 60.
      if (reachable.width() >= std::min(GrabWidth, stored.width()) &&
          reachable.height() >= std::min(GrabHeight, titleBar.height()))
        return stored;
    }
  }
  // A fresh object holds the defaults, whereas EditorSettings() may hold the place just refused.
  const TEditorSettings first;
  return QRect(first.WindowLeft, first.WindowTop, first.WindowWidth, first.WindowHeight);
}

QList<QRect> ScreenAreas() {
  QList<QRect> areas;
  for (const QScreen *screen : QGuiApplication::screens()) areas.append(screen->availableGeometry());
  return areas;
}

}  // namespace tramixw
