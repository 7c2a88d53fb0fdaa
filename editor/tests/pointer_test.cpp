// The drawing pane under the X server's own pointer, on a virtual screen with
// a window manager: the presses and moves come from the window system as a
// user's do, not from events handed to the widget. Run by
// under-window-manager.sh; skipped without xdotool, which drives the pointer.
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <memory>

#include "OMemo.h"
#include "Umain.h"
#include "editor_test_support.h"

using namespace tramixw;

class PointerTest : public QObject {
  Q_OBJECT

 private:
  FigureHandle Handle() const { return form_->CurrentMemo()->FigHandle; }
  TPaintBox *Pane() const { return form_->PaintBox1(); }

  // Where the engine holds the point, in pane pixels.
  QPointF PixelOfPoint(const char *name) const {
    std::array<unsigned char, TRAMIX_INFO_SIZE> info{};
    if (!tramix::GetInfo(Handle(), name, info)) return QPointF(qQNaN(), qQNaN());
    double cx = 0, cy = 0;
    GETCENTRE(Handle(), &cx, &cy);
    const double s = GETUNIT(Handle());
    return QPointF(Pane()->width() / 2.0 + s * (tramix::InfoReal(info.data() + 13) - cx),
                   Pane()->height() / 2.0 - s * (tramix::InfoReal(info.data() + 19) - cy));
  }

  static bool Pointer(const QStringList &arguments) { return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0; }
  bool MoveTo(QPoint panePixel) const {
    const QPoint screen = Pane()->mapToGlobal(panePixel);
    return Pointer({QStringLiteral("mousemove"), QString::number(screen.x()), QString::number(screen.y())});
  }

  QTemporaryDir dir_;
  TScriptedDialogs dialogs_;
  std::unique_ptr<TForm1> form_;

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) QSKIP("xdotool is missing");
  }
  void cleanup() { form_.reset(); }

  // Pressed 4 pixels right of B's centre and 3 below, moved 2 pixels: B
  // moves 2 pixels and keeps the offset to the end of the drag.
  void grabOffsetUnderTheRealPointer() {
    const QString figure = WriteAll(dir_.filePath(QStringLiteral("b.fig")), "A = POINT(0 , 0)\r\nB = POINT(4 , 2)\r\n");
    form_ = StartForm({figure}, QDir(dir_.path()), &dialogs_);
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    // Figure units land on whole pixels, so that every move is exact.
    CENTREVUE(Handle(), Pane()->width() % 2 * 0.05, -(Pane()->height() % 2 * 0.05));
    form_->PaintBox1Paint();
    const QPoint b = PixelOfPoint("B").toPoint();
    QCOMPARE(PixelOfPoint("B"), QPointF(b));
    const QPoint offset(4, 3);

    QVERIFY(MoveTo(b + offset));
    // The pane follows the pointer: the hand shows once the move arrived.
    QTRY_COMPARE(Pane()->cursor().shape(), Qt::OpenHandCursor);
    QVERIFY(Pointer({QStringLiteral("mousedown"), QStringLiteral("1")}));
    QTRY_COMPARE(form_->SelectedPoint(), QStringLiteral("B"));
    QVERIFY(MoveTo(b + offset + QPoint(2, 0)));
    QTRY_COMPARE(PixelOfPoint("B"), QPointF(b + QPoint(2, 0)));
    QVERIFY(MoveTo(b + offset + QPoint(25, -15)));
    QTRY_COMPARE(PixelOfPoint("B"), QPointF(b + QPoint(25, -15)));
    QVERIFY(Pointer({QStringLiteral("mouseup"), QStringLiteral("1")}));
    QTRY_VERIFY(form_->SelectedPoint().isEmpty());
    QCOMPARE(PixelOfPoint("B"), QPointF(b + QPoint(25, -15)));
    QCOMPARE(form_->CurrentMemo()->Lines().value(1), QStringLiteral("B = POINT(6.5 , 3.5)"));
  }
};

QTEST_MAIN(PointerTest)
#include "pointer_test.moc"
