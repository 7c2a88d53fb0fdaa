// The main window's place and size on a desktop with a window manager, which
// frames the window only as it maps it: runs in a row give the same settings
// and the same framed place, and the user's first maximise or move is kept.
// Run by under-window-manager.sh.
#include <QAbstractNativeEventFilter>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "mainwindow.h"
#include "editor_test_support.h"
#include "settings.h"

using namespace tramixw;

// The window manager handles what it is sent in order: once it answers a
// question sent after the window's last request (the frame extents of a
// window of the test's own, never shown), everything it did for the requests
// before has reached the program as well.
class WindowManagerBarrier final : public QAbstractNativeEventFilter {
 public:
  WindowManagerBarrier() {
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    connection_ = x11 ? x11->connection() : nullptr;
    if (!connection_) return;
    request_ = Atom("_NET_REQUEST_FRAME_EXTENTS");
    extents_ = Atom("_NET_FRAME_EXTENTS");
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    window_ = xcb_generate_id(connection_);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    qGuiApp->installNativeEventFilter(this);
  }
  ~WindowManagerBarrier() override {
    qGuiApp->removeNativeEventFilter(this);
    if (connection_) xcb_destroy_window(connection_, window_);
  }

  // True once the window manager has handled everything asked of it so far.
  bool Pass() {
    if (!connection_) return false;
    const int before = answers_;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window_;
    message.type = request_;
    xcb_send_event(connection_, false, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(connection_);
    return QTest::qWaitFor([&] { return answers_ > before; }, 60000);
  }

  bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override {
    if (type != "xcb_generic_event_t") return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
    const auto *change = static_cast<const xcb_property_notify_event_t *>(message);
    if (change->window == window_ && change->atom == extents_) ++answers_;
    return false;
  }

 private:
  xcb_atom_t Atom(const char *name) {
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, false, std::strlen(name), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
  }

  xcb_connection_t *connection_ = nullptr;
  xcb_atom_t request_ = XCB_ATOM_NONE;
  xcb_atom_t extents_ = XCB_ATOM_NONE;
  xcb_window_t root_ = XCB_WINDOW_NONE;
  xcb_window_t window_ = XCB_WINDOW_NONE;
  int answers_ = 0;
};

class WindowPlaceTest : public QObject {
  Q_OBJECT

 private:
  QString Settings() const { return QDir(dir_.path()).filePath(QStringLiteral("tramixw.ini")); }

  // The window as the program shows it, once the window manager has framed it
  // and the events of the framing are over.
  std::unique_ptr<TMainWindow> Start() {
    auto form = StartForm({}, QDir(dir_.path()), &dialogs_);
    if (!QTest::qWaitFor([&form] { return form->frameGeometry() != form->geometry(); }, 5000)) {
      qWarning("the window manager did not frame the window");
    }
    if (!barrier_.Pass()) qWarning("the window manager did not answer");
    return form;
  }

  static QByteArray Position(const QByteArray &settings) {
    return settings.mid(settings.indexOf("[POSITION]"), settings.indexOf("\r\n\r\n") - settings.indexOf("[POSITION]"));
  }

  QTemporaryDir dir_;
  TScriptedDialogs dialogs_;
  WindowManagerBarrier barrier_;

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
      std::unique_ptr<TMainWindow> form = Start();
      if (run == 0) {
        QCOMPARE(form->frameGeometry(), QRect(20, 20, 600, 400));
        if (!moveTo.isNull()) {
          const QMargins frame = QMargins(form->geometry().left() - form->frameGeometry().left(),
                                          form->geometry().top() - form->frameGeometry().top(),
                                          form->frameGeometry().right() - form->geometry().right(),
                                          form->frameGeometry().bottom() - form->geometry().bottom());
          form->setGeometry(moveTo - frame);
          QTRY_COMPARE(form->frameGeometry(), moveTo);
          QVERIFY(barrier_.Pass());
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
    std::unique_ptr<TMainWindow> form = Start();
    const QRect before = form->frameGeometry();
    // What the maximise button does: the window manager is asked to maximise.
    form->setWindowState(Qt::WindowMaximized);
    // A maximised window loses its side borders, and the toolkit may count
    // them a while longer: the window is known by covering the screen.
    const auto coversTheScreen = [&form, &screen] {
      return form->isMaximized() && form->width() >= screen.width() - 4 && form->height() >= screen.height() - 40;
    };
    QTRY_VERIFY(coversTheScreen());
    QVERIFY(barrier_.Pass());
    QVERIFY(coversTheScreen());
    QVERIFY(form->close());
    form.reset();
    const QByteArray first = ReadAll(Settings());
    QVERIFY2(first.contains("\r\nmaximise=1\r\n"), first.constData());
    QVERIFY2(first.contains("\r\nlargeur=600\r\nhauteur=400\r\n"), first.constData());

    form = Start();
    QTRY_VERIFY(coversTheScreen());
    QVERIFY(barrier_.Pass());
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
    std::unique_ptr<TMainWindow> form = Start();
    const QSize size = form->frameGeometry().size();
    form->move(200, 150);
    QTRY_COMPARE(form->frameGeometry().topLeft(), QPoint(200, 150));
    QVERIFY(barrier_.Pass());
    QCOMPARE(form->frameGeometry().size(), size);
  }
};

QTEST_MAIN(WindowPlaceTest)
#include "windowplace_test.moc"
