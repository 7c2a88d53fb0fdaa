// A file system with no room left: a 64 KiB tmpfs mounted over a temporary
// folder, then filled to its last block. Unlike a cap on the file size, which
// fails the first write at once, a full disk lets a buffered writer believe it
// wrote everything until the data reaches the disk, which is where lost files
// come from. Mounting needs root (or a user namespace, as under
// "unshare -rm", which EnterOwnNamespaceUnlessRoot gives a test program);
// where it is refused the tests that need it skip.
#ifndef TRAMIX_TESTS_FULLDISK_H
#define TRAMIX_TESTS_FULLDISK_H

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace tramix_tests {

// Called first in a test program's main, while it has a single thread: a
// program that is not root moves into a user and mount namespace of its own,
// where it is root and may mount its full disks, unseen by the rest of the
// machine. Where namespaces are refused nothing changes.
inline void EnterOwnNamespaceUnlessRoot() {
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (uid == 0 || ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return;
  auto put = [](const char *path, const QByteArray &text) {
    QFile file(QString::fromLatin1(path));
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) file.write(text);
  };
  put("/proc/self/setgroups", "deny");
  put("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1");
  put("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1");
}

class TFullDisk {
 public:
  TFullDisk() {
    if (!dir_.isValid()) {
      why_ = QStringLiteral("no temporary folder");
      return;
    }
    if (::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0, "size=64k") != 0) {
      why_ = QStringLiteral("cannot mount a tmpfs: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
      return;
    }
    mounted_ = true;
  }
  ~TFullDisk() {
    if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
  }
  TFullDisk(const TFullDisk &) = delete;
  TFullDisk &operator=(const TFullDisk &) = delete;

  bool Mounted() const { return mounted_; }
  // Why the disk could not be made.
  const QString &Why() const { return why_; }
  QString Path() const { return dir_.path(); }
  QString Path(const QString &name) const { return dir_.filePath(name); }

  // Takes every block left with the file "filler"; the files written before stay.
  void Fill() const {
    QFile filler(Path(QStringLiteral("filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
    const QByteArray block(1024, '\0');
    while (filler.write(block) == block.size()) {
    }
  }

  // The names in the folder but the filler's, to see that a failed save left
  // no temporary file behind.
  QStringList Entries() const {
    QStringList names = QDir(Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    names.removeAll(QStringLiteral("filler"));
    return names;
  }

 private:
  QTemporaryDir dir_;
  bool mounted_ = false;
  QString why_;
};

}  // namespace tramix_tests

#endif  // TRAMIX_TESTS_FULLDISK_H
