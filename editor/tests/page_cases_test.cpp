// The table of page cases the page session's tests read, played through the
// editor's widgets: the text goes into the page, the pointer's presses, moves
// and releases and the wheel into the pane, the commands through the window,
// and what the table expects is read back from the page, its colours and
// marks, the status bar and the figure.
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPointingDevice>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QWheelEvent>

#include <cmath>
#include <map>

#include "pagememo.h"
#include "mainwindow.h"
#include "panecontrol.h"
#include "editor_test_support.h"
#include "liverun.h"
#include "page_cases.h"
#include "problems.h"

using namespace tramixw;
using tramix::session::testing::TPageCase;
using tramix::session::testing::TStep;

Q_DECLARE_METATYPE(TPageCase)

namespace {

const std::map<std::string, int> Kinds = {
    {"mouse", TRAMIX_POINTER_MOUSE}, {"pen", TRAMIX_POINTER_PEN}, {"touch", TRAMIX_POINTER_TOUCH}};
const std::map<std::string, Qt::CursorShape> Cursors = {
    {"default", Qt::ArrowCursor}, {"open", Qt::OpenHandCursor}, {"closed", Qt::ClosedHandCursor}};

// The words from index from on, joined by spaces; "none" reads as the empty text.
QString Joined(const std::vector<std::string> &words, std::size_t from) {
  std::string out;
  for (std::size_t i = from; i < words.size(); ++i) out += (out.empty() ? "" : " ") + words[i];
  return out == "none" ? QString() : QString::fromStdString(out);
}

std::pair<int, int> Range(const std::string &text) {
  const std::size_t dash = text.find('-');
  return {std::stoi(text.substr(0, dash)), std::stoi(text.substr(dash + 1))};
}

// The characters of a line before byte of its UTF-8.
int CharOf(const QString &line, int byte) {
  const QByteArray utf8 = line.toUtf8();
  return static_cast<int>(QString::fromUtf8(utf8.constData(), std::min<qsizetype>(byte, utf8.size())).size());
}

int64_t Tick(void *context) {
  auto *clock = static_cast<std::pair<int64_t, int64_t> *>(context);
  return clock->first += clock->second;
}

// The menus the pane opens, each closed as soon as it shows: the object's
// menu by the object's name, the pane's own by the empty name.
class TMenus final : public QObject {
 public:
  QStringList shown;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    auto *menu = qobject_cast<QMenu *>(watched);
    if (event->type() != QEvent::Show || !menu) return false;
    const QString title = menu->actions().isEmpty() ? QString() : menu->actions().constFirst()->text();
    shown << (menu->objectName() == QStringLiteral("ObjectMenu")        ? title.left(title.indexOf(QStringLiteral(" : ")))
              : menu->objectName() == QStringLiteral("FigPopupMenu") ? QString()
                                                                     : QStringLiteral("?") + menu->objectName());
    QMetaObject::invokeMethod(menu, &QWidget::close, Qt::QueuedConnection);
    return false;
  }
};

}  // namespace

class PageCasesTest : public QObject {
  Q_OBJECT

 private:
  TDrawingPane *Pane() const { return form_->PaintBox1(); }
  TPageMemo *Memo() const { return form_->CurrentMemo(); }
  TramixSession *Session() const { return Memo()->Document().Session(); }
  FigureHandle Figure() const { return Memo()->Document().FigHandle; }

  // The window sized so that its pane has that size.
  bool SizePane(int width, int height) {
    for (int tries = 0; tries < 8 && Pane()->size() != QSize(width, height); ++tries) {
      form_->resize(form_->size() + QSize(width, height) - Pane()->size());
      QCoreApplication::processEvents();
    }
    return Pane()->size() == QSize(width, height);
  }

  QPoint At(const std::vector<std::string> &w, std::size_t i) const { return QPoint(std::stoi(w.at(i)), std::stoi(w.at(i + 1))); }

  // A finger goes down, moves or goes up on the pane.
  void Touch(int id, QEventPoint::State state, QPoint at) {
    QTest::QTouchEventWidgetSequence touch = QTest::touchEvent(Pane(), touchScreen_.get());
    for (const auto &[other, place] : fingers_) {
      if (other != id) touch.stationary(other);
    }
    if (state == QEventPoint::Pressed) touch.press(id, at, Pane());
    else if (state == QEventPoint::Updated) touch.move(id, at, Pane());
    else touch.release(id, at, Pane());
    touch.commit();
    if (state == QEventPoint::Released) fingers_.erase(id);
    else fingers_[id] = at;
  }

  void Wheel(QPoint at, double notches) {
    QWheelEvent event(at, Pane()->mapToGlobal(at), QPoint(), QPoint(0, static_cast<int>(std::lround(notches * 120))),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Pane(), &event);
  }

  // Whether each character of the line shows in a colour of its own, and the
  // character's format.
  QTextCharFormat FormatAt(const QTextBlock &block, int at) const {
    for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
      if (at >= range.start && at < range.start + range.length) return range.format;
    }
    return {};
  }

  void ExpectStyles(const TStep &step) {
    const std::vector<std::string> &w = step.Words;
    const QTextBlock block = Memo()->document()->findBlockByNumber(std::stoi(w.at(0)));
    QVERIFY(block.isValid());
    const QString line = block.text();
    QList<bool> coloured(line.size(), false);
    for (std::size_t i = 1; i < w.size(); ++i) {
      const std::size_t colon = w[i].find(':');
      const std::string style = w[i].substr(0, colon);
      const auto [b, e] = Range(w[i].substr(colon + 1));
      const int begin = CharOf(line, b), end = CharOf(line, e);
      // A word that is no keyword and starts with no letter stays plain.
      const bool keyword = style == "construction" || style == "command";
      const bool plain = !keyword && style != "number" && style != "comment" && !line[begin].isLetter();
      for (int c = begin; c < end; ++c) {
        const QTextCharFormat format = FormatAt(block, c);
        if (line[c] == u' ' && !format.hasProperty(QTextFormat::ForegroundBrush)) continue;
        QVERIFY2(format.hasProperty(QTextFormat::ForegroundBrush) != plain, qPrintable(QString::fromStdString(w[i])));
        QCOMPARE(format.fontWeight() == QFont::Bold, keyword);
        QCOMPARE(format.fontItalic(), style == "comment");
        coloured[c] = true;
      }
    }
    for (int c = 0; c < line.size(); ++c) {
      if (!coloured[c]) QVERIFY2(!FormatAt(block, c).hasProperty(QTextFormat::ForegroundBrush), qPrintable(line));
    }
  }

  void ExpectMark(const TStep &step) {
    const std::vector<std::string> &w = step.Words;
    TramixMark mark{};
    QVERIFY(tramix_session_mark(Session(), std::stoi(w.at(0)), &mark) > std::stoi(w.at(0)));
    QCOMPARE(mark.Line, std::stoi(w.at(1)));
    const QTextBlock block = Memo()->document()->findBlockByNumber(mark.Line);
    const TLineProblem *problem = ProblemOf(block);
    QVERIFY(problem);
    // A line keeps one mark in the page: the last the session gave it.
    const int32_t next = std::stoi(w.at(0)) + 1;
    TramixMark after{};
    if (tramix_session_mark(Session(), next, &after) > next && after.Line == mark.Line) return;
    QCOMPARE(problem->severity, w.at(2) == "erreur" ? TSeverity::Error : TSeverity::Warning);
    const auto [b, e] = Range(w.at(3));
    QCOMPARE(problem->begin, CharOf(block.text(), b));
    QCOMPARE(problem->end, CharOf(block.text(), e));
    QCOMPARE(problem->message, Joined(w, 4));
  }

  // F8 (1), Shift+F8 (-1) from the caret on line, or the caret's own line (0).
  void ExpectFind(const TStep &step) {
    const std::vector<std::string> &w = step.Words;
    const int line = std::stoi(w.at(0)), direction = std::stoi(w.at(1)), index = std::stoi(w.at(2));
    QTextCursor caret(Memo()->document()->findBlockByNumber(line));
    Memo()->setTextCursor(caret);
    TramixMark mark{};
    if (index >= 0) tramix_session_mark(Session(), index, &mark);
    if (direction == 0) {
      QCOMPARE(Memo()->ProblemAtCaret() != nullptr, index >= 0);
      return;
    }
    QTest::keyClick(Memo(), Qt::Key_F8, direction > 0 ? Qt::NoModifier : Qt::ShiftModifier);
    QCOMPARE(Memo()->textCursor().blockNumber(), index >= 0 ? mark.Line : line);
  }

  QTemporaryDir dir_;
  std::unique_ptr<TScriptedDialogs> dialogs_;
  std::unique_ptr<TMainWindow> form_;
  // The test owns the touch screen it makes.
  std::unique_ptr<QPointingDevice> touchScreen_;
  std::map<int, QPoint> fingers_;
  Qt::MouseButton button_ = Qt::LeftButton;

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    touchScreen_.reset(QTest::createTouchDevice());
  }
  void cleanup() {
    form_.reset();
    fingers_.clear();
  }

  void table_data() {
    QTest::addColumn<TPageCase>("page");
    for (const TPageCase &page : tramix::session::testing::ReadPageCases(TRAMIX_PAGE_CASES))
      QTest::newRow(page.Name.c_str()) << page;
  }
  void table() {
    QFETCH(TPageCase, page);
    dialogs_ = std::make_unique<TScriptedDialogs>();
    form_ = StartForm({}, QDir(dir_.path()), dialogs_.get());
    // A new page, which has not run yet, as a new session.
    form_->NewPage();
    QVERIFY(SizePane(400, 300));
    std::pair<int64_t, int64_t> clock{0, 1000};
    tramix_session_set_clock(Session(), &Tick, &clock);
    std::map<std::string, std::pair<double, double>> kept;
    TMenus menus;
    qApp->installEventFilter(&menus);
    auto point = [&](const std::string &name) {
      std::pair<double, double> at{NAN, NAN};
      tramix_session_point(Session(), name.data(), name.size(), &at.first, &at.second);
      return at;
    };
    // The text as the user last gave it: a write-back changes it.
    QString given;
    for (const TStep &step : page.Steps) {
      const QByteArray where = "page_cases.txt:" + QByteArray::number(step.Line) + " " + QByteArray::fromStdString(step.Word);
      const std::vector<std::string> &w = step.Words;
      auto number = [&](std::size_t i) { return std::stod(w.at(i)); };
      auto integer = [&](std::size_t i) { return std::stoi(w.at(i)); };
      if (step.Word == "size") {
        QVERIFY2(SizePane(integer(0), integer(1)), where.constData());
      } else if (step.Word == "scale") {
        ECHELLE(Figure(), number(0));
      } else if (step.Word == "clock-step") {
        clock.second = std::stoll(w.at(0));
      } else if (step.Word == "text") {
        given = QString::fromStdString(step.Block);
        Memo()->SetText(given);
      } else if (step.Word == "replace-line") {
        QTextCursor cursor(Memo()->document()->findBlockByNumber(integer(0)));
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(QString::fromStdString(step.Rest.substr(step.Rest.find(' ') + 1)));
        given = Memo()->toPlainText();
      } else if (step.Word == "run") {
        form_->RunPage(Memo());
        form_->PaneControl()->Redraw();
      } else if (step.Word == "live") {
        form_->LiveRun()->Schedule(Memo());
        form_->LiveRun()->Advance();
      } else if (step.Word == "redraw") {
        QTest::keyClick(Memo(), Qt::Key_F9);
      } else if (step.Word == "down" || step.Word == "move" || step.Word == "up") {
        const int id = integer(0);
        const bool touch = step.Word == "down" ? w.at(1) == "touch" : fingers_.count(id) > 0;
        const QPoint at = At(w, step.Word == "down" ? 3 : 1);
        if (touch) {
          Touch(id, step.Word == "down" ? QEventPoint::Pressed
                    : step.Word == "move" ? QEventPoint::Updated
                                          : QEventPoint::Released,
                at);
        } else if (step.Word == "down") {
          // A pen's tip comes to the pane as the mouse's left button.
          button_ = w.at(2) == "middle"      ? Qt::MiddleButton
                    : w.at(2) == "secondary" ? Qt::RightButton
                                             : Qt::LeftButton;
          QTest::mousePress(Pane(), button_, {}, at);
          // The right button's press asks for the menu, as the window system
          // then does.
          if (button_ == Qt::RightButton) {
            QContextMenuEvent menu(QContextMenuEvent::Mouse, at, Pane()->mapToGlobal(at));
            QCoreApplication::sendEvent(Pane(), &menu);
          }
        } else if (step.Word == "move") {
          QTest::mouseMove(Pane(), at);
        } else {
          QTest::mouseRelease(Pane(), button_, {}, at);
        }
      } else if (step.Word == "longpress") {
        // The finger held still opens the menu once the desktop's press and
        // hold has gone by.
        const qsizetype before = menus.shown.size();
        QVERIFY2(QTest::qWaitFor([&] { return menus.shown.size() > before; }, 60000), where.constData());
      } else if (step.Word == "expect-menu") {
        QVERIFY2(!menus.shown.isEmpty() && menus.shown.last() == Joined(w, 0), where.constData());
      } else if (step.Word == "wheel") {
        Wheel(At(w, 1), number(0));
      } else if (step.Word == "zoom") {
        for (int i = 0; i < std::abs(integer(0)); ++i) integer(0) > 0 ? form_->ZoomIn() : form_->ZoomOut();
      } else if (step.Word == "pan") {
        // The view moved by hand with the middle button.
        const QPoint from(5, 5);
        QTest::mousePress(Pane(), Qt::MiddleButton, {}, from);
        QTest::mouseMove(Pane(), from + QPoint(integer(0), integer(1)));
        QTest::mouseRelease(Pane(), Qt::MiddleButton, {}, from + QPoint(integer(0), integer(1)));
      } else if (step.Word == "fit") {
        Find<QAction>(*form_, "ToutVoir1").trigger();
      } else if (step.Word == "keep") {
        kept[w.at(0)] = point(w.at(0));
      } else if (step.Word == "expect-ran") {
        // What the session answered the host is its own test's; the editor's
        // result shows in the figure and the text the other steps read.
      } else if (step.Word == "expect-text") {
        QVERIFY2(Memo()->toPlainText() == QString::fromStdString(step.Block), where.constData());
      } else if (step.Word == "expect-no-edit") {
        QVERIFY2(Memo()->toPlainText() == given, where.constData());
      } else if (step.Word == "expect-styles") {
        ExpectStyles(step);
        if (QTest::currentTestFailed()) QFAIL(where.constData());
      } else if (step.Word == "expect-marks") {
        QVERIFY2(tramix_session_mark(Session(), 0, nullptr) == integer(0), where.constData());
        int lines = 0;
        for (QTextBlock b = Memo()->document()->firstBlock(); b.isValid(); b = b.next()) lines += ProblemOf(b) ? 1 : 0;
        QVERIFY2((lines == 0) == (integer(0) == 0), where.constData());
      } else if (step.Word == "expect-mark") {
        ExpectMark(step);
        if (QTest::currentTestFailed()) QFAIL(where.constData());
      } else if (step.Word == "expect-find") {
        ExpectFind(step);
        if (QTest::currentTestFailed()) QFAIL(where.constData());
      } else if (step.Word == "expect-count") {
        QCOMPARE(Find<QLabel>(*form_, "ProblemCount").text(), Joined(w, 0));
      } else if (step.Word == "expect-status") {
        const QString status = Joined(w, 0);
        const QString shown = Find<QLabel>(*form_, "LiveState").text();
        QVERIFY2(status.isEmpty() ? shown.isEmpty() : shown.contains(status), (where + " " + shown.toUtf8()).constData());
      } else if (step.Word == "expect-view") {
        double cx = 0, cy = 0;
        GETCENTRE(Figure(), &cx, &cy);
        QVERIFY2(std::fabs(GETUNIT(Figure()) - number(0)) <= 1e-6 * number(0), where.constData());
        QVERIFY2(std::fabs(cx - number(1)) < 1e-6 && std::fabs(cy - number(2)) < 1e-6, where.constData());
      } else if (step.Word == "expect-point") {
        const auto at = point(w.at(0));
        QVERIFY2(std::fabs(at.first - number(1)) < 1e-6 && std::fabs(at.second - number(2)) < 1e-6, where.constData());
      } else if (step.Word == "expect-kept" || step.Word == "expect-moved") {
        const auto at = point(w.at(0));
        const auto before = kept.at(w.at(0));
        const bool same = std::fabs(at.first - before.first) < 1e-9 && std::fabs(at.second - before.second) < 1e-9;
        QVERIFY2(same == (step.Word == "expect-kept"), where.constData());
      } else if (step.Word == "expect-hover") {
        // The cursor is the mouse's; what a finger would take, the session's.
        const QPoint at = At(w, 1);
        if (w.at(0) != "touch") {
          QTest::mouseMove(Pane(), at);
          QVERIFY2(Pane()->cursor().shape() == Cursors.at(w.at(3)), where.constData());
        }
        TramixHover hover;
        tramix_session_hover(Session(), Kinds.at(w.at(0)), at.x(), at.y(), &hover);
        QVERIFY2(QString::fromUtf8(hover.Name) == Joined(w, 4), where.constData());
      } else {
        QFAIL(("unknown step " + where).constData());
      }
    }
  }
};

QTEST_MAIN(PageCasesTest)
#include "page_cases_test.moc"
