// Which help file and topic each help command asks for, the application's
// help file they change, and how help file names and help contexts are read.
#include <QTest>
#include <QWidget>

#include "helpcommands.h"
#include "helpwindow.h"

namespace {

// Writes down every request, in order.
class RecordingViewer : public tramix::HelpRequests {
 public:
  // Each request becomes one line of text, so comparing the list checks the arguments and the
  // order of the requests together.
  void ShowContents(const QString &file) override { calls << QStringLiteral("contents %1").arg(file); }
  void ShowTopic(const QString &file, const QString &topic) override {
    calls << QStringLiteral("topic %1 %2").arg(file, topic);
  }
  void ShowKeyword(const QString &file, const QString &word) override {
    // The brackets make an empty word visible: it is recorded as "keyword tramix.hlp []".
    calls << QStringLiteral("keyword %1 [%2]").arg(file, word);
  }
  void ShowContext(const QString &file, int context) override {
    calls << QStringLiteral("context %1 %2").arg(file).arg(context);
  }
  void Quit() override { calls << QStringLiteral("quit"); }

  QStringList calls;
};

// Runs commands written as "index", "language", "keyword:WORD", "context:N"
// and "end".
void Run(tramix::HelpCommands &commands, const QStringList &script) {
  for (const QString &step : script) {
    // Everything after the first colon: "keyword:MILIEU" gives "MILIEU", while "keyword:" and a
    // step without a colon such as "index" give an empty string.
    const QString argument = step.section(u':', 1);
    if (step == QLatin1String("index")) {
      commands.ShowIndex();
    } else if (step == QLatin1String("language")) {
      commands.ShowLanguage();
    } else if (step.startsWith(QLatin1String("keyword:"))) {
      commands.ShowKeyword(argument);
    } else if (step.startsWith(QLatin1String("context:"))) {
      commands.ShowContext(argument.toInt());
    } else if (step == QLatin1String("end")) {
      commands.ProgramEnds();
    } else {
      // QFAIL marks the test as failed but returns from Run only, so commands() still goes on to
      // its comparisons.
      QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
  }
}

}  // namespace

// QTest keeps data columns by meta type, so the enum needs one to serve as a column. The macro
// specialises a Qt template and has to stand outside any namespace.
Q_DECLARE_METATYPE(tramix::HelpCollection)

class HelpCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void commands_data() {
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QStringList>("calls");
    // The name HelpFile() must give after the script has run. It starts as tramixw.hlp, becomes
    // WTramix.hlp after the language help and wtramix.hlp after a keyword; the index and F1 use
    // the name current at that moment.
    QTest::addColumn<QString>("helpFile");

    QTest::newRow("nothing yet") << QStringList{} << QStringList{} << QStringLiteral("tramixw.hlp");
    // One index command makes two requests, the contents first and the Main_Index topic after it.
    QTest::newRow("index at the start opens tramixw.hlp")
        << QStringList{"index"} << QStringList{"contents tramixw.hlp", "topic tramixw.hlp Main_Index"}
        << QStringLiteral("tramixw.hlp");
    QTest::newRow("F1 at the start") << QStringList{"context:10", "context:100"}
                                     << QStringList{"context tramixw.hlp 10", "context tramixw.hlp 100"}
                                     << QStringLiteral("tramixw.hlp");
    // The language command itself asks for Tramix.hlp; the name it leaves behind shows only in the
    // index command that follows.
    QTest::newRow("language help, then the index opens WTramix.hlp")
        << QStringList{"language", "index"}
        << QStringList{"contents Tramix.hlp", "topic Tramix.hlp Main_Index", "contents WTramix.hlp",
                       "topic WTramix.hlp Main_Index"}
        << QStringLiteral("WTramix.hlp");
    QTest::newRow("language help, then F1")
        << QStringList{"language", "context:100"}
        << QStringList{"contents Tramix.hlp", "topic Tramix.hlp Main_Index", "context WTramix.hlp 100"}
        << QStringLiteral("WTramix.hlp");
    QTest::newRow("keyword, then the index opens wtramix.hlp")
        << QStringList{"keyword:MILIEU", "index"}
        << QStringList{"keyword tramix.hlp [MILIEU]", "contents wtramix.hlp", "topic wtramix.hlp Main_Index"}
        << QStringLiteral("wtramix.hlp");
    QTest::newRow("an empty keyword is still looked up")
        << QStringList{"keyword:"} << QStringList{"keyword tramix.hlp []"} << QStringLiteral("wtramix.hlp");
    QTest::newRow("keyword, then F1") << QStringList{"keyword:DROITE", "context:10"}
                                      << QStringList{"keyword tramix.hlp [DROITE]", "context wtramix.hlp 10"}
                                      << QStringLiteral("wtramix.hlp");
    // The last command decides the name: the keyword leaves wtramix.hlp, then the language help
    // replaces it with WTramix.hlp.
    QTest::newRow("the language help after a keyword still uses Tramix.hlp")
        << QStringList{"keyword:CERCLE", "language"}
        << QStringList{"keyword tramix.hlp [CERCLE]", "contents Tramix.hlp", "topic Tramix.hlp Main_Index"}
        << QStringLiteral("WTramix.hlp");
    QTest::newRow("the end tells the viewer") << QStringList{"index", "end"}
                                              << QStringList{"contents tramixw.hlp", "topic tramixw.hlp Main_Index",
                                                             "quit"}
                                              << QStringLiteral("tramixw.hlp");
  }

  void commands() {
    QFETCH(QStringList, script);
    QFETCH(QStringList, calls);
    QFETCH(QString, helpFile);
    // The viewer is declared before the commands that are built on it, so it is also destroyed
    // after them.
    RecordingViewer viewer;
    tramix::HelpCommands commands(viewer);
    Run(commands, script);
    QCOMPARE(viewer.calls, calls);
    QCOMPARE(commands.HelpFile(), helpFile);
  }

  void collectionOfAFileName_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<tramix::HelpCollection>("collection");
    using tramix::HelpCollection;
    // These include the three names the commands leave as the application's help file, so the
    // index and F1 reach the editor's help whichever is current.
    for (const char *name : {"tramixw.hlp", "WTramix.hlp", "wtramix.hlp", "TRAMIXW.HLP", "/usr/share/doc/WTRAMIX.hlp"})
      QTest::newRow(name) << QString::fromLatin1(name) << HelpCollection::Editor;
    for (const char *name : {"Tramix.hlp", "tramix.hlp", "TRAMIX.HLP"})
      QTest::newRow(name) << QString::fromLatin1(name) << HelpCollection::Language;
    // The whole file name has to match: a missing or different ending gives no collection, and
    // neither does a trailing slash, after which no file name is left. The empty name gets the tag
    // "empty" so that its row can be recognised in the test output.
    for (const char *name : {"", "tramix", "tramix.qhc", "tramixw.hlp.bak", "aide.hlp", "tramix.hlp/"})
      QTest::newRow(*name ? name : "empty") << QString::fromLatin1(name) << HelpCollection::None;
  }

  void collectionOfAFileName() {
    QFETCH(QString, file);
    QFETCH(tramix::HelpCollection, collection);
    QCOMPARE(tramix::HelpCollectionFor(file), collection);
  }

  // The nearest control with a help context answers for the focused one.
  void helpContextOfAControl() {
    // The form (10) holds the notebook and the tabs; the notebook holds the page, the page the
    // memo (100), and the memo one more control. The search for the page therefore climbs past the
    // notebook to the form and gives 10, while the control inside the memo stops at 100. The form
    // owns the others and deletes them when it goes out of scope.
    QWidget form;
    form.setProperty(tramix::HelpContextProperty, tramix::MainWindowHelpContext);
    auto *notebook = new QWidget(&form);
    auto *page = new QWidget(notebook);
    auto *memo = new QWidget(page);
    memo->setProperty(tramix::HelpContextProperty, tramix::TextPageHelpContext);
    auto *inMemo = new QWidget(memo);
    auto *tabs = new QWidget(&form);
    QCOMPARE(tramix::HelpContextOf(inMemo), 100);
    QCOMPARE(tramix::HelpContextOf(memo), 100);
    QCOMPARE(tramix::HelpContextOf(page), 10);
    QCOMPARE(tramix::HelpContextOf(tabs), 10);
    QCOMPARE(tramix::HelpContextOf(&form), 10);
    // Neither a property nor a parent: the climb ends without a number, which gives 0, the same
    // answer as for no control at all.
    QWidget loose;
    QCOMPARE(tramix::HelpContextOf(&loose), 0);
    QCOMPARE(tramix::HelpContextOf(nullptr), 0);
  }
};

// The test creates widgets, which need the application object this macro sets up before the tests
// run.
QTEST_MAIN(HelpCommandsTest)
#include "helpcommands_test.moc"
