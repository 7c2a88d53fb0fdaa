// Which words of a statement line the pages colour, and how.
#include <QTest>
#include <QTextDocument>
#include <QTextLayout>

#include "highlighter.h"

using namespace tramixw;

Q_DECLARE_METATYPE(tramixw::TWordClass)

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
    QTest::newRow("compared on 15 characters") << "PERPENDICULAIREX" << TWordClass::ConstructionKeyword;
    QTest::newRow("name") << "AB" << TWordClass::Name;
    QTest::newRow("number") << "-1.5e3" << TWordClass::Number;
    QTest::newRow("number without leading digit") << ".5" << TWordClass::Number;
    QTest::newRow("not a number") << "1E" << TWordClass::Other;
    QTest::newRow("lone sign") << "-" << TWordClass::Other;
  }

  void words() {
    QFETCH(QString, word);
    QFETCH(TWordClass, kind);
    QCOMPARE(ClassifyWord(word), kind);
  }

  void commentsOnlyInTheFirstColumn() {
    QTextDocument document(QStringLiteral("; POINT\n ; POINT"));
    TFigHighlighter highlighter(&document);
    highlighter.rehighlight();
    const QList<QTextLayout::FormatRange> comment = document.firstBlock().layout()->formats();
    const QList<QTextLayout::FormatRange> statement = document.lastBlock().layout()->formats();
    QCOMPARE(comment.size(), 1);
    QVERIFY(comment.constFirst().format.fontItalic());
    QCOMPARE(statement.size(), 1);
    QCOMPARE(statement.constFirst().start, 3);
    QVERIFY(!statement.constFirst().format.fontItalic());
  }
};

QTEST_MAIN(HighlighterTest)
#include "highlighter_test.moc"
