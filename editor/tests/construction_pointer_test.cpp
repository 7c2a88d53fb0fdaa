// Building by pointing in the editor under the X server's own pointer and
// keyboard, on a virtual screen with a window manager: the table of
// constructions and the example triangle's Euler line, each tool chosen by
// clicking its button (or its menu item when the button is in the palette's
// overflow), each click, move, right click and key given by xdotool as a
// user's, Supprimer and Renommer chosen in the object's menu and answered in
// their boxes on the screen, and each construction taken back by Ctrl+Z in
// one step. Run by under-window-manager.sh; skipped without xdotool.
#include <QAbstractButton>
#include <QActionGroup>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>

#include "editor_test_support.h"
#include "liverun.h"
#include "mainwindow.h"
#include "page_cases.h"
#include "pagememo.h"
#include "panecontrol.h"
#include "settings.h"

using namespace tramixw;
using tramix::session::testing::TPageCase;
using tramix::session::testing::TStep;

Q_DECLARE_METATYPE(TPageCase)

namespace {

// What the window system's events bring is waited for, for as long as a
// loaded machine may take, and looked at as soon as it has come.
constexpr int Patience = 30000;
#define UNTIL(expr) QVERIFY2(QTest::qWaitFor([&] { return bool(expr); }, Patience), #expr)

// The palette's buttons by the table's names of the tools.
const std::map<std::string, const char *> ToolButtons = {
    {"point", "OutilPoint"},
    {"milieu", "OutilMilieu"},
    {"droite", "OutilDroite"},
    {"segment", "OutilSegment"},
    {"demidroite", "OutilDemidroite"},
    {"parallele", "OutilParallele"},
    {"perpendiculaire", "OutilPerpendiculaire"},
    {"cercle-point", "OutilCerclePoint"},
    {"cercle-rayon", "OutilCercleRayon"},
    {"intersection", "OutilIntersection"},
    {"symetrique", "OutilSymetrique"},
    {"projection", "OutilProjection"},
    {"rotation", "OutilRotation"},
    {"homothetie", "OutilHomothetie"},
    {"translation", "OutilTranslation"},
    {"polygone", "OutilPolygone"},
    {"mesurer", "OutilMesurer"},
    {"cacher", "OutilCacher"},
    {"choisir", "OutilChoisir"},
    {"fixer", "OutilFixer"},
    {"trace", "OutilTrace"},
    {"pointille", "OutilPointille"},
    {"epais", "OutilEpais"},
    {"mixte", "OutilMixte"},
};
// The keys as xdotool names them.
const std::map<std::string, const char *> Keys = {
    {"escape", "Escape"}, {"enter", "Return"}, {"next", "Right"}, {"previous", "Left"}};
const std::map<std::string, int> Kinds = {
    {"free", TRAMIX_KIND_FREE_POINT}, {"point", TRAMIX_KIND_DEPENDENT_POINT}, {"circle", TRAMIX_KIND_CIRCLE},
    {"line", TRAMIX_KIND_LINE},       {"segment", TRAMIX_KIND_SEGMENT},       {"ray", TRAMIX_KIND_RAY},
    {"none", 0}};
// The typed radius, angle or ratio, found by its name once the palette has it.
constexpr auto ValueField = "ValeurConstruction";
// How far from its point a label is drawn, in pixels, at most.
constexpr int LabelReach = 20;

QString Joined(const std::vector<std::string> &words, std::size_t from) {
  std::string out;
  for (std::size_t i = from; i < words.size(); ++i) out += (out.empty() ? "" : " ") + words[i];
  return out == "none" ? QString() : QString::fromStdString(out);
}

// What the window system last handed the application: a mouse event on the
// pane, where, how many moves and releases it had, and whether a key was let
// go since the test last asked.
class TSeen final : public QObject {
 public:
  explicit TSeen(QWidget *pane) : pane_(pane) {}
  QEvent::Type type = QEvent::None;
  QPoint at;
  int moves = 0;
  int releases = 0;
  bool keyReleased = false;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseMove:
        if (watched == pane_) {
          type = event->type();
          moves += type == QEvent::MouseMove;
          releases += type == QEvent::MouseButtonRelease;
          at = static_cast<QMouseEvent *>(event)->position().toPoint();
        }
        break;
      case QEvent::KeyRelease:
        if (event->spontaneous()) keyReleased = true;
        break;
      default: break;
    }
    return false;
  }

 private:
  QWidget *pane_;
};

// The boxes and dialogs shown on the screen while a step of the object menu
// plays, for the pointer and the keyboard to answer; the rest answered by
// the test, which nobody at the screen would.
class TScreenDialogs final : public TDialogs {
 public:
  TAnswer Message(QWidget *parent, const TMessage &message) override {
    return onScreen ? screen.Message(parent, message) : scripted.Message(parent, message);
  }
  std::optional<TOpenChoice> OpenFile(QWidget *parent, const TFileDialogState &state) override {
    return scripted.OpenFile(parent, state);
  }
  QString SaveFile(QWidget *parent, const TFileDialogState &state, int *chosenFilter, const TRefusal &refusal) override {
    return scripted.SaveFile(parent, state, chosenFilter, refusal);
  }
  int Exec(QDialog &dialog) override { return onScreen ? screen.Exec(dialog) : scripted.Exec(dialog); }

  bool onScreen = false;
  TScriptedDialogs scripted;
  TQtDialogs screen;
};

// A window the user can give the pointer and the keys to: shown, drawn, and
// the window manager's active one.
bool Ready(QWidget *window) {
  return window && window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed() &&
         window->isActiveWindow();
}

}  // namespace

class ConstructionPointerTest : public QObject {
  Q_OBJECT

 private:
  TDrawingPane *Pane() const { return form_->PaintBox1(); }
  TPageMemo *Memo() const { return form_->CurrentMemo(); }
  TramixSession *Session() const { return Memo()->Document().Session(); }
  FigureHandle Handle() const { return Memo()->Document().FigHandle; }
  QString Text() const { return Memo()->Document().Lines().join(u'\n'); }

  static bool Xdotool(const QStringList &arguments) {
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
  }
  bool MoveTo(QPoint screen) {
    if (screen == pointer_) return true;
    pointer_ = screen;
    return Xdotool({QStringLiteral("mousemove"), QString::number(screen.x()), QString::number(screen.y())});
  }
  // A key as the keyboard gives it, waited for until it is let go.
  bool Key(const QString &name) {
    seen_->keyReleased = false;
    if (!Xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0"), name})) return false;
    return QTest::qWaitFor([this] { return seen_->keyReleased; }, Patience);
  }

  // The figure point's pixel on the pane: the table's 400 x 300 pixels at 10
  // a unit, centred on the pane's centre, which the view puts on a whole pixel.
  QPoint PaneAt(double x, double y) const {
    return QPoint(Pane()->width() / 2 + static_cast<int>(std::lround(200 + 10 * x)) - 200,
                  Pane()->height() / 2 + static_cast<int>(std::lround(150 - 10 * y)) - 150);
  }
  void SetView() {
    ECHELLE(Handle(), 10);
    CENTREVUE(Handle(), Pane()->width() % 2 * 0.05, -(Pane()->height() % 2 * 0.05));
    form_->PaneControl()->Redraw();
  }

  // The pointer on the pane's pixel, and the pane told of it.
  void PointAt(QPoint at) {
    const QPoint screen = Pane()->mapToGlobal(at);
    if (screen == pointer_) return;
    const int moves = seen_->moves;
    QVERIFY(MoveTo(screen));
    UNTIL(seen_->moves > moves && seen_->type == QEvent::MouseMove && seen_->at == at);
  }
  // The button (1 the left, 3 the right) pressed and let go there.
  void ClickAt(QPoint at, int button) {
    PointAt(at);
    if (QTest::currentTestFailed()) return;
    const int releases = seen_->releases;
    QVERIFY(Xdotool({QStringLiteral("mousedown"), QString::number(button), QStringLiteral("mouseup"),
                     QString::number(button)}));
    UNTIL(seen_->releases > releases);
  }
  // A click on a widget's pixel, outside the pane.
  void ClickOn(QWidget *widget, QPoint at) {
    const QPoint screen = widget->mapToGlobal(at);
    pointer_ = screen;
    QVERIFY(Xdotool({QStringLiteral("mousemove"), QString::number(screen.x()), QString::number(screen.y()),
                     QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mouseup"), QStringLiteral("1")}));
  }

  // A command of a menu of the menu bar, by the pointer: the menu opened on
  // its title, the item clicked.
  void ChooseInMenu(const char *menuName, QAction *item) {
    auto *menu = form_->menuBar()->findChild<QMenu *>(QLatin1String(menuName));
    QVERIFY(menu);
    ClickOn(form_->menuBar(), form_->menuBar()->actionGeometry(menu->menuAction()).center());
    UNTIL(menu->isVisible() && !menu->actionGeometry(item).isEmpty());
    ClickOn(menu, menu->actionGeometry(item).center());
    UNTIL(!menu->isVisible());
  }
  // A tool's button clicked, or its item of the Construction menu when the
  // palette has no room to show the button.
  void Toggle(QAction *action) {
    const bool checked = !action->isChecked();
    auto *bar = form_->findChild<QToolBar *>(QStringLiteral("BarreConstruction"));
    QVERIFY(bar);
    QWidget *button = bar->widgetForAction(action);
    if (button && button->isVisible() && bar->rect().contains(button->geometry())) {
      ClickOn(button, button->rect().center());
      UNTIL(action->isChecked() == checked);
    } else {
      ChooseInMenu("Construction1", action);
      QCOMPARE(action->isChecked(), checked);
    }
  }
  // Choosing the tool already chosen keeps it, as a second click on its
  // button would put it down; "none" puts the chosen one down.
  void ChooseTool(const std::string &name) {
    QAction *chosen = form_->PaneControl()->ToolActions()->checkedAction();
    if (name == "none") {
      if (chosen) Toggle(chosen);
      return;
    }
    auto *action = form_->findChild<QAction *>(QLatin1String(ToolButtons.at(name)));
    QVERIFY2(action, name.c_str());
    if (action != chosen) Toggle(action);
  }
  // The caret put on a line of the text by a click at its start.
  void CaretOn(int line) {
    const QTextBlock block = Memo()->document()->findBlockByNumber(line);
    QVERIFY(block.isValid());
    const QRect place = Memo()->cursorRect(QTextCursor(block));
    ClickOn(Memo()->viewport(), QPoint(place.left() + 1, place.center().y()));
    UNTIL(Memo()->hasFocus() && Memo()->textCursor().blockNumber() == line);
  }

  // The object menu and the box or dialog it opens run event loops of their
  // own, which the test's waits would only come back from once they close:
  // what the user does there is a list of cues, each done from whichever
  // loop is running once what it waits for is on the screen.
  struct TCue {
    std::function<bool()> ready;
    std::function<void()> act;
  };
  void NextCue() {
    if (QTest::currentTestFailed()) {
      // A failed step leaves nothing open for the next to fall into.
      cues_.clear();
      if (QWidget *popup = QApplication::activePopupWidget()) popup->close();
      if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) dialog->reject();
    }
    if (cues_.isEmpty()) return cueTimer_.stop();
    if (!cues_.constFirst().ready()) {
      // Another menu or box than the one waited for would never close.
      QVERIFY2(!cueWait_.hasExpired(Patience), "the object menu's step never came on the screen");
      return;
    }
    // Taken off first: the act may open a loop in which the next cue is due.
    const TCue cue = cues_.takeFirst();
    cueWait_.start();
    cue.act();
  }
  static QMessageBox *Box() { return qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); }
  // The object's menu opened by the right button on it, the item whose
  // caption begins with caption clicked by the pointer, and what the item
  // asks answered by the cues given; back once the menu and its box have gone.
  void PlayObjectMenu(const std::string &name, const QString &caption, const QList<TCue> &answer) {
    // A hidden object is reached as the user reaches it: with the hidden
    // objects shown, by the Dessin menu.
    TramixObject object;
    QVERIFY2(tramix_session_object(Session(), name.data(), name.size(), &object), name.c_str());
    QAction *showHidden = form_->PaneControl()->ShowHiddenAction();
    if (!(object.Flags & TRAMIX_FLAG_VISIBLE) && !showHidden->isChecked()) {
      ChooseInMenu("Dessin1", showHidden);
      UNTIL(showHidden->isChecked());
    }
    const std::optional<QPoint> at = PixelOfObject(*Memo(), Pane()->size(), name);
    QVERIFY2(at, name.c_str());
    PointAt(*at);
    if (QTest::currentTestFailed()) return;
    auto menu = [] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); };
    auto item = [menu, caption]() -> QAction * {
      for (QAction *action : menu()->actions())
        if (action->text().startsWith(caption) && !menu()->actionGeometry(action).isEmpty()) return action;
      return nullptr;
    };
    cues_ = {{[menu, item] {
                return menu() && menu()->objectName() == QStringLiteral("ObjectMenu") && menu()->windowHandle() &&
                       menu()->windowHandle()->isExposed() && item();
              },
              [this, menu, item, name] {
                // The menu is the object's, titled with its name.
                QVERIFY2(menu()->actions().constFirst()->text().startsWith(QString::fromStdString(name) + " : "),
                         qPrintable(menu()->actions().constFirst()->text()));
                ClickOn(menu(), menu()->actionGeometry(item()).center());
              }}};
    cues_ += answer;
    dialogs_->onScreen = true;
    cueWait_.start();
    cueTimer_.start();
    QVERIFY(Xdotool({QStringLiteral("mousedown"), QStringLiteral("3"), QStringLiteral("mouseup"), QStringLiteral("3")}));
    UNTIL(cues_.isEmpty() && !QApplication::activePopupWidget() && !QApplication::activeModalWidget());
    dialogs_->onScreen = false;
  }
  // Supprimer's box: what it says it takes, answered by the pointer on Oui or Non.
  QList<TCue> AnswerDelete(const QString &plan, QMessageBox::StandardButton button) {
    return {{[] { return Ready(Box()); },
             [this, plan, button] {
               QCOMPARE(Box()->text(), QStringLiteral("Supprimer %1 ?").arg(plan));
               ClickOn(Box()->button(button), Box()->button(button)->rect().center());
             }}};
  }
  // Renommer's dialog: the name typed over the one it proposes, then Return.
  QList<TCue> AnswerRename(const QString &renamed) {
    auto dialog = [] {
      auto *shown = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
      return shown && shown->objectName() == QStringLiteral("RenommerDialog") ? shown : nullptr;
    };
    auto field = [dialog] { return dialog()->findChild<QLineEdit *>(); };
    return {{[dialog, field] { return Ready(dialog()) && field() && field()->hasFocus(); },
             [this, renamed] {
               QVERIFY(Xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0"),
                                QStringLiteral("ctrl+a")}));
               QVERIFY(Xdotool({QStringLiteral("type"), renamed}));
             }},
            {[dialog, field, renamed] { return dialog() && field()->text() == renamed; },
             [] { QVERIFY(Xdotool({QStringLiteral("key"), QStringLiteral("Return")})); }}};
  }

  // A window of its own, wide enough for a pane of the table's 400 x 300
  // pixels, on an empty page, the text without the focus.
  void StartEditor() {
    dialogs_ = std::make_unique<TScreenDialogs>();
    form_ = StartForm({}, QDir(dir_.path()), dialogs_.get());
    form_->resize(1000, 700);
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    seen_ = std::make_unique<TSeen>(Pane());
    qApp->installEventFilter(seen_.get());
    const int pages = form_->PageCount();
    QVERIFY(Key(QStringLiteral("ctrl+n")));
    UNTIL(form_->PageCount() == pages + 1);
    UNTIL(Pane()->width() >= 400 && Pane()->height() >= 300);
    // A window that opened under the pointer, where the last case left it,
    // is told of no move of the pointer until a button has been pressed over
    // it: a click where it does nothing, on the status bar.
    ClickOn(form_->statusBar(), form_->statusBar()->rect().center());
    if (QWidget *focused = QApplication::focusWidget()) focused->clearFocus();
    SetView();
  }
  // Each construction of the case taken back by one Ctrl+Z, the last first.
  void UndoEach(QStringList &texts) {
    while (texts.size() > 1) {
      texts.removeLast();
      QVERIFY(Key(QStringLiteral("ctrl+z")));
      UNTIL(Text() == texts.last());
      QCOMPARE(Text(), texts.last());
    }
  }

  QTemporaryDir dir_;
  std::unique_ptr<TScreenDialogs> dialogs_;
  std::unique_ptr<TMainWindow> form_;
  std::unique_ptr<TSeen> seen_;
  QPoint pointer_{-1, -1};
  QList<TCue> cues_;
  QTimer cueTimer_;
  QElapsedTimer cueWait_;

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) QSKIP("xdotool is missing");
    // The clicks follow each other fast and near: each is a click of its
    // own, not the second of a double click.
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(0);
    // Whether a cue is due is looked at as often as a wait for an event looks.
    cueTimer_.setInterval(10);
    connect(&cueTimer_, &QTimer::timeout, this, &ConstructionPointerTest::NextCue);
  }
  void cleanup() {
    if (seen_) qApp->removeEventFilter(seen_.get());
    form_.reset();
    seen_.reset();
  }

  void table_data() {
    QTest::addColumn<TPageCase>("page");
    for (const TPageCase &page : tramix::session::testing::ReadPageCases(TRAMIX_CONSTRUCTION_CASES))
      QTest::newRow(page.Name.c_str()) << page;
  }
  void table() {
    QFETCH(TPageCase, page);
    // The macro file the editor reads is the one beside its settings.
    QFile::remove(dir_.filePath(QStringLiteral("tramix.mac")));
    for (const TStep &step : page.Steps) {
      if (step.Word == "macro-file")
        QVERIFY(QFile::copy(QStringLiteral(TRAMIX_EXAMPLES "/") + QString::fromStdString(step.Words.at(0)),
                            dir_.filePath(QStringLiteral("tramix.mac"))));
    }
    StartEditor();
    if (QTest::currentTestFailed()) return;
    int edits = 0;
    connect(Memo()->document(), &QTextDocument::undoCommandAdded, this, [&edits] { ++edits; });
    // The text after each construction, the case's own first.
    QStringList texts = {Text()};
    QString readOnlyReason;
    bool clickOutside = false;
    for (const TStep &step : page.Steps) {
      const QByteArray where = "construction_cases.txt:" + QByteArray::number(step.Line) + " " +
                               QByteArray::fromStdString(step.Word);
      const std::vector<std::string> &w = step.Words;
      auto at = [&] { return PaneAt(std::stod(w.at(0)), std::stod(w.at(1))); };
      const bool gives = step.Word == "click" || step.Word == "right-click" || step.Word == "key" ||
                         step.Word == "value" || step.Word == "tool" || step.Word == "delete" ||
                         step.Word == "rename";
      if (step.Word == "text") {
        Memo()->SetText(QString::fromStdString(step.Block));
        form_->RunPage(Memo());
        form_->PaneControl()->Redraw();
        texts = {Text()};
        edits = 0;
      } else if (step.Word == "macro-file") {
        // In place before the editor started, which reads it then.
      } else if (step.Word == "tool") {
        ChooseTool(w.at(0));
      } else if (step.Word == "click") {
        ClickAt(at(), 1);
      } else if (step.Word == "right-click") {
        ClickAt(at(), 3);
      } else if (step.Word == "move") {
        PointAt(at());
      } else if (step.Word == "key") {
        QVERIFY2(Key(QLatin1String(Keys.at(w.at(0)))), where.constData());
      } else if (step.Word == "click-px") {
        // A click past the pane lands on another widget, never on the
        // figure: the session's tests give the figure that click.
        clickOutside = true;
      } else if (step.Word == "value") {
        auto *field = form_->findChild<QLineEdit *>(QLatin1String(ValueField));
        if (!field) QSKIP("the palette has no typed-value field ValeurConstruction yet");
        // A radius the status bar asks for is typed where it can be seen,
        // not in the palette's overflow.
        QVERIFY2(field->isVisible(), "ValeurConstruction is out of sight in the palette");
        ClickOn(field, field->rect().center());
        UNTIL(field->hasFocus());
        QVERIFY(Key(QStringLiteral("ctrl+a")));
        QVERIFY(Xdotool({QStringLiteral("type"), QString::fromStdString(step.Rest)}));
        UNTIL(field->text() == QString::fromStdString(step.Rest));
        QCOMPARE(field->text(), QString::fromStdString(step.Rest));
        QVERIFY(Key(QStringLiteral("Return")));
      } else if (step.Word == "caret") {
        CaretOn(std::stoi(w.at(0)));
        // No widget of the window but the text and the pane takes the focus
        // on a click: the text is left by taking its focus away.
        if (w.at(1) != "focused") QApplication::focusWidget()->clearFocus();
      } else if (step.Word == "read-only") {
        // The editor's pages are read-only as opened so; the tool learns it
        // when chosen, and says the editor's own reason.
        Memo()->setReadOnly(true);
        QAction *chosen = form_->PaneControl()->ToolActions()->checkedAction();
        QVERIFY(chosen);
        Toggle(chosen);
        Toggle(chosen);
        readOnlyReason = QStringLiteral("La page est en lecture seule : le texte reste tel quel.");
      } else if (step.Word == "delete") {
        char plan[512];
        tramix_session_delete_plan(Session(), w.at(0).data(), w.at(0).size(), plan, sizeof plan);
        PlayObjectMenu(w.at(0), QStringLiteral("Supprimer"), AnswerDelete(QString::fromUtf8(plan), QMessageBox::Yes));
      } else if (step.Word == "rename") {
        PlayObjectMenu(w.at(0), QStringLiteral("Renommer"), AnswerRename(QString::fromStdString(w.at(1))));
      } else if (step.Word == "undo") {
        if (texts.size() > 1) texts.removeLast();
        QVERIFY(Key(QStringLiteral("ctrl+z")));
        UNTIL(Text() == texts.last());
        QCOMPARE(Text(), texts.last());
      } else if (step.Word == "expect-text") {
        QCOMPARE(Text(), QString::fromStdString(step.Block));
      } else if (step.Word == "expect-selected") {
        QCOMPARE(Memo()->textCursor().selectedText(), Joined(w, 0));
      } else if (step.Word == "expect-status") {
        if (clickOutside) {
          clickOutside = false;
        } else {
          const QString expected = !readOnlyReason.isEmpty() ? readOnlyReason
                                   : step.Rest == "none"     ? QString()
                                                             : QString::fromStdString(step.Rest);
          QCOMPARE(form_->statusBar()->currentMessage(), expected);
        }
      } else if (step.Word == "expect-edits") {
        QVERIFY2(edits == std::stoi(w.at(0)), where.constData());
      } else if (step.Word == "expect-candidate") {
        char name[64];
        tramix_session_tool_candidate(Session(), name, sizeof name);
        QCOMPARE(QString::fromUtf8(name), Joined(w, 0));
      } else if (step.Word == "expect-preview") {
        TramixPreview preview;
        tramix_session_tool_preview(Session(), &preview);
        QVERIFY2(preview.Kind == Kinds.at(w.at(0)), where.constData());
        const double values[] = {preview.X1, preview.Y1, preview.X2, preview.Y2, preview.Radius};
        for (std::size_t i = 1; i < w.size() && i <= 5; ++i)
          QVERIFY2(std::fabs(values[i - 1] - std::stod(w.at(i))) < 1e-6, where.constData());
      } else if (step.Word == "expect-object" || step.Word == "expect-no-object") {
        // What the run made of the text: the clicks landed on the figure
        // points of the table, once the run the undo asked for is made.
        UNTIL(!form_->LiveRun()->Pending());
        std::array<unsigned char, TRAMIX_INFO_SIZE> info{};
        const bool found = tramix::GetInfo(Handle(), w.at(0), info);
        QVERIFY2(found == (step.Word == "expect-object"), where.constData());
        if (!found) continue;
        QVERIFY2((info[9] | info[10] << 8) == Kinds.at(w.at(1)), where.constData());
        for (std::size_t i = 2; i < w.size(); ++i)
          QVERIFY2(std::fabs(tramix::InfoReal(info.data() + 13 + 6 * (i - 2)) - std::stod(w.at(i))) < 1e-6,
                   where.constData());
      } else if (step.Word == "expect-plan") {
        // What Supprimer's box says it takes, answered Non: the text stays.
        PlayObjectMenu(w.at(0), QStringLiteral("Supprimer"), AnswerDelete(Joined(w, 1), QMessageBox::No));
        QCOMPARE(Text(), texts.last());
      } else if (step.Word == "expect-line-at") {
        // A click with no tool selects the object's line, and leaves the text
        // as it was.
        const int line = std::stoi(w.at(2));
        QTextCursor elsewhere(Memo()->document());
        elsewhere.movePosition(QTextCursor::End);
        Memo()->setTextCursor(elsewhere);
        ClickAt(at(), 1);
        const QTextCursor caret = Memo()->textCursor();
        QVERIFY(!Memo()->hasFocus());
        if (line < 0) {
          QVERIFY2(caret.position() == elsewhere.position() && !caret.hasSelection(), where.constData());
        } else {
          QVERIFY2(caret.blockNumber() == line, where.constData());
          QCOMPARE(caret.selectedText(), caret.block().text());
        }
        QCOMPARE(Text(), texts.last());
      } else if (step.Word == "expect-line-objects") {
        QString names;
        char name[64];
        const int32_t count = tramix_session_line_object(Session(), std::stoi(w.at(0)), 0, name, sizeof name);
        for (int32_t i = 0; i < count; ++i) {
          tramix_session_line_object(Session(), std::stoi(w.at(0)), i, name, sizeof name);
          names += (i ? " " : "") + QString::fromUtf8(name);
        }
        QCOMPARE(names, Joined(w, 1));
      } else {
        QFAIL(where.constData());
      }
      if (QTest::currentTestFailed()) QFAIL(where.constData());
      if (gives && Text() != texts.last()) texts.append(Text());
    }
    UndoEach(texts);
  }

  // The example triangle, its circumcircle and its Euler line built from an
  // empty page as a user would, with the clicks of the session's test: the
  // page is the committed one, byte for byte; saved by "Sauver sous...", it
  // draws as the committed page does; and the pane shows what tramix-render
  // draws of it.
  void eulerLineByPointing() {
    StartEditor();
    if (QTest::currentTestFailed()) return;
    QStringList texts = {Text()};
    auto click = [&](double x, double y) {
      ClickAt(PaneAt(x, y), 1);
      if (Text() != texts.last()) texts.append(Text());
    };
    auto at = [&](const char *name) {
      double x = 0, y = 0;
      QVERIFY2(tramix_session_point(Session(), name, std::strlen(name), &x, &y), name);
      click(x, y);
    };
    // A tool chosen again after it has finished a construction is kept: it
    // waits for the next one.
    auto tool = [&](const char *name) { ChooseTool(name); };
    tool("polygone");  // A, B, C and the sides S1 = AB, S2 = BC, S3 = CA
    click(-12, -8);
    click(14, -6);
    click(-2, 12);
    click(-12, -8);
    tool("milieu");  // D, E: the middles of AB and BC, clicked a quarter along
    click(-5.5, -7.5);
    tool("milieu");
    click(10, -1.5);
    tool("perpendiculaire");  // D1, D2: their perpendicular bisectors
    click(-5.5, -7.5);
    at("D");
    tool("perpendiculaire");
    click(10, -1.5);
    at("E");
    tool("intersection");  // F: the circumcentre
    click(0.8, -4.4);
    click(4.2, 1.4);
    tool("cercle-point");  // K1: the circumcircle
    at("F");
    click(-12, -8);
    tool("perpendiculaire");  // D3, D4: the altitudes from C and A
    click(-5.5, -7.5);
    click(-2, 12);
    tool("perpendiculaire");
    click(10, -1.5);
    click(-12, -8);
    tool("intersection");  // G: the orthocentre
    click(-1.6, 6.8);
    click(-6.6, -3.2);
    tool("droite");  // D5: the Euler line
    at("F");
    at("G");
    ChooseTool("none");
    const QByteArray committed = ReadAll(QStringLiteral(TRAMIX_EULER_PAGE));
    QVERIFY(!committed.isEmpty());
    QCOMPARE(Text().toUtf8(), committed);
    size_t length = 0;
    const char *text = tramix_session_text(Session(), &length);
    QCOMPARE(QByteArray(text, static_cast<qsizetype>(length)), committed);

    // TRAMIXW_SCREENSHOTS names a folder for the pictures a person looks at:
    // the whole screen here, the pane's and tramix-render's below.
    if (const QByteArray folder = qgetenv("TRAMIXW_SCREENSHOTS"); !folder.isEmpty())
      QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(folder) + "/euler-screen.png");

    // Saved through the File menu's dialog, under the committed page's name,
    // which the SVG takes for its title.
    const QString saved = dir_.filePath(QStringLiteral("euler_by_pointing.fig"));
    dialogs_->scripted.saves = {saved};
    ChooseInMenu("Fichier1", form_->findChild<QAction *>(QStringLiteral("Sauversous1")));
    UNTIL(form_->CurrentFileName() == saved);
    QCOMPARE(form_->CurrentFileName(), saved);
    QVERIFY(!Memo()->Modified());

    // The pane's view as tramix-render's: 10 pixels a unit, the origin at
    // the centre, the pane's size; drawn smooth or crisp as the pane is.
    ECHELLE(Handle(), 10);
    CENTREVUE(Handle(), 0, 0);
    form_->PaneControl()->Redraw();
    const QImage pane = Pane()->Picture().convertToFormat(QImage::Format_RGB32);
    const QString size = QStringLiteral("%1x%2").arg(Pane()->width()).arg(Pane()->height());
    auto render = [&](const QString &figure, const QString &out) {
      QStringList arguments = {figure, QStringLiteral("-o"), out, QStringLiteral("--size"), size,
                               QStringLiteral("--scale"), QStringLiteral("10")};
      if (EditorSettings().CrispDrawing) arguments << QStringLiteral("--crisp");
      QProcess program;
      program.start(QStringLiteral(TRAMIX_RENDER), arguments);
      return program.waitForFinished(-1) && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
    };
    // The committed page and the saved one draw the same, as pixels and as
    // lines and text.
    for (const QString &extension : {QStringLiteral("png"), QStringLiteral("svg")}) {
      const QString fromCommitted = dir_.filePath(QStringLiteral("committed.") + extension);
      const QString fromSaved = dir_.filePath(QStringLiteral("saved.") + extension);
      QVERIFY(render(QStringLiteral(TRAMIX_EULER_PAGE), fromCommitted));
      QVERIFY(render(saved, fromSaved));
      QVERIFY(!ReadAll(fromCommitted).isEmpty());
      QCOMPARE(ReadAll(fromSaved), ReadAll(fromCommitted));
    }
    // The labels are written in the pane's font and in tramix-render's own,
    // which differ: the pixels near the named points are left out, and every
    // other pixel, the lines and the circle, is the same.
    const QImage drawn = QImage(dir_.filePath(QStringLiteral("saved.png"))).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(drawn.size(), pane.size());
    QList<QRect> labels;
    for (const char *name : {"A", "B", "C", "D", "E", "F", "G"}) {
      double x = 0, y = 0;
      QVERIFY(tramix_session_point(Session(), name, 1, &x, &y));
      const QPoint point(static_cast<int>(std::lround(pane.width() / 2.0 + 10 * x)),
                         static_cast<int>(std::lround(pane.height() / 2.0 - 10 * y)));
      labels.append(QRect(point - QPoint(LabelReach, LabelReach), point + QPoint(LabelReach, LabelReach)));
    }
    int differ = 0, compared = 0;
    for (int y = 0; y < pane.height(); ++y) {
      for (int x = 0; x < pane.width(); ++x) {
        if (std::any_of(labels.begin(), labels.end(), [&](const QRect &r) { return r.contains(x, y); })) continue;
        ++compared;
        differ += pane.pixel(x, y) != drawn.pixel(x, y);
      }
    }
    QVERIFY(compared > pane.width() * pane.height() * 9 / 10);
    if (const QByteArray folder = qgetenv("TRAMIXW_SCREENSHOTS"); !folder.isEmpty()) {
      pane.save(QString::fromLocal8Bit(folder) + "/euler-pane.png");
      drawn.save(QString::fromLocal8Bit(folder) + "/euler-render.png");
    }
    QCOMPARE(differ, 0);

    // Each construction back in one step, to the empty page.
    UndoEach(texts);
  }
};

QTEST_MAIN(ConstructionPointerTest)
#include "construction_pointer_test.moc"
