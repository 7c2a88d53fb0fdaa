// What users expect of a desktop editor today, tried as they would: no text
// lost on saving, finding and replacing, going to a line, the print preview,
// files changed by other programs, the pages of the last run, the usual keys.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QInputDialog>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QLineEdit>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <memory>

#include "aboutbox.h"
#include "pagememo.h"
#include "optionsdialog.h"
#include "mainwindow.h"
#include "editor_test_support.h"
#include "filewatcher.h"
#include "findreplace.h"
#include "helpwindow.h"
#include "settings.h"
#include "windowplace.h"

using namespace tramixw;

Q_DECLARE_METATYPE(tramixw::TAnswer)

namespace {

const QByteArray Segment = "A = POINT(0 , 0)\r\nB = POINT(2 , 0)\r\nS = SEGMENT(A,B)\r\n";

QString LongLine(QChar fill, int length) {
  return QStringLiteral("' ") + QString(length - 2, fill);
}

}  // namespace

class DesktopTest : public QObject {
  Q_OBJECT

 private:
  TMainWindow &Start(const QStringList &arguments = {}) {
    form_ = StartForm(arguments, QDir(dir_.path()), dialogs_.get(), &help_);
    return *form_;
  }

  QString Figure(const QString &name, const QByteArray &bytes = Segment) { return WriteAll(dir_.filePath(name), bytes); }

  QAction *Command(const char *name) const { return form_->findChild<QAction *>(QLatin1String(name)); }

  QTemporaryDir dir_;
  std::unique_ptr<TScriptedDialogs> dialogs_;
  TRecordedHelp help_;
  std::unique_ptr<TMainWindow> form_;

 private slots:
  void init() {
    QVERIFY(dir_.isValid());
    QFile::remove(dir_.filePath(QStringLiteral("tramixw.ini")));
    dialogs_ = std::make_unique<TScriptedDialogs>();
    EditorSettings() = TEditorSettings();
  }

  void cleanup() { form_.reset(); }

  // Saving keeps every character typed: long lines whole, and a page that the
  // old code page cannot hold goes to UTF-8 after one word to the user. The
  // page is marked clean only when its file holds all of it.
  void savingKeepsEveryCharacter_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<bool>("whole");
    QTest::newRow("300 characters, code page 850")
        << LongLine(u'x', 300) + QStringLiteral("\nA = POINT(1 , 2) ' c\u00f4t\u00e9") << false << true;
    QTest::newRow("300 characters and a euro sign")
        << LongLine(u'y', 300) + QStringLiteral("\n' 5 \u20ac et \u0152uvre") << true << true;
    QTest::newRow("a lone half of a surrogate pair") << QStringLiteral("' ") + QChar(0xD800) << true << false;
  }

  void savingKeepsEveryCharacter() {
    QFETCH(QString, text);
    QFETCH(bool, utf8);
    QFETCH(bool, whole);
    TMainWindow &form = Start();
    form.CurrentMemo()->setPlainText(text);
    const QString path = dir_.filePath(QStringLiteral("long.fig"));
    dialogs_->saves << path;
    QVERIFY(form.SavePage());
    QCOMPARE(form.CurrentMemo()->Modified(), !whole);
    QCOMPARE(dialogs_->messages.size(), int(utf8) + int(!whole));
    if (utf8) QVERIFY(dialogs_->messages.constFirst().text.contains(QStringLiteral("UTF-8")));
    const QByteArray bytes = ReadAll(path);
    tramix::figurefile::Form written;
    if (utf8) written.encoding = tramix::figurefile::Encoding::Utf8;
    QCOMPARE(bytes, tramix::EncodeFigureFile(text, written));
    if (!whole) return;

    // Told once: the next save of the page goes on quietly.
    form.CurrentMemo()->appendPlainText(QStringLiteral("' \u20ac"));
    QVERIFY(form.SavePage());
    QCOMPARE(dialogs_->messages.size(), int(utf8) + int(!utf8));

    form_.reset();
    TMainWindow &again = Start({path});
    QCOMPARE(again.CurrentMemo()->toPlainText(), text + QStringLiteral("\n' \u20ac"));
  }

  // A file in UTF-16 or with bytes after its Ctrl-Z opens as its text, says
  // once what the page does not show, and an edit changes only the line edited.
  void editedFileKeepsItsOtherBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("edited");  // after "X" is typed at the start of line 1
    QTest::addColumn<bool>("told");
    const auto utf16 = [](std::u16string_view text) {
      QByteArray bytes("\xff\xfe");
      for (const char16_t c : text) bytes.append(static_cast<char>(c & 0xff)).append(static_cast<char>(c >> 8));
      return bytes;
    };
    using namespace std::literals;
    QTest::newRow("UTF-16 with LF lines") << utf16(u"A = POINT(1 , 2)\n' \u00e9t\u00e9 \u20ac\n"sv)
                                          << QStringLiteral("A = POINT(1 , 2)\n' \u00e9t\u00e9 \u20ac")
                                          << utf16(u"XA = POINT(1 , 2)\n' \u00e9t\u00e9 \u20ac\n"sv) << false;
    QTest::newRow("tail after a Ctrl-Z, NUL, no last line end")
        << QByteArray("A = POINT(1 , 2)\r\n' \0\r\nB\x1a\x1a old\r\n", 30)
        << QStringLiteral("A = POINT(1 , 2)\n' \u2400\nB")
        << QByteArray("XA = POINT(1 , 2)\r\n' \0\r\nB\x1a\x1a old\r\n", 31) << true;
  }

  void editedFileKeepsItsOtherBytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QFETCH(QByteArray, edited);
    QFETCH(bool, told);
    const QString path = Figure(QStringLiteral("odd.fig"), bytes);
    TMainWindow &form = Start({path});
    TPageMemo *memo = form.CurrentMemo();
    QCOMPARE(memo->toPlainText(), shown);
    QCOMPARE(dialogs_->messages.size(), int(told));
    QVERIFY(form.SavePage());
    QCOMPARE(ReadAll(path), bytes);
    memo->moveCursor(QTextCursor::Start);
    memo->insertPlainText(QStringLiteral("X"));
    QVERIFY(form.SavePage());
    QCOMPARE(ReadAll(path), edited);
    QVERIFY(!memo->Modified());
    // Read again from the disk, the page is not told of it a second time.
    QVERIFY(form.LoadTextFile(path, memo));
    QCOMPARE(dialogs_->messages.size(), int(told));
  }

  // The page that comes to the front after "Fermer page" takes the font the
  // options set while the closed page was current.
  void closedPageHandsTheFontOn() {
    TMainWindow &form = Start();
    form.NewPage();
    dialogs_->handlers << [](QDialog &dialog) {
      auto &options = static_cast<TOptionsDialog &>(dialog);
      Find<QComboBox>(options, "ComboBox1").setEditText(QStringLiteral("Courier New"));
      options.accept();
      return options.result();
    };
    form.EditOptions();
    QCOMPARE(form.CurrentMemo()->font().family(), QFont(QStringLiteral("Courier New")).family());
    form.CloseCurrentPage();
    QCOMPARE(form.CurrentPageIndex(), 0);
    QCOMPARE(form.CurrentMemo()->font().family(), QFont(QStringLiteral("Courier New")).family());
  }

  void findAndReplace_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("wholeWords");
    QTest::addColumn<int>("caret");  // where the search starts
    QTest::addColumn<int>("found");  // the start of the selection after it; -1 none
    QTest::addColumn<QString>("page");  // the page after it
    const QString page = QStringLiteral("A = POINT(1 , 2)\nAB = SEGMENT(A, B)\na = 3");
    QTest::newRow("next") << "next" << "A" << false << false << 1 << 17 << page;
    QTest::newRow("next goes round the end") << "next" << "SEGMENT" << false << false << 30 << 22 << page;
    QTest::newRow("previous") << "previous" << "A" << false << false << 17 << 0 << page;
    QTest::newRow("case") << "next" << "a" << true << false << 0 << 36 << page;
    QTest::newRow("whole words") << "next" << "A" << true << true << 1 << 30 << page;
    QTest::newRow("nowhere") << "next" << "CERCLE" << false << false << 5 << -1 << page;
    QTest::newRow("replace all, one undo")
        << "all" << "A" << true << true << 0 << -1 << QStringLiteral("P = POINT(1 , 2)\nAB = SEGMENT(P, B)\na = 3");
  }

  void findAndReplace() {
    QFETCH(QString, action);
    QFETCH(QString, text);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, wholeWords);
    QFETCH(int, caret);
    QFETCH(int, found);
    QFETCH(QString, page);
    TMainWindow &form = Start();
    TPageMemo *memo = form.CurrentMemo();
    const QString original = QStringLiteral("A = POINT(1 , 2)\nAB = SEGMENT(A, B)\na = 3");
    memo->setPlainText(original);
    QTextCursor at = memo->textCursor();
    at.setPosition(caret);
    memo->setTextCursor(at);
    const TFindOptions options{caseSensitive, wholeWords};
    if (action == u"all") {
      QCOMPARE(ReplaceAll(*memo, text, QStringLiteral("P"), options), 2);
      QCOMPARE(memo->toPlainText(), page);
      memo->undo();
      QCOMPARE(memo->toPlainText(), original);
      return;
    }
    QCOMPARE(FindText(*memo, text, options, action == u"previous"), found >= 0);
    QCOMPARE(memo->textCursor().hasSelection(), found >= 0);
    if (found >= 0) {
      QCOMPARE(memo->textCursor().selectionStart(), found);
      QCOMPARE(memo->textCursor().selectedText().compare(text, Qt::CaseInsensitive), 0);
    }
    QCOMPARE(memo->toPlainText(), page);
  }

  // The commands behind Ctrl+F, F3 and Ctrl+H work on the current page
  // through the find window; a read-only page is never changed.
  void findWindow() {
    TMainWindow &form = Start();
    TPageMemo *memo = form.CurrentMemo();
    memo->setPlainText(QStringLiteral("A = POINT(1 , 2)\nB = POINT(3 , 4)"));
    form.FindNext();
    TFindDialog *find = form.FindDialog();
    QVERIFY(find->isVisible());
    Find<QLineEdit>(*find, "FindEdit").setText(QStringLiteral("point"));
    Find<QPushButton>(*find, "NextButton").click();
    QCOMPARE(memo->textCursor().selectionStart(), 4);
    form.FindNext();
    QCOMPARE(memo->textCursor().selectionStart(), 21);
    form.FindPrevious();
    QCOMPARE(memo->textCursor().selectionStart(), 4);

    form.ReplaceText();
    QVERIFY(Find<QLineEdit>(*find, "ReplaceEdit").isVisible());
    QCOMPARE(Find<QLineEdit>(*find, "FindEdit").text(), QStringLiteral("POINT"));
    Find<QLineEdit>(*find, "ReplaceEdit").setText(QStringLiteral("POINTSUR"));
    Find<QPushButton>(*find, "ReplaceButton").click();
    QCOMPARE(memo->Lines().constFirst(), QStringLiteral("A = POINTSUR(1 , 2)"));
    Find<QPushButton>(*find, "ReplaceAllButton").click();
    QCOMPARE(memo->Lines(), (QStringList{"A = POINTSURSUR(1 , 2)", "B = POINTSUR(3 , 4)"}));
    QCOMPARE(find->Status(), QStringLiteral("2 remplacements"));

    memo->setReadOnly(true);
    Find<QPushButton>(*find, "ReplaceAllButton").click();
    QCOMPARE(memo->Lines(), (QStringList{"A = POINTSURSUR(1 , 2)", "B = POINTSUR(3 , 4)"}));
    QVERIFY(find->Status().contains(QStringLiteral("lecture seule")));

    // Nothing found with the window closed: the user is told all the same.
    find->close();
    Find<QLineEdit>(*find, "FindEdit").setText(QStringLiteral("CERCLE"));
    form.FindNext();
    QCOMPARE(dialogs_->MessageTexts(), QStringList{QStringLiteral("Texte introuvable : \u00ab CERCLE \u00bb")});
  }

  void goToLine_data() {
    QTest::addColumn<int>("typed");  // 0 cancels the dialog
    QTest::addColumn<int>("line");  // the caret's line after it, from 1
    QTest::newRow("third line") << 3 << 3;
    QTest::newRow("beyond the end") << 99 << 5;
    QTest::newRow("cancelled") << 0 << 2;
  }

  void goToLine() {
    QFETCH(int, typed);
    QFETCH(int, line);
    TMainWindow &form = Start();
    TPageMemo *memo = form.CurrentMemo();
    memo->setPlainText(QStringLiteral("' 1\n' 2\n' 3\n' 4\n' 5"));
    memo->setTextCursor(QTextCursor(memo->document()->findBlockByNumber(1)));
    QString asked;
    dialogs_->handlers << [&](QDialog &dialog) {
      auto &input = static_cast<QInputDialog &>(dialog);
      asked = input.windowTitle() + u'|' + input.labelText() + u'|' + QString::number(input.intValue());
      if (typed == 0) return int(QDialog::Rejected);
      input.setIntValue(typed);
      return int(QDialog::Accepted);
    };
    form.GoToLine();
    QCOMPARE(dialogs_->shown, QStringList{"AllerALigne"});
    QCOMPARE(asked, QStringLiteral("Aller \u00e0 la ligne|Num\u00e9ro de la ligne (1 \u00e0 5) :|2"));
    QCOMPARE(memo->textCursor().blockNumber() + 1, line);
    QCOMPARE(memo->textCursor().positionInBlock(), 0);
  }

  // The preview lays out the page the print job would print and leaves the
  // figure as the screen shows it.
  void printPreview() {
    TMainWindow &form = Start({Figure(QStringLiteral("segment.fig"))});
    const FigureHandle figure = form.CurrentMemo()->Document().FigHandle;
    EditorSettings().PrintUnitMm = 5;
    const double fontSize = GETFONTSIZE(figure);
    int pages = -1;
    dialogs_->handlers << [&](QDialog &dialog) {
      auto *widget = dialog.findChild<QPrintPreviewWidget *>();
      if (!widget) return int(QDialog::Rejected);
      widget->updatePreview();
      pages = widget->pageCount();
      return int(QDialog::Rejected);
    };
    form.PrintPreview();
    QCOMPARE(dialogs_->shown, QStringList{"Apercu"});
    QCOMPARE(pages, 1);
    QVERIFY(dialogs_->messages.isEmpty());
    QCOMPARE(GETUNIT(figure), 10.0);
    QCOMPARE(GETFONTSIZE(figure), fontSize);
  }

  // A file changed by another program is offered for reloading, never reloaded
  // over the page's edits without asking; the editor's own saves ask nothing,
  // and a deleted file is reported.
  void filesChangedOnDisk_data() {
    QTest::addColumn<bool>("edited");
    QTest::addColumn<QString>("change");  // "write", "save" (by the editor) or "delete"
    QTest::addColumn<TAnswer>("answer");
    QTest::addColumn<QString>("question");  // the start of what the user is asked or told; empty: nothing
    QTest::addColumn<QString>("firstLine");  // the page's first line after it
    QTest::addColumn<bool>("modified");
    const QString asked = QStringLiteral("Le fichier %1 a \u00e9t\u00e9 modifi\u00e9 par un autre programme.\nFaut-il le recharger ?");
    QTest::newRow("clean page, reloaded") << false << "write" << TAnswer::Yes << asked << "C = POINT(5 , 5)" << false;
    QTest::newRow("clean page, kept") << false << "write" << TAnswer::No << asked << "A = POINT(0 , 0)" << true;
    QTest::newRow("edited page, kept") << true << "write" << TAnswer::No << asked << "' mine" << true;
    QTest::newRow("edited page, reloaded") << true << "write" << TAnswer::Yes << asked << "C = POINT(5 , 5)" << false;
    QTest::newRow("saved by the editor") << true << "save" << TAnswer::Yes << "" << "' mine" << false;
    QTest::newRow("deleted")
        << false << "delete" << TAnswer::Ok
        << QStringLiteral("Le fichier %1 a \u00e9t\u00e9 supprim\u00e9 ou d\u00e9plac\u00e9.") << "A = POINT(0 , 0)" << true;
  }

  void filesChangedOnDisk() {
    QFETCH(bool, edited);
    QFETCH(QString, change);
    QFETCH(TAnswer, answer);
    QFETCH(QString, question);
    QFETCH(QString, firstLine);
    QFETCH(bool, modified);
    const QString path = Figure(QStringLiteral("watched.fig"));
    TMainWindow &form = Start({path});
    TPageMemo *memo = form.CurrentMemo();
    if (edited) {
      memo->moveCursor(QTextCursor::Start);
      memo->insertPlainText(QStringLiteral("' mine\n"));
    }
    dialogs_->answers << answer;
    // What the watcher hears, and the end of its wait for the writes to settle.
    QSignalSpy heard(form.FileWatcher()->findChild<QFileSystemWatcher *>(), &QFileSystemWatcher::fileChanged);
    QSignalSpy settled(form.FileWatcher()->findChild<QTimer *>(), &QTimer::timeout);
    if (change == u"write") {
      // A script writing the file again in two steps, the second once the
      // first was heard, is heard once.
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write("C = POINT(5 , 5)\r\n");
      file.flush();
      QVERIFY(Await(heard));
      file.write("D = POINT(6 , 6)\r\n");
      file.close();
    } else if (change == u"save") {
      QVERIFY(form.SavePage());
    } else {
      QVERIFY(QFile::remove(path));
    }
    QVERIFY(Await(settled));
    if (question.isEmpty()) {
      QCOMPARE(dialogs_->MessageTexts(), QStringList());
    } else {
      QTRY_COMPARE(dialogs_->messages.size(), 1);
      const QString told = dialogs_->messages.constFirst().text;
      QVERIFY2(told.startsWith(question.arg(path).section(u'\n', 0, 0)), qPrintable(told));
      QCOMPARE(told.contains(QStringLiteral("modifications de la page watched seront perdues")), edited);
    }
    QCOMPARE(memo->Lines().constFirst(), firstLine);
    QCOMPARE(memo->Modified(), modified);
    QCOMPARE(form.PageCount(), 1);
    if (firstLine.startsWith(u'C')) {
      QCOMPARE(memo->Lines(), (QStringList{"C = POINT(5 , 5)", "D = POINT(6 , 6)"}));
      // The figure was run again from the reloaded page.
      std::array<unsigned char, TRAMIX_INFO_SIZE> info{};
      QVERIFY(tramix::GetInfo(memo->Document().FigHandle, "D", info));
    }
  }

  // The pages with a file open at quit come back at the next start with the
  // current one in front, unless the user turned that off; a file gone since
  // is left out.
  void pagesComeBack_data() {
    QTest::addColumn<bool>("restore");
    QTest::addColumn<bool>("removeOne");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("current");
    QTest::newRow("restored") << true << false << QStringList{"un", "deux", "trois"} << 1;
    QTest::newRow("a file gone since, the page after it in front") << true << true << QStringList{"un", "trois"} << 1;
    QTest::newRow("turned off") << false << false << QStringList{"Feuille 1"} << 0;
  }

  void pagesComeBack() {
    QFETCH(bool, restore);
    QFETCH(bool, removeOne);
    QFETCH(QStringList, titles);
    QFETCH(int, current);
    TMainWindow &form = Start({Figure(QStringLiteral("un.fig"))});
    dialogs_->opens << TOpenChoice{Figure(QStringLiteral("deux.fig")), false}
                    << TOpenChoice{Figure(QStringLiteral("trois.fig")), false};
    form.OpenFile();
    form.OpenFile();
    form.NewPage();  // untitled pages have nothing to come back with
    form.TabSet1()->setCurrentIndex(1);
    if (!restore) Command("Reprendre1")->trigger();
    QVERIFY(form.close());
    form_.reset();
    if (removeOne) QFile::remove(dir_.filePath(QStringLiteral("deux.fig")));

    TMainWindow &again = Start();
    QStringList shown;
    for (int i = 0; i < again.PageCount(); ++i) shown << again.PageTitle(i);
    QCOMPARE(shown, titles);
    QCOMPARE(again.CurrentPageIndex(), current);
    QCOMPARE(Command("Reprendre1")->isChecked(), restore);
    QVERIFY(dialogs_->messages.isEmpty());
    if (restore) QCOMPARE(again.CurrentMemo()->Lines().size(), 3);
  }

  // The place of the last run, unless no screen shows its title bar any more.
  void windowPlaceOnTheScreens_data() {
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<QRect>("opens");
    const QRect first(20, 20, 600, 400);
    QTest::newRow("on the screen") << QRect(100, 50, 700, 500) << QRect(100, 50, 700, 500);
    QTest::newRow("partly off, title bar reachable") << QRect(-300, 500, 700, 500) << QRect(-300, 500, 700, 500);
    QTest::newRow("title bar above the screen") << QRect(100, -40, 700, 500) << first;
    QTest::newRow("on a screen unplugged since") << QRect(1900, 100, 700, 500) << first;
    QTest::newRow("on the second screen") << QRect(1100, 100, 700, 500) << QRect(1100, 100, 700, 500);
    QTest::newRow("no size") << QRect(100, 100, 0, 400) << first;
  }

  void windowPlaceOnTheScreens() {
    QFETCH(QRect, stored);
    QFETCH(QRect, opens);
    const QList<QRect> screens = QTest::currentDataTag() == QByteArray("on the second screen")
                                     ? QList<QRect>{QRect(0, 0, 1024, 768), QRect(1024, 0, 1280, 1024)}
                                     : QList<QRect>{QRect(0, 0, 1024, 768)};
    QCOMPARE(RestoredFrame(stored, screens), opens);
  }

  // The window's own keys reach it from inside a page.
  void keysFromThePage() {
    TMainWindow &form = Start();
    form.NewPage();
    form.NewPage();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.CurrentPageIndex(), 2);
    QTest::keyClick(form.CurrentMemo(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(form.CurrentPageIndex(), 0);
    QTest::keyClick(form.CurrentMemo(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(form.CurrentPageIndex(), 2);
    QTest::keyClick(form.CurrentMemo(), Qt::Key_Equal, Qt::ControlModifier);
    QCOMPARE(GETUNIT(form.CurrentMemo()->Document().FigHandle), 11.0);
    QTest::keyClick(form.CurrentMemo(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(form.PageCount(), 4);
    QTest::keyClick(form.CurrentMemo(), Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(form.PageCount(), 3);
    QTest::keyClick(form.CurrentMemo(), Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(form.FindDialog()->isVisible());
  }

  // Dialogs open over the main window wherever it is, kept on the screen;
  // the help window is never larger than the screen.
  void dialogsOverTheWindow_data() {
    QTest::addColumn<QPoint>("window");
    QTest::newRow("near the top left") << QPoint(40, 30);
    QTest::newRow("to the right") << QPoint(300, 150);
  }

  void dialogsOverTheWindow() {
    QFETCH(QPoint, window);
    TMainWindow &form = Start();
    form.resize(400, 300);
    form.move(window);
    QTRY_COMPARE(form.frameGeometry().topLeft(), window);
    TAboutBox about(&form);
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    const QRect area = form.screen()->availableGeometry();
    QVERIFY(area.contains(about.frameGeometry()));
    const QPoint offset = about.frameGeometry().center() - form.frameGeometry().center();
    if (area.contains(QRect(QPoint(), about.frameGeometry().size()).translated(form.frameGeometry().center() -
                                                                              about.rect().center()))) {
      QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QStringLiteral("%1 %2").arg(offset.x()).arg(offset.y())));
    }

    tramix::HelpWindow help({});
    QVERIFY(help.width() <= area.width() && help.height() <= area.height());
  }

  // The page's right-click menu has its own editing items and the program's.
  void pageMenu() {
    TMainWindow &form = Start();
    QStringList items;
    QTimer::singleShot(0, [&items] {
      auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
      if (!menu) return;
      for (const QAction *action : menu->actions()) {
        if (!action->isSeparator()) items << action->text().section(u'\t', 0, 0).remove(u'&');
      }
      menu->close();
    });
    TPageMemo *memo = form.CurrentMemo();
    emit memo->customContextMenuRequested(QPoint(5, 5));
    QVERIFY2(items.contains(QStringLiteral("Sauver")) && items.contains(QStringLiteral("Redessiner")) &&
                 items.contains(QStringLiteral("Fermer page")),
             qPrintable(items.join(u',')));
    QVERIFY2(items.size() > 3, qPrintable(items.join(u',')));
  }
};

QTEST_MAIN(DesktopTest)
#include "desktop_test.moc"
