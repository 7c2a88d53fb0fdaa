// The drawing pane under the real mouse: the cursor over points, presses
// that reach a point, the wheel, panning and "Tout voir".
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <memory>

#include "pagememo.h"
#include "mainwindow.h"
#include "panecontrol.h"
#include "editor_test_support.h"
#include "settings.h"

using namespace tramixw;

namespace {

// Two points far enough apart for their reaches not to meet, and a circle.
const QByteArray Points = "A = POINT(0 , 0)\r\nB = POINT(4 , 2)\r\nK = CERCLE(A, 1)\r\n";

}  // namespace

class PaneTest : public QObject {
  Q_OBJECT

 private:
  TMainWindow &Start(const QByteArray &figure = Points) {
    const QString path = WriteAll(dir_.filePath(QStringLiteral("figure.fig")), figure);
    form_ = StartForm({path}, QDir(dir_.path()), dialogs_.get());
    return *form_;
  }
  TDrawingPane *Pane() const { return form_->PaintBox1(); }
  FigureHandle Handle() const { return form_->CurrentMemo()->Document().FigHandle; }

  // The pane pixel of a figure position, and back, from the engine's view:
  // its scale and the figure point at the pane's centre.
  QPointF PixelOf(QPointF at) const {
    double cx = 0, cy = 0;
    GETCENTRE(Handle(), &cx, &cy);
    const double s = GETUNIT(Handle());
    return QPointF(Pane()->width() / 2.0 + s * (at.x() - cx), Pane()->height() / 2.0 - s * (at.y() - cy));
  }
  QPointF FigureAt(QPoint pixel) const {
    double cx = 0, cy = 0;
    GETCENTRE(Handle(), &cx, &cy);
    const double s = GETUNIT(Handle());
    return QPointF(cx + (pixel.x() - Pane()->width() / 2.0) / s, cy - (pixel.y() - Pane()->height() / 2.0) / s);
  }
  QPoint Pixel(QPointF at) const { return PixelOf(at).toPoint(); }

  Qt::CursorShape Cursor() const { return Pane()->cursor().shape(); }

  // The point as the engine holds it, as the figure is written.
  QPointF Position(const QString &name) const {
    const QString path = dir_.filePath(QStringLiteral("written.fig"));
    if (!tramix::SaveFigure(Handle(), path.toStdString())) return QPointF(qQNaN(), qQNaN());
    const QRegularExpression line(QStringLiteral("^%1 = POINT\\(([-0-9.]+) , ([-0-9.]+)\\)").arg(name),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(QString::fromLatin1(ReadAll(path)));
    return match.hasMatch() ? QPointF(match.captured(1).toDouble(), match.captured(2).toDouble())
                            : QPointF(qQNaN(), qQNaN());
  }

  void Wheel(QPoint at, int delta) {
    QWheelEvent event(at, Pane()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Pane(), &event);
  }

  QTemporaryDir dir_;
  std::unique_ptr<TScriptedDialogs> dialogs_;
  std::unique_ptr<TMainWindow> form_;

 private slots:
  void init() {
    QVERIFY(dir_.isValid());
    QFile::remove(dir_.filePath(QStringLiteral("tramixw.ini")));
    dialogs_ = std::make_unique<TScriptedDialogs>();
  }
  void cleanup() { form_.reset(); }

  // The cursor says what a press would do: an open hand where it takes a
  // point, a closed one while it holds it, the arrow elsewhere.
  // On a real display the pointer's moves come back through the window
  // system, so the cursor is waited for.
  void cursorShowsWhatCanBeTaken() {
    Start();
    const QPoint b = Pixel(QPointF(4, 2));
    QTest::mouseMove(Pane(), b + QPoint(4, -3));
    QTRY_COMPARE(Cursor(), Qt::OpenHandCursor);
    QTest::mouseMove(Pane(), b + QPoint(9, 0));
    QTRY_COMPARE(Cursor(), Qt::ArrowCursor);
    QTest::mouseMove(Pane(), Pixel(QPointF(1, 0)));  // on the circle, which cannot be dragged
    QTRY_COMPARE(Cursor(), Qt::ArrowCursor);

    QTest::mousePress(Pane(), Qt::LeftButton, {}, b);
    QCOMPARE(form_->PaneControl()->SelectedPoint(), QStringLiteral("B"));
    QTRY_COMPARE(Cursor(), Qt::ClosedHandCursor);
    QTest::mouseMove(Pane(), b + QPoint(30, 10));
    QTRY_COMPARE(Cursor(), Qt::ClosedHandCursor);
    QTest::mouseRelease(Pane(), Qt::LeftButton, {}, b + QPoint(30, 10));
    QTRY_COMPARE(Cursor(), Qt::OpenHandCursor);
  }

  void pressReachesTheNearestPoint_data() {
    QTest::addColumn<QByteArray>("figure");
    QTest::addColumn<QPointF>("pressAt");  // figure position, 10 pixels per unit
    QTest::addColumn<QString>("taken");
    QTest::newRow("five pixels off") << Points << QPointF(4.3, 2.4) << "B";
    QTest::newRow("six pixels off") << Points << QPointF(4, 1.4) << "B";
    QTest::newRow("eight pixels off") << Points << QPointF(4.8, 2) << "";
    QTest::newRow("the nearer of two")
        << QByteArray("A = POINT(0 , 0)\r\nB = POINT(1 , 0)\r\n") << QPointF(0.6, 0) << "B";
    QTest::newRow("within the engine's own reach, the later")
        << QByteArray("A = POINT(0 , 0)\r\nB = POINT(0.15 , 0)\r\n") << QPointF(0, 0) << "B";
    QTest::newRow("past a fixed point on top")
        << QByteArray("A = POINT(0.4 , 0)\r\nF = POINT(0 , 0)\r\nFIXER(F)\r\n") << QPointF(0, 0) << "A";
  }

  void pressReachesTheNearestPoint() {
    QFETCH(QByteArray, figure);
    QFETCH(QPointF, pressAt);
    QFETCH(QString, taken);
    Start(figure);
    // Figure units land on whole pixels, so that the reach is measured exactly.
    CENTREVUE(Handle(), Pane()->width() % 2 * 0.05, -(Pane()->height() % 2 * 0.05));
    const QPoint press = Pixel(pressAt);
    QCOMPARE(QPointF(press), PixelOf(pressAt));
    QTest::mousePress(Pane(), Qt::LeftButton, {}, press);
    QCOMPARE(form_->PaneControl()->SelectedPoint(), taken);
    QCOMPARE(Pane()->Panning(), taken.isEmpty());
    QTest::mouseRelease(Pane(), Qt::LeftButton, {}, press);
    QVERIFY(form_->PaneControl()->SelectedPoint().isEmpty());
    QVERIFY(!Pane()->Panning());
  }

  // A point taken off its centre keeps that offset from the pointer: it moves
  // as far as the pointer does, never to it, wherever in the reach it was
  // taken (the engine's own reach grows with the zoom).
  void dragKeepsTheGrabOffset_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPoint>("offset");  // of the press from B's centre
    QTest::newRow("4 right, 3 below") << 10.0 << QPoint(4, 3);
    QTest::newRow("on the centre") << 10.0 << QPoint(0, 0);
    QTest::newRow("far off at a large zoom") << 100.0 << QPoint(-12, 9);
  }

  void dragKeepsTheGrabOffset() {
    QFETCH(double, scale);
    QFETCH(QPoint, offset);
    Start();
    ECHELLE(Handle(), scale);
    // Figure units land on whole pixels, so that every move is exact.
    CENTREVUE(Handle(), Pane()->width() % 2 * 0.5 / scale, -(Pane()->height() % 2 * 0.5 / scale));
    form_->PaneControl()->Paint();
    const QPoint b = Pixel(QPointF(4, 2));
    QCOMPARE(QPointF(b), PixelOf(QPointF(4, 2)));
    QTest::mousePress(Pane(), Qt::LeftButton, {}, b + offset);
    QCOMPARE(form_->PaneControl()->SelectedPoint(), QStringLiteral("B"));
    QTest::mouseMove(Pane(), b + offset + QPoint(2, 0));
    QCOMPARE(PixelOf(Position(QStringLiteral("B"))), QPointF(b + QPoint(2, 0)));
    QTest::mouseMove(Pane(), b + offset + QPoint(-30, 40));
    QTest::mouseRelease(Pane(), Qt::LeftButton, {}, b + offset + QPoint(-30, 40));
    QCOMPARE(PixelOf(Position(QStringLiteral("B"))), QPointF(b + QPoint(-30, 40)));
    // The line written back holds where the point went, not where the pointer is.
    const QRegularExpressionMatch line = QRegularExpression(QStringLiteral("^B = POINT\\(([-0-9.]+) , ([-0-9.]+)\\)$"))
                                             .match(form_->CurrentMemo()->Lines().value(1));
    QVERIFY(line.hasMatch());
    QCOMPARE(QPointF(line.captured(1).toDouble(), line.captured(2).toDouble()), FigureAt(b + QPoint(-30, 40)));
  }

  // Each notch zooms by the step of "Zoom +", about the mouse: the figure
  // point under it stays under it, wherever it is.
  void wheelZoomsAboutTheMouse_data() {
    QTest::addColumn<QPoint>("offset");  // from the pane's centre
    QTest::addColumn<int>("delta");
    QTest::newRow("in, top left") << QPoint(-150, -90) << 120;
    QTest::newRow("in three notches, right") << QPoint(120, 17) << 360;
    QTest::newRow("out, bottom") << QPoint(-3, 100) << -120;
  }

  void wheelZoomsAboutTheMouse() {
    QFETCH(QPoint, offset);
    QFETCH(int, delta);
    Start();
    const QPoint at = Pane()->rect().center() + offset;
    const QPointF under = FigureAt(at);
    const double scale = GETUNIT(Handle());
    const QImage before = Pane()->Picture().copy();
    Wheel(at, delta);
    QVERIFY(qAbs(GETUNIT(Handle()) - scale * std::pow(1.1, delta / 120.0)) < 1e-9);
    const QPointF after = FigureAt(at);
    QVERIFY2(qAbs(after.x() - under.x()) < 1e-9 && qAbs(after.y() - under.y()) < 1e-9,
             qPrintable(QStringLiteral("%1,%2 became %3,%4").arg(under.x()).arg(under.y()).arg(after.x()).arg(after.y())));
    QVERIFY(Pane()->Picture() != before);
    // Nothing moved in the figure itself.
    QCOMPARE(Position(QStringLiteral("B")), QPointF(4, 2));
  }

  // Dragging the bare background, or anything with the middle button, moves
  // the view and leaves the points where they are.
  void dragPansTheView_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QPointF>("pressAt");
    QTest::newRow("left on the background") << int(Qt::LeftButton) << QPointF(-5, 5);
    QTest::newRow("middle on a point") << int(Qt::MiddleButton) << QPointF(4, 2);
  }

  void dragPansTheView() {
    QFETCH(int, button);
    QFETCH(QPointF, pressAt);
    Start();
    const QPoint press = Pixel(pressAt);
    const QPointF b = PixelOf(QPointF(4, 2));
    QTest::mousePress(Pane(), Qt::MouseButton(button), {}, press);
    QVERIFY(form_->PaneControl()->SelectedPoint().isEmpty());
    QCOMPARE(Cursor(), Qt::ClosedHandCursor);
    QTest::mouseMove(Pane(), press + QPoint(20, -5));
    QTest::mouseMove(Pane(), press + QPoint(30, -20));
    QTest::mouseRelease(Pane(), Qt::MouseButton(button), {}, press + QPoint(30, -20));
    QVERIFY(!Pane()->Panning());
    QCOMPARE(PixelOf(QPointF(4, 2)), b + QPointF(30, -20));
    QCOMPARE(Position(QStringLiteral("B")), QPointF(4, 2));
    // The moved view stays through a run of the page and a zoom from the menu.
    double cx = 0, cy = 0;
    GETCENTRE(Handle(), &cx, &cy);
    QCOMPARE(QPointF(cx, cy), QPointF(-3, -2));
    form_->Redraw();
    form_->ZoomIn();
    GETCENTRE(Handle(), &cx, &cy);
    QCOMPARE(QPointF(cx, cy), QPointF(-3, -2));
  }

  // One command, in the Dessin menu with Ctrl+0, brings every object into the
  // pane with room around it, however far it was out of sight.
  void showWholeFigureFitsEverything() {
    Start("A = POINT(-60 , 5)\r\nB = POINT(90 , -40)\r\nK = CERCLE(B, 30)\r\nC = POINT(0 , 0)\r\nCACHER(C)\r\n");
    const QList<QAction *> actions = form_->findChildren<QAction *>(QStringLiteral("ToutVoir1"));
    QCOMPARE(actions.size(), 1);
    QAction *fit = actions.constFirst();
    QCOMPARE(fit->text(), QStringLiteral("Tout voir"));
    QCOMPARE(fit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_0));
    const auto *dessin = form_->menuBar()->findChild<QMenu *>(QStringLiteral("Dessin1"));
    QVERIFY(dessin && dessin->actions().contains(fit));

    QWidget *dest = Pane();
    QTest::mousePress(dest, Qt::LeftButton, {}, Pixel(QPointF(0, 0)));  // pan away first
    QTest::mouseMove(dest, Pixel(QPointF(0, 0)) + QPoint(-70, 40));
    QTest::mouseRelease(dest, Qt::LeftButton, {}, Pixel(QPointF(0, 0)) + QPoint(-70, 40));
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QTest::keyClick(form_.get(), Qt::Key_0, Qt::ControlModifier);

    // The box from (-60, -70) to (120, 5) fills the pane's width or height
    // less the margin, and sits in its middle.
    const QRectF room = QRectF(Pane()->rect()).adjusted(31.5, 31.5, -31.5, -31.5);
    const QPointF topLeft = PixelOf(QPointF(-60, 5));
    const QPointF bottomRight = PixelOf(QPointF(120, -70));
    QVERIFY2(room.contains(topLeft) && room.contains(bottomRight),
             qPrintable(QStringLiteral("%1,%2 %3,%4").arg(topLeft.x()).arg(topLeft.y()).arg(bottomRight.x()).arg(bottomRight.y())));
    const bool fillsWidth = qAbs(bottomRight.x() - topLeft.x() - (Pane()->width() - 64)) < 1e-6;
    const bool fillsHeight = qAbs(bottomRight.y() - topLeft.y() - (Pane()->height() - 64)) < 1e-6;
    QVERIFY(fillsWidth || fillsHeight);
    QVERIFY(qAbs((topLeft + bottomRight).x() / 2 - Pane()->width() / 2.0) < 1e-6);
    QVERIFY(qAbs((topLeft + bottomRight).y() / 2 - Pane()->height() / 2.0) < 1e-6);
  }

  // The pane's picture as SVG with real text and as TikZ, of the view as it
  // is panned; the pane keeps its size and mapping afterwards.
  void exportsVectorPicturesOfTheView() {
    Start();
    QTest::mousePress(Pane(), Qt::LeftButton, {}, Pixel(QPointF(-5, 5)));
    QTest::mouseMove(Pane(), Pixel(QPointF(-5, 5)) + QPoint(20, 0));
    QTest::mouseRelease(Pane(), Qt::LeftButton, {}, Pixel(QPointF(-5, 5)) + QPoint(20, 0));
    const QString svg = dir_.filePath(QStringLiteral("pane.svg"));
    const QString tex = dir_.filePath(QStringLiteral("pane.tex"));
    dialogs_->saves << svg << tex;
    form_->SavePicture();
    form_->SavePicture();
    QVERIFY(dialogs_->messages.isEmpty());
    const QByteArray svgBytes = ReadAll(svg);
    QVERIFY(svgBytes.contains("<g id=\"B\">"));
    QVERIFY(svgBytes.contains(">B</text>"));
    const QByteArray tikz = ReadAll(tex);
    QVERIFY2(tikz.contains("\\coordinate (B) at (4,2);"), tikz.constData());
    QVERIFY(tikz.contains("] at (B) {B};"));
    QVERIFY(tikz.contains("\\coordinate (A) at (0,0);"));
    QVERIFY(tikz.contains("(A) circle[radius=1]"));
    QTest::mousePress(Pane(), Qt::LeftButton, {}, Pixel(QPointF(4, 2)));
    QCOMPARE(form_->PaneControl()->SelectedPoint(), QStringLiteral("B"));
    QTest::mouseRelease(Pane(), Qt::LeftButton, {}, Pixel(QPointF(4, 2)));
  }

  // Grabbing a point and letting it go where it was gives back the very
  // picture: the point is drawn again with the whole figure, not over it,
  // where its smooth label would take a second coat.
  void grabAndReleaseLeaveThePictureAsItWas() {
    Start();
    const QImage before = Pane()->Picture().copy();
    const QPoint b = Pixel(QPointF(4, 2));
    QTest::mousePress(Pane(), Qt::LeftButton, {}, b);
    QCOMPARE(form_->PaneControl()->SelectedPoint(), QStringLiteral("B"));
    QVERIFY(Pane()->Picture() != before);  // B shows in the chosen colour
    QTest::mouseRelease(Pane(), Qt::LeftButton, {}, b);
    QCOMPARE(Pane()->Picture(), before);
  }

  // "Dessin net (pixels exacts)" in the options: the pane changes at once
  // from smooth to exact pixels, and the choice is kept in the settings file.
  void crispDrawingOption() {
    // A circle alone: exact pixels are either the background or the ink.
    Start("A = POINT(0 , 0)\r\nK = CERCLE(A, 5)\r\nCACHER(A)\r\n");
    auto colours = [this] {
      const QImage picture = Pane()->Picture().convertToFormat(QImage::Format_RGB32);
      QSet<QRgb> seen;
      for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) seen.insert(picture.pixel(x, y));
      return seen;
    };
    QVERIFY(colours().size() > 2);
    dialogs_->handlers << [](QDialog &dialog) {
      QCheckBox &crisp = Find<QCheckBox>(dialog, "CheckBoxNet");
      if (crisp.isChecked() || crisp.text() != QStringLiteral("Dessin net (pixels exacts)")) return int(QDialog::Rejected);
      crisp.setChecked(true);
      return int(QDialog::Accepted);
    };
    form_->EditOptions();
    QVERIFY(EditorSettings().CrispDrawing);
    form_->PaneControl()->Paint();
    QCOMPARE(colours(), (QSet<QRgb>{qRgb(255, 255, 255), qRgb(0, 0, 0)}));

    const QString settings = dir_.filePath(QStringLiteral("tramixw.ini"));
    QVERIFY(SaveSettings(settings));
    QVERIFY(ReadAll(settings).contains("[DESSIN]\r\nnet=1\r\n"));
    EditorSettings().CrispDrawing = false;
    LoadSettings(settings);
    QVERIFY(EditorSettings().CrispDrawing);
    EditorSettings().CrispDrawing = false;
    QVERIFY(SaveSettings(settings));
    QVERIFY(ReadAll(settings).contains("[DESSIN]\r\nnet=0\r\n"));
  }

  // The pane's right-click menu: its three commands, then "Tout voir" and
  // the picture export and copy, each running the command of the menu bar.
  void paneMenu() {
    Start();
    QStringList items;
    const QObject guard;
    QTimer::singleShot(0, &guard, [&items] {
      auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
      if (!menu) return;
      for (const QAction *action : menu->actions()) items << (action->isSeparator() ? QStringLiteral("-") : action->text());
      menu->close();
    });
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 10), Pane()->mapToGlobal(QPoint(10, 10)));
    QCoreApplication::sendEvent(Pane(), &click);
    QCOMPARE(items, (QStringList{"Redessiner", "Zoom +", "Zoom -", "Tout voir", "-", "Sauver &BMP...", "Copier BMP"}));

    auto *menu = form_->findChild<QMenu *>(QStringLiteral("FigPopupMenu"));
    QVERIFY(menu);
    CENTREVUE(Handle(), 50, 50);
    menu->findChild<QAction *>(QStringLiteral("ToutVoir2"))->trigger();
    double cx = 0, cy = 0;
    GETCENTRE(Handle(), &cx, &cy);
    QCOMPARE(QPointF(cx, cy), QPointF(1.5, 0.5));  // the box of the circle about A and of B
    menu->findChild<QAction *>(QStringLiteral("SauverBMP2"))->trigger();
    QCOMPARE(dialogs_->saveStates.size(), 1);
    QCOMPARE(dialogs_->saveStates.constFirst().defaultSuffix, QStringLiteral("bmp"));
  }

  // Without a page, the pane does nothing at all with the mouse.
  void noPageNoPointing() {
    Start();
    form_->CloseCurrentPage();
    QCOMPARE(form_->PageCount(), 0);
    QTest::mousePress(Pane(), Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(!Pane()->Panning());
    QTest::mouseMove(Pane(), QPoint(20, 20));
    QTest::mouseRelease(Pane(), Qt::LeftButton, {}, QPoint(20, 20));
    Wheel(QPoint(20, 20), 120);
    form_->findChild<QAction *>(QStringLiteral("ToutVoir1"))->trigger();
    QCOMPARE(Cursor(), Qt::ArrowCursor);
  }
};

QTEST_MAIN(PaneTest)
#include "pane_test.moc"
