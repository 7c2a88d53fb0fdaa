#include "batch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tramix.hpp"
#include "tramix_qt.h"

namespace tramix::render {

namespace {

// A failure line always fits the pipe, so a child never waits for its parent.
constexpr qsizetype MaxMessageBytes = 4096;

QString Quoted(const QString &path) { return u'\'' + path + u'\''; }

struct Child {
  pid_t pid;
  int pipe;
  qsizetype item;
};

// The figures' processes inherit what this one has loaded: drawing a labelled
// point here finds and opens the label font once for the whole batch. No
// random number is drawn, so each figure still starts the engine's sequence.
void LoadLabelFont() {
  FigureHandle handle = CREATEFIG(16, 16);
  if (handle == 0) return;
  tramix::Exec(handle, "A = POINT(0 , 0)");
  QImage image(16, 16, QImage::Format_RGB32);
  QPainter painter(&image);
  {
    tramix::QtSurface surface(painter, tramix::QtSurface::Crisp);
    DRAWFIG(handle, &surface);
  }
  painter.end();
  DESTROYFIG(&handle);
}

[[noreturn]] void RunChild(const BatchItem &item, const RenderOne &render, int pipe) {
  const QByteArray message = render(item).toUtf8().left(MaxMessageBytes);
  const char *data = message.constData();
  qsizetype left = message.size();
  while (left > 0) {
    const ssize_t written = ::write(pipe, data, static_cast<std::size_t>(left));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    data += written;
    left -= written;
  }
  // Straight out: the parent's objects are the parent's to tear down, and the
  // picture is already committed.
  ::_exit(message.isEmpty() ? 0 : 1);
}

QString ReadAll(int pipe) {
  QByteArray bytes;
  char buffer[1024];
  for (;;) {
    const ssize_t got = ::read(pipe, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(buffer, got);
  }
  return QString::fromUtf8(bytes);
}

// What the parent says of a child that ended without a word of its own.
QString Silent(const BatchItem &item, int status) {
  if (WIFSIGNALED(status))
    return QStringLiteral("cannot draw %1: the drawing stopped on signal %2 (%3)")
        .arg(Quoted(item.figure))
        .arg(WTERMSIG(status))
        .arg(QString::fromLocal8Bit(strsignal(WTERMSIG(status))));
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
    return QStringLiteral("cannot draw %1: the drawing ended with status %2").arg(Quoted(item.figure)).arg(WEXITSTATUS(status));
  return QString();
}

}  // namespace

bool IsFolderOutput(const QString &output, qsizetype figures) {
  return output.endsWith(u'/') || (figures > 1 && QFileInfo(output).isDir());
}

QString InputAt(const QString &path, const QStringList &inputs) {
  struct stat output {};
  if (::stat(QFile::encodeName(path).constData(), &output) != 0) return QString();
  for (const QString &input : inputs) {
    struct stat info {};
    if (::stat(QFile::encodeName(input).constData(), &info) == 0 && info.st_dev == output.st_dev &&
        info.st_ino == output.st_ino)
      return input;
  }
  return QString();
}

int BatchJobs(qint64 bytes) {
  const int processors = std::max(QThread::idealThreadCount(), 1);
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (bytes <= 0 || pages <= 0 || pageSize <= 0) return processors;
  const double fit = static_cast<double>(pages) * static_cast<double>(pageSize) / 2 / static_cast<double>(bytes);
  return static_cast<int>(std::clamp(fit, 1.0, static_cast<double>(processors)));
}

QList<BatchItem> BatchItems(const QStringList &figures, const QString &folder, const QString &suffix) {
  const QDir target(QFileInfo(folder).absoluteFilePath());
  QList<BatchItem> items;
  items.reserve(figures.size());
  for (const QString &figure : figures) {
    items.append({figure, target.filePath(QFileInfo(figure).completeBaseName() + u'.' + suffix)});
  }
  return items;
}

QStringList RunBatch(const QList<BatchItem> &items, const RenderOne &render, int jobs) {
  QStringList failures(items.size());
  // Two figures of the same name from different folders would write one
  // picture twice at the same time; the first one keeps it.
  QHash<QString, qsizetype> owners;
  for (qsizetype i = 0; i < items.size(); ++i) {
    const auto owner = owners.constFind(items[i].output);
    if (owner == owners.constEnd())
      owners.insert(items[i].output, i);
    else
      failures[i] = QStringLiteral("cannot write %1: it is already the picture of %2")
                        .arg(Quoted(items[i].output), Quoted(items[*owner].figure));
  }

  // Without Qt's painter (vector pictures measure labels with tables of
  // their own) there is no font to load.
  if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) LoadLabelFont();
  std::fflush(nullptr);

  jobs = std::max(jobs, 1);
  std::vector<Child> running;
  qsizetype next = 0;
  while (next < items.size() || !running.empty()) {
    while (std::ssize(running) < jobs && next < items.size()) {
      const qsizetype i = next++;
      if (!failures[i].isEmpty()) continue;
      int ends[2];
      if (::pipe2(ends, O_CLOEXEC) != 0) {
        failures[i] = QStringLiteral("cannot draw %1: %2").arg(Quoted(items[i].figure), QString::fromLocal8Bit(std::strerror(errno)));
        continue;
      }
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::close(ends[0]);
        RunChild(items[i], render, ends[1]);
      }
      const int error = errno;
      ::close(ends[1]);
      if (pid < 0) {
        ::close(ends[0]);
        failures[i] = QStringLiteral("cannot draw %1: %2").arg(Quoted(items[i].figure), QString::fromLocal8Bit(std::strerror(error)));
        continue;
      }
      running.push_back({pid, ends[0], i});
    }
    if (running.empty()) continue;

    int status = 0;
    const pid_t pid = ::waitpid(-1, &status, 0);
    if (pid < 0) {
      if (errno == EINTR) continue;
      // No child left to wait for: those still listed are lost.
      for (const Child &child : running) {
        ::close(child.pipe);
        failures[child.item] = QStringLiteral("cannot draw %1: the drawing was lost").arg(Quoted(items[child.item].figure));
      }
      running.clear();
      continue;
    }
    const auto child = std::find_if(running.begin(), running.end(), [pid](const Child &c) { return c.pid == pid; });
    if (child == running.end()) continue;
    QString message = ReadAll(child->pipe);
    ::close(child->pipe);
    if (message.isEmpty()) message = Silent(items[child->item], status);
    failures[child->item] = message;
    running.erase(child);
  }
  failures.removeAll(QString());
  return failures;
}

}  // namespace tramix::render
