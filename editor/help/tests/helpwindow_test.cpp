// The help window over this build's collections: what each entry point shows,
// the pages' links and pictures, and the end of the program.
#include <QDir>
#include <QHelpEngineCore>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPixmap>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>

#include "helpcommands.h"
#include "helpwindow.h"

// The entryPoints table has a column of this type, and QTest keeps table cells by metatype. The
// macro has to stand outside any namespace, hence the full name.
Q_DECLARE_METATYPE(tramix::HelpCollection)

namespace {

// The build passes the folder as a string literal macro. A plain list can be built before the
// application object exists, which DefaultHelpDirectories() could not.
const QStringList Directories{QStringLiteral(TRAMIX_HELP_OUTPUT_DIR)};

QString PageOf(const tramix::HelpWindow &window) { return window.CurrentUrl().fileName(); }

}  // namespace

// QTest runs each private slot as a test and calls it once per row of the slot with the same name
// and "_data". The viewers are local to the test functions, so no window or history passes from
// one row to the next.
class HelpWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // In each row "request" picks the viewer method to call, "argument" carries the topic, the word
  // or the context number as text, and "index" tells whether the keyword index must be the side in
  // front afterwards.
  void entryPoints_data() {
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<tramix::HelpCollection>("collection");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("index");

    using tramix::HelpCollection;
    const HelpCollection editor = HelpCollection::Editor;
    const HelpCollection language = HelpCollection::Language;
    QTest::newRow("contents of tramixw.hlp") << "contents" << "tramixw.hlp" << "" << editor << "index.html" << false;
    QTest::newRow("contents of WTramix.hlp") << "contents" << "WTramix.hlp" << "" << editor << "index.html" << false;
    QTest::newRow("contents of Tramix.hlp") << "contents" << "Tramix.hlp" << "" << language << "index.html" << false;
    QTest::newRow("Main_Index of tramixw.hlp") << "topic" << "tramixw.hlp" << "Main_Index" << editor << "index.html"
                                               << false;
    QTest::newRow("Main_Index of Tramix.hlp") << "topic" << "Tramix.hlp" << "Main_Index" << language << "index.html"
                                              << false;
    // The keyword rows expect the index in front even when the word is found, so that column is
    // true for hits and misses alike.
    QTest::newRow("keyword as typed") << "keyword" << "tramix.hlp" << "MILIEU" << language << "milieu.html" << true;
    QTest::newRow("keyword in small letters") << "keyword" << "tramix.hlp" << "cercle" << language << "cercle.html"
                                              << true;
    // QTest turns a streamed char literal into a QString from UTF-8, so the accented letter
    // reaches the viewer as one character. The expected page name has no accent.
    QTest::newRow("keyword with accents") << "keyword" << "tramix.hlp" << "Sym\u00e9trique" << language
                                          << "symetrique.html" << true;
    // The page need not be named after the word: a colour leads to the page on colours, and RESULT
    // below to the one on macros.
    QTest::newRow("colour word") << "keyword" << "tramix.hlp" << "jaune" << language << "couleurs.html" << true;
    QTest::newRow("macro word") << "keyword" << "tramix.hlp" << "RESULT" << language << "macros.html" << true;
    // A miss is no error for a keyword: the row expects index.html beside the index, and
    // entryPoints also checks that no report is shown.
    QTest::newRow("unknown keyword") << "keyword" << "tramix.hlp" << "DIAMETRE" << language << "index.html" << true;
    QTest::newRow("empty keyword") << "keyword" << "tramix.hlp" << "" << language << "index.html" << true;
    QTest::newRow("F1 on the main window") << "context" << "tramixw.hlp" << "10" << editor << "fenetre.html" << false;
    QTest::newRow("F1 in a text page") << "context" << "wtramix.hlp" << "100" << editor << "pages.html" << false;
    // Context numbers belong to a collection: 100 is pages.html in the editor's help and
    // syntaxe.html here.
    QTest::newRow("context 100 of the language") << "context" << "Tramix.hlp" << "100" << language << "syntaxe.html"
                                                 << false;
  }

  void entryPoints() {
    QFETCH(QString, request);
    QFETCH(QString, file);
    QFETCH(QString, argument);
    QFETCH(tramix::HelpCollection, collection);
    QFETCH(QString, page);
    QFETCH(bool, index);

    tramix::HelpViewer viewer(Directories);
    // A request name that matches none of these four lines calls nothing, so no window is made and
    // the first check below fails.
    if (request == QLatin1String("contents")) viewer.ShowContents(file);
    if (request == QLatin1String("topic")) viewer.ShowTopic(file, argument);
    if (request == QLatin1String("keyword")) viewer.ShowKeyword(file, argument);
    if (request == QLatin1String("context")) viewer.ShowContext(file, argument.toInt());

    tramix::HelpWindow *window = viewer.Window();
    // QVERIFY leaves the function when it fails, so the lines below can use the pointer.
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->Collection(), collection);
    // Retries while events run, so a page that arrives from the event loop still counts. The
    // checks after it then read the settled window.
    QTRY_COMPARE(PageOf(*window), page);
    QVERIFY(!window->ReportShown());
    QVERIFY(!window->ShownText().trimmed().isEmpty());
    QCOMPARE(window->IndexShown(), index);
    // The search field must hold the word exactly as it was sent, "cercle" in small letters or
    // nothing at all for the empty keyword.
    if (index) QCOMPARE(window->IndexSearchText(), argument);
  }

  // The viewer says what is missing, in its own window, and goes on.
  void missingHelp_data() {
    // "message" is a part of the report that must name what was asked for. The topic and context
    // rows depend on the values fixed in missingHelp, "Rubrique_7" and 7, and have to change with
    // them.
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("directories");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown help file") << "contents" << "aide.hlp" << Directories << "aide.hlp";
    // This file name is a known one, so the row reaches the search for the collection itself. It
    // relies on the temporary folder holding no such collection.
    QTest::newRow("no collection in the folders") << "contents" << "tramixw.hlp" << QStringList{QDir::tempPath()}
                                                  << "tramixw.hlp";
    QTest::newRow("unknown topic") << "topic" << "tramixw.hlp" << Directories << "Rubrique_7";
    QTest::newRow("unknown context") << "context" << "tramixw.hlp" << Directories << "contexte 7";
  }

  void missingHelp() {
    QFETCH(QString, request);
    QFETCH(QString, file);
    QFETCH(QStringList, directories);
    QFETCH(QString, message);
    tramix::HelpViewer viewer(directories);
    if (request == QLatin1String("contents")) viewer.ShowContents(file);
    if (request == QLatin1String("topic")) viewer.ShowTopic(file, QStringLiteral("Rubrique_7"));
    if (request == QLatin1String("context")) viewer.ShowContext(file, 7);
    QVERIFY(viewer.Window());
    QVERIFY(viewer.Window()->isVisible());
    QVERIFY(viewer.Window()->ReportShown());
    QVERIFY2(viewer.Window()->ShownText().contains(message), qPrintable(viewer.Window()->ShownText()));

    // A later request that can be met is shown in place of the report.
    viewer.ShowTopic(QStringLiteral("Tramix.hlp"), QStringLiteral("Main_Index"));
    // With the temporary folder the language help cannot be found either, so that row makes the
    // second request without checking its outcome.
    if (directories == Directories) {
      QVERIFY(!viewer.Window()->ReportShown());
      QCOMPARE(PageOf(*viewer.Window()), QStringLiteral("index.html"));
    }
  }

  // The commands of the main window through the real viewer, one window for
  // all of them, closed at the end.
  void commandsThroughOneWindow() {
    // Declared before the commands that are built on it, so it is destroyed after them.
    tramix::HelpViewer viewer(Directories);
    tramix::HelpCommands commands(viewer);
    commands.ShowIndex();
    // A QPointer becomes null when its object is deleted, which is how the end of the window is
    // seen further down.
    QPointer<tramix::HelpWindow> window = viewer.Window();
    QVERIFY(window);
    QCOMPARE(window->Collection(), tramix::HelpCollection::Editor);
    QCOMPARE(PageOf(*window), QStringLiteral("index.html"));

    commands.ShowKeyword(QStringLiteral("PERPENDICULAIRE"));
    // The same object must serve the other collection: a second window would give a different
    // pointer here.
    QCOMPARE(viewer.Window(), window.data());
    QCOMPARE(window->Collection(), tramix::HelpCollection::Language);
    QCOMPARE(PageOf(*window), QStringLiteral("perpendiculaire.html"));

    commands.ShowContext(tramix::TextPageHelpContext);
    QCOMPARE(window->Collection(), tramix::HelpCollection::Editor);
    QCOMPARE(PageOf(*window), QStringLiteral("pages.html"));

    // Back leads into the other help again, and the window follows.
    window->findChild<QTextBrowser *>()->backward();
    // The history now runs index.html, perpendiculaire.html, pages.html across both collections,
    // so one step back crosses from the editor's help to the language's without any request to the
    // viewer.
    QCOMPARE(window->Collection(), tramix::HelpCollection::Language);
    QCOMPARE(PageOf(*window), QStringLiteral("perpendiculaire.html"));

    commands.ProgramEnds();
    // No event loop runs between the call and this check, so the window has to be destroyed during
    // ProgramEnds. Hiding it or leaving it to deleteLater would fail here.
    QVERIFY(!window);
    QVERIFY(!viewer.Window());

    // A request after the end opens a new window.
    commands.ShowLanguage();
    QVERIFY(viewer.Window());
    QCOMPARE(viewer.Window()->Collection(), tramix::HelpCollection::Language);
  }

  // Escape and Ctrl+W put the window away, from the topic as from the
  // index's search field; the next request brings it back.
  void keysCloseTheWindow_data() {
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<bool>("fromSearch");
    QTest::newRow("escape") << QKeySequence(Qt::Key_Escape) << false;
    QTest::newRow("ctrl+w") << QKeySequence(Qt::CTRL | Qt::Key_W) << false;
    QTest::newRow("escape in the search field") << QKeySequence(Qt::Key_Escape) << true;
  }

  void keysCloseTheWindow() {
    QFETCH(QKeySequence, key);
    QFETCH(bool, fromSearch);
    tramix::HelpViewer viewer(Directories);
    // "pas un mot" is not in the index, so the index opens with its search field. CERCLE has a
    // topic to take the focus.
    viewer.ShowKeyword(QStringLiteral("tramix.hlp"), fromSearch ? QStringLiteral("pas un mot") : QStringLiteral("CERCLE"));
    QPointer<tramix::HelpWindow> window = viewer.Window();
    QVERIFY(window);
    // Keyboard focus needs an active window, so the key is sent only after the window system has
    // activated this one.
    QVERIFY(QTest::qWaitForWindowActive(window));
    // The two widget pointers have no common type for the conditional operator, so one of them is
    // cast to the base class.
    QWidget *focus = fromSearch ? static_cast<QWidget *>(window->findChild<QLineEdit *>(QStringLiteral("HelpIndexSearch")))
                                : window->findChild<QTextBrowser *>();
    // Each collection's side has a search field of its own, so the visibility check also catches
    // one taken from a side that is not in front.
    QVERIFY(focus && focus->isVisible());
    focus->setFocus();
    QTest::keySequence(focus, key);
    QTRY_VERIFY(!window->isVisible());
    viewer.ShowContents(QStringLiteral("tramixw.hlp"));
    // The closed window must only be hidden: the next request has to show the same object, not a
    // new one.
    QCOMPARE(viewer.Window(), window.data());
    QVERIFY(window->isVisible());
  }

  // A window left open does not keep the program running once the main
  // window has closed.
  void doesNotHoldTheProgram() {
    tramix::HelpViewer viewer(Directories);
    viewer.ShowContents(QStringLiteral("tramixw.hlp"));
    // Qt ends the program when the last visible window with this attribute closes. Without it the
    // help window is left out of that count.
    QVERIFY(!viewer.Window()->testAttribute(Qt::WA_QuitOnClose));
  }

  // A link from one help to the other opens the other collection.
  void linkIntoTheOtherHelp() {
    tramix::HelpViewer viewer(Directories);
    viewer.ShowTopic(QStringLiteral("tramixw.hlp"), QStringLiteral("Main_Index"));
    auto *browser = viewer.Window()->findChild<QTextBrowser *>();
    // Setting the source directly stands in for following a link. The host part of the address is
    // the namespace of the other collection.
    browser->setSource(QUrl(QStringLiteral("qthelp://tramix.langage/doc/cercle.html")));
    QCOMPARE(viewer.Window()->Collection(), tramix::HelpCollection::Language);
    QCOMPARE(PageOf(*viewer.Window()), QStringLiteral("cercle.html"));
    // The text comes from the page itself, so this shows that the content was loaded and not just
    // that the address changed.
    QVERIFY(viewer.Window()->ShownText().contains(QStringLiteral("CERCLE(O, A)")));
  }

  // Every page's links lead to pages of its help, and every picture it shows
  // is in the help; the pictures load in the window.
  void linksAndPictures_data() {
    QTest::addColumn<QString>("collection");
    QTest::addColumn<QString>("nameSpace");
    QTest::newRow("editor") << "tramixw.qhc" << "tramix.editeur";
    QTest::newRow("language") << "tramix.qhc" << "tramix.langage";
  }

  void linksAndPictures() {
    QFETCH(QString, collection);
    QFETCH(QString, nameSpace);
    QHelpEngineCore engine(QDir(Directories.first()).filePath(collection));
    // Set before setupData opens the collection, so that it is opened for reading only.
    engine.setReadOnly(true);
    QVERIFY(engine.setupData());
    const QList<QUrl> files = engine.files(nameSpace, QString());
    QSet<QString> known;
    for (const QUrl &url : files) known.insert(url.path());
    // This also guards the loop below, which would pass without checking anything if the list of
    // files were empty.
    QVERIFY(known.contains(QStringLiteral("/doc/index.html")));

    // Group 1 is the attribute, group 2 the target without its fragment, group 3 the fragment.
    // href="cercle.html#a" gives "cercle.html" as target, and href="#a" gives an empty one.
    static const QRegularExpression reference(QStringLiteral(R"((href|src)="([^"#]*)(#[^"]*)?")"));
    int pictures = 0;
    for (const QUrl &url : files) {
      if (!url.path().endsWith(QLatin1String(".html"))) continue;
      const QString html = QString::fromUtf8(engine.fileData(url));
      QVERIFY2(html.contains(QLatin1String("<title>")), qPrintable(url.toString()));
      // The character marks a placeholder left by the page templates, so a page may not contain it
      // even in its plain text.
      QVERIFY2(!html.contains(u'@'), qPrintable(url.toString() + QStringLiteral(" holds an unfilled placeholder")));
      for (auto match = reference.globalMatch(html); match.hasNext();) {
        const auto m = match.next();
        const QString target = m.captured(2);
        // Links within the page have nothing to look up, and full help addresses may lead to the
        // other namespace, whose files are not in the known set.
        if (target.isEmpty() || target.startsWith(QLatin1String("qthelp:"))) continue;
        QVERIFY2(known.contains(url.resolved(QUrl(target)).path()),
                 qPrintable(url.toString() + QStringLiteral(" -> ") + target));
        if (m.captured(1) == QLatin1String("src")) ++pictures;
      }
    }
    // Counts uses, so a picture shown on two pages counts twice. A zero in the build's macro lifts
    // this check and the one on loading.
    if (nameSpace == QLatin1String("tramix.langage") && TRAMIX_HELP_PICTURES) QVERIFY(pictures >= 20);

    // Pictures named relative to their page come out of the collection.
    if (nameSpace != QLatin1String("tramix.langage") || !TRAMIX_HELP_PICTURES) return;
    tramix::HelpViewer viewer(Directories);
    viewer.ShowKeyword(QStringLiteral("Tramix.hlp"), QStringLiteral("MILIEU"));
    QTextDocument *page = viewer.Window()->findChild<QTextBrowser *>()->document();
    const QVariant picture = page->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("images/figure-milieu.png")));
    QVERIFY(!picture.isNull());
    QImage image;
    // The document may hand the resource back as a pixmap, an image or the file's raw bytes, so
    // all three are brought to a QImage before the size is compared.
    if (picture.userType() == QMetaType::QPixmap) {
      image = picture.value<QPixmap>().toImage();
    } else if (picture.userType() == QMetaType::QImage) {
      image = picture.value<QImage>();
    } else {
      QVERIFY2(image.loadFromData(picture.toByteArray()), picture.typeName());
    }
    QCOMPARE(image.size(), QSize(320, 240));
  }
};

// Creates the application object that the windows and pixmaps need. The moc output is included
// after it because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(HelpWindowTest)
#include "helpwindow_test.moc"
