// Every file the editor writes, written to a disk with no room left: the page,
// the page saved on the way out, a picture over an older one and the settings
// at close. Each write must fail where the user sees it and leave the old file
// whole.
#include <QApplication>
#include <QTest>

#include <memory>

#include "pagememo.h"
#include "mainwindow.h"
#include "editor_test_support.h"
#include "fulldisk.h"

using namespace tramixw;
using tramix_tests::TFullDisk;

namespace {

const QByteArray Page = "A = POINT(0 , 0)\r\nB = POINT(2 , 0)\r\nS = SEGMENT(A,B)\r\n";

}  // namespace

class FullDiskTest : public QObject {
  Q_OBJECT

 private:
  // The page file (54 bytes) on a disk that is then filled; the window opens it.
  TMainWindow &StartOnFullDisk(const QStringList &others = {}) {
    WriteAll(disk_->Path(QStringLiteral("page.fig")), Page);
    for (const QString &name : others) WriteAll(disk_->Path(name), "older " + name.toUtf8());
    disk_->Fill();
    form_ = StartForm({disk_->Path(QStringLiteral("page.fig"))}, QDir(settings_.path()), dialogs_.get());
    return *form_;
  }

  void Edit() {
    TPageMemo *memo = form_->CurrentMemo();
    memo->moveCursor(QTextCursor::End);
    memo->insertPlainText(QStringLiteral("C = POINT(1 , 1)"));
  }

  QTemporaryDir settings_;
  std::unique_ptr<TFullDisk> disk_;
  std::unique_ptr<TScriptedDialogs> dialogs_;
  std::unique_ptr<TMainWindow> form_;

 private slots:
  void init() {
    QVERIFY(settings_.isValid());
    disk_ = std::make_unique<TFullDisk>();
    if (!disk_->Mounted()) QSKIP(qPrintable(disk_->Why()));
    dialogs_ = std::make_unique<TScriptedDialogs>();
  }

  void cleanup() {
    form_.reset();
    disk_.reset();
  }

  void saveKeepsTheFileAndTheEdits() {
    TMainWindow &form = StartOnFullDisk();
    Edit();
    QVERIFY(!form.SavePage());
    QCOMPARE(dialogs_->MessageTexts(), QStringList{"Sauvegarde impossible."});
    QVERIFY(form.CurrentMemo()->Modified());
    QVERIFY(form.isWindowModified());
    QCOMPARE(ReadAll(disk_->Path(QStringLiteral("page.fig"))), Page);
    QCOMPARE(disk_->Entries(), QStringList{"page.fig"});
  }

  // "Oui" to "Faut-il sauver page ?" with no room: the window stays open with
  // the edits, and the file as it was.
  void quitWithSaveKeepsTheWindowOpen() {
    TMainWindow &form = StartOnFullDisk();
    Edit();
    dialogs_->answers << TAnswer::Yes;
    QVERIFY(!form.close());
    QVERIFY(form.isVisible());
    QCOMPARE(dialogs_->MessageTexts(), (QStringList{"Faut-il sauver page ?", "Sauvegarde impossible."}));
    QVERIFY(form.CurrentMemo()->Modified());
    QCOMPARE(ReadAll(disk_->Path(QStringLiteral("page.fig"))), Page);
  }

  void pictureOverAnOlderOne_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("PNG") << "old.png";
    QTest::newRow("BMP") << "old.bmp";
    QTest::newRow("SVG") << "old.svg";
    QTest::newRow("PDF") << "old.pdf";
  }

  void pictureOverAnOlderOne() {
    QFETCH(QString, name);
    TMainWindow &form = StartOnFullDisk({name});
    dialogs_->saves << disk_->Path(name);
    form.SavePicture();
    QCOMPARE(dialogs_->MessageTexts(), QStringList{"Sauvegarde impossible."});
    QCOMPARE(ReadAll(disk_->Path(name)), "older " + name.toUtf8());
    QCOMPARE(disk_->Entries(), (QStringList{name, "page.fig"}));
  }

  // The settings file cannot be written: it is reported, it stays as it was, and
  // the program still closes.
  void settingsAtClose() {
    const QByteArray settings = "[TEXTE]\r\nfonte=Arial\r\ntaille=12\r\n";
    WriteAll(disk_->Path(QStringLiteral("tramixw.ini")), settings);
    disk_->Fill();
    form_ = StartForm({}, QDir(disk_->Path()), dialogs_.get());
    QVERIFY(form_->close());
    QCOMPARE(dialogs_->MessageTexts(),
             QStringList{QStringLiteral("Ne peut \u00e9crire dans %1").arg(disk_->Path(QStringLiteral("tramixw.ini")))});
    QCOMPARE(ReadAll(disk_->Path(QStringLiteral("tramixw.ini"))), settings);
    QCOMPARE(disk_->Entries(), QStringList{"tramixw.ini"});
  }
};

int main(int argc, char **argv) {
  tramix_tests::EnterOwnNamespaceUnlessRoot();
  QApplication app(argc, argv);
  FullDiskTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "fulldisk_test.moc"
