/*
 * Keeps the list of recent files inside the shared settings object and rebuilds the menu from it
 * after each change made here. A click on an entry emits Chosen with its path.
 */
#include "recentfiles.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include "settings.h"

namespace tramixw {

TRecentFiles::TRecentFiles(QWidget *window)
    : QObject(window), menu_(new QMenu(QStringLiteral("Fichiers &r\u00e9cents"), window)) {
  menu_->setObjectName(QStringLiteral("Recents1"));
  Refresh();
}

const QStringList &TRecentFiles::Files() const { return EditorSettings().RecentFiles; }

void TRecentFiles::Add(const QString &path) {
  QStringList &recent = EditorSettings().RecentFiles;
  const QString full = QFileInfo(path).absoluteFilePath();
  // Taking the path out before putting it first avoids duplicates: opening B in A, B, C gives B,
  // A, C.
  recent.removeAll(full);
  recent.prepend(full);
  while (recent.size() > MaxRecentFiles) recent.removeLast();
  Refresh();
}

void TRecentFiles::Restore(const QStringList &files) {
  EditorSettings().RecentFiles = files;
  Refresh();
}

void TRecentFiles::Refresh() {
  menu_->clear();
  const QStringList &recent = Files();
  for (qsizetype i = 0; i < recent.size(); ++i) {
    const QString path = recent[i];
    // The path is filled in last, so a % sign in it is not taken for a place marker.
    QAction *action = menu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(path));
    connect(action, &QAction::triggered, this, [this, path] { emit Chosen(path); });
  }
  menu_->setEnabled(!recent.isEmpty());
}

}  // namespace tramixw
