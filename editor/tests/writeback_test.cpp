// A dragged point's numbers written into the line that defined it: only the
// numbers change, a point at random gains them, and lines that do not give a
// point its place are left alone.
#include <QTest>

#include <optional>

#include <tramix_session.h>

namespace {

// The edit the page session writes into line for the point statement says.
std::optional<TramixEdit> NumbersWrittenBack(const QString &line, const QString &statement) {
  // Only pointers and lengths reach the session, so both byte arrays are held in named variables
  // until the call returns. A false result means the line is to be left alone, and edit is then
  // not looked at.
  const QByteArray bytes = line.toUtf8(), written = statement.toUtf8();
  TramixEdit edit;
  if (!tramix_session_write_numbers(bytes.constData(), static_cast<size_t>(bytes.size()), written.constData(),
                                    static_cast<size_t>(written.size()), &edit))
    return std::nullopt;
  return edit;
}

// Begin and End count UTF-8 bytes, so the replacement is made on the bytes and decoded afterwards.
// U+1D6FC, for one, takes four bytes but two QChars, and the same offsets in a QString would miss
// the numbers.
QString WithEdits(const QString &line, const TramixEdit &edit) {
  QByteArray bytes = line.toUtf8();
  bytes.replace(edit.Begin, edit.End - edit.Begin, QByteArray(edit.Text, edit.Length));
  return QString::fromUtf8(bytes);
}

}  // namespace

// Each row pairs a line as typed with the statement that gives the point's new place. The first
// test compares the complete edited line, so a change outside the expected spot shows up; the
// second wants no edit at all.
class WriteBackTest : public QObject {
  Q_OBJECT

 private slots:
  void numbersInPlace_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("expected");
    const QString moved = QStringLiteral("A = POINT(3.5 , -4)");
    QTest::newRow("point") << "A = POINT(1 , 2)" << moved << "A = POINT(3.5 , -4)";
    // The exponent form 2e0 counts as one number and is replaced whole, while the line's own
    // spacing, case and comment win over those of the statement.
    QTest::newRow("point, odd spacing, case and a comment")
        << "  a=point(  1,2e0 )  ; le sommet" << moved << "  a=point(  3.5,-4 )  ; le sommet";
    QTest::newRow("random point") << "A = POINT" << moved << "A = POINT(3.5 , -4)";
    // The blank before the empty parentheses goes with them, since the new arguments start right
    // after the keyword.
    QTest::newRow("random point, empty parentheses")
        << "A = Point ()  ; au hasard" << moved << "A = Point(3.5 , -4)  ; au hasard";
    QTest::newRow("random point, open parenthesis") << "A = POINT(" << moved << "A = POINT(3.5 , -4)";
    QTest::newRow("character beyond the code page before the numbers")
        << QStringLiteral("A\U0001D6FC = POINT(1,2)") << moved << QStringLiteral("A\U0001D6FC = POINT(3.5,-4)");
    const QString onLine = QStringLiteral("M = POINTSUR(D,T=0.75)");
    QTest::newRow("point on a line") << "M = pointsur( D , t = 0.25 ) ' le milieu" << onLine
                                     << "M = pointsur( D , t = 0.75 ) ' le milieu";
    QTest::newRow("random point on a line") << "M = POINTSUR(D)" << onLine << "M = POINTSUR(D,T=0.75)";
    // A label without a value still means a point at random, so everything after the carrier up to
    // the parenthesis is replaced.
    QTest::newRow("random point on a line, label only") << "M = POINTSUR(D, T) ; x" << onLine << "M = POINTSUR(D,T=0.75) ; x";
    QTest::newRow("random point on a line, no parenthesis") << "M = POINTSUR(D" << onLine << "M = POINTSUR(D,T=0.75)";
    // The statement carries the label A=, but a line written without one gets the bare 120.
    QTest::newRow("point on a circle, bare value")
        << "P = POINTSUR(K, 30)" << "P = POINTSUR(K,A=120)" << "P = POINTSUR(K, 120)";
    // A bare "-45" would be read as a label, and the point put at random.
    QTest::newRow("point on a circle, negative bare value")
        << "P = POINTSUR(K, 30)" << "P = POINTSUR(K,A=-45)" << "P = POINTSUR(K, A=-45)";
    QTest::newRow("point on a circle, negative labelled value")
        << "P = POINTSUR(K,a=30)" << "P = POINTSUR(K,A=-45)" << "P = POINTSUR(K,a=-45)";
  }
  void numbersInPlace() {
    QFETCH(QString, line);
    QFETCH(QString, statement);
    QFETCH(QString, expected);
    const std::optional<TramixEdit> edits = NumbersWrittenBack(line, statement);
    // QVERIFY leaves the function on failure, so the optional is not dereferenced when empty.
    QVERIFY(edits);
    QCOMPARE(WithEdits(line, *edits), expected);
  }

  void otherLinesLeftAlone_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("statement");
    const QString point = QStringLiteral("A = POINT(3.5 , -4)");
    QTest::newRow("another construction") << "A = MILIEU(B, C)" << point;
    QTest::newRow("a macro call") << "A = CENTRE(B, C)" << point;
    QTest::newRow("a comment") << "; A = POINT(1 , 2)" << point;
    QTest::newRow("numbers the engine does not read") << "A = POINT(x , 2)" << point;
    // The keyword and numbers look like a point's; it is the name before the equals sign that
    // rules the line out.
    QTest::newRow("a colour setting") << "COULEURFOND = POINT(1, 2)" << point;
    QTest::newRow("point on no carrier") << "M = POINTSUR(, T=1)" << "M = POINTSUR(D,T=0.75)";
    QTest::newRow("other keyword than the point's") << "M = POINT(1 , 2)" << "M = POINTSUR(D,T=0.75)";
    // The old numbers end at byte 254: 10 for the opening, 241 blanks, then "1,2". Writing 3.5 and
    // -4 adds three bytes and moves the end to 257, so the edit is refused.
    QTest::newRow("numbers pushed past the bytes the engine reads")
        << "A = POINT(" + QString(241, u' ') + "1,2)" << point;
  }
  void otherLinesLeftAlone() {
    QFETCH(QString, line);
    QFETCH(QString, statement);
    QVERIFY(!NumbersWrittenBack(line, statement));
  }
};

QTEST_GUILESS_MAIN(WriteBackTest)
#include "writeback_test.moc"
