// The objects the window hands its files to: the watch of the pages' files,
// which asks about one change at a time, and the list of recent files.
#include <QAction>
#include <QMenu>
#include <QTemporaryDir>

#include "editor_test_support.h"
#include "filewatcher.h"
#include "pagefilewatch.h"
#include "recentfiles.h"
#include "settings.h"

using namespace tramixw;

class PageFilesTest : public QObject {
  Q_OBJECT

 private slots:
  // Two pages show one file, a third another; a change of the other file
  // heard while the user answers about the first waits for the answers
  // about every page of the first, then comes once; a file removed is told
  // for its page.
  void changesAreAskedOneAtATime() {
    QTemporaryDir dir;
    const QString a = WriteAll(dir.filePath(QStringLiteral("a.fig")), "A = POINT(0 , 0)\r\n");
    const QString b = WriteAll(dir.filePath(QStringLiteral("b.fig")), "B = POINT(0 , 0)\r\n");
    // Page 0 names a's file by a path of its own making.
    const QStringList pages{dir.path() + QStringLiteral("/./a.fig"), b, a, QString()};
    TPageFileWatch watch([&pages] { return pages; }, nullptr);
    watch.Known(a, ReadAll(a));
    watch.Known(b, ReadAll(b));
    watch.Follow();
    QCOMPARE(watch.Watcher()->Watched().size(), 2);
    QCOMPARE(watch.PagesOf(a), (QList<int>{0, 2}));

    QStringList asked;
    int asking = 0;
    int deepest = 0;
    connect(&watch, &TPageFileWatch::PageChanged, &watch, [&](int page, const QString &path) {
      ++asking;
      deepest = std::max(deepest, asking);
      asked << QStringLiteral("%1 %2").arg(page).arg(QFileInfo(path).fileName());
      if (asked.size() == 1) {
        // The watcher hears of b while the user answers about a.
        emit watch.Watcher()->Changed(b);
      }
      --asking;
    });
    QSignalSpy removed(&watch, &TPageFileWatch::PageRemoved);
    QSignalSpy changed(watch.Watcher(), &TFileWatcher::Changed);
    WriteAll(a, "A = POINT(1 , 1)\r\n");
    QVERIFY(Await(changed, 2));
    QCOMPARE(asked, (QStringList{"0 a.fig", "2 a.fig", "1 b.fig"}));
    QCOMPARE(deepest, 1);

    QVERIFY(QFile::remove(b));
    QVERIFY(Await(removed));
    QCOMPARE(removed.constFirst().at(0).toInt(), 1);
    QCOMPARE(asked.size(), 3);
  }

  // Newest first, each file once by its full path, no more than the settings
  // keep; the menu numbers them, opens the one chosen and is off when empty.
  void recentFiles() {
    EditorSettings().RecentFiles.clear();
    QWidget window;
    TRecentFiles recent(&window);
    QVERIFY(!recent.Menu()->isEnabled());
    QStringList added;
    for (int i = 0; i <= MaxRecentFiles; ++i) {
      added.prepend(QDir::current().absoluteFilePath(QStringLiteral("f%1.fig").arg(i)));
      recent.Add(QStringLiteral("f%1.fig").arg(i));
    }
    QCOMPARE(recent.Files(), added.mid(0, MaxRecentFiles));
    recent.Add(QStringLiteral("f3.fig"));
    added.move(added.indexOf(QDir::current().absoluteFilePath(QStringLiteral("f3.fig"))), 0);
    QCOMPARE(recent.Files(), added.mid(0, MaxRecentFiles));

    const QList<QAction *> items = recent.Menu()->actions();
    QCOMPARE(items.size(), MaxRecentFiles);
    QCOMPARE(items.constFirst()->text(), QStringLiteral("&1 ") + added.constFirst());
    QVERIFY(recent.Menu()->isEnabled());
    QSignalSpy chosen(&recent, &TRecentFiles::Chosen);
    items.at(1)->trigger();
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.constFirst().at(0).toString(), added.at(1));

    recent.Restore({});
    QVERIFY(recent.Menu()->actions().isEmpty());
    QVERIFY(!recent.Menu()->isEnabled());
  }
};

QTEST_MAIN(PageFilesTest)
#include "pagefiles_test.moc"
