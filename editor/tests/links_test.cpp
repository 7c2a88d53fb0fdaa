// The figure and the text pointing at each other through the real widgets:
// the object menu of a right click or a long press, the hover, the caret's
// line highlighted, hidden objects shown and picked, a finger's reach for
// the tools.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <memory>

#include "editor_test_support.h"
#include "mainwindow.h"
#include "pagememo.h"
#include "panecontrol.h"
#include "settings.h"

using namespace tramixw;

namespace {

const QByteArray Page =
    "' a segment, its ends, one of them chosen\r\n"
    "A = POINT(0 , 0)\r\n"
    "B = POINT(6 , 0)\r\n"
    "S1 = SEGMENT(A, B)\r\n"
    "CHOISIR(A)\r\n";

}  // namespace

class LinksTest : public QObject {
  Q_OBJECT

 private:
  void Start(const QByteArray &figure = Page) {
    const QString path = WriteAll(dir_.filePath(QStringLiteral("figure.fig")), figure);
    form_ = StartForm({path}, QDir(dir_.path()), dialogs_.get());
    form_->ShowText();
    QCoreApplication::processEvents();
  }
  TDrawingPane *Pane() const { return form_->PaintBox1(); }
  TPageMemo *Memo() const { return form_->CurrentMemo(); }
  QPoint Pixel(double x, double y) const {
    return Memo()->Document().PixelOf(x, y, Pane()->size()).value_or(QPointF(-1, -1)).toPoint();
  }
  QString Text() const { return Memo()->Document().Lines().join(u'\n'); }

  // The menu a right click at opens: its object name and items, each with
  // a mark for a disabled (-) or a checked (*) one; chosen is clicked.
  QStringList MenuAt(QPoint at, const QString &chosen = {}) {
    QStringList items;
    QTimer::singleShot(0, this, [&] {
      auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
      if (!menu) return;
      items << menu->objectName();
      QAction *click = nullptr;
      for (QAction *action : menu->actions()) {
        if (action->isSeparator()) continue;
        items << (action->isEnabled() ? QString() : QStringLiteral("-")) +
                     (action->isChecked() ? QStringLiteral("*") : QString()) + action->text();
        if (action->text() == chosen) click = action;
      }
      if (click) QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(click).center());
      else menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, Pane()->mapToGlobal(at));
    QCoreApplication::sendEvent(Pane(), &event);
    return items;
  }

  // Pixels in the colour of chosen objects, drawn without smoothing.
  int ChosenInkPixels() const {
    EditorSettings().CrispDrawing = true;
    Pane()->DrawingChanged();
    form_->PaneControl()->Paint();
    const QImage pane = Pane()->Picture().convertToFormat(QImage::Format_RGB32);
    EditorSettings().CrispDrawing = false;
    Pane()->DrawingChanged();
    int count = 0;
    for (int y = 0; y < pane.height(); ++y)
      for (int x = 0; x < pane.width(); ++x) count += pane.pixel(x, y) == qRgb(128, 0, 0);
    return count;
  }

  void ChooseTool(const char *name) {
    auto *tool = form_->findChild<QAction *>(QLatin1String(name));
    QVERIFY(tool);
    tool->trigger();
  }

  QTemporaryDir dir_;
  std::unique_ptr<TScriptedDialogs> dialogs_;
  std::unique_ptr<TMainWindow> form_;

 private slots:
  void initTestCase() { QVERIFY(dir_.isValid()); }
  void init() { dialogs_ = std::make_unique<TScriptedDialogs>(); }
  void cleanup() { form_.reset(); }

  // A point's menu and a segment's differ; the background keeps the pane's own.
  void aRightClickOpensTheObjectsMenu() {
    Start();
    const QStringList point = MenuAt(Pixel(0, 0));
    QCOMPARE(point.value(0), QStringLiteral("ObjectMenu"));
    QCOMPARE(point.value(1), QStringLiteral("-A : A = POINT(0 , 0)"));
    QVERIFY2(point.contains(QStringLiteral("*Choisir")) && point.contains(QStringLiteral("Fixer")) &&
                 point.contains(QStringLiteral("Supprimer\u2026")) && point.contains(QStringLiteral("Renommer\u2026")),
             qPrintable(point.join(u'|')));
    const QStringList segment = MenuAt(Pixel(3, 0));
    QVERIFY2(segment.value(1).startsWith(QStringLiteral("-S1 : ")) && segment.contains(QStringLiteral("Pointill\u00e9")) &&
                 !segment.contains(QStringLiteral("Fixer")),
             qPrintable(segment.join(u'|')));
    const QStringList background = MenuAt(Pixel(3, 5));
    QVERIFY2(background.value(0) == QStringLiteral("FigPopupMenu") && background.contains(QStringLiteral("Tout voir")) &&
                 background.contains(QStringLiteral("Copier BMP")),
             qPrintable(background.join(u'|')));
  }

  // A toggle writes its line as one step to undo; the checked one takes it out.
  void aMenuToggleIsOneStepToUndo() {
    Start();
    const QString before = Text();
    MenuAt(Pixel(3, 0), QStringLiteral("Pointill\u00e9"));
    QVERIFY2(Text().contains(QStringLiteral("POINTILLE(S1)")), qPrintable(Text()));
    form_->Undo();
    QCOMPARE(Text(), before);
    form_->RunPage(Memo());
    MenuAt(Pixel(0, 0), QStringLiteral("Choisir"));
    QVERIFY2(!Text().contains(QStringLiteral("CHOISIR")), qPrintable(Text()));
  }

  // Supprimer asks first and No keeps the text; a taken name is refused in the status.
  void supprimerAsksAndRenommerRefusesATakenName() {
    Start();
    const QString before = Text();
    dialogs_->answers << TAnswer::No;
    MenuAt(Pixel(6, 0), QStringLiteral("Supprimer\u2026"));
    QCOMPARE(dialogs_->messages.size(), 1);
    QVERIFY2(dialogs_->messages[0].text.contains(QStringLiteral("B et S1 : 2 lignes")), qPrintable(dialogs_->messages[0].text));
    QCOMPARE(Text(), before);
    dialogs_->handlers << [](QDialog &dialog) {
      auto &input = static_cast<QInputDialog &>(dialog);
      if (input.textValue() != QStringLiteral("B")) return int(QDialog::Rejected);
      input.setTextValue(QStringLiteral("A"));
      return int(QDialog::Accepted);
    };
    MenuAt(Pixel(6, 0), QStringLiteral("Renommer\u2026"));
    QCOMPARE(dialogs_->shown, QStringList{QStringLiteral("RenommerDialog")});
    QCOMPARE(Text(), before);
    QVERIFY(!form_->statusBar()->currentMessage().isEmpty());
  }

  // The hover names the object once it is under the pointer, and nothing off it.
  void theHoverNamesTheObject() {
    Start();
    QTest::mouseMove(Pane(), Pixel(6, 0));
    QCOMPARE(Pane()->toolTip(), QStringLiteral("B : B = POINT(6 , 0)"));
    auto *status = form_->statusBar()->findChild<QLabel *>(QStringLiteral("ObjetSurvole"));
    QVERIFY(status);
    QCOMPARE(status->text(), Pane()->toolTip());
    QTest::mouseMove(Pane(), Pixel(3, 5));
    QVERIFY(Pane()->toolTip().isEmpty() && status->text().isEmpty());
  }

  // The caret on the segment's line shows it in the chosen colour; on the
  // comment, nothing but what CHOISIR chose.
  void theCaretsLineHighlightsItsObjects() {
    Start("A = POINT(0 , 0)\r\nB = POINT(6 , 0)\r\n' a comment\r\nS1 = SEGMENT(A, B)\r\n");
    Memo()->setFocus();
    QTextCursor caret(Memo()->document()->findBlockByNumber(2));
    Memo()->setTextCursor(caret);
    QCOMPARE(ChosenInkPixels(), 0);
    Memo()->setTextCursor(QTextCursor(Memo()->document()->findBlockByNumber(3)));
    QVERIFY(ChosenInkPixels() > Pixel(6, 0).x() - Pixel(0, 0).x() - 10);
    // A click on A selects its line, which the figure has just shown: the
    // highlight goes.
    QTest::mouseClick(Pane(), Qt::LeftButton, {}, Pixel(0, 0));
    QCOMPARE(Memo()->textCursor().blockNumber(), 0);
    QCOMPARE(ChosenInkPixels(), 0);
    Memo()->setTextCursor(QTextCursor(Memo()->document()->findBlockByNumber(1)));
    const int point = ChosenInkPixels();
    QVERIFY(point > 0 && point < Pixel(6, 0).x() - Pixel(0, 0).x() - 10);
  }

  // A hidden point is passed over by a tool until the hidden objects are shown.
  void hiddenObjectsShownArePicked() {
    Start("A = POINT(0 , 0)\r\nB = POINT(6 , 0)\r\nCACHER(B)\r\n");
    QAction *show = form_->findChild<QAction *>(QStringLiteral("MontrerCaches1"));
    QVERIFY(show && show->isCheckable());
    QVERIFY(form_->findChild<QMenu *>(QStringLiteral("Dessin1"))->actions().contains(show));
    ChooseTool("OutilSegment");
    show->trigger();
    QVERIFY(show->isChecked());
    QTest::mouseClick(Pane(), Qt::LeftButton, {}, Pixel(0, 0));
    QTest::mouseClick(Pane(), Qt::LeftButton, {}, Pixel(6, 0));
    QVERIFY2(Text().endsWith(QStringLiteral("S1 = SEGMENT(A, B)")), qPrintable(Text()));
    show->trigger();
    QTest::mouseClick(Pane(), Qt::LeftButton, {}, Pixel(0, 0));
    QTest::mouseClick(Pane(), Qt::LeftButton, {}, Pixel(6, 0));
    QVERIFY2(Text().endsWith(QStringLiteral("S2 = SEGMENT(A, C)")), qPrintable(Text()));
  }

  // On a page too slow to run whole, a construction's line runs alone on the
  // figure as it stands: the new segment is there at once, and the page was
  // not run whole (which the session's clock would have timed). A menu's edit
  // inside the page runs it whole.
  void aConstructionShowsAtOnceOnASlowPage() {
    Start();
    static int64_t now = 0;
    static int timed = 0;
    tramix_session_set_clock(Memo()->Document().Session(), [](void *) { ++timed; return now += 150'000'000; }, nullptr);
    for (int run = 0; run < 3; ++run) form_->Redraw();
    QVERIFY(tramix_session_over_budget(Memo()->Document().Session()));
    ChooseTool("OutilSegment");
    QTest::mouseClick(Pane(), Qt::LeftButton, {}, Pixel(0, 0));
    const int before = timed;
    QTest::mouseClick(Pane(), Qt::LeftButton, {}, Pixel(6, 0));
    QVERIFY2(Text().endsWith(QStringLiteral("S2 = SEGMENT(A, B)")), qPrintable(Text()));
    TramixObject segment;
    QVERIFY(tramix_session_object(Memo()->Document().Session(), "S2", 2, &segment));
    QCOMPARE(segment.Kind, TRAMIX_KIND_SEGMENT);
    QCOMPARE(timed, before);
    // An edit in the middle of the page runs it whole: what it removed is gone.
    ChooseTool("OutilSegment");  // put down: the right click opens the menu
    dialogs_->answers << TAnswer::Yes;
    MenuAt(Pixel(6, 0), QStringLiteral("Supprimer\u2026"));
    QVERIFY2(!Text().contains(QStringLiteral("B =")), qPrintable(Text()));
    QVERIFY(!tramix_session_object(Memo()->Document().Session(), "S2", 2, &segment));
  }

  // The step that asks for a number gives the field the keys; Escape there
  // cancels the tool's step as in the pane, and the field is left empty.
  void theValueFieldTakesTheKeysItAsksFor() {
    Start();
    auto *field = form_->findChild<QLineEdit *>(QStringLiteral("ValeurConstruction"));
    QVERIFY(field);
    QCOMPARE(field->placeholderText(), QStringLiteral("Valeur"));
    ChooseTool("OutilRotation");
    QTest::mouseClick(Pane(), Qt::LeftButton, {}, Pixel(6, 0));
    QVERIFY(!field->hasFocus());
    QTest::mouseClick(Pane(), Qt::LeftButton, {}, Pixel(0, 0));
    QCOMPARE(form_->statusBar()->currentMessage(), QStringLiteral("Tapez l'angle en degrés"));
    QVERIFY(field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("3"));
    QTest::keyClick(field, Qt::Key_Escape);
    QVERIFY(field->text().isEmpty() && !field->hasFocus());
    QCOMPARE(form_->statusBar()->currentMessage(), QStringLiteral("Cliquez le point"));
  }

  // A pen's presses come as the mouse's from a device of its own: the pane
  // tells them as a pen's, and a tool takes them.
  void aPenIsAPen() {
    Start();
    const QPointingDevice pen(QStringLiteral("pen"), 4242, QInputDevice::DeviceType::Stylus,
                              QPointingDevice::PointerType::Pen, QInputDevice::Capability::Position, 1, 2);
    ChooseTool("OutilPoint");
    QSignalSpy pressed(Pane(), &TDrawingPane::PointerDown);
    const QPoint at = Pixel(3, 4);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, at, Pane()->mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {}, &pen);
      QCoreApplication::sendEvent(Pane(), &event);
    }
    QCOMPARE(pressed.size(), 1);
    QCOMPARE(pressed[0][1].toInt(), TRAMIX_POINTER_PEN);
    QVERIFY2(Text().endsWith(QStringLiteral("C = POINT(3 , 4)")), qPrintable(Text()));
  }

  // A finger reaches 16 px for a tool as for a drag; a finger held opens the menu.
  void aFingerIsAFinger() {
    Start();
    std::unique_ptr<QPointingDevice> finger(QTest::createTouchDevice());
    ChooseTool("OutilMilieu");
    for (const QPoint at : {Pixel(0, 0) + QPoint(0, 12), Pixel(6, 0) + QPoint(0, 12)}) {
      QTest::touchEvent(Pane(), finger.get()).press(0, at);
      QTest::touchEvent(Pane(), finger.get()).release(0, at);
    }
    QVERIFY2(Text().endsWith(QStringLiteral("C = MILIEU(A, B)")), qPrintable(Text()));
    ChooseTool("OutilMilieu");
    QCOMPARE(form_->PaneControl()->Tool(), TRAMIX_TOOL_NONE);
    QString title;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
      auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
      if (!menu) return;
      if (menu->objectName() == QStringLiteral("ObjectMenu")) title = menu->actions().value(0)->text();
      menu->close();
    });
    watch.start(10);
    QTest::touchEvent(Pane(), finger.get()).press(0, Pixel(6, 0) + QPoint(5, 5));
    QTRY_VERIFY(!title.isEmpty());
    QTest::touchEvent(Pane(), finger.get()).release(0, Pixel(6, 0) + QPoint(5, 5));
    QCOMPARE(title, QStringLiteral("B : B = POINT(6 , 0)"));
  }
};

QTEST_MAIN(LinksTest)
#include "links_test.moc"
