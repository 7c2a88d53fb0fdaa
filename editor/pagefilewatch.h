// TPageFileWatch: the files of the open pages watched for what other programs
// do to them; the window answers each page's change with its question.
#ifndef TRAMIXW_PAGEFILEWATCH_H
#define TRAMIXW_PAGEFILEWATCH_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace tramixw {

class TFileWatcher;

class TPageFileWatch final : public QObject {
  Q_OBJECT

 public:
  // pagePaths gives each page's file in the pages' order, empty for a page
  // without one.
  TPageFileWatch(std::function<QStringList()> pagePaths, QObject *parent);

  TFileWatcher *Watcher() const { return watcher_; }
  // The file at path now holds bytes, as a page read or wrote them.
  void Known(const QString &path, const QByteArray &bytes);
  // Watches the files of the pages as they now are, and no other.
  void Follow();
  // The pages showing the file at path.
  QList<int> PagesOf(const QString &path) const;

 signals:
  // One page at a time: a change heard of while the window asks about one
  // waits until the answer is given.
  void PageChanged(int page, const QString &path);
  void PageRemoved(int page, const QString &path);

 private:
  void Tell(const QString &path, void (TPageFileWatch::*signal)(int, const QString &));

  std::function<QStringList()> pagePaths_;
  TFileWatcher *watcher_;
  bool asking_ = false;
  QList<std::function<void()>> waiting_;
};

}  // namespace tramixw

#endif  // TRAMIXW_PAGEFILEWATCH_H
