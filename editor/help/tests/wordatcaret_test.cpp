// The keyword under the caret and the letter folding that delimits it.
#include <QTest>

#include "wordatcaret.h"

namespace {

// A text with its caret written as "|".
struct Caret {
  // The text without its mark.
  QString text;
  // Counts into the unmarked text. The mark's own index serves, since nothing before it moves when
  // it is taken out.
  int position;
};

// "MIL|IEU" becomes the text "MILIEU" with position 3. The first bar is the caret, so a sample
// cannot have a bar of its own before it.
Caret Parse(const QString &marked) {
  const int position = static_cast<int>(marked.indexOf(u'|'));
  Q_ASSERT(position >= 0);
  // remove() changes the string it is called on, so it works on a copy.
  return {QString(marked).remove(position, 1), position};
}

}  // namespace

class WordAtCaretTest : public QObject {
  Q_OBJECT

 private slots:
  void foldLetter_data() {
    QTest::addColumn<QChar>("input");
    QTest::addColumn<QChar>("folded");
    QTest::addColumn<bool>("letter");
    // Each character is written as a UTF-16 string, of which only the first unit is read, so a row
    // can hold just one character outside the surrogate range.
    const struct {
      const char16_t *in;
      const char16_t *out;
      bool letter;
    } rows[] = {
        {u"a", u"A", true},  {u"\u00e0", u"A", true}, {u"e", u"E", true},  {u"\u00e8", u"E", true},
        {u"\u00e9", u"E", true}, {u"\u00ea", u"E", true}, {u"\u00eb", u"E", true}, {u"i", u"I", true},
        {u"\u00ee", u"I", true}, {u"\u00ef", u"I", true}, {u"o", u"O", true},  {u"\u00f4", u"O", true},
        {u"\u00f6", u"O", true}, {u"u", u"U", true},  {u"\u00f9", u"U", true}, {u"\u00fb", u"U", true},
        {u"\u00fc", u"U", true}, {u"\u00e7", u"C", true}, {u"b", u"B", true},  {u"z", u"Z", true},
        {u"A", u"A", true},  {u"Z", u"Z", true},
        // Capital and other accented letters, and every non-letter, stay as they are.
        {u"\u00c9", u"\u00c9", false}, {u"\u00c0", u"\u00c0", false}, {u"\u00e2", u"\u00e2", false},
        {u"\u00e1", u"\u00e1", false}, {u"\u00f1", u"\u00f1", false}, {u"\u00ff", u"\u00ff", false},
        {u"\u0153", u"\u0153", false}, {u"0", u"0", false}, {u"9", u"9", false}, {u"_", u"_", false},
        {u" ", u" ", false}, {u"\t", u"\t", false}, {u"\n", u"\n", false}, {u"(", u"(", false},
        {u"@", u"@", false}, {u"[", u"[", false}, {u"`", u"`", false}, {u"{", u"{", false},
    };
    for (const auto &row : rows) {
      const QChar in(row.in[0]);
      // The code point serves as row name because tabs, line breaks and accented letters would be
      // hard to read in the test's output.
      QTest::addRow("U+%04X", in.unicode()) << in << QChar(row.out[0]) << row.letter;
    }
  }

  // Both functions are checked on the same input because IsWordLetter judges the folded character:
  // a folding that changed by mistake could also move the limits of words.
  void foldLetter() {
    QFETCH(QChar, input);
    QFETCH(QChar, folded);
    QFETCH(bool, letter);
    QCOMPARE(tramix::FoldLetter(input), folded);
    QCOMPARE(tramix::IsWordLetter(input), letter);
  }

  void wordAtCaret_data() {
    QTest::addColumn<QString>("marked");
    QTest::addColumn<QString>("word");
    // The bar shows the caret. Letters on its left are taken first, then those that follow:
    // "MILIEU(|A,B)" has a parenthesis on the left, so the word starts at the caret and is "A".
    // The expected words keep their accents and case, as folding only decides where they end.
    const struct {
      const char *tag;
      const char16_t *marked;
      const char16_t *word;
    } rows[] = {
        {"inside a keyword", u"I = MIL|IEU(A,B)", u"MILIEU"},
        {"just before it", u"I = |MILIEU(A,B)", u"MILIEU"},
        {"just after it", u"I = MILIEU|(A,B)", u"MILIEU"},
        {"after the opening parenthesis", u"I = MILIEU(|A,B)", u"A"},
        {"before a comma", u"I = MILIEU(A|,B)", u"A"},
        {"after a comma", u"I = MILIEU(A,|B)", u"B"},
        {"after the closing parenthesis", u"I = MILIEU(A,B)|", u""},
        {"after the accented end of c\u00f4t\u00e9", u"le c\u00f4t\u00e9| AB", u"c\u00f4t\u00e9"},
        {"inside c\u00f4t\u00e9", u"le c\u00f4|t\u00e9 AB", u"c\u00f4t\u00e9"},
        {"before c\u00f4t\u00e9", u"le |c\u00f4t\u00e9 AB", u"c\u00f4t\u00e9"},
        {"lower-case keyword", u"s = sym\u00e9tri|que(a, o)", u"sym\u00e9trique"},
        {"capital \u00c9 ends a word", u"COT|\u00c9S", u"COT"},
        {"right after a capital \u00c9", u"COT\u00c9|S", u"S"},
        {"capital \u00c9 after the caret at the end", u"DROIT\u00c9|", u""},
        {"between two spaces", u"A = |  B", u""},
        {"between two spaces in the middle", u"A  |  B", u""},
        {"start of the text", u"|POINT(1 , 2)", u"POINT"},
        {"end of the text after a word", u"CACHER(A, B)\nTRACE|", u"TRACE"},
        {"empty text", u"|", u""},
        {"digits are no letters", u"P1|2", u""},
        {"digits end a word", u"AUX|1", u"AUX"},
        {"underscore ends a word", u"AB|_CD", u"AB"},
        {"after an underscore", u"AB_|CD", u"CD"},
        {"tab ends a word", u"A\t|B", u"B"},
        {"start of the second line", u"A = POINT\n|B = POINT", u"B"},
        {"end of the first line", u"A = POINT|\nB = POINT", u"POINT"},
        {"line breaks of a CR LF text", u"A = POINT\r\n|DROITE", u"DROITE"},
    };
    for (const auto &row : rows) QTest::newRow(row.tag) << QString::fromUtf16(row.marked) << QString::fromUtf16(row.word);
  }

  void wordAtCaret() {
    QFETCH(QString, marked);
    QFETCH(QString, word);
    const Caret caret = Parse(marked);
    QCOMPARE(tramix::WordAtCaret(caret.text, caret.position), word);
  }

  void caretOutsideTheText() {
    // -4 is taken as 0, the start of POINT, and 400 as 17, the length of the text, just after
    // DROITE.
    QCOMPARE(tramix::WordAtCaret(QStringLiteral("POINT(1,2) DROITE"), -4), QStringLiteral("POINT"));
    QCOMPARE(tramix::WordAtCaret(QStringLiteral("POINT(1,2) DROITE"), 400), QStringLiteral("DROITE"));
  }

  void keywordForRequest_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<int>("selectionEnd");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("keyword");

    // DROITE takes positions 4 to 9, so the selection from 3 to 11 includes the space on either
    // side, and the caret at 6 stands inside the word.
    const QString line = QStringLiteral("D = DROITE (A, B)");
    QTest::newRow("selection with a space on each side") << line << 3 << 11 << 11 << QStringLiteral("DROITE");
    QTest::newRow("selection made backwards") << line << 11 << 3 << 3 << QStringLiteral("DROITE");
    QTest::newRow("no selection: the word at the caret") << line << 6 << 6 << 6 << QStringLiteral("DROITE");
    QTest::newRow("caret between two spaces") << QStringLiteral("A  B") << 2 << 2 << 2 << QString();
    // Position 4 is just before B, so the word at the caret would be "B". The empty result shows
    // that a selection counts even when trimming leaves nothing of it.
    QTest::newRow("selection of spaces only") << QStringLiteral("A   B") << 1 << 4 << 4 << QString();
    // The leading space goes and trimming stops at the tab, although a tab is no letter either.
    QTest::newRow("tabs stay, spaces go") << QStringLiteral("x \tDROITE  ") << 1 << 11 << 11
                                          << QStringLiteral("\tDROITE");
    QTest::newRow("selection across two lines keeps its line break")
        << QStringLiteral("A = POINT\nB = POINT") << 4 << 11 << 11 << QStringLiteral("POINT\nB");
    // The end at 50 is brought back to 7, the length of the text.
    QTest::newRow("selection beyond the text") << QStringLiteral(" CERCLE") << 0 << 50 << 50
                                               << QStringLiteral("CERCLE");

    // The four letters B lie past the limit, so a cut one character too late would let a B into
    // the result.
    const QString longText = QString(MaxLength(), u'A') + QStringLiteral("BBBB");
    QTest::newRow("first 255 characters of a long selection")
        << longText << 0 << static_cast<int>(longText.size()) << 0 << QString(MaxLength(), u'A');
    // The cut keeps the leading space and 254 letters X, and trimming then leaves the 254.
    // Trimming first would move the cut one place on and leave a space at the end.
    const QString spaced = u' ' + QString(MaxLength() - 1, u'X') + QStringLiteral("   Y");
    QTest::newRow("trimmed after being cut to 255")
        << spaced << 0 << static_cast<int>(spaced.size()) << 0 << QString(MaxLength() - 1, u'X');
  }

  void keywordForRequest() {
    QFETCH(QString, text);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionEnd);
    QFETCH(int, caret);
    QFETCH(QString, keyword);
    QCOMPARE(tramix::KeywordForRequest(text, selectionStart, selectionEnd, caret), keyword);
  }

 private:
  // Taken from the constant, so the long samples follow it if it changes. The row names that say
  // 255 would not.
  static int MaxLength() { return tramix::MaxHelpRequestLength; }
};

// The functions under test work on plain strings, so no application object is made.
QTEST_APPLESS_MAIN(WordAtCaretTest)
#include "wordatcaret_test.moc"
