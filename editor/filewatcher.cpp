#include "filewatcher.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace tramixw {

namespace {

QByteArray Digest(const QByteArray &bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1); }

}  // namespace

// The watcher and the timer are children, so that a test can follow what they
// hear and when the writes have settled.
TFileWatcher::TFileWatcher(QObject *parent) : QObject(parent), watcher_(this), settle_(this) {
  settle_.setSingleShot(true);
  settle_.setInterval(SettleMs);
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &TFileWatcher::Touched);
  connect(&settle_, &QTimer::timeout, this, &TFileWatcher::Settle);
}

void TFileWatcher::Watch(const QString &path, const QByteArray &bytes) {
  const QString file = QFileInfo(path).absoluteFilePath();
  known_.insert(file, Digest(bytes));
  touched_.remove(file);
  if (!watcher_.files().contains(file)) watcher_.addPath(file);
}

void TFileWatcher::KeepOnly(const QStringList &paths) {
  QSet<QString> keep;
  for (const QString &path : paths) keep.insert(QFileInfo(path).absoluteFilePath());
  // keys() gives a copy, so entries can be taken out of known_ inside the loop.
  for (const QString &file : known_.keys()) {
    if (keep.contains(file)) continue;
    known_.remove(file);
    touched_.remove(file);
    watcher_.removePath(file);
  }
}

void TFileWatcher::Touched(const QString &path) {
  if (!known_.contains(path)) return;
  touched_.insert(path);
  settle_.start();
}

void TFileWatcher::Settle() {
  // The set is emptied before signals go out, so a file touched by a receiver waits for the next
  // round.
  const QSet<QString> touched = std::exchange(touched_, {});
  for (const QString &file : touched) {
    auto known = known_.find(file);
    if (known == known_.end()) continue;
    QFile contents(file);
    if (!contents.open(QIODevice::ReadOnly)) {
      // Gone, or no longer readable: the page keeps its text.
      watcher_.removePath(file);
      known.value() = QByteArray();
      emit Removed(file);
      continue;
    }
    // A file replaced by renaming another over it is a new file to watch.
    if (!watcher_.files().contains(file)) watcher_.addPath(file);
    const QByteArray digest = Digest(contents.readAll());
    if (digest == known.value()) continue;
    known.value() = digest;
    emit Changed(file);
  }
}

}  // namespace tramixw
