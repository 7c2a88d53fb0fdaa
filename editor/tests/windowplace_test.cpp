// The main window's place and size on a desktop with a window manager, which
// frames the window only as it maps it: runs in a row give the same settings
// and the same framed place, and the user's first maximise or move is kept.
// Run by under-window-manager.sh.
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "Umain.h"
#include "editor_test_support.h"
#include "settings.h"

using namespace tramixw;

class WindowPlaceTest : public QObject {
  Q_OBJECT

 private:
  QString Settings() const { return QDir(dir_.path()).filePath(QStringLiteral("tramixw.ini")); }

  // The window as the program shows it, once the window manager has framed it
  // and the events of the framing are over.
  std::unique_ptr<TForm1> Start() {
    auto form = StartForm({}, QDir(dir_.path()), &dialogs_);
    if (!QTest::qWaitFor([&form] { return form->frameGeometry() != form->geometry(); }, 5000)) {
      qWarning("the window manager did not frame the window");
    }
    QTest::qWait(300);
    return form;
  }

  static QByteArray Position(const QByteArray &settings) {
    return settings.mid(settings.indexOf("[POSITION]"), settings.indexOf("\r\n\r\n") - settings.indexOf("[POSITION]"));
  }

  QTemporaryDir dir_;
  TScriptedDialogs dialogs_;

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
  }
  void init() { QFile::remove(Settings()); }

  // The place and size are the frame's: a first run opens at 20, 20 in 600 x
  // 400, and each later run exactly where the last one closed.
  void runsInARowKeepThePlace_data() {
    QTest::addColumn<QRect>("moveTo");  // where the user leaves the window in the first run; null: left alone
    QTest::newRow("left where it opened") << QRect();
    QTest::newRow("moved and resized") << QRect(130, 90, 700, 500);
  }

  void runsInARowKeepThePlace() {
    QFETCH(QRect, moveTo);
    QList<QRect> frames;
    QList<QByteArray> written;
    for (int run = 0; run < 3; ++run) {
      std::unique_ptr<TForm1> form = Start();
      if (run == 0) {
        QCOMPARE(form->frameGeometry(), QRect(20, 20, 600, 400));
        if (!moveTo.isNull()) {
          const QMargins frame = QMargins(form->geometry().left() - form->frameGeometry().left(),
                                          form->geometry().top() - form->frameGeometry().top(),
                                          form->frameGeometry().right() - form->geometry().right(),
                                          form->frameGeometry().bottom() - form->geometry().bottom());
          form->setGeometry(moveTo - frame);
          QTRY_COMPARE(form->frameGeometry(), moveTo);
          QTest::qWait(200);
        }
      }
      frames << form->frameGeometry();
      QVERIFY(form->close());
      form.reset();
      written << Position(ReadAll(Settings()));
    }
    const QRect expected = moveTo.isNull() ? QRect(20, 20, 600, 400) : moveTo;
    QCOMPARE(frames, (QList<QRect>{expected, expected, expected}));
    QCOMPARE(written[1], written[0]);
    QCOMPARE(written[2], written[0]);
    QCOMPARE(written[0], QByteArray("[POSITION]\r\ngauche=%1\r\nhaut=%2\r\nlargeur=%3\r\nhauteur=%4")
                             .replace("%1", QByteArray::number(expected.left()))
                             .replace("%2", QByteArray::number(expected.top()))
                             .replace("%3", QByteArray::number(expected.width()))
                             .replace("%4", QByteArray::number(expected.height())));
  }

  // The first maximise after the start maximises and stays; the window comes
  // back maximised, and restores to the place it had before.
  void maximiseOnTheFirstClick() {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    std::unique_ptr<TForm1> form = Start();
    const QRect before = form->frameGeometry();
    // What the maximise button does: the window manager is asked to maximise.
    form->setWindowState(Qt::WindowMaximized);
    // A maximised window loses its side borders, and the toolkit may count
    // them a while longer: the window is known by covering the screen.
    const auto coversTheScreen = [&form, &screen] {
      return form->isMaximized() && form->width() >= screen.width() - 4 && form->height() >= screen.height() - 40;
    };
    QTRY_VERIFY(coversTheScreen());
    QTest::qWait(500);
    QVERIFY(coversTheScreen());
    QVERIFY(form->close());
    form.reset();
    const QByteArray first = ReadAll(Settings());
    QVERIFY2(first.contains("\r\nmaximise=1\r\n"), first.constData());
    QVERIFY2(first.contains("\r\nlargeur=600\r\nhauteur=400\r\n"), first.constData());

    form = Start();
    QTRY_VERIFY(coversTheScreen());
    QTest::qWait(300);
    QVERIFY(form->close());
    form.reset();
    QCOMPARE(ReadAll(Settings()), first);

    form = Start();
    QTRY_VERIFY(form->isMaximized());
    form->setWindowState(Qt::WindowNoState);
    QTRY_COMPARE(form->frameGeometry(), before);
  }

  // Dragging the title bar right after the start moves the window and keeps
  // its size.
  void firstMoveKeepsTheSize() {
    std::unique_ptr<TForm1> form = Start();
    const QSize size = form->frameGeometry().size();
    form->move(200, 150);
    QTRY_COMPARE(form->frameGeometry().topLeft(), QPoint(200, 150));
    QTest::qWait(300);
    QCOMPARE(form->frameGeometry().size(), size);
  }
};

QTEST_MAIN(WindowPlaceTest)
#include "windowplace_test.moc"
