// Which words of a statement line the pages colour, and how.
#include <QTest>
#include <QTextDocument>
#include <QTextLayout>

#include <string>

#include "highlighter.h"
#include "tramix_text.hpp"

using namespace tramixw;

namespace {

// One word of a line with its class: the form to which both the highlighter's ranges and the
// tokenizer's tokens are brought, so that one expected list serves for both. The word keeps its
// inner spaces and its case, so "MI LIEU" and "MILIEU" are not equal here.
struct Coloured {
  QString word;
  TWordClass kind;
  bool operator==(const Coloured &) const = default;
};

// The words the engine's own tokenizer cuts from a line, with their classes,
// leaving out those the pages do not colour.
QList<Coloured> EngineWords(const QString &line) {
  std::string bytes;
  // One byte for each QChar, with "?" where the code page has no character, so that a token's byte
  // offsets are also indexes into line. UTF-8 would break this: the accent of "symétrique" would
  // take two bytes and shift every later word by one.
  for (QChar c : line) {
    const int b = tramix::codepage::UnicodeToWindows1252(c.unicode());
    bytes.push_back(static_cast<char>(b < 0 ? '?' : b));
  }
  QList<Coloured> words;
  tramix::text::TTokenizer tokens(bytes);
  tramix::text::TToken token;
  while (tokens.Next(token)) {
    // End is one past the token's last byte. The word is cut from line, not from bytes, so accents
    // come back as they were typed.
    const QString word = line.mid(static_cast<qsizetype>(token.Begin), static_cast<qsizetype>(token.End - token.Begin));
    const TWordClass kind = ClassifyWord(word);
    if (kind != TWordClass::Other) words.append({word, kind});
  }
  return words;
}

}  // namespace

// The data tables carry these types through Qt's meta-type system, and the macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(tramixw::TWordClass)
Q_DECLARE_METATYPE(QList<Coloured>)

class HighlighterTest : public QObject {
  Q_OBJECT

 private slots:
  void words_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<TWordClass>("kind");
    QTest::newRow("construction keyword") << "MILIEU" << TWordClass::ConstructionKeyword;
    QTest::newRow("any case, French accents") << QStringLiteral("sym\u00e9trique") << TWordClass::ConstructionKeyword;
    QTest::newRow("capital accent is not folded") << QStringLiteral("SYM\u00c9TRIQUE") << TWordClass::Name;
    QTest::newRow("command keyword") << "Cacher" << TWordClass::CommandKeyword;
    // The keyword without its X has exactly 15 letters, so the sixteenth is not looked at.
    QTest::newRow("compared on 15 characters") << "PERPENDICULAIREX" << TWordClass::ConstructionKeyword;
    QTest::newRow("name") << "AB" << TWordClass::Name;
    QTest::newRow("number") << "-1.5e3" << TWordClass::Number;
    QTest::newRow("number without leading digit") << ".5" << TWordClass::Number;
    // An exponent needs digits after it, and a name cannot begin with a digit, so neither class
    // fits.
    QTest::newRow("not a number") << "1E" << TWordClass::Other;
    QTest::newRow("lone sign") << "-" << TWordClass::Other;
    QTest::newRow("spaces inside a keyword") << "MI LIEU" << TWordClass::ConstructionKeyword;
    QTest::newRow("spaces inside a number") << "1 e 5" << TWordClass::Number;
  }

  void words() {
    QFETCH(QString, word);
    QFETCH(TWordClass, kind);
    QCOMPARE(ClassifyWord(word), kind);
  }

  // Each line is coloured by the highlighter and cut by the engine's tokenizer:
  // both must give the expected words, with the spaces inside them.
  void lines_data() {
    using K = TWordClass;
    QTest::addColumn<QString>("line");
    QTest::addColumn<QList<Coloured>>("words");
    QTest::newRow("statement") << "A = POINT(1.5, -2)"
                               << QList<Coloured>{{"A", K::Name}, {"POINT", K::ConstructionKeyword},
                                                  {"1.5", K::Number}, {"-2", K::Number}};
    QTest::newRow("spaces inside words") << "K = MI LIEU( A B ,C)"
                                         << QList<Coloured>{{"K", K::Name}, {"MI LIEU", K::ConstructionKeyword},
                                                            {"A B", K::Name}, {"C", K::Name}};
    // The gap between the two commas gives no word, and the spaces around a word are not part of
    // it: only those inside "1 e 5" stay.
    QTest::newRow("command, number with spaces") << "  cacher ( A ,, 1 e 5 )"
                                                 << QList<Coloured>{{"cacher", K::CommandKeyword}, {"A", K::Name},
                                                                    {"1 e 5", K::Number}};
    // A space alone does not separate words, so "vert clair" is a single name.
    QTest::newRow("colour words are names") << "COULEURFOND = vert clair"
                                            << QList<Coloured>{{"COULEURFOND", K::Name}, {"vert clair", K::Name}};
    QTest::newRow("semicolon inside a line separates") << "P(1;2)"
                                                       << QList<Coloured>{{"P", K::Name}, {"1", K::Number},
                                                                          {"2", K::Number}};
    QTest::newRow("accents") << QStringLiteral("S = sym\u00e9trique(A, O)")
                             << QList<Coloured>{{"S", K::Name},
                                                {QStringLiteral("sym\u00e9trique"), K::ConstructionKeyword},
                                                {"A", K::Name}, {"O", K::Name}};
    QTest::newRow("no letter first") << "X = _A(#, 1E)" << QList<Coloured>{{"X", K::Name}};
    QTest::newRow("comment") << "; POINT(1, 2)" << QList<Coloured>{};
  }

  void lines() {
    QFETCH(QString, line);
    QFETCH(QList<Coloured>, words);
    QTextDocument document(line);
    TFigHighlighter highlighter(&document);
    // Highlights now: the constructor only schedules a pass for the event loop, which does not run
    // before the formats are read below.
    highlighter.rehighlight();
    QList<Coloured> coloured;
    for (const QTextLayout::FormatRange &range : document.firstBlock().layout()->formats()) {
      // Italic marks a comment, for which the tokenizer gives no words either.
      if (range.format.fontItalic()) continue;
      const QString word = line.mid(range.start, range.length);
      // The class is worked out from the text, as in EngineWords, so what is tested of each range
      // is its start and length.
      coloured.append({word, ClassifyWord(word)});
    }
    QCOMPARE(coloured, words);
    QCOMPARE(EngineWords(line), words);
  }

  // A ";" in the first column makes a comment; after spaces it ends a line
  // that holds no statement, which the interpreter skips as it skips a
  // comment: the rest of the line is coloured as one, from the ";".
  void commentsAsTheInterpreterSkipsThem() {
    QTextDocument document(QStringLiteral("; POINT\n ; POINT\nA = POINT(1, 2) ; POINT"));
    TFigHighlighter highlighter(&document);
    highlighter.rehighlight();
    const QList<QTextLayout::FormatRange> comment = document.firstBlock().layout()->formats();
    const QList<QTextLayout::FormatRange> indented = document.firstBlock().next().layout()->formats();
    const QList<QTextLayout::FormatRange> statement = document.lastBlock().layout()->formats();
    // The size is checked before constFirst, which must not be called on an empty list; a failed
    // check leaves the test.
    QCOMPARE(comment.size(), 1);
    QVERIFY(comment.constFirst().format.fontItalic());
    QCOMPARE(indented.size(), 1);
    // The ";" is at index 1: the space before it stays outside the comment's range.
    QCOMPARE(indented.constFirst().start, 1);
    QVERIFY(indented.constFirst().format.fontItalic());
    // After a statement, a ";" starts the next one.
    for (const QTextLayout::FormatRange &range : statement) QVERIFY(!range.format.fontItalic());
  }
};

QTEST_MAIN(HighlighterTest)
#include "highlighter_test.moc"
