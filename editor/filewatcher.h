// TFileWatcher: tells when the file of a page changes on disk or goes away,
// through another program or a script that writes it again, leaving out the
// saves the editor makes itself.
#ifndef TRAMIXW_FILEWATCHER_H
#define TRAMIXW_FILEWATCHER_H

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace tramixw {

class TFileWatcher final : public QObject {
  Q_OBJECT

 public:
  explicit TFileWatcher(QObject *parent = nullptr);

  // Watches path, whose file now holds bytes (as the page read or wrote
  // them): only other contents count as a change.
  void Watch(const QString &path, const QByteArray &bytes);
  // Stops watching every file but these.
  void KeepOnly(const QStringList &paths);
  QStringList Watched() const { return known_.keys(); }

  // A writer that saves in several steps is heard once, when it has been
  // quiet this long.
  static constexpr int SettleMs = 250;

 signals:
  void Changed(const QString &path);
  void Removed(const QString &path);

 private:
  void Touched(const QString &path);
  void Settle();

  QFileSystemWatcher watcher_;
  QHash<QString, QByteArray> known_;  // the digest of the bytes last known
  QSet<QString> touched_;
  QTimer settle_;
};

}  // namespace tramixw

#endif  // TRAMIXW_FILEWATCHER_H
