// What a run of a page tells the user in the editor: each line with a problem
// marked (wavy underline on the token at fault, a mark in the line-number
// margin, the message as tooltip of both), the count in the status bar, F8
// and Shift+F8 between the problems; the page run again shortly after typing
// stops, unless the option is off or the page is too long for it; and a
// dragged point written back into the line that made it, as one undo step.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolTip>
#include <QRegularExpression>

#include <algorithm>
#include <memory>

#include "pagememo.h"
#include "optionsdialog.h"
#include "mainwindow.h"
#include "panecontrol.h"
#include "editor_test_support.h"
#include "linenumbers.h"
#include "liverun.h"
#include "problems.h"
#include "settings.h"

using namespace tramixw;

namespace {

const QByteArray Base = "A = POINT(0 , 0)\r\nB = POINT(4 , 0)\r\nD = DROITE(A, B)\r\nK = CERCLE(A, 3)\r\n";
const QByteArray Macros = "MACRO MILIEU2(A,B)\r\nDEBUT\r\nRESULT = MILIEU(P1, P2)\r\nFIN\r\n"
                          "MACRO COIN(A)\r\nDEBUT\r\nRESULT = POINT(3 , 3)\r\nFIN\r\n";

// The characters of a line under a wavy underline, and the underline's colour.
struct TWave {
  qsizetype begin = -1;
  qsizetype end = -1;
  QColor colour;
};

TWave WaveOf(const QTextBlock &block) {
  TWave wave;
  for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
    if (range.format.underlineStyle() != QTextCharFormat::WaveUnderline) continue;
    if (wave.begin < 0 || range.start < wave.begin) wave.begin = range.start;
    wave.end = std::max<qsizetype>(wave.end, range.start + range.length);
    wave.colour = range.format.underlineColor();
  }
  return wave;
}

}  // namespace

class DiagnosticsTest : public QObject {
  Q_OBJECT

 private:
  TMainWindow &Start(const QByteArray &page) {
    WriteAll(dir_.filePath(QStringLiteral("tramix.mac")), Macros);
    form_ = StartForm({WriteAll(dir_.filePath(QStringLiteral("page.fig")), page)}, QDir(dir_.path()),
                      dialogs_.get());
    form_->ShowSource();
    return *form_;
  }

  TPageMemo &Memo() const { return *form_->CurrentMemo(); }
  FigureHandle Figure() const { return Memo().Document().FigHandle; }
  QString Line(int line) const { return Memo().document()->findBlockByNumber(line).text(); }
  QString ProblemCount() const { return Find<QLabel>(*form_, "ProblemCount").text(); }
  bool Has(const char *name) const { return GETINFO(Figure(), tramix::CountedText(name).data(), info_); }
  QString Statement(const char *name) const { return QString::fromLatin1(tramix::StatementOf(Figure(), name)); }

  QPoint PanePixel(QPointF at) const {
    const TDrawingPane *pane = form_->PaintBox1();
    const double unit = GETUNIT(Figure());
    return QPoint(qRound(pane->width() / 2.0 + unit * at.x()), qRound(pane->height() / 2.0 - unit * at.y()));
  }

  void Drag(QPointF from, QPointF to) {
    TDrawingPane *pane = form_->PaintBox1();
    QTest::mousePress(pane, Qt::LeftButton, {}, PanePixel(from));
    QVERIFY2(!form_->PaneControl()->SelectedPoint().isEmpty(), "no point under the press");
    QTest::mouseMove(pane, PanePixel((from + to) / 2));
    QTest::mouseMove(pane, PanePixel(to));
    QTest::mouseRelease(pane, Qt::LeftButton, {}, PanePixel(to));
  }

  // The tooltip a hover over the viewport point gives.
  static QString ToolTipAt(QWidget *widget, QPoint at) {
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000)) qWarning("a tooltip stays up");
    QHelpEvent hover(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QCoreApplication::sendEvent(widget, &hover);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  }

  // Types the lines at the end of the page, each on a line of its own.
  void Type(const QString &text) {
    Memo().setFocus();
    Memo().moveCursor(QTextCursor::End);
    const QStringList lines = text.split(u'\n');
    for (const QString &line : lines) {
      QTest::keyClick(&Memo(), Qt::Key_Return);
      QTest::keyClicks(&Memo(), line);
    }
  }

  QTemporaryDir dir_;
  std::unique_ptr<TScriptedDialogs> dialogs_;
  std::unique_ptr<TMainWindow> form_;
  mutable unsigned char info_[TRAMIX_INFO_SIZE];

 private slots:
  void init() {
    QVERIFY(dir_.isValid());
    QFile::remove(dir_.filePath(QStringLiteral("tramixw.ini")));
    dialogs_ = std::make_unique<TScriptedDialogs>();
  }

  void cleanup() {
    form_.reset();
    EditorSettings() = TEditorSettings();
  }

  void marks_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("error");
    QTest::addColumn<QString>("underlined");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown word") << "I = MILEU(A, B)" << true << "MILEU" << "MILEU : mot inconnu \u2014 MILIEU ?";
    QTest::newRow("unknown name") << "K2 = CERCLE(O, B)" << true << "O" << "O : aucun objet de ce nom";
    QTest::newRow("wrong kind, after a character beyond the code page")
        << "K\U0001D6FC = CERCLE(A, D)" << true << "D"
        << "D est une droite ; un nombre, un point ou un segment est attendu ici";
    // Nothing to point at: the character before the place of the missing number.
    QTest::newRow("missing argument at the end") << "P = POINT(1" << true << "1"
                                                 << "argument manquant : un nombre est attendu ici";
    QTest::newRow("name cut, a warning") << "ABCDEFGHIJ = POINT(1,2)" << false << "ABCDEFGHIJ"
                                         << "nom coup\u00e9 \u00e0 8 caract\u00e8res : ABCDEFGH";
  }
  // The line after four good ones is marked on its token, in its colour, with
  // its message over the token and over the margin's mark; the good lines are not.
  void marks() {
    QFETCH(QString, line);
    QFETCH(bool, error);
    QFETCH(QString, underlined);
    QFETCH(QString, message);
    Start(Base + line.toUtf8() + "\r\n");
    const QTextBlock block = Memo().document()->findBlockByNumber(4);
    const TWave wave = WaveOf(block);
    QCOMPARE(block.text().mid(wave.begin, wave.end - wave.begin), underlined);
    QCOMPARE(wave.colour, SeverityColour(error ? TSeverity::Error : TSeverity::Warning));
    QCOMPARE(ProblemCount(), error ? QStringLiteral("1 erreur") : QStringLiteral("1 avertissement"));
    for (int good = 0; good < 4; ++good) {
      QVERIFY(!ProblemOf(Memo().document()->findBlockByNumber(good)));
      QCOMPARE(WaveOf(Memo().document()->findBlockByNumber(good)).begin, -1);
    }

    QTextCursor token(block);
    token.setPosition(block.position() + static_cast<int>(wave.begin));
    const QRect left = Memo().cursorRect(token);
    token.setPosition(block.position() + static_cast<int>(wave.begin) + 1);
    const QPoint over((left.left() + Memo().cursorRect(token).left()) / 2, left.center().y());
    QCOMPARE(ToolTipAt(Memo().viewport(), over), message);
    QCOMPARE(ToolTipAt(Memo().viewport(), QPoint(over.x(), Memo().cursorRect(QTextCursor(Memo().document()->firstBlock())).center().y())),
             QString());
    QCOMPARE(ToolTipAt(Memo().LineNumbers(), QPoint(4, over.y())), message);
  }

  // The engine reads a line's first 255 characters: a longer line is told
  // cut there, also when the cut took its closing parenthesis, unless what
  // was left failed outright.
  void longLinesAreToldCut_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("at");
    const QString cut = QStringLiteral("ligne coup\u00e9e \u00e0 255 octets, la suite est ignor\u00e9e");
    QTest::newRow("parenthesis past the cut") << "S = SEGMENT(A, B" + QString(300, u' ') + ")" << cut << 255;
    QTest::newRow("a long comment") << "; " + QString(300, u'x') << cut << 255;
    QTest::newRow("after characters beyond the code page")
        << QStringLiteral("; \U0001D6FC") + QString(300, u'x') << cut << 256;
    QTest::newRow("an error before the cut")
        << "I = MILEU(A, B)" + QString(300, u' ') << "MILEU : mot inconnu \u2014 MILIEU ?" << 4;
    QTest::newRow("255 characters, nothing cut") << "S = SEGMENT(A, B" + QString(238, u' ') + ")" << "" << -1;
  }

  void longLinesAreToldCut() {
    QFETCH(QString, line);
    QFETCH(QString, message);
    QFETCH(int, at);
    Start(Base + line.toUtf8() + "\r\n");
    const TLineProblem *problem = ProblemOf(Memo().document()->findBlockByNumber(4));
    QCOMPARE(problem ? problem->message : QString(), message);
    if (problem) QCOMPARE(problem->begin, qsizetype(at));
  }

  void problemCountText_data() {
    QTest::addColumn<int>("errors");
    QTest::addColumn<int>("warnings");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0 << 0 << "";
    QTest::newRow("one error") << 1 << 0 << "1 erreur";
    QTest::newRow("one warning") << 0 << 1 << "1 avertissement";
    QTest::newRow("plurals") << 2 << 3 << "2 erreurs, 3 avertissements";
    QTest::newRow("mixed") << 2 << 1 << "2 erreurs, 1 avertissement";
  }
  void problemCountText() {
    QFETCH(int, errors);
    QFETCH(int, warnings);
    QFETCH(QString, text);
    QCOMPARE(ProblemCountText(errors, warnings), text);
  }

  // F8 and Shift+F8 select the token at fault of the next and previous
  // problem round the page; after a run that mends the page nothing is marked.
  void f8GoesFromProblemToProblem() {
    Start(Base + "I = MILEU(A, B)\r\nJ = MILIEU(A, B)\r\nABCDEFGHIJ = POINT(1,2)\r\nK2 = CERCLE(O, B)\r\n");
    QCOMPARE(ProblemCount(), QStringLiteral("2 erreurs, 1 avertissement"));
    QAction *next = form_->findChild<QAction *>(QStringLiteral("ProblemeSuivant"));
    QAction *previous = form_->findChild<QAction *>(QStringLiteral("ProblemePrecedent"));
    QVERIFY(next && previous);
    QCOMPARE(next->shortcut(), QKeySequence(Qt::Key_F8));
    QCOMPARE(previous->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F8));
    const QList<QObject *> users = next->associatedObjects();
    QVERIFY(std::any_of(users.begin(), users.end(), [](QObject *o) { return qobject_cast<QMenu *>(o); }));
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    Memo().setFocus();
    auto where = [this] { return QStringLiteral("%1:%2").arg(Memo().textCursor().blockNumber()).arg(Memo().textCursor().selectedText()); };
    QTest::keyClick(&Memo(), Qt::Key_F8);
    QCOMPARE(where(), QStringLiteral("4:MILEU"));
    QCOMPARE(form_->statusBar()->currentMessage(), QStringLiteral("MILEU : mot inconnu \u2014 MILIEU ?"));
    QTest::keyClick(&Memo(), Qt::Key_F8);
    QCOMPARE(where(), QStringLiteral("6:ABCDEFGHIJ"));
    QTest::keyClick(&Memo(), Qt::Key_F8);
    QCOMPARE(where(), QStringLiteral("7:O"));
    QTest::keyClick(&Memo(), Qt::Key_F8);
    QCOMPARE(where(), QStringLiteral("4:MILEU"));
    QTest::keyClick(&Memo(), Qt::Key_F8, Qt::ShiftModifier);
    QCOMPARE(where(), QStringLiteral("7:O"));

    Memo().SetText(QStringLiteral("A = POINT(0 , 0)"));
    form_->Redraw();
    QCOMPARE(ProblemCount(), QString());
    QVERIFY(!ProblemOf(Memo().document()->firstBlock()));
    QTest::keyClick(&Memo(), Qt::Key_F8);
    QCOMPARE(Memo().textCursor().selectedText(), QString());
  }

  // The problem message F8 shows follows the caret: another line with a
  // problem shows its own, a clean line, a run that mends the line or another
  // page takes it away. Other messages stay where the caret goes.
  void statusFollowsTheCaret() {
    Start(Base + "I = MILEU(A, B)\r\nJ = MILIEU(A, B)\r\nK2 = CERCLE(O, B)\r\n");
    const QString unknownWord = QStringLiteral("MILEU : mot inconnu \u2014 MILIEU ?");
    auto status = [this] { return form_->statusBar()->currentMessage(); };
    auto caretTo = [this](int line) {
      Memo().setTextCursor(QTextCursor(Memo().document()->findBlockByNumber(line)));
    };
    form_->NextProblem();
    QCOMPARE(status(), unknownWord);
    Memo().moveCursor(QTextCursor::EndOfLine);
    QCOMPARE(status(), unknownWord);
    caretTo(6);
    QCOMPARE(status(), QStringLiteral("O : aucun objet de ce nom"));
    caretTo(5);
    QCOMPARE(status(), QString());
    caretTo(4);
    QCOMPARE(status(), QString());  // the caret alone shows nothing

    form_->NextProblem();
    QCOMPARE(status(), QStringLiteral("O : aucun objet de ce nom"));
    Memo().SetText(QStringLiteral("A = POINT(0 , 0)\nB = POINT(1 , 1)"));
    form_->Redraw();
    QCOMPARE(status(), QString());

    Memo().SetText(QStringLiteral("I = MILEU(A, B)"));
    form_->Redraw();
    form_->NextProblem();
    QCOMPARE(status(), unknownWord);
    form_->NewPage();
    QCOMPARE(status(), QString());
    form_->PreviousPage();
    QCOMPARE(status(), QString());

    form_->statusBar()->showMessage(QStringLiteral("autre chose"));
    caretTo(0);
    QCOMPARE(status(), QStringLiteral("autre chose"));
  }

  // Typing runs nothing at once; the run comes once the pause is over, with
  // the scale kept and the marks of the new text.
  void liveRunAfterTyping() {
    Start(Base);
    ECHELLE(Figure(), 20);
    TLiveRun &live = *form_->LiveRun();
    QVERIFY(!live.Pending());
    Type(QStringLiteral("C = POINT(1 , 1)\nE = MILEU(A, C)"));
    QVERIFY(live.Pending());
    QVERIFY(!Has("C"));
    live.Advance();
    QVERIFY(Has("C"));
    QCOMPARE(GETUNIT(Figure()), 20.0);
    QCOMPARE(ProblemCount(), QStringLiteral("1 erreur"));
    QVERIFY(ProblemOf(Memo().document()->findBlockByNumber(5)));

    // The real pause, once.
    QSignalSpy due(&live, &TLiveRun::Due);
    Type(QStringLiteral("F = MILIEU(A, C)"));
    QVERIFY(!Has("F"));
    QVERIFY(Await(due));
    QVERIFY(Has("F"));
    QVERIFY(!live.Pending());
  }

  // The option is off: typing waits for F9; the choice is kept in the settings file.
  void liveRunOff() {
    Start(Base);
    dialogs_->handlers << [](QDialog &dialog) {
      QCheckBox &live = Find<QCheckBox>(dialog, "CheckBoxLive");
      if (!live.isChecked()) return int(QDialog::Rejected);
      live.setChecked(false);
      return int(QDialog::Accepted);
    };
    form_->EditOptions();
    QVERIFY(!EditorSettings().LiveFigure);
    Type(QStringLiteral("C = POINT(1 , 1)"));
    // Nothing is waiting to run it: every event the typing made is handled.
    QCoreApplication::processEvents();
    QVERIFY(!form_->LiveRun()->Pending());
    QVERIFY(!Has("C"));
    form_->Redraw();
    QVERIFY(Has("C"));

    form_->CurrentMemo()->SetModified(false);
    form_->close();
    QVERIFY(ReadAll(dir_.filePath(QStringLiteral("tramixw.ini"))).contains("[DESSIN]\r\ndirect=0\r\n"));
    EditorSettings() = TEditorSettings();
    LoadSettings(dir_.filePath(QStringLiteral("tramixw.ini")));
    QVERIFY(!EditorSettings().LiveFigure);
  }

  // A page whose runs take longer than the budget runs on F9 only, and the
  // status bar says so until the runs are fast again.
  void longPageRunsOnDemand() {
    Start(Base);
    TramixSession *session = form_->CurrentMemo()->Document().Session();
    // A clock on which each run takes a fifth of a second.
    static int64_t now = 0;
    tramix_session_set_clock(session, [](void *) { return now += 150'000'000; }, nullptr);
    for (int run = 0; run < 3; ++run) form_->Redraw();
    Type(QStringLiteral("C = POINT(1 , 1)"));
    QVERIFY(!form_->LiveRun()->Pending());
    QVERIFY(Find<QLabel>(*form_, "LiveState").text().contains(QStringLiteral("F9")));
    tramix_session_set_clock(session, nullptr, nullptr);
    for (int run = 0; run < 3; ++run) form_->Redraw();
    QVERIFY(Has("C"));
    QCOMPARE(Find<QLabel>(*form_, "LiveState").text(), QString());
  }

  // On a page too slow to run, a press does not run it: a point whose line
  // was edited since the last run is dragged, and its line is left as typed.
  void slowPageKeepsALineEditedSinceItsRun() {
    Start(Base);
    static int64_t now = 0;
    tramix_session_set_clock(Memo().Document().Session(), [](void *) { return now += 150'000'000; }, nullptr);
    for (int run = 0; run < 3; ++run) form_->Redraw();
    QTextCursor cursor(Memo().document()->findBlockByNumber(1));
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(QStringLiteral(" ; le second"));
    QVERIFY(!form_->LiveRun()->Pending());
    Drag(QPointF(4, 0), QPointF(5, 1));
    QCOMPARE(Line(1), QStringLiteral("B = POINT(4 , 0) ; le second"));
    QVERIFY(form_->statusBar()->currentMessage().contains(QStringLiteral("le texte reste tel quel")));
  }

  void dragWrittenBack_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QPointF>("from");  // a null point: where the engine put the point at random
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<double>("scale");  // 0: the page's own
    QTest::newRow("point, odd spacing, case and a comment")
        << "  p =point( 2,2 )  ; le sommet" << QPointF(2, 2) << QPointF(3, -1) << "  p =point( 3,-1 )  ; le sommet"
        << 0.0;
    QTest::newRow("random point") << "P = Point() ; au hasard" << QPointF() << QPointF(3, -1)
                                  << "P = Point(3 , -1) ; au hasard" << 0.0;
    QTest::newRow("point on a line") << "p = pointsur( D , t = 0.25 ) ; sur D" << QPointF(1, 0) << QPointF(3, 1)
                                     << "p = pointsur( D , t = 0.75 ) ; sur D" << 0.0;
    QTest::newRow("random point on a line") << "P = POINTSUR(D)" << QPointF() << QPointF(-2, 1)
                                            << "P = POINTSUR(D,T=-0.5)" << 0.0;
    QTest::newRow("point on a circle") << "P = POINTSUR(K,  90)  ; en haut" << QPointF(0, 3) << QPointF(-3, 0)
                                       << "P = POINTSUR(K,  180)  ; en haut" << 0.0;
    QTest::newRow("point on a circle, negative angle")
        << "P = POINTSUR(K,90)" << QPointF(0, 3) << QPointF(0.5, -3) << "P = POINTSUR(K,A=-80.54)" << 0.0;
    // At 10,000 pixels a unit, a few pixels are far below two decimals.
    QTest::newRow("point at high zoom") << "P = POINT(0.001 , 0.001)" << QPointF(0.001, 0.001)
                                        << QPointF(0.0047, -0.0023) << "P = POINT(0.0047 , -0.0023)" << 10000.0;
    QTest::newRow("point on a line at high zoom") << "P = POINTSUR(D, T=0)" << QPointF(0, 0) << QPointF(0.0037, 0)
                                                  << "P = POINTSUR(D, T=0.000925)" << 10000.0;
  }
  // The line that made the dragged point takes its new numbers and nothing
  // else; the page is modified, F9 keeps the dragged figure; Ctrl+Z puts the
  // text back in one step and F9 then puts the point back.
  void dragWrittenBack() {
    QFETCH(QString, line);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(QString, expected);
    QFETCH(double, scale);
    Start(Base + line.toUtf8() + "\r\nQ = MILIEU(A, P)\r\n");
    if (scale != 0) ECHELLE(Figure(), scale);
    const QString typed = Memo().toPlainText();
    if (from.isNull()) {
      // The engine's random place, read from what it would write of the point.
      const QString written = Statement("P");
      const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("POINT\\(([-0-9.]+) , ([-0-9.]+)\\)")).match(written);
      if (match.hasMatch()) {
        from = QPointF(match.captured(1).toDouble(), match.captured(2).toDouble());
      } else {
        // D runs from A (0, 0) to B (4, 0) as its parameter runs from 0 to 1.
        const double t = QRegularExpression(QStringLiteral("T=([-0-9.]+)")).match(written).captured(1).toDouble();
        from = QPointF(4 * t, 0);
      }
    }
    Drag(from, to);
    QCOMPARE(Line(4), expected);
    QVERIFY(Memo().Modified());
    QCOMPARE(Memo().toPlainText().count(u'\n'), typed.count(u'\n'));
    const QString dragged = Statement("P");
    QVERIFY(!form_->LiveRun()->Pending());
    form_->Redraw();
    QCOMPARE(Statement("P"), dragged);

    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    Memo().setFocus();
    QTest::keyClick(&Memo(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Memo().toPlainText(), typed);
    // The caret goes to the line that changed, as after any undo.
    QCOMPARE(Memo().textCursor().blockNumber(), 4);
    form_->Redraw();
    QVERIFY(Statement("P") != dragged);
  }

  void textLeftAlone_data() {
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("status");
    QTest::newRow("a point made in a macro body")
        << "P = COIN(A)" << "P est cr\u00e9\u00e9 dans le corps d'une macro et n'a pas de ligne \u00e0 lui : le texte reste tel quel.";
    QTest::newRow("a second point of the same name")
        << "C = POINT(-3 , -3)\r\nP = POINT(3 , 3)\r\nP = POINT(3 , 3)"
        << "Plusieurs objets s'appellent P : seul le premier peut \u00eatre r\u00e9\u00e9crit, le texte reste tel quel.";
  }
  // A dragged point whose place no line of the page holds: the text stays
  // and the status bar says why.
  void textLeftAlone() {
    QFETCH(QString, lines);
    QFETCH(QString, status);
    Start(Base + lines.toUtf8() + "\r\n");
    const QString typed = Memo().toPlainText();
    Drag(QPointF(3, 3), QPointF(-1, 2));
    QCOMPARE(Memo().toPlainText(), typed);
    QVERIFY(!Memo().Modified());
    QCOMPARE(form_->statusBar()->currentMessage(), status);
  }

  // Lines typed since the last run, with the option off: the point's line is
  // found in the text as it now stands, and the dragged figure is kept.
  void dragAfterEditsFindsTheLineInTheNewText() {
    Start(Base + "P = POINT(2 , 2)\r\n");
    EditorSettings().LiveFigure = false;
    Memo().setFocus();
    Memo().moveCursor(QTextCursor::Start);
    QTest::keyClicks(&Memo(), QStringLiteral("; une ligne de plus"));
    QTest::keyClick(&Memo(), Qt::Key_Return);
    Drag(QPointF(2, 2), QPointF(-2, -1));
    QCOMPARE(Line(5), QStringLiteral("P = POINT(-2 , -1)"));
    QCOMPARE(Line(4), QStringLiteral("K = CERCLE(A, 3)"));
    // The write-back is a step of its own, apart from the typing before it.
    Memo().undo();
    QCOMPARE(Line(5), QStringLiteral("P = POINT(2 , 2)"));
    QCOMPARE(Line(0), QStringLiteral("; une ligne de plus"));
  }
};

QTEST_MAIN(DiagnosticsTest)
#include "diagnostics_test.moc"
