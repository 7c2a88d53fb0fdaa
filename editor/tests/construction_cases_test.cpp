// The table of constructions the page session's tests read, played through
// the editor: the tools chosen in the palette, the clicks, the right click and
// the keys given to the pane, the undo through the window, and what the table
// expects read back from the page's text, its selection and the status bar.
#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPointingDevice>
#include <QTimer>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <cmath>
#include <map>

#include "editor_test_support.h"
#include "mainwindow.h"
#include "panecontrol.h"
#include "page_cases.h"
#include "pagememo.h"

using namespace tramixw;
using tramix::session::testing::TPageCase;
using tramix::session::testing::TStep;

Q_DECLARE_METATYPE(TPageCase)

namespace {

const std::map<std::string, int> Tools = {
    {"point", TRAMIX_TOOL_POINT},           {"milieu", TRAMIX_TOOL_MILIEU},
    {"droite", TRAMIX_TOOL_DROITE},         {"segment", TRAMIX_TOOL_SEGMENT},
    {"demidroite", TRAMIX_TOOL_DEMIDROITE}, {"parallele", TRAMIX_TOOL_PARALLELE},
    {"perpendiculaire", TRAMIX_TOOL_PERPENDICULAIRE}, {"cercle-point", TRAMIX_TOOL_CERCLE_POINT},
    {"cercle-rayon", TRAMIX_TOOL_CERCLE_RAYON}, {"intersection", TRAMIX_TOOL_INTERSECTION},
    {"symetrique", TRAMIX_TOOL_SYMETRIQUE}, {"projection", TRAMIX_TOOL_PROJECTION},
    {"rotation", TRAMIX_TOOL_ROTATION},     {"homothetie", TRAMIX_TOOL_HOMOTHETIE},
    {"translation", TRAMIX_TOOL_TRANSLATION}, {"polygone", TRAMIX_TOOL_POLYGONE},
    {"mesurer", TRAMIX_TOOL_MESURER},       {"cacher", TRAMIX_TOOL_CACHER},
    {"choisir", TRAMIX_TOOL_CHOISIR},       {"fixer", TRAMIX_TOOL_FIXER},
    {"trace", TRAMIX_TOOL_TRACE},           {"pointille", TRAMIX_TOOL_POINTILLE},
    {"epais", TRAMIX_TOOL_EPAIS},           {"mixte", TRAMIX_TOOL_MIXTE},
    {"none", TRAMIX_TOOL_NONE},
};
const std::map<std::string, Qt::Key> Keys = {
    {"escape", Qt::Key_Escape}, {"enter", Qt::Key_Return}, {"next", Qt::Key_Right}, {"previous", Qt::Key_Left}};
const std::map<std::string, int> Kinds = {
    {"free", TRAMIX_KIND_FREE_POINT}, {"circle", TRAMIX_KIND_CIRCLE}, {"line", TRAMIX_KIND_LINE},
    {"segment", TRAMIX_KIND_SEGMENT}, {"ray", TRAMIX_KIND_RAY},       {"none", 0}};

QString Joined(const std::vector<std::string> &words, std::size_t from) {
  std::string out;
  for (std::size_t i = from; i < words.size(); ++i) out += (out.empty() ? "" : " ") + words[i];
  return out == "none" ? QString() : QString::fromStdString(out);
}

}  // namespace

class ConstructionCasesTest : public QObject {
  Q_OBJECT

 private:
  TDrawingPane *Pane() const { return form_->PaintBox1(); }
  TPageMemo *Memo() const { return form_->CurrentMemo(); }
  TramixSession *Session() const { return Memo()->Document().Session(); }

  bool SizePane(int width, int height) {
    for (int tries = 0; tries < 8 && Pane()->size() != QSize(width, height); ++tries) {
      form_->resize(form_->size() + QSize(width, height) - Pane()->size());
      QCoreApplication::processEvents();
    }
    return Pane()->size() == QSize(width, height);
  }
  // A figure point on the pane: 10 pixels a unit, the origin at the centre.
  static QPoint At(const std::vector<std::string> &w) {
    return QPoint(static_cast<int>(std::lround(200 + 10 * std::stod(w.at(0)))),
                  static_cast<int>(std::lround(150 - 10 * std::stod(w.at(1)))));
  }
  void ChooseTool(int tool) {
    for (QAction *action : form_->PaneControl()->ToolActions()->actions()) {
      if (action->data().toInt() == tool && !action->isChecked()) action->trigger();
      if (tool == TRAMIX_TOOL_NONE && action->isChecked()) action->trigger();
    }
    QCOMPARE(form_->PaneControl()->Tool(), tool);
  }

  // Right-clicks the object of that name and chooses the item of its menu
  // whose caption begins with caption.
  void ChooseFromObjectMenu(const std::string &name, const QString &caption) {
    // A hidden object is reached as the user reaches it: with the hidden objects shown.
    TramixObject object;
    QVERIFY(tramix_session_object(Session(), name.data(), name.size(), &object));
    auto *showHidden = form_->findChild<QAction *>(QStringLiteral("MontrerCaches1"));
    if (!(object.Flags & TRAMIX_FLAG_VISIBLE) && !showHidden->isChecked()) showHidden->trigger();
    const std::optional<QPoint> found = PixelOfObject(*Memo(), Pane()->size(), name);
    QVERIFY2(found, name.c_str());
    const QPoint at = *found;
    bool chosen = false;
    QTimer::singleShot(0, this, [&] {
      auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
      if (!menu) return;
      for (QAction *action : menu->actions()) {
        if (!action->text().startsWith(caption)) continue;
        chosen = true;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        return;
      }
      menu->close();
    });
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, Pane()->mapToGlobal(at));
    QCoreApplication::sendEvent(Pane(), &menu);
    QVERIFY2(chosen, qPrintable(caption));
  }

  QTemporaryDir dir_;
  std::unique_ptr<QPointingDevice> finger_;
  std::unique_ptr<TScriptedDialogs> dialogs_;
  std::unique_ptr<TMainWindow> form_;

 private slots:
  void initTestCase() { QVERIFY(dir_.isValid()); }
  void cleanup() { form_.reset(); }

  void table_data() {
    QTest::addColumn<TPageCase>("page");
    for (const TPageCase &page : tramix::session::testing::ReadPageCases(TRAMIX_CONSTRUCTION_CASES))
      QTest::newRow(page.Name.c_str()) << page;
  }
  void table() {
    QFETCH(TPageCase, page);
    // The macro file the editor reads is the one beside its settings, read
    // as the window starts.
    QFile::remove(dir_.filePath(QStringLiteral("tramix.mac")));
    for (const TStep &step : page.Steps) {
      if (step.Word == "macro-file")
        QVERIFY(QFile::copy(QStringLiteral(TRAMIX_EXAMPLES "/") + QString::fromStdString(step.Words.at(0)),
                            dir_.filePath(QStringLiteral("tramix.mac"))));
    }
    dialogs_ = std::make_unique<TScriptedDialogs>();
    form_ = StartForm({}, QDir(dir_.path()), dialogs_.get());
    form_->NewPage();
    QVERIFY(SizePane(400, 300));
    // As in the table, the text has not the focus until a caret step gives it.
    if (QWidget *focused = QApplication::focusWidget()) focused->clearFocus();
    int edits = 0;
    std::string given;
    QString readOnlyReason;
    connect(Memo()->document(), &QTextDocument::undoCommandAdded, this, [&edits] { ++edits; });
    for (const TStep &step : page.Steps) {
      const QByteArray where = "construction_cases.txt:" + QByteArray::number(step.Line) + " " +
                               QByteArray::fromStdString(step.Word);
      const std::vector<std::string> &w = step.Words;
      if (step.Word == "text") {
        given = step.Block;
        Memo()->SetText(QString::fromStdString(step.Block));
        form_->RunPage(Memo());
        edits = 0;
      } else if (step.Word == "tool") {
        ChooseTool(Tools.at(w.at(0)));
      } else if (step.Word == "touch") {
        // A finger: no hover before it, its press and release where it lands.
        if (!finger_) finger_.reset(QTest::createTouchDevice());
        QTest::touchEvent(Pane(), finger_.get()).press(0, At(w));
        QTest::touchEvent(Pane(), finger_.get()).release(0, At(w));
      } else if (step.Word == "click-px") {
        const QPoint at(std::stoi(w.at(0)), std::stoi(w.at(1)));
        QTest::mouseMove(Pane(), at);
        QTest::mouseClick(Pane(), Qt::LeftButton, {}, at);
      } else if (step.Word == "read-only") {
        // The editor gives a read-only page's reason in its own words.
        readOnlyReason = QString::fromStdString(step.Rest);
        Memo()->setReadOnly(true);
        form_->PaneControl()->PageShown(Memo());
      } else if (step.Word == "click" || step.Word == "move") {
        QTest::mouseMove(Pane(), At(w));
        if (step.Word == "click") QTest::mouseClick(Pane(), Qt::LeftButton, {}, At(w));
      } else if (step.Word == "right-click") {
        QContextMenuEvent menu(QContextMenuEvent::Mouse, At(w), Pane()->mapToGlobal(At(w)));
        QCoreApplication::sendEvent(Pane(), &menu);
      } else if (step.Word == "value") {
        // Typed where the palette is, as the user does once the step asks.
        auto *field = form_->findChild<QLineEdit *>(QStringLiteral("ValeurConstruction"));
        QVERIFY2(field && field->hasFocus(), where.constData());
        QTest::keyClicks(field, QString::fromStdString(step.Rest));
        QTest::keyClick(field, Qt::Key_Return);
      } else if (step.Word == "expect-plan") {
        // What Supprimer says it takes, answered No: the text stays.
        dialogs_->answers.append(TAnswer::No);
        ChooseFromObjectMenu(w.at(0), QStringLiteral("Supprimer"));
        if (QTest::currentTestFailed()) return;
        QCOMPARE(dialogs_->MessageTexts(), QStringList{QStringLiteral("Supprimer %1 ?").arg(Joined(w, 1))});
        dialogs_->messages.clear();
      } else if (step.Word == "delete") {
        dialogs_->answers.append(TAnswer::Yes);
        ChooseFromObjectMenu(w.at(0), QStringLiteral("Supprimer"));
        if (QTest::currentTestFailed()) return;
        QVERIFY2(dialogs_->messages.size() == 1, where.constData());
        dialogs_->messages.clear();
      } else if (step.Word == "rename") {
        const QString renamed = QString::fromStdString(w.at(1));
        dialogs_->handlers.append([renamed](QDialog &dialog) {
          static_cast<QInputDialog &>(dialog).setTextValue(renamed);
          return int(QDialog::Accepted);
        });
        ChooseFromObjectMenu(w.at(0), QStringLiteral("Renommer"));
        if (QTest::currentTestFailed()) return;
        QVERIFY2(dialogs_->handlers.isEmpty(), where.constData());
      } else if (step.Word == "key") {
        QTest::keyClick(Pane(), Keys.at(w.at(0)));
      } else if (step.Word == "caret") {
        QTextCursor caret(Memo()->document()->findBlockByNumber(std::stoi(w.at(0))));
        Memo()->setTextCursor(caret);
        Memo()->setFocus();
        QCoreApplication::processEvents();
        // The caret stays where the text was left when the focus went elsewhere.
        if (w.at(1) != "focused") Memo()->clearFocus();
      } else if (step.Word == "undo") {
        // One construction, one step of undo.
        form_->Undo();
        form_->RunPage(Memo());
      } else if (step.Word == "expect-text") {
        QCOMPARE(Memo()->Document().Lines().join(u'\n'), QString::fromStdString(step.Block));
        size_t length = 0;
        const char *text = tramix_session_text(Session(), &length);
        QCOMPARE(QString::fromUtf8(text, static_cast<qsizetype>(length)), QString::fromStdString(step.Block));
      } else if (step.Word == "expect-selected") {
        QCOMPARE(Memo()->textCursor().selectedText(), Joined(w, 0));
      } else if (step.Word == "expect-status") {
        const QString status = step.Rest == "none" ? QString() : QString::fromStdString(step.Rest);
        const QString editorReadOnly = QStringLiteral("La page est en lecture seule : le texte reste tel quel.");
        QCOMPARE(form_->statusBar()->currentMessage(),
                 !readOnlyReason.isEmpty() && status == readOnlyReason ? editorReadOnly : status);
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
      } else if (step.Word == "expect-line-at" && form_->PaneControl()->Tool() == TRAMIX_TOOL_NONE) {
        // A click with no tool selects the object's line; the focus stays off the text.
        const int line = std::stoi(w.at(2));
        QTextCursor elsewhere(Memo()->document());
        elsewhere.movePosition(QTextCursor::End);
        Memo()->setTextCursor(elsewhere);
        QTest::mouseClick(Pane(), Qt::LeftButton, {}, At(w));
        const QTextCursor caret = Memo()->textCursor();
        QVERIFY(!Memo()->hasFocus());
        if (line < 0) {
          QVERIFY2(caret.position() == elsewhere.position() && !caret.hasSelection(), where.constData());
        } else {
          QVERIFY2(caret.blockNumber() == line, where.constData());
          QCOMPARE(caret.selectedText(), caret.block().text());
        }
        QCOMPARE(Memo()->Document().Lines().join(u'\n'), QString::fromStdString(given));
      }
      // What the figure holds and the links between text and figure are the
      // session's, which its own tests read.
    }
  }
};

QTEST_MAIN(ConstructionCasesTest)
#include "construction_cases_test.moc"
