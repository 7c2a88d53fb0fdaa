// The settings file: defaults, value forms, and a save that keeps the rest of the file.
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "editor_test_support.h"
#include "settings.h"

using namespace tramixw;

// Runs the settings code on real files: most tests put raw bytes at path_, load them, inspect the
// settings shared through EditorSettings(), then save and look at the bytes that come out. Those
// settings outlive a single test, so a test has to call LoadSettings before it reads a field. The
// data-driven pairs feed rows from a _data slot to the slot of the same name. Number parsing and
// the choice of file name are tested on their own, without a file being loaded.
class SettingsTest : public QObject {
  Q_OBJECT

 private slots:
  // Test mode sends QStandardPaths to separate test folders, so the fallback test below does not
  // write into the user's own configuration.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  // Qt Test calls this before each test function and again before each data row, so a file saved
  // by one row is gone when the next starts. The result of remove is ignored because there is
  // often nothing to delete.
  void init() {
    QVERIFY(dir_.isValid());
    path_ = dir_.filePath(QStringLiteral("tramixw.ini"));
    QFile::remove(path_);
  }

  void missingFileGivesDefaultsAndIsCreatedWithAllKeys() {
    // A name other than the default goes in first: a load that left the fields alone when the file
    // is missing would then fail the font check below.
    EditorSettings().TextFontName = QStringLiteral("Arial");
    LoadSettings(path_);
    const TEditorSettings &s = EditorSettings();
    QCOMPARE(s.TextFontName, QStringLiteral("Times New Roman"));
    QCOMPARE(s.TextFontSize, 8);
    QCOMPARE(s.WindowLeft, 20);
    QCOMPARE(s.WindowTop, 20);
    QCOMPARE(s.WindowWidth, 600);
    QCOMPARE(s.WindowHeight, 400);
    QCOMPARE(s.PrintInColour, false);
    QCOMPARE(s.PrintUnitMm, 5);

    QVERIFY(SaveSettings(path_));
    // The whole file is compared, so section order, CR LF line ends and the single blank line
    // between sections all count. The accented key is one byte, E9, and neither a maximise key nor
    // a [RECENTS] section is expected here.
    QCOMPARE(ReadAll(path_),
             QByteArray("[POSITION]\r\ngauche=20\r\nhaut=20\r\nlargeur=600\r\nhauteur=400\r\n\r\n"
                        "[IMPRESSION]\r\ncouleur=0\r\nunit\xE9=5\r\n\r\n"
                        "[TEXTE]\r\nfonte=Times New Roman\r\ntaille=8\r\n"));
  }

  // Each row gives the file's bytes, the field to look at, the value it must hold after loading,
  // and the line a save must then produce. The last two differ in form wherever saving normalises
  // what was read.
  void valuesReadAndWrittenBack_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("writtenLine");

    const QByteArray fifty(50, 'F');
    QTest::newRow("couleur=7 is colour") << QByteArray("[IMPRESSION]\r\ncouleur=7\r\n") << "PrintInColour"
                                         << QVariant(true) << QByteArray("couleur=1");
    // 0x300 is 3 * 256 = 768, and the save writes it in decimal. ReadWholeNumber alone refuses the
    // 0x prefix, as a row of wholeNumbers shows, so it is accepted for settings values only.
    QTest::newRow("largeur=0x300") << QByteArray("[POSITION]\r\nlargeur=0x300\r\n") << "WindowWidth"
                                   << QVariant(768) << QByteArray("largeur=768");
    QTest::newRow("dollar hexadecimal") << QByteArray("[POSITION]\r\nhaut=$1F\r\n") << "WindowTop" << QVariant(31)
                                        << QByteArray("haut=31");
    // Text that is no number gives the default, 8, and the save then replaces the bad text with
    // it. The empty value in the next row ends the same way.
    QTest::newRow("taille=abc") << QByteArray("[TEXTE]\r\ntaille=abc\r\n") << "TextFontSize" << QVariant(8)
                                << QByteArray("taille=8");
    QTest::newRow("empty value") << QByteArray("[TEXTE]\r\ntaille=\r\n") << "TextFontSize" << QVariant(8)
                                 << QByteArray("taille=8");
    QTest::newRow("negative width used as read") << QByteArray("[POSITION]\r\nlargeur=-40\r\n") << "WindowWidth"
                                                 << QVariant(-40) << QByteArray("largeur=-40");
    QTest::newRow("sections and keys in any case") << QByteArray("[texte]\r\nTAILLE=12\r\n") << "TextFontSize"
                                                   << QVariant(12) << QByteArray("taille=12");
    // C9 and E9 are the capital and small e acute in Windows-1252, so matching keys without regard
    // to case has to reach beyond ASCII. The value 0 must also survive instead of turning into the
    // default 5.
    QTest::newRow("the key with e acute") << QByteArray("[IMPRESSION]\r\nUNIT\xC9=0\r\n") << "PrintUnitMm"
                                          << QVariant(0) << QByteArray("unit\xE9=0");
    // Names are cut to 40 characters, and the shortened name is what gets saved. This file also
    // ends its lines with LF alone.
    QTest::newRow("fifty-character font name") << QByteArray("[TEXTE]\nfonte=" + fifty + "\n") << "TextFontName"
                                               << QVariant(QString(40, u'F')) << QByteArray("fonte=" + fifty.left(40));
    // Loading takes off the outer double quotes and keeps the single ones, which belong to the
    // name; saving has to put the double quotes back.
    QTest::newRow("quotes that are part of the name") << QByteArray("[TEXTE]\r\nfonte=\"'Mono'\"\r\n")
                                                      << "TextFontName" << QVariant(QStringLiteral("'Mono'"))
                                                      << QByteArray("fonte=\"'Mono'\"");
    // 39 letters, a blank and a G make 41 characters, so the cut at 40 leaves the blank last. The
    // save quotes the name to keep that blank visible.
    QTest::newRow("a name cut before a blank")
        << QByteArray("[TEXTE]\r\nfonte=" + QByteArray(39, 'F') + " G\r\n") << "TextFontName"
        << QVariant(QString(39, u'F') + u' ') << QByteArray("fonte=\"" + QByteArray(39, 'F') + " \"");
    // The line end takes one CR along with its LF; the other CR stays in the value and is saved
    // inside quotes.
    QTest::newRow("a CR the line end does not take") << QByteArray("[TEXTE]\nfonte=A\r\r\n") << "TextFontName"
                                                      << QVariant(QStringLiteral("A\r"))
                                                      << QByteArray("fonte=\"A\r\"");
    QTest::newRow("font name in Windows-1252") << QByteArray("[TEXTE]\r\nfonte=Caf\xE9\r\n") << "TextFontName"
                                               << QVariant(QStringLiteral("Caf\u00e9"))
                                               << QByteArray("fonte=Caf\xE9");
  }

  void valuesReadAndWrittenBack() {
    QFETCH(QByteArray, file);
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(QByteArray, writtenLine);
    WriteAll(path_, file);
    LoadSettings(path_);
    const TEditorSettings &s = EditorSettings();
    // The field name selects the member to compare, and the casts give the numbers the int type
    // the rows use. A name not listed here falls through to the font name, so a row for another
    // field needs its own branch.
    const QVariant read = field == u"PrintInColour" ? QVariant(s.PrintInColour)
                          : field == u"WindowWidth"  ? QVariant(int(s.WindowWidth))
                          : field == u"WindowTop"    ? QVariant(int(s.WindowTop))
                          : field == u"TextFontSize" ? QVariant(int(s.TextFontSize))
                          : field == u"PrintUnitMm"  ? QVariant(int(s.PrintUnitMm))
                                                     : QVariant(s.TextFontName);
    QCOMPARE(read, value);
    QVERIFY(SaveSettings(path_));
    // Splitting at LF leaves a CR on each line, which trimmed() removes before the comparison.
    // Blanks inside quotes are not affected.
    const QList<QByteArray> lines = ReadAll(path_).split('\n');
    QVERIFY2(std::any_of(lines.begin(), lines.end(),
                         [&](const QByteArray &line) { return line.trimmed() == writtenLine; }),
             ReadAll(path_).constData());
  }

  void saveKeepsTheRestOfTheFile() {
    const QByteArray before =
        "; written by hand\r\n[Autre]\r\nclef=valeur\r\n\r\n[POSITION]\r\n; la fen\xEAtre\r\nGauche = 5\r\n"
        "\r\n[TEXTE]\r\nfonte=\"Courier New\"\r\n";
    WriteAll(path_, before);
    LoadSettings(path_);
    QCOMPARE(EditorSettings().WindowLeft, 5);
    QCOMPARE(EditorSettings().TextFontName, QStringLiteral("Courier New"));
    QVERIFY(SaveSettings(path_));
    // The foreign section and both comments stay in place. "Gauche = 5" is rewritten as
    // "gauche=5", the missing keys join their own sections, and the missing [IMPRESSION] goes to
    // the end. Courier New loses its quotes, as a blank inside a name does not need them.
    QCOMPARE(ReadAll(path_),
             QByteArray("; written by hand\r\n[Autre]\r\nclef=valeur\r\n\r\n[POSITION]\r\n; la fen\xEAtre\r\n"
                        "gauche=5\r\nhaut=20\r\nlargeur=600\r\nhauteur=400\r\n\r\n[TEXTE]\r\nfonte=Courier New\r\n"
                        "taille=8\r\n\r\n[IMPRESSION]\r\ncouleur=0\r\nunit\xE9=5\r\n"));
  }

  // A list of recent files with a gap in its numbering is written back closed
  // up, and reads back as the same list.
  void recentFilesWithAGapReadBackTheSame() {
    WriteAll(path_, "[RECENTS]\r\nfichier2=/a.fig\r\nfichier4=/b.fig\r\n");
    LoadSettings(path_);
    // This has to be a copy: the second load below replaces the list in the shared settings.
    const QStringList read = EditorSettings().RecentFiles;
    QCOMPARE(read, QStringList({QStringLiteral("/a.fig"), QStringLiteral("/b.fig")}));
    QVERIFY(SaveSettings(path_));
    LoadSettings(path_);
    QCOMPARE(EditorSettings().RecentFiles, read);
  }

  void wholeNumbers_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("value");  // -99999 when the text is no whole number
    // The marker lies outside the range of int16_t, so no number that was really read can be
    // mistaken for it.
    const int none = -99999;
    QTest::newRow("digits") << QByteArray("12") << 12;
    QTest::newRow("leading spaces") << QByteArray("   12") << 12;
    QTest::newRow("trailing space") << QByteArray("12 ") << none;
    QTest::newRow("signs") << QByteArray("-5") << -5;
    QTest::newRow("plus") << QByteArray("+7") << 7;
    QTest::newRow("hexadecimal") << QByteArray("$7fFf") << 0x7FFF;
    QTest::newRow("negative hexadecimal") << QByteArray("-$10") << -16;
    QTest::newRow("0x outside the settings file") << QByteArray("0x10") << none;
    QTest::newRow("lone dollar") << QByteArray("$") << none;
    QTest::newRow("lone sign") << QByteArray("-") << none;
    QTest::newRow("empty") << QByteArray("") << none;
    QTest::newRow("letters after digits") << QByteArray("1a") << none;
    // Only the low 16 bits remain: 70000 - 65536 = 4464. The next row, too large for 32 bits, is
    // refused instead of wrapped.
    QTest::newRow("kept in 16 bits") << QByteArray("70000") << 4464;
    QTest::newRow("beyond 32 bits") << QByteArray("99999999999") << none;
  }

  void wholeNumbers() {
    QFETCH(QByteArray, text);
    QFETCH(int, value);
    const std::optional<int16_t> read = ReadWholeNumber(text);
    QCOMPARE(read ? int(*read) : -99999, value);
  }

  void fileNames_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("settings");
    QTest::newRow("no extension") << "/opt/tramix/bin/tramixw" << "/opt/tramix/bin/tramixw.ini";
    // The dot in the folder y.z must be left alone; only the extension of the file name itself
    // changes.
    QTest::newRow("extension replaced") << "/x/y.z/TRAMIXW.EXE" << "/x/y.z/TRAMIXW.ini";
    QTest::newRow("last dot only") << "/x/a.b.c" << "/x/a.b.ini";
  }

  void fileNames() {
    QFETCH(QString, program);
    QFETCH(QString, settings);
    QCOMPARE(SettingsFileName(program), settings);
  }

  void unwritableProgramFolderFallsBackToConfiguration() {
    QCOMPARE(SettingsLocation(dir_.filePath("prog")), dir_.filePath("prog.ini"));
    const QString fallback = SettingsLocation(QStringLiteral("/nonexistent-tramix-dir/bin/tramixw"));
    QCOMPARE(fallback, QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                           QStringLiteral("/tramix/tramixw.ini"));
    LoadSettings(fallback);
    QVERIFY(SaveSettings(fallback));
    QVERIFY(QFile::exists(fallback));
    // The fallback lies outside dir_, so the temporary folder's own clean-up would not remove it.
    QFile::remove(fallback);
  }

  void failedWriteReportsFalse() {
    // A regular file stands where the path needs a folder, so the write fails whatever rights the
    // user running the test has.
    WriteAll(dir_.filePath("plain"), "x");
    QVERIFY(!SaveSettings(dir_.filePath("plain/tramixw.ini")));
  }

 private:
  QTemporaryDir dir_;
  QString path_;
};

QTEST_GUILESS_MAIN(SettingsTest)
#include "settings_test.moc"
