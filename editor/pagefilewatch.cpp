/*
 * Turns a watcher's news about paths into signals about page numbers. Known and Follow tell the
 * watcher which contents and files to expect; its changes and removals both pass through Tell,
 * which looks up the pages showing the file and signals them one by one. News that arrives
 * meanwhile is queued.
 */
#include "pagefilewatch.h"

#include <QFileInfo>

#include "filewatcher.h"

namespace tramixw {

TPageFileWatch::TPageFileWatch(std::function<QStringList()> pagePaths, QObject *parent)
    : QObject(parent), pagePaths_(std::move(pagePaths)), watcher_(new TFileWatcher(this)) {
  connect(watcher_, &TFileWatcher::Changed, this,
          [this](const QString &path) { Tell(path, &TPageFileWatch::PageChanged); });
  connect(watcher_, &TFileWatcher::Removed, this,
          [this](const QString &path) { Tell(path, &TPageFileWatch::PageRemoved); });
}

void TPageFileWatch::Known(const QString &path, const QByteArray &bytes) { watcher_->Watch(path, bytes); }

void TPageFileWatch::Follow() {
  QStringList files = pagePaths_();
  files.removeAll(QString());
  watcher_->KeepOnly(files);
}

QList<int> TPageFileWatch::PagesOf(const QString &path) const {
  QList<int> pages;
  const QString file = QFileInfo(path).absoluteFilePath();
  const QStringList paths = pagePaths_();
  for (int i = 0; i < paths.size(); ++i) {
    if (!paths[i].isEmpty() && QFileInfo(paths[i]).absoluteFilePath() == file) pages << i;
  }
  return pages;
}

void TPageFileWatch::Tell(const QString &path, void (TPageFileWatch::*signal)(int, const QString &)) {
  if (asking_) {
    waiting_.append([this, path, signal] { Tell(path, signal); });
    return;
  }
  asking_ = true;
  for (const int page : PagesOf(path)) emit(this->*signal)(page, path);
  asking_ = false;
  // Runs one only, after asking_ is cleared, or it would queue itself again. Its own Tell takes
  // the next, so news goes out in order of arrival, with pages looked up afresh.
  if (!waiting_.isEmpty()) waiting_.takeFirst()();
}

}  // namespace tramixw
