// TRecentFiles: the files opened last, newest first, as the settings keep
// them, and the "Fichiers récents" menu that opens them again.
#ifndef TRAMIXW_RECENTFILES_H
#define TRAMIXW_RECENTFILES_H

#include <QObject>
#include <QString>
#include <QStringList>

class QMenu;
class QWidget;

namespace tramixw {

class TRecentFiles final : public QObject {
  Q_OBJECT

 public:
  // The menu is the window's, for its "Fichier" menu to hold.
  explicit TRecentFiles(QWidget *window);

  QMenu *Menu() const { return menu_; }
  const QStringList &Files() const;
  // The file goes first, once, by its full path; the oldest past the limit go.
  void Add(const QString &path);
  // The list as it was, the opening of files meanwhile forgotten.
  void Restore(const QStringList &files);

 signals:
  void Chosen(const QString &path);

 private:
  void Refresh();

  QMenu *menu_;
};

}  // namespace tramixw

#endif  // TRAMIXW_RECENTFILES_H
