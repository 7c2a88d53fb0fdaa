// The drawing pane under the X server's own pointer, on a virtual screen with
// a window manager: the presses and moves come from the window system as a
// user's do, not from events handed to the widget. Run by
// under-window-manager.sh; skipped without xdotool, which drives the pointer.
#include <QDir>
#include <QMouseEvent>
#include <QGuiApplication>
#include <QStyleHints>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <cmath>
#include <map>
#include <memory>

#include "pagememo.h"
#include "mainwindow.h"
#include "panecontrol.h"
#include "editor_test_support.h"
#include "page_cases.h"

using namespace tramixw;
using tramix::session::testing::TPageCase;
using tramix::session::testing::TStep;

namespace {

// What the window system's events bring is waited for, for as long as a
// loaded machine may take, and looked at as soon as it has come.
constexpr int Patience = 30000;

// The last mouse event the pane got from the window system, to wait on.
class TSeen final : public QObject {
 public:
  QEvent::Type type = QEvent::None;
  QPoint at;

 protected:
  bool eventFilter(QObject *, QEvent *event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseMove:
        type = event->type();
        at = static_cast<QMouseEvent *>(event)->position().toPoint();
        break;
      default: break;
    }
    return false;
  }
};

// The steps the real pointer plays: a mouse's left button on the pane and
// what it leaves in the text and the figure.
bool PlayedByThePointer(const TPageCase &page) {
  static const QStringList steps = {"text", "run", "down", "move", "up", "expect-text", "expect-point", "expect-no-edit",
                                    "keep", "expect-kept", "expect-moved"};
  for (const TStep &step : page.Steps) {
    if (!steps.contains(QString::fromStdString(step.Word))) return false;
    if (step.Word == "down" && (step.Words.at(1) != "mouse" || step.Words.at(2) != "primary")) return false;
  }
  return true;
}

}  // namespace

class PointerTest : public QObject {
  Q_OBJECT

 private:
  FigureHandle Handle() const { return form_->CurrentMemo()->Document().FigHandle; }
  TDrawingPane *Pane() const { return form_->PaintBox1(); }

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
  std::unique_ptr<TMainWindow> form_;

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
    form_->PaneControl()->Paint();
    const QPoint b = PixelOfPoint("B").toPoint();
    QCOMPARE(PixelOfPoint("B"), QPointF(b));
    const QPoint offset(4, 3);

    QVERIFY(MoveTo(b + offset));
    // The pane follows the pointer: the hand shows once the move arrived.
    QTRY_COMPARE_WITH_TIMEOUT(Pane()->cursor().shape(), Qt::OpenHandCursor, Patience);
    QVERIFY(Pointer({QStringLiteral("mousedown"), QStringLiteral("1")}));
    QTRY_COMPARE_WITH_TIMEOUT(form_->PaneControl()->SelectedPoint(), QStringLiteral("B"), Patience);
    QVERIFY(MoveTo(b + offset + QPoint(2, 0)));
    QTRY_COMPARE_WITH_TIMEOUT(PixelOfPoint("B"), QPointF(b + QPoint(2, 0)), Patience);
    QVERIFY(MoveTo(b + offset + QPoint(25, -15)));
    QTRY_COMPARE_WITH_TIMEOUT(PixelOfPoint("B"), QPointF(b + QPoint(25, -15)), Patience);
    QVERIFY(Pointer({QStringLiteral("mouseup"), QStringLiteral("1")}));
    QTRY_VERIFY_WITH_TIMEOUT(form_->PaneControl()->SelectedPoint().isEmpty(), Patience);
    QCOMPARE(PixelOfPoint("B"), QPointF(b + QPoint(25, -15)));
    QCOMPARE(form_->CurrentMemo()->Lines().value(1), QStringLiteral("B = POINT(6.5 , 3.5)"));
  }

  // The table of page cases a mouse plays, under the real pointer: the
  // table's pixels are those of a 400 x 300 pane, centred on the origin.
  void pageCasesUnderTheRealPointer() {
    const QString figure = WriteAll(dir_.filePath(QStringLiteral("empty.fig")), QByteArray());
    form_ = StartForm({figure}, QDir(dir_.path()), &dialogs_);
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    TSeen seen;
    Pane()->installEventFilter(&seen);
    // The table's presses follow each other fast and near: each is a press of
    // its own, not the second of a double click.
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(0);
    int played = 0;
    for (const TPageCase &page : tramix::session::testing::ReadPageCases(TRAMIX_PAGE_CASES)) {
      if (!PlayedByThePointer(page)) continue;
      ++played;
      TPageMemo *memo = form_->CurrentMemo();
      ECHELLE(Handle(), 10);
      // The origin on a whole pixel at the pane's centre, as in the table.
      CENTREVUE(Handle(), Pane()->width() % 2 * 0.05, -(Pane()->height() % 2 * 0.05));
      const QPoint shift(Pane()->width() / 2 - 200, Pane()->height() / 2 - 150);
      std::map<std::string, std::pair<double, double>> kept;
      auto point = [&](const std::string &name) {
        std::pair<double, double> at{qQNaN(), qQNaN()};
        tramix_session_point(memo->Document().Session(), name.data(), name.size(), &at.first, &at.second);
        return at;
      };
      QString given;
      for (const TStep &step : page.Steps) {
        const QByteArray where = QByteArray::fromStdString(page.Name) + ", page_cases.txt:" + QByteArray::number(step.Line);
        const std::vector<std::string> &w = step.Words;
        if (step.Word == "text") {
          given = QString::fromStdString(step.Block);
          memo->SetText(given);
        } else if (step.Word == "run") {
          form_->RunPage(memo);
          form_->PaneControl()->Redraw();
        } else if (step.Word == "down" || step.Word == "move" || step.Word == "up") {
          const std::size_t x = step.Word == "down" ? 3 : 1;
          const QPoint at = QPoint(std::stoi(w.at(x)), std::stoi(w.at(x + 1))) + shift;
          // The pointer goes there first, and the pane is waited for.
          if (seen.at != at || seen.type == QEvent::None) {
            QVERIFY(MoveTo(at));
            QTRY_VERIFY2_WITH_TIMEOUT(seen.type == QEvent::MouseMove && seen.at == at, where.constData(), Patience);
          }
          if (step.Word == "down") {
            QVERIFY(Pointer({QStringLiteral("mousedown"), QStringLiteral("1")}));
            QTRY_VERIFY2_WITH_TIMEOUT(seen.type == QEvent::MouseButtonPress, where.constData(), Patience);
          } else if (step.Word == "up") {
            QVERIFY(Pointer({QStringLiteral("mouseup"), QStringLiteral("1")}));
            QTRY_VERIFY2_WITH_TIMEOUT(seen.type == QEvent::MouseButtonRelease, where.constData(), Patience);
          }
        } else if (step.Word == "expect-text") {
          QVERIFY2(memo->toPlainText() == QString::fromStdString(step.Block), where.constData());
        } else if (step.Word == "expect-no-edit") {
          QVERIFY2(memo->toPlainText() == given, where.constData());
        } else if (step.Word == "expect-point") {
          const auto at = point(w.at(0));
          QVERIFY2(std::fabs(at.first - std::stod(w.at(1))) < 1e-6 && std::fabs(at.second - std::stod(w.at(2))) < 1e-6,
                   where.constData());
        } else if (step.Word == "keep") {
          kept[w.at(0)] = point(w.at(0));
        } else {
          const auto at = point(w.at(0));
          const auto before = kept.at(w.at(0));
          const bool same = std::fabs(at.first - before.first) < 1e-9 && std::fabs(at.second - before.second) < 1e-9;
          QVERIFY2(same == (step.Word == "expect-kept"), where.constData());
        }
      }
    }
    QVERIFY(played > 0);
  }
};

QTEST_MAIN(PointerTest)
#include "pointer_test.moc"
