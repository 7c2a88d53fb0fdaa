// The main window driven as a user would: pages, file commands, prompts, the
// splitter and dragging points in the pane, with the dialogs answered by the test.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <memory>

#include "pagememo.h"
#include "mainwindow.h"
#include "panecontrol.h"
#include "editor_test_support.h"
#include "filewatcher.h"
#include "settings.h"

using namespace tramixw;

// Runs the main window against a temporary folder and compares its pages, files, titles, prompts
// and drawing with expected values. For each data row init() makes a fresh set of scripted
// dialogs, Start() builds the window on them, and cleanup() destroys the window again. A test
// queues answers and file names in dialogs_ before the command that consumes them, then reads the
// messages and dialog states recorded there. Mouse, key and drop events are sent straight to the
// widgets. What the engine holds is read back through SavedPoint(), which saves the figure and
// parses the result. The metatype declaration lets TAnswer be a column of the data tables.
Q_DECLARE_METATYPE(tramixw::TAnswer)

namespace {

// The line endings and the spaces around the commas matter: tests compare saved files with these
// bytes exactly, and others count on three lines, the last CRLF adding no fourth one.
const QByteArray Segment = "A = POINT(0 , 0)\r\nB = POINT(2 , 0)\r\nS = SEGMENT(A,B)\r\n";

// The cursor of a page just filled from a file stands at the start of its text, so it is moved to
// the end first. insertPlainText() enters the undo history, which lets a test take the edit back
// with one undo and makes the page count as modified.
void Edit(TPageMemo *memo, const QString &text = QStringLiteral("x")) {
  memo->moveCursor(QTextCursor::End);
  memo->insertPlainText(text);
}

}  // namespace

// QtTest runs each private slot once per row of the matching _data slot, or once when there is
// none, with init() and cleanup() around each run. The helpers stand in the plain private section
// so that they are not run as tests.
class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  // The reference stays valid until form_ is reset or assigned again. The folder passed on is
  // where the window keeps its settings file, so a second Start() within one test sees what the
  // first window wrote.
  TMainWindow &Start(const QStringList &arguments = {}) {
    form_ = StartForm(arguments, QDir(dir_.path()), dialogs_.get());
    return *form_;
  }

  // Returns the full path, ready to be used as a program argument or a dialog answer. A name with
  // a subfolder needs that folder to be made beforehand.
  QString Figure(const QString &name, const QByteArray &bytes = Segment) { return WriteAll(dir_.filePath(name), bytes); }

  // The figure as the engine now holds it, written by "Sauver la figure sous...".
  QPointF SavedPoint(const QString &name) {
    // The old file is removed first, so a save that writes nothing cannot be answered with the
    // position from an earlier call. The path must be queued before SaveFigureAs() because the
    // scripted dialog answers at once.
    const QString path = dir_.filePath(QStringLiteral("saved-figure.fig"));
    QFile::remove(path);
    dialogs_->saves << path;
    form_->SaveFigureAs();
    // The multiline option makes ^ match at each line start, so the point is found wherever it
    // stands in the file. For B and the line "B = POINT(5 , 2)" the captures are "5" and "2".
    const QRegularExpression line(QStringLiteral("^%1 = POINT\\(([-0-9.]+) , ([-0-9.]+)\\)").arg(name),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(QString::fromLatin1(ReadAll(path)));
    // NaN stands for a point that was not found. It differs from every number, so both an exact
    // comparison and Near() fail instead of passing on a made-up position.
    return match.hasMatch() ? QPointF(match.captured(1).toDouble(), match.captured(2).toDouble())
                            : QPointF(qQNaN(), qQNaN());
  }

  // The pane pixel of a figure position at the default scale of 10 pixels per unit.
  QPoint PanePixel(QPointF at) const {
    const TDrawingPane *pane = form_->PaintBox1();
    // The figure's origin is the centre of the pane and y grows upwards, hence the minus. In a
    // pane of 400 by 300 pixels, (2, 0) gives (220, 150) and (5, 2) gives (250, 130). This holds
    // only while the view has been neither zoomed nor moved.
    return QPoint(qRound(pane->width() / 2.0 + 10 * at.x()), qRound(pane->height() / 2.0 - 10 * at.y()));
  }

  // One pixel is 0.1 unit at the default scale, so a position that went through whole mouse pixels
  // may be off by that much; 0.11 leaves a little room for floating-point error.
  static bool Near(QPointF a, QPointF b) { return qAbs(a.x() - b.x()) < 0.11 && qAbs(a.y() - b.y()) < 0.11; }

  // The folder lives as long as the test object, so files written by one test are still there in
  // the next. Tests that need a file to be absent must use a name nobody writes or remove it
  // first.
  QTemporaryDir dir_;
  std::unique_ptr<TScriptedDialogs> dialogs_;
  // Declared after dialogs_ so that it is destroyed before it: the window keeps using the raw
  // pointer that Start() handed over.
  std::unique_ptr<TMainWindow> form_;

 private slots:
  void init() {
    QVERIFY(dir_.isValid());
    // A window writes its settings when it is closed, and the folder is shared, so without this
    // the place, font and last folder of one test would leak into the next.
    QFile::remove(dir_.filePath(QStringLiteral("tramixw.ini")));
    dialogs_ = std::make_unique<TScriptedDialogs>();
  }

  // The window has to go here, before the next init() replaces dialogs_ and frees the object the
  // window points to.
  void cleanup() { form_.reset(); }

  // Each command is one action: the menu bar's item, its speed button and its
  // keys run the same one, with the captions, hints and keys the window always
  // had, and the desktop's usual keys after them.
  void commandsAreSharedActions_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("button");  // the speed button, if any
    QTest::addColumn<QString>("hint");
    QTest::newRow("new") << "Nouveau1" << "&Nouveau" << "Ctrl+N" << "SpeedButton1" << "Nouveau fichier";
    // Captions are compared character by character, ampersand and trailing space included.
    QTest::newRow("open") << "Ouvrir1" << "&Ouvrir... " << "Ctrl+O" << "SpeedButton2" << "Ouvrir un fichier";
    QTest::newRow("save") << "Sauver1" << "&Sauver" << "Ctrl+S" << "SpeedButton3" << "Sauver le fichier";
    QTest::newRow("close") << "Fermer1" << "F&ermer page" << "Ctrl+W; Ctrl+F4" << "SpeedButton4" << "Fermer le fichier";
    QTest::newRow("redraw") << "Dessiner1" << "Redessiner" << "F9" << "SpeedButton5" << "Dessiner la figure";
    QTest::newRow("help") << "Indexdelaide1" << "&Index de l'aide" << "" << "SpeedButton6" << "Aide Tramix";
    QTest::newRow("about") << "Apropos1" << "&A propos..." << "" << "SpeedButton7" << "A propos...";
    QTest::newRow("quit") << "Quitter1" << "&Quitter" << "Ctrl+Q" << "SpeedButton8" << "Quitter Tramix";
    QTest::newRow("save as") << "Sauversous1" << "S&auver sous..." << "Ctrl+Shift+S" << "" << "";
    QTest::newRow("print") << "Imprimer1" << "&Imprimer..." << "Ctrl+P" << "" << "";
    QTest::newRow("copy") << "Copier1" << "Co&pier" << "Ctrl+C" << "" << "";
    // Several keys for one command are listed in the order of the action's shortcuts, joined with
    // "; " as QKeySequence::listToString() does. The first one is the key shown in the menu.
    QTest::newRow("zoom in") << "Zoom1" << "Zoom +" << "Ctrl++; Ctrl+=" << "" << "";
    QTest::newRow("keyword help") << "Aidesurunmotcl1" << "Aide sur un mot cl\u00e9" << "Ctrl+F1" << "" << "";
    // The undo keys differ between platforms, so the expected text is built from Qt's own bindings
    // instead of being written out.
    QTest::newRow("undo") << "Annuler1" << "&Annuler"
                          << QKeySequence::listToString(QKeySequence::keyBindings(QKeySequence::Undo)) << "" << "";
    QTest::newRow("find") << "Rechercher1" << "&Rechercher..." << "Ctrl+F" << "" << "";
    QTest::newRow("find next") << "Suivant1" << "Rechercher le &suivant" << "F3" << "" << "";
    QTest::newRow("replace") << "Remplacer1" << "Rempla&cer..." << "Ctrl+H" << "" << "";
    QTest::newRow("go to line") << "Allerligne1" << "Aller \u00e0 la ligne" << "Ctrl+G" << "" << "";
    QTest::newRow("preview") << "Apercu1" << "Aper\u00e7u avant impression" << "" << "" << "";
  }

  // The menus hold their items in the order users know, separators and
  // submenus in their places; the popups run the commands under their own words.
  void menusInTheirOrder() {
    TMainWindow &form = Start();
    // Turns a menu into one string, so a single comparison covers both content and order: "|" for
    // a separator, the submenu's own name where an item opens one, the action's name otherwise.
    const auto items = [&form](const char *name) {
      QStringList names;
      for (const QAction *item : Find<QMenu>(form, name).actions()) {
        names << (item->isSeparator() ? QStringLiteral("|") : item->menu() ? item->menu()->objectName() : item->objectName());
      }
      return names.join(u' ');
    };
    QStringList bar;
    for (const QAction *menu : form.menuBar()->actions()) bar << menu->menu()->objectName();
    QCOMPARE(bar, (QStringList{"Fichier1", "Edition1", "Dessin1", "Construction1", "Aide1"}));
    QCOMPARE(items("Fichier1"), "Nouveau1 Ouvrir1 Recents1 Reprendre1 | Sauver1 Sauversous1 | Fermer1 | Quitter1");
    QCOMPARE(items("Edition1"), "Annuler1 Retablir1 | Copier1 Couper1 Coller1 | Rechercher1 Suivant1 Precedent1 "
                                "Remplacer1 Allerligne1 | Voirsource1 | Options1");
    QCOMPARE(items("Dessin1"), "Dessiner1 ProblemeSuivant ProblemePrecedent Sauversous2 Zoom1 Zoom2 ToutVoir1 MontrerCaches1 | "
                               "SauverBMP1 CopierBMP1 | Imprimer1 Apercu1 Proprietes1");
    QCOMPARE(items("Aide1"), "Indexdelaide1 AideTramix Aidesurunmotcl1 | Apropos1");
    QCOMPARE(items("FigPopupMenu"), "Dessiner2 Zoom3 Zoom4 ToutVoir2 | SauverBMP2 CopierBMP2");
    QCOMPARE(items("MemoPopupMenu"), "Sauver2 Redessiner1 Fermer2");
    // The key after the tab is only text shown in the shortcut column. The popup item has no
    // shortcut of its own, because two enabled actions with the same key would make F9 ambiguous
    // in Qt and neither would run.
    QCOMPARE(Find<QAction>(form, "Redessiner1").text(), "Redessiner\tF9");
    QVERIFY(Find<QAction>(form, "Redessiner1").shortcuts().isEmpty());
    // Triggering the popup's item must fire the menu bar's action, and exactly once; a second
    // connection would zoom two steps per click.
    QSignalSpy zoomed(&Find<QAction>(form, "Zoom1"), &QAction::triggered);
    Find<QAction>(form, "Zoom3").trigger();
    QCOMPARE(zoomed.size(), 1);
  }

  void commandsAreSharedActions() {
    QFETCH(QString, command);
    QFETCH(QString, caption);
    QFETCH(QString, keys);
    QFETCH(QString, button);
    QFETCH(QString, hint);
    TMainWindow &form = Start();
    // Searches the whole window, so a second action made under the same name for a button or popup
    // would be counted and fail here.
    const QList<QAction *> actions = form.findChildren<QAction *>(command);
    QCOMPARE(actions.size(), 1);
    QAction *action = actions.constFirst();
    QCOMPARE(action->text(), caption);
    QCOMPARE(QKeySequence::listToString(action->shortcuts()), keys);
    // Holds when the icon is kept out of menus or when there is no icon at all; an icon meant for
    // the speed button must not appear beside the menu item.
    QVERIFY(!action->isIconVisibleInMenu() || action->icon().isNull());
    bool inMenuBar = false;
    // findChildren() goes down through nested menus, so a command that sits in a submenu counts as
    // well.
    for (const QMenu *menu : form.menuBar()->findChildren<QMenu *>()) inMenuBar |= menu->actions().contains(action);
    QVERIFY(inMenuBar);
    if (!button.isEmpty()) {
      const auto *speed = form.findChild<QToolButton *>(button);
      QVERIFY(speed);
      QCOMPARE(speed->defaultAction(), action);
      QCOMPARE(speed->toolTip(), hint);
      QVERIFY(!speed->icon().isNull());
    }
  }

  void startup_data() {
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QStringList>("messages");
    // Percent is the share of the client width given to the text. Without a file the text gets
    // half; with a figure file it gets nothing and the drawing fills the window.
    QTest::newRow("no file") << QString() << "Feuille 1" << 50 << 0 << QStringList();
    // The page title is the file name in lower case without its extension, so CARRE.FIG becomes
    // "carre".
    QTest::newRow("a figure file") << "CARRE.FIG" << "carre" << 0 << 3 << QStringList();
    // A failed open at startup still leaves one usable untitled page at half width. The %1 is
    // filled in by the test, because the temporary folder is not known when the table is written.
    QTest::newRow("a file that cannot be opened")
        << "missing.fig" << "Feuille 1" << 50 << 0
        << QStringList{"Ouverture du fichier impossible.\n%1 : le fichier n'existe pas."};
  }

  void startup() {
    QFETCH(QString, argument);
    QFETCH(QString, title);
    QFETCH(int, percent);
    QFETCH(int, lines);
    QFETCH(QStringList, messages);
    QStringList arguments;
    // Only CARRE.FIG is really written. The other name is passed as a path to a file that does not
    // exist, which is what produces the message.
    if (!argument.isEmpty()) arguments << (argument == u"CARRE.FIG" ? Figure(argument) : dir_.filePath(argument));
    TMainWindow &form = Start(arguments);
    QCOMPARE(form.PageCount(), 1);
    QCOMPARE(form.PageTitle(0), title);
    QCOMPARE(form.TextPercent(), percent);
    QCOMPARE(form.CurrentMemo()->Lines().size(), lines);
    for (QString &message : messages) message = message.arg(dir_.filePath(argument));
    QCOMPARE(dialogs_->MessageTexts(), messages);
    QCOMPARE(form.Notebook1()->width(), qRound(form.Client()->width() * percent / 100.0));
    // The splitter bar between text and drawing is 4 pixels wide. At 0 percent the pane therefore
    // starts at x = 4, leaving the bar within reach.
    QCOMPARE(form.PaintBox1()->x(), form.Notebook1()->width() + 4);
    // windowTitle() returns the raw "[*]", the place where Qt shows its mark once
    // setWindowModified(true) has been called. The comparison therefore works for edited and
    // unedited pages alike.
    QCOMPARE(form.windowTitle(), QStringLiteral("Tramix - %1[*]").arg(title));
    if (lines > 0) QCOMPARE(SavedPoint(QStringLiteral("B")), QPointF(2, 0));

    // Starting from 0 percent this must open the text to half; where it already has half, nothing
    // may move.
    form.ShowSource();
    QCOMPARE(form.TextPercent(), 50);
    QCOMPARE(form.Notebook1()->width(), form.Client()->width() / 2);
  }

  void pageNamesAreNeverReused() {
    TMainWindow &form = Start();
    form.NewPage();
    QCOMPARE(form.PageTitle(1), QStringLiteral("Feuille 2"));
    QCOMPARE(form.CurrentPageIndex(), 1);
    // Closing Feuille 2 brings the count back to one page, yet the next page is number 3. The
    // number comes from a running counter and not from the number of open pages.
    form.CloseCurrentPage();
    QCOMPARE(form.PageCount(), 1);
    form.NewPage();
    QCOMPARE(form.PageTitle(1), QStringLiteral("Feuille 3"));
    QVERIFY(dialogs_->messages.isEmpty());
  }

  void openFillsAFreshPageOrAddsOne_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("index");
    // A page is fresh when it has neither a file nor edits, and opening fills it in place;
    // otherwise a page is added. In "edit,new" the first page is edited and the second is fresh
    // and in front, so the count stays at 2 and index 1 is filled.
    QTest::newRow("fresh first page") << "" << 1 << 0;
    QTest::newRow("fresh page from Nouveau") << "edit,new" << 2 << 1;
    QTest::newRow("edited page") << "edit" << 2 << 1;
    QTest::newRow("page with a file") << "open" << 2 << 1;
  }

  void openFillsAFreshPageOrAddsOne() {
    QFETCH(QString, before);
    QFETCH(int, pages);
    QFETCH(int, index);
    // The words of the row are applied in a fixed order, open, then edit, then new, whatever their
    // order in the string, so NewPage() always leaves the fresh page in front.
    TMainWindow &form = Start(before.contains(u"open") ? QStringList{Figure(QStringLiteral("first.fig"))} : QStringList());
    if (before.contains(u"edit")) Edit(form.CurrentMemo());
    if (before.contains(u"new")) form.NewPage();
    dialogs_->opens << TOpenChoice{Figure(QStringLiteral("Triangle.fig")), false};
    form.OpenFile();
    QCOMPARE(form.PageCount(), pages);
    QCOMPARE(form.CurrentPageIndex(), index);
    QCOMPARE(form.PageTitle(index), QStringLiteral("triangle"));
    QCOMPARE(form.CurrentFileName(), dir_.filePath(QStringLiteral("Triangle.fig")));
    QCOMPARE(form.CurrentMemo()->Lines().size(), 3);
    QVERIFY(!form.CurrentMemo()->Modified());
    QCOMPARE(dialogs_->openStates.constFirst().filters, QStringList{"Fichier Tramix|*.fig"});
    QCOMPARE(dialogs_->openStates.constFirst().defaultSuffix, QStringLiteral("fig"));
  }

  void readOnlyOpenLeavesTheOtherPageEditable() {
    TMainWindow &form = Start();
    // The edit serves twice: it keeps the first page from being filled by the open, and it
    // produces the star that is checked on its tab.
    Edit(form.CurrentMemo());
    dialogs_->opens << TOpenChoice{Figure(QStringLiteral("ro.fig")), true};
    form.OpenFile();
    QCOMPARE(form.PageCount(), 2);
    QVERIFY(form.MemoOf(form.Page(1))->isReadOnly());
    QVERIFY(!form.MemoOf(form.Page(0))->isReadOnly());
    // The tabs say which page is read-only and which has unsaved edits, and
    // name each page's file in full; the prompts still use the bare title.
    QCOMPARE(form.TabSet1()->tabText(1), QStringLiteral("ro (lecture seule)"));
    QCOMPARE(form.TabSet1()->tabToolTip(1), dir_.filePath("ro.fig") + QStringLiteral("\nLecture seule"));
    QCOMPARE(form.TabSet1()->tabText(0), QStringLiteral("Feuille 1*"));
    QCOMPARE(form.PageTitle(0), QStringLiteral("Feuille 1"));
    // The edit commands follow the page in front: off over the read-only page, on again once the
    // tab is switched to the edited one.
    QVERIFY(!form.findChild<QAction *>("Annuler1")->isEnabled());
    QVERIFY(!form.findChild<QAction *>("Remplacer1")->isEnabled());
    form.TabSet1()->setCurrentIndex(0);
    QVERIFY(form.findChild<QAction *>("Annuler1")->isEnabled());
    // Undoing the only edit returns the page to its unmodified state, so the star must go as well.
    form.findChild<QAction *>("Annuler1")->trigger();
    QCOMPARE(form.TabSet1()->tabText(0), QStringLiteral("Feuille 1"));
    QVERIFY(form.TabSet1()->tabsClosable());
  }

  void failedOpenLeavesAnUntitledPageWithTheNextName() {
    TMainWindow &form = Start();
    form.NewPage();
    // The edit forces the open to add a page. That page takes its name before the file is read, so
    // after the failure it stays as an empty Feuille 3 with no file name.
    Edit(form.CurrentMemo());
    dialogs_->opens << TOpenChoice{dir_.filePath(QStringLiteral("absent.fig")), false};
    form.OpenFile();
    QCOMPARE(dialogs_->MessageTexts(), QStringList{QStringLiteral("Ouverture du fichier impossible.\n%1 : le fichier "
                                                                  "n'existe pas.").arg(dir_.filePath("absent.fig"))});
    QCOMPARE(form.PageCount(), 3);
    QCOMPARE(form.PageTitle(2), QStringLiteral("Feuille 3"));
    QVERIFY(form.CurrentFileName().isEmpty());
    QVERIFY(form.CurrentMemo()->toPlainText().isEmpty());
  }

  void dropOfThreeFiles() {
    TMainWindow &form = Start();
    // The events only point to this object, so it has to outlive both of them.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Figure(QStringLiteral("a.fig"))),
                  QUrl::fromLocalFile(Figure(QStringLiteral("b.fig"))),
                  QUrl::fromLocalFile(Figure(QStringLiteral("c.fig")))});
    // A real drop follows only when the drag was accepted on entry, so that is checked first. Both
    // events are sent by hand, without a drag running on the desktop.
    QDragEnterEvent enter(QPoint(300, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(300, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &drop);
    // Three files give three pages and not four: the first fills the fresh start page, the others
    // are added, and the last one dropped ends up in front.
    QCOMPARE(form.PageCount(), 3);
    QCOMPARE((QStringList{form.PageTitle(0), form.PageTitle(1), form.PageTitle(2)}), (QStringList{"a", "b", "c"}));
    QCOMPARE(form.CurrentPageIndex(), 2);
    QCOMPARE(form.TabSet1()->currentIndex(), 2);
  }

  void pageFilesKeepTheirCodePage_data() {
    QTest::addColumn<QByteArray>("bytes");
    // Both rows must show the same accents in the memo while the file differs in its bytes. A hex
    // escape takes in every hex digit that follows; here the "t" and the backslash end it.
    QTest::newRow("code page 850") << QByteArray("' c\x93t\x82\r\nA = POINT(1 , 2)\r\n");
    QTest::newRow("UTF-8") << QByteArray("' c\xC3\xB4t\xC3\xA9\r\nA = POINT(1 , 2)\r\n");
  }

  void pageFilesKeepTheirCodePage() {
    QFETCH(QByteArray, bytes);
    const QString path = Figure(QStringLiteral("accents.fig"), bytes);
    TMainWindow &form = Start({path});
    QCOMPARE(form.CurrentMemo()->Lines(), (QStringList{QStringLiteral("' c\u00f4t\u00e9"), "A = POINT(1 , 2)"}));
    // With the file gone, the bytes read below can only come from this save. It must write the
    // encoding the page was read in, with the CRLF endings.
    QFile::remove(path);
    QVERIFY(form.SavePage());
    QCOMPARE(ReadAll(path), bytes);
  }

  void save_data() {
    QTest::addColumn<bool>("titled");
    QTest::addColumn<QString>("answer");  // the save dialog's path; empty cancels it
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("title");
    QTest::newRow("untitled, dialog cancelled") << false << "" << false << "Feuille 1";
    QTest::newRow("untitled, saved as") << false << "out.fig" << true << "out";
    // No test creates the folder "nodir", so writing there fails on every platform.
    QTest::newRow("untitled, cannot be written") << false << "nodir/out.fig" << false << "Feuille 1";
    QTest::newRow("titled, saved in place") << true << "" << true << "carre";
  }

  void save() {
    QFETCH(bool, titled);
    QFETCH(QString, answer);
    QFETCH(bool, saved);
    QFETCH(QString, title);
    const QString original = Figure(QStringLiteral("carre.fig"));
    TMainWindow &form = Start(titled ? QStringList{original} : QStringList());
    TPageMemo *memo = form.CurrentMemo();
    memo->selectAll();
    // Typing over the selection replaces the whole text, so titled and untitled pages hold the
    // same two lines. They are entered with a bare newline and no final one; the save is expected
    // to add both CRLFs.
    memo->insertPlainText(QStringLiteral("A = POINT(1 , 2)\n' \u00e9"));
    // An empty queue makes the scripted dialog act as cancelled, so nothing is added for an empty
    // answer.
    if (!answer.isEmpty()) dialogs_->saves << dir_.filePath(answer);
    const QString target = titled ? original : dir_.filePath(answer);

    QCOMPARE(form.SavePage(), saved);
    // A page that has a file is saved in place without any dialog; an untitled one asks exactly
    // once, whether or not the save then succeeds.
    QCOMPARE(dialogs_->saveStates.size(), titled ? 0 : 1);
    QCOMPARE(form.PageTitle(0), title);
    QCOMPARE(memo->Modified(), !saved);
    QCOMPARE(form.windowTitle(), QStringLiteral("Tramix - %1[*]").arg(title));
    QCOMPARE(form.isWindowModified(), !saved);
    // A cancelled dialog and a failed write both return false, but only the failed write shows a
    // message. The row "untitled, dialog cancelled" must therefore stay silent.
    const bool failed = !saved && !answer.isEmpty();
    QCOMPARE(dialogs_->MessageTexts(), failed ? QStringList{"Sauvegarde impossible."} : QStringList());
    if (failed) QCOMPARE(dialogs_->messages.constFirst().caption, QStringLiteral("Erreur"));
    if (saved) {
      QCOMPARE(ReadAll(target), QByteArray("A = POINT(1 , 2)\r\n' \x82\r\n"));
      QCOMPARE(form.CurrentFileName(), target);
      QCOMPARE(form.RecentFiles().constFirst(), target);
    }
  }

  // Open, Save As and "Sauver la figure sous..." open in the page's folder,
  // else in the last folder a dialog went to (kept for the next run), else
  // in the working directory; Save As proposes the page's name.
  void dialogsStartInThePagesFolder() {
    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("figures")) && QDir(dir_.path()).mkpath(QStringLiteral("other")));
    const QString figures = dir_.filePath(QStringLiteral("figures"));
    const QString other = dir_.filePath(QStringLiteral("other"));
    const QString carre = Figure(QStringLiteral("figures/carre.fig"));
    const QString b = Figure(QStringLiteral("other/b.fig"));
    TMainWindow &form = Start();
    // Nothing is queued, so the dialog is cancelled, but the state it was opened with is still
    // recorded. That is how this test reads the proposed folder without opening a file.
    form.OpenFile();
    QCOMPARE(dialogs_->openStates.constLast().folder, QDir::currentPath());
    form.SavePageAs();
    QCOMPARE(dialogs_->saveStates.constLast().fileName, QDir::current().filePath(QStringLiteral("Feuille 1.fig")));

    dialogs_->opens << TOpenChoice{b, false};
    form.OpenFile();
    // Puts the second file into the page without a dialog. The page's folder is now "figures"
    // while the last folder a dialog went to is still "other", which tells the two rules apart.
    form.OpenFileInPage(carre, false);
    form.OpenFile();
    QCOMPARE(dialogs_->openStates.constLast().folder, figures);
    form.SavePageAs();
    QCOMPARE(dialogs_->saveStates.constLast().fileName, carre);
    form.SaveFigureAs();
    QCOMPARE(dialogs_->saveStates.constLast().folder, figures);
    QCOMPARE(dialogs_->saveStates.constLast().fileName, QString());

    form.NewPage();
    form.SavePageAs();
    // The dialogs opened in "figures" above were all cancelled, so they did not change the
    // remembered folder. The new page has no folder of its own and falls back to "other".
    QCOMPARE(dialogs_->saveStates.constLast().fileName, QDir(other).filePath(QStringLiteral("Feuille 2.fig")));
    QVERIFY(form.close());
    // Closing writes the settings; the old window is then destroyed before the next one is built
    // and reads them back.
    form_.reset();

    TMainWindow &again = Start();
    again.OpenFile();
    QCOMPARE(dialogs_->openStates.constLast().folder, other);
  }

  void closePage_data() {
    QTest::addColumn<bool>("edited");
    QTest::addColumn<TAnswer>("answer");
    QTest::addColumn<QString>("saveAs");  // empty cancels the save dialog
    QTest::addColumn<bool>("stays");
    // The queued Cancel would keep the page if a question were asked, so this row fails if an
    // unedited page ever prompts.
    QTest::newRow("unedited page") << false << TAnswer::Cancel << "" << false;
    QTest::newRow("edited, no") << true << TAnswer::No << "" << false;
    QTest::newRow("edited, cancel") << true << TAnswer::Cancel << "" << true;
    QTest::newRow("edited, yes, saved") << true << TAnswer::Yes << "kept.fig" << false;
    // Answering Yes closes the page only once the save has worked. A cancelled dialog or a failed
    // write leaves it open with its edits.
    QTest::newRow("edited, yes, save dialog cancelled") << true << TAnswer::Yes << "" << true;
    QTest::newRow("edited, yes, save failed") << true << TAnswer::Yes << "nodir/kept.fig" << true;
  }

  void closePage() {
    QFETCH(bool, edited);
    QFETCH(TAnswer, answer);
    QFETCH(QString, saveAs);
    QFETCH(bool, stays);
    TMainWindow &form = Start();
    if (edited) Edit(form.CurrentMemo(), QStringLiteral("A = POINT(1 , 1)"));
    dialogs_->answers << answer;
    if (!saveAs.isEmpty()) dialogs_->saves << dir_.filePath(saveAs);
    form.CloseCurrentPage();
    QCOMPARE(form.PageCount(), stays ? 1 : 0);
    QCOMPARE(form.TabSet1()->count(), form.PageCount());
    QCOMPARE(dialogs_->messages.isEmpty(), !edited);
    if (edited) {
      const TMessage &prompt = dialogs_->messages.constFirst();
      QCOMPARE(prompt.text, QStringLiteral("Faut-il enregistrer les modifications ?"));
      QCOMPARE(prompt.caption, QStringLiteral("Confimer"));
      QCOMPARE(prompt.buttons, TButtons::YesNoCancel);
    }
    if (stays) QVERIFY(form.CurrentMemo()->Modified());
    if (saveAs == u"kept.fig") QCOMPARE(ReadAll(dir_.filePath(saveAs)), QByteArray("A = POINT(1 , 1)\r\n"));
  }

  void closingPagesMovesToTheNeighbour() {
    TMainWindow &form = Start();
    form.NewPage();
    form.NewPage();
    // With the middle of three pages closed, the page to its right slides into index 1 and stays
    // in front. Closing that last one then has no right neighbour, so the front moves left to
    // index 0.
    form.TabSet1()->setCurrentIndex(1);
    QCOMPARE(form.CurrentPageIndex(), 1);
    form.CloseCurrentPage();
    QCOMPARE(form.CurrentPageIndex(), 1);
    QCOMPARE(form.PageTitle(1), QStringLiteral("Feuille 3"));
    form.CloseCurrentPage();
    QCOMPARE(form.CurrentPageIndex(), 0);
    QCOMPARE(form.TabSet1()->currentIndex(), 0);
    form.CloseCurrentPage();
    QCOMPARE(form.CurrentPageIndex(), -1);
    QCOMPARE(form.TabSet1()->count(), 0);
    QCOMPARE(form.windowTitle(), QStringLiteral("Tramix"));

    // With no page the pane is bare, and the page commands ask nothing.
    const QImage pane = form.PaintBox1()->grab().toImage();
    // The middle is where the figure's origin would be drawn, so a pane that still showed an old
    // figure or its axes could differ here from the plain window colour.
    QCOMPARE(pane.pixelColor(pane.width() / 2, pane.height() / 2), form.PaintBox1()->palette().window().color());
    QVERIFY(form.SavePage() == false && form.SavePageAs() == false);
    form.CloseCurrentPage();
    form.SaveFigureAs();
    QVERIFY(dialogs_->saveStates.isEmpty());
    QVERIFY(dialogs_->messages.isEmpty());
    form.NewPage();
    // The counter goes on after all pages are closed: three names were used, so the next is the
    // fourth.
    QCOMPARE(form.PageTitle(0), QStringLiteral("Feuille 4"));
  }

  // The cross of a tab behind closes that page and leaves the page in front
  // where it is, also when its question is answered.
  void closingABackgroundTab_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("edited");
    QTest::addColumn<TAnswer>("answer");
    QTest::addColumn<QStringList>("left");
    const QStringList all{"Feuille 1", "Feuille 2", "Feuille 3", "Feuille 4"};
    // The front page is at index 2, Feuille 3. Closing tab 3 leaves its index alone, while closing
    // tab 0 shifts it to 1 without changing which page is shown.
    QTest::newRow("after the front page") << 3 << false << TAnswer::Cancel << all.mid(0, 3);
    QTest::newRow("before the front page") << 0 << false << TAnswer::Cancel << all.mid(1);
    QTest::newRow("edited, no") << 0 << true << TAnswer::No << all.mid(1);
    QTest::newRow("edited, cancel") << 0 << true << TAnswer::Cancel << all;
  }

  void closingABackgroundTab() {
    QFETCH(int, tab);
    QFETCH(bool, edited);
    QFETCH(TAnswer, answer);
    QFETCH(QStringList, left);
    TMainWindow &form = Start();
    for (int i = 0; i < 3; ++i) form.NewPage();
    if (edited) Edit(form.MemoOf(form.Page(tab)));
    form.TabSet1()->setCurrentIndex(2);
    TPageMemo *front = form.CurrentMemo();
    dialogs_->answers << answer;
    // The close button of a closable tab is a widget of the tab bar. The style decides on which
    // side it stands, and it is looked up here on the right.
    auto *cross = qobject_cast<QAbstractButton *>(form.TabSet1()->tabButton(tab, QTabBar::RightSide));
    QVERIFY(cross);
    cross->click();
    QCOMPARE(dialogs_->messages.size(), edited ? 1 : 0);
    QStringList titles;
    for (int i = 0; i < form.PageCount(); ++i) titles << form.PageTitle(i);
    QCOMPARE(titles, left);
    // The memo is compared by pointer, because the index of the front page may have changed. The
    // tab bar and the page stack must then agree on the new index.
    QCOMPARE(form.CurrentMemo(), front);
    QCOMPARE(form.TabSet1()->currentIndex(), form.CurrentPageIndex());
    QCOMPARE(form.PageTitle(form.CurrentPageIndex()), QStringLiteral("Feuille 3"));
  }

  void quit_data() {
    QTest::addColumn<QList<TAnswer>>("answers");
    QTest::addColumn<QString>("saveAs");
    QTest::addColumn<QStringList>("prompts");
    QTest::addColumn<bool>("closed");
    const QStringList both{"Faut-il sauver carre ?", "Faut-il sauver Feuille 2 ?"};
    // Questions come in page order, one for each edited page. The first page has a file and is
    // saved in place, so only the second needs a name from saveAs.
    QTest::newRow("no to both") << QList<TAnswer>{TAnswer::No, TAnswer::No} << "" << both << true;
    QTest::newRow("yes to both") << QList<TAnswer>{TAnswer::Yes, TAnswer::Yes} << "second.fig" << both << true;
    QTest::newRow("yes, save dialog cancelled") << QList<TAnswer>{TAnswer::No, TAnswer::Yes} << "" << both << false;
    QTest::newRow("yes, save failed") << QList<TAnswer>{TAnswer::No, TAnswer::Yes} << "nodir/second.fig"
                                      << both + QStringList{"Sauvegarde impossible."} << false;
    // The second answer must stay unused: after Cancel no further page is asked about.
    QTest::newRow("cancel stops at the first")
        << QList<TAnswer>{TAnswer::Cancel, TAnswer::No} << "" << QStringList{both.constFirst()} << false;
    QTest::newRow("cancel at the second") << QList<TAnswer>{TAnswer::No, TAnswer::Cancel} << "" << both << false;
    QTest::newRow("no page left") << QList<TAnswer>{} << "" << QStringList() << true;
  }

  void quit() {
    QFETCH(QList<TAnswer>, answers);
    QFETCH(QString, saveAs);
    QFETCH(QStringList, prompts);
    QFETCH(bool, closed);
    const QString carre = Figure(QStringLiteral("carre.fig"));
    TMainWindow &form = Start({carre});
    form.NewPage();
    // The row without prompts closes both pages while they are unedited, so they go silently and
    // the window is left empty before it is closed.
    if (prompts.isEmpty()) {
      form.CloseCurrentPage();
      form.CloseCurrentPage();
    } else {
      Edit(form.MemoOf(form.Page(0)), QStringLiteral("' un"));
      Edit(form.MemoOf(form.Page(1)), QStringLiteral("' deux"));
    }
    dialogs_->answers = answers;
    if (!saveAs.isEmpty()) dialogs_->saves << dir_.filePath(saveAs);
    // QWidget::close() returns false when the close event was refused, so this tells whether the
    // window really agreed to go.
    QCOMPARE(form.close(), closed);
    QCOMPARE(dialogs_->MessageTexts(), prompts);
    for (const TMessage &prompt : std::as_const(dialogs_->messages)) {
      // A failed save adds an error box to the same list of messages; its caption and buttons
      // differ from those of the questions.
      if (prompt.caption == u"Erreur") continue;
      QCOMPARE(prompt.caption, QStringLiteral("Confimer"));
      QCOMPARE(prompt.buttons, TButtons::YesNoCancel);
    }
    // For the row without answers value(0) returns a zero-valued TAnswer. That must not be Yes,
    // since the file was not edited in that row and would fail this check.
    if (answers.value(0) == TAnswer::Yes) QVERIFY(ReadAll(carre).endsWith("' un\r\n"));
    if (closed && !saveAs.isEmpty()) QCOMPARE(ReadAll(dir_.filePath(saveAs)), QByteArray("' deux\r\n"));
    // A window that stays open keeps every page and its edits.
    if (!closed) {
      QCOMPARE(form.PageCount(), 2);
      QVERIFY(form.MemoOf(form.Page(0))->Modified() || answers.value(0) == TAnswer::Yes);
      QVERIFY(form.MemoOf(form.Page(1))->Modified());
    }
    // init() removed the file, so it was written during this run, also in the rows where the
    // window refused to close.
    QVERIFY(QFile::exists(dir_.filePath(QStringLiteral("tramixw.ini"))));
  }

  // Escape, in the real boxes, never lets edits go: it stops the quitting
  // and the closing, and keeps the page over a file changed on disk.
  void escapeKeepsTheEdits_data() {
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QStringList>("buttons");
    const QStringList three{"Yes", "No", "Cancel"};
    QTest::newRow("quit") << "quit" << "Faut-il sauver carre ?" << three;
    QTest::newRow("close page") << "close" << "Faut-il enregistrer les modifications ?" << three;
    QTest::newRow("file changed on disk") << "reload" << "Le fichier " << QStringList{"Yes", "No"};
  }

  void escapeKeepsTheEdits() {
    QFETCH(QString, prompt);
    QFETCH(QString, asked);
    QFETCH(QStringList, buttons);
    // The window keeps a pointer to this local object, which is why form_ is reset at the end of
    // the test and not left to cleanup().
    TQtDialogs real;
    const QString carre = Figure(QStringLiteral("carre.fig"));
    form_ = StartForm({carre}, QDir(dir_.path()), &real);
    TPageMemo *memo = form_->CurrentMemo();
    Edit(memo, QStringLiteral("' mine"));
    QString text;
    QStringList offered;
    // The box is answered from inside its own event loop; the guard drops the
    // answer if no box ever comes.
    const QObject guard;
    // The command below blocks in the box's own event loop. A zero timer set beforehand fires
    // inside that loop, when the box is the active modal widget.
    QTimer::singleShot(0, &guard, [&] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      // Without a box the text stays empty, and the check on its beginning fails below.
      if (!box) return;
      text = box->text();
      const QHash<QMessageBox::StandardButton, QString> names{
          {QMessageBox::Yes, "Yes"}, {QMessageBox::No, "No"}, {QMessageBox::Cancel, "Cancel"}, {QMessageBox::Ok, "Ok"}};
      for (QAbstractButton *button : box->buttons()) offered << names.value(box->standardButton(button), "?");
      QTest::keyClick(box, Qt::Key_Escape);
    });
    if (prompt == u"quit") {
      QVERIFY(!form_->close());
    } else if (prompt == u"close") {
      form_->CloseCurrentPage();
    } else {
      // The watcher's signal is raised by hand, so the test needs no real change on disk and no
      // waiting for the system to report one.
      emit form_->FileWatcher()->Changed(carre);
    }
    QVERIFY2(text.startsWith(asked), qPrintable(text));
    // Buttons are laid out in an order that depends on the platform, so both lists are sorted
    // before they are compared.
    offered.sort();
    buttons.sort();
    QCOMPARE(offered, buttons);
    QCOMPARE(form_->PageCount(), 1);
    QCOMPARE(form_->CurrentMemo(), memo);
    QVERIFY(memo->Lines().constLast().endsWith(QStringLiteral("' mine")));
    QVERIFY(memo->Modified());
    form_.reset();
  }

  void windowPlaceFromSettings_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QString>("font");
    QTest::addColumn<int>("size");
    QTest::newRow("no settings file") << QByteArray() << QRect(20, 20, 600, 400) << "Times New Roman" << 8;
    // The width is given in hexadecimal, 0x300 being 768, and has to be understood. The size "abc"
    // is no number, so the default of 8 must be used instead.
    QTest::newRow("stored place and font")
        << QByteArray("[POSITION]\r\ngauche=50\r\nhaut=60\r\nlargeur=0x300\r\nhauteur=500\r\n"
                      "[TEXTE]\r\nfonte=Courier New\r\ntaille=abc\r\n")
        << QRect(50, 60, 768, 500) << "Courier New" << 8;
  }

  void windowPlaceFromSettings() {
    QFETCH(QByteArray, settings);
    QFETCH(QRect, frame);
    QFETCH(QString, font);
    QFETCH(int, size);
    // The settings are read while the window is built, so the file has to exist before Start().
    if (!settings.isEmpty()) Figure(QStringLiteral("tramixw.ini"), settings);
    TMainWindow &form = Start();
    QCOMPARE(form.frameGeometry(), frame);
    QCOMPARE(form.CurrentMemo()->font().family(), font);
    QCOMPARE(form.CurrentMemo()->font().pointSize(), size);
    // Moving by 5 pixels shows that the place written on closing is the current one and not the
    // one that was read. The width must come back in decimal, 768 for the stored 0x300.
    form.move(frame.topLeft() + QPoint(5, 5));
    QVERIFY(form.close());
    const QByteArray written = ReadAll(dir_.filePath(QStringLiteral("tramixw.ini")));
    QVERIFY2(written.contains("\r\nlargeur=" + QByteArray::number(frame.width()) + "\r\n"), written.constData());
    QVERIFY2(written.contains("\r\ngauche=" + QByteArray::number(frame.left() + 5) + "\r\n"), written.constData());
    QVERIFY2(written.contains("\r\ntaille=8\r\n"), written.constData());
  }

  void splitter_data() {
    QTest::addColumn<int>("releasePercent");
    QTest::addColumn<int>("percent");
    // A release beyond 80 percent is brought back to 60, and 80 itself is still accepted. In a
    // client 600 wide, a release at 85 percent is x = 510; the text then gets 360 and the drawing
    // starts at 364 with 236 left.
    QTest::newRow("85 % gives 60") << 85 << 60;
    QTest::newRow("81 % gives 60") << 81 << 60;
    QTest::newRow("80 % stays 80") << 80 << 80;
    QTest::newRow("left edge gives 0") << 0 << 0;
  }

  void splitter() {
    QFETCH(int, releasePercent);
    QFETCH(int, percent);
    TMainWindow &form = Start();
    const int w = form.Client()->width();
    const int textW = qRound(w / 100.0 * percent);
    QWidget *bar = form.SplitPanel();
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(2, 10));
    QVERIFY(form.SplitDragging());
    const int releaseX = qRound(w * releasePercent / 100.0);
    // Mouse positions are relative to the bar, so its own x is subtracted. The bar's left edge
    // lands exactly at the pointer, although it was grabbed 2 pixels in.
    QTest::mouseMove(bar, QPoint(releaseX - bar->x(), 10));
    QCOMPARE(bar->x(), releaseX);
    QCOMPARE(form.Notebook1()->width(), w / 2);  // nothing else moves before the release
    // The bar has moved along with the pointer, so 0 in its own coordinates is still the release
    // position.
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(0, 10));
    QVERIFY(!form.SplitDragging());
    QCOMPARE(form.TextPercent(), percent);
    QCOMPARE(form.Notebook1()->width(), textW);
    QCOMPARE(form.TabSet1()->width(), textW);
    QCOMPARE(bar->x(), textW);
    // The pane starts below a strip 37 pixels high and fills the rest of the client area to the
    // right of the bar.
    QCOMPARE(form.PaintBox1()->geometry(), QRect(textW + 4, 37, w - textW - 4, form.Client()->height() - 37));
  }

  // Started on a file, the drawing takes the window; whatever would change
  // the page's text brings the text back at half the width first, and the
  // key still goes in. Keys that change nothing leave the drawing alone.
  void hiddenTextTakesNoKeystrokes_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("firstLine");
    // The cursor is at the start of the text, so a letter or a paste lands before "A", and Return
    // pushes the first line down and leaves an empty one. The new page is empty too, and value(0)
    // gives an empty string when there is no line.
    QTest::newRow("new page") << "Ctrl+N" << true << "";
    QTest::newRow("a letter") << "x" << true << "xA = POINT(0 , 0)";
    QTest::newRow("backspace at the end of the line") << "Backspace" << true << "A = POINT(0 , 0";
    QTest::newRow("enter") << "Return" << true << "";
    QTest::newRow("paste from the menu") << "Coller" << true << "yA = POINT(0 , 0)";
    QTest::newRow("escape") << "Escape" << false << "A = POINT(0 , 0)";
    QTest::newRow("an arrow") << "Right" << false << "A = POINT(0 , 0)";
  }

  void hiddenTextTakesNoKeystrokes() {
    QFETCH(QString, action);
    QFETCH(bool, shown);
    QFETCH(QString, firstLine);
    TMainWindow &form = Start({Figure(QStringLiteral("carre.fig"))});
    QCOMPARE(form.TextPercent(), 0);
    QCOMPARE(form.Notebook1()->width(), 0);
    TPageMemo *memo = form.CurrentMemo();
    // Put after the closing parenthesis, the cursor gives Backspace something to delete; at the
    // start of the text it would change nothing.
    if (action == u"Backspace") memo->moveCursor(QTextCursor::EndOfLine);
    if (action == u"Ctrl+N") {
      // The key goes to the memo although it has no width. The new page must then take the focus,
      // or the next keystrokes would still go to the old page.
      QTest::keyClick(memo, Qt::Key_N, Qt::ControlModifier);
      QCOMPARE(form.PageCount(), 2);
      QCOMPARE(QApplication::focusWidget(), form.CurrentMemo());
    } else if (action == u"Coller") {
      QApplication::clipboard()->setText(QStringLiteral("y"));
      form.PasteText();
    } else {
      // The name in the row is parsed as a key sequence and its first key is sent without
      // modifiers, so "x" arrives as a lower-case letter.
      QTest::keyClick(memo, QKeySequence::fromString(action)[0].key(), Qt::NoModifier);
    }
    QCOMPARE(form.TextPercent(), shown ? 50 : 0);
    QCOMPARE(form.Notebook1()->width(), shown ? form.Client()->width() / 2 : 0);
    QCOMPARE(form.CurrentMemo()->Lines().value(0), firstLine);
  }

  void pressesThatDrag_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QPointF>("pressAt");  // figure position of the press
    QTest::addColumn<bool>("drags");
    QTest::addColumn<bool>("pans");  // the view follows the mouse instead
    QTest::newRow("plain left press on B") << int(Qt::LeftButton) << 0 << QPointF(2, 0) << true << false;
    QTest::newRow("shift held") << int(Qt::LeftButton) << int(Qt::ShiftModifier) << QPointF(2, 0) << false << false;
    QTest::newRow("ctrl held") << int(Qt::LeftButton) << int(Qt::ControlModifier) << QPointF(2, 0) << false << false;
    QTest::newRow("alt held") << int(Qt::LeftButton) << int(Qt::AltModifier) << QPointF(2, 0) << false << false;
    QTest::newRow("right button") << int(Qt::RightButton) << 0 << QPointF(2, 0) << false << false;
    // A press that hits no point moves the view: the picture changes, but neither the figure nor
    // the page text may.
    QTest::newRow("empty space") << int(Qt::LeftButton) << 0 << QPointF(5, 5) << false << true;
  }

  // A drag through mouse events moves B; the figure file written afterwards and
  // the page text hold B where it was dropped.
  void pressesThatDrag() {
    QFETCH(int, button);
    QFETCH(int, modifiers);
    QFETCH(QPointF, pressAt);
    QFETCH(bool, drags);
    QFETCH(bool, pans);
    const QString path = Figure(QStringLiteral("segment.fig"));
    TMainWindow &form = Start({path});
    TDrawingPane *pane = form.PaintBox1();
    // A separate copy is taken, so that repainting during the drag cannot alter the picture it is
    // compared with.
    const QImage before = pane->Picture().copy();
    const QPoint press = PanePixel(pressAt);
    // Both pixels are worked out before the press, while the view is still at its default. The
    // drop lies 30 pixels right and 20 up, which takes B from (2, 0) to (5, 2).
    const QPoint drop = PanePixel(pressAt + QPointF(3, 2));
    QTest::mousePress(pane, Qt::MouseButton(button), Qt::KeyboardModifiers(modifiers), press);
    // The point is held only between press and release; with a modifier, the other button or empty
    // space no point is picked up at all.
    QCOMPARE(form.PaneControl()->SelectedPoint(), drags ? QStringLiteral("B") : QString());
    QTest::mouseMove(pane, drop);
    QTest::mouseRelease(pane, Qt::MouseButton(button), Qt::KeyboardModifiers(modifiers), drop);
    QVERIFY(form.PaneControl()->SelectedPoint().isEmpty());
    QCOMPARE(pane->Picture() != before, drags || pans);

    const QPointF b = SavedPoint(QStringLiteral("B"));
    QVERIFY2(Near(b, drags ? QPointF(5, 2) : QPointF(2, 0)), qPrintable(QStringLiteral("%1 %2").arg(b.x()).arg(b.y())));
    QCOMPARE(SavedPoint(QStringLiteral("A")), QPointF(0, 0));
    QCOMPARE(form.CurrentMemo()->Modified(), drags);
    QVERIFY(form.SavePage());
    // Only B's line may differ after a drag. The other lines keep their bytes, and the coordinates
    // are written in the same form as before, "5 , 2".
    QByteArray saved = Segment;
    if (drags) saved.replace("B = POINT(2 , 0)", "B = POINT(5 , 2)");
    QCOMPARE(ReadAll(path), saved);
  }

  // The drag is in the text: F9 keeps it, and once the write-back is undone F9
  // puts the point back.
  void pageSwitchKeepsTheDragAndF9RestoresTheText() {
    TMainWindow &form = Start({Figure(QStringLiteral("segment.fig"))});
    TDrawingPane *pane = form.PaintBox1();
    QTest::mousePress(pane, Qt::LeftButton, {}, PanePixel(QPointF(2, 0)));
    QTest::mouseMove(pane, PanePixel(QPointF(-1, -3)));
    QTest::mouseRelease(pane, Qt::LeftButton, {}, PanePixel(QPointF(-1, -3)));
    form.NewPage();
    QCOMPARE(form.CurrentPageIndex(), 1);
    form.TabSet1()->setCurrentIndex(0);
    QCOMPARE(form.CurrentPageIndex(), 0);
    // Before the redraw the engine still holds the position taken from mouse pixels, so only
    // nearness is asked. After F9 it is read from the text, where it stands as round numbers, and
    // the comparison is exact.
    QVERIFY(Near(SavedPoint(QStringLiteral("B")), QPointF(-1, -3)));

    form.activateWindow();
    // Qt runs shortcuts only in the active window, so without this wait F9 could be lost.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_F9);
    QCOMPARE(SavedPoint(QStringLiteral("B")), QPointF(-1, -3));
    // One undo removes the whole write-back of the drag from the text. The drawing follows only
    // when F9 reads the text again.
    form.CurrentMemo()->undo();
    QTest::keyClick(&form, Qt::Key_F9);
    QCOMPARE(SavedPoint(QStringLiteral("B")), QPointF(2, 0));
  }

  void figureSaveFailureIsReported() {
    TMainWindow &form = Start({Figure(QStringLiteral("segment.fig"))});
    dialogs_->saves << dir_.filePath(QStringLiteral("nodir/figure.fig"));
    form.SaveFigureAs();
    QCOMPARE(dialogs_->MessageTexts(), QStringList{"Sauvegarde impossible."});
    QCOMPARE(dialogs_->messages.constFirst().caption, QStringLiteral("Erreur"));
    // Saving the figure is separate from saving the page: a failure leaves the title and the
    // modified state as they were.
    QCOMPARE(form.PageTitle(0), QStringLiteral("segment"));
    QVERIFY(!form.CurrentMemo()->Modified());
  }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included after it
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
