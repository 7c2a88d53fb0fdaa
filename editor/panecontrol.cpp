#include "panecontrol.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <array>

#include <tramix_session.h>

#include "dialogs.h"
#include "drawingpane.h"
#include "liverun.h"
#include "pagememo.h"

namespace tramixw {

namespace {

// How far a press may move and still be a click, in pixels.
constexpr int ClickReach = 3;
// How far a finger held for the object's menu may stray, as far as it reaches.
constexpr int TouchReach = 16;
constexpr qsizetype MaxSelectedName = 20;

// Why nothing is written into a read-only page, by a drag, a tool or a menu.
QString ReadOnlyPage() { return QStringLiteral("La page est en lecture seule : le texte reste tel quel."); }

// The place of the first point of that name, or nothing when there is none.
std::optional<QPointF> PlaceOf(const TPageMemo &memo, const QString &name) {
  const QByteArray utf8 = name.toUtf8();
  double x = 0, y = 0;
  if (!tramix_session_point(memo.Document().Session(), utf8.constData(), static_cast<size_t>(utf8.size()), &x, &y)) return {};
  return QPointF(x, y);
}

// The point the session holds, as the window names it.
QString HeldPoint(const TPageMemo &memo) {
  std::array<char, 64> name{};
  if (!tramix_session_held(memo.Document().Session(), name.data(), name.size())) return {};
  return QString::fromUtf8(name.data()).left(MaxSelectedName);
}

// The palette: each tool with its caption and the statement it writes.
struct TToolEntry {
  int tool;
  const char *name;
  const char *caption;
  const char *writes;
};
constexpr TToolEntry ToolEntries[] = {
    {TRAMIX_TOOL_POINT, "OutilPoint", "Point", "A = POINT(x , y), ou M = POINTSUR(D, T=\u2026) sur une ligne ou un cercle"},
    {TRAMIX_TOOL_MILIEU, "OutilMilieu", "Milieu", "I = MILIEU(A, B), ou MILIEU(S) d'un segment"},
    {TRAMIX_TOOL_DROITE, "OutilDroite", "Droite", "D1 = DROITE(A, B)"},
    {TRAMIX_TOOL_SEGMENT, "OutilSegment", "Segment", "S1 = SEGMENT(A, B)"},
    {TRAMIX_TOOL_DEMIDROITE, "OutilDemidroite", "Demi-droite", "R1 = DEMIDROITE(A, B)"},
    {TRAMIX_TOOL_PARALLELE, "OutilParallele", "Parall\u00e8le", "D1 = PARALLELE(D, A)"},
    {TRAMIX_TOOL_PERPENDICULAIRE, "OutilPerpendiculaire", "Perpendiculaire", "D1 = PERPENDICULAIRE(D, A)"},
    {TRAMIX_TOOL_CERCLE_POINT, "OutilCerclePoint", "Cercle (centre, point)", "K1 = CERCLE(O, A)"},
    {TRAMIX_TOOL_CERCLE_RAYON, "OutilCercleRayon", "Cercle (centre, rayon)", "K1 = CERCLE(O, 2.5), ou CERCLE(O, S) d'un segment"},
    {TRAMIX_TOOL_INTERSECTION, "OutilIntersection", "Intersection", "I = INTERSECTION(D1, D2), ou (D, K, 1|2), (K1, K2, 1|2)"},
    {TRAMIX_TOOL_SYMETRIQUE, "OutilSymetrique", "Sym\u00e9trique", "B = SYMETRIQUE(A, O), ou SYMETRIQUE(A, D)"},
    {TRAMIX_TOOL_PROJECTION, "OutilProjection", "Projection", "H = PROJECTION(A, D)"},
    {TRAMIX_TOOL_ROTATION, "OutilRotation", "Rotation", "B = ROTATION(A, O, 30)"},
    {TRAMIX_TOOL_HOMOTHETIE, "OutilHomothetie", "Homoth\u00e9tie", "B = HOMOTHETIE(A, O, 0.5)"},
    {TRAMIX_TOOL_TRANSLATION, "OutilTranslation", "Translation", "B = TRANSLATION(A, U, V)"},
    {TRAMIX_TOOL_POLYGONE, "OutilPolygone", "Polygone", "S1 = SEGMENT(A, B), une ligne par c\u00f4t\u00e9"},
    {TRAMIX_TOOL_MESURER, "OutilMesurer", "Mesurer", "MESURER(A, B), ou MESURER(A, B, C)"},
    {TRAMIX_TOOL_CACHER, "OutilCacher", "Cacher", "CACHER(A)"},
    {TRAMIX_TOOL_CHOISIR, "OutilChoisir", "Choisir", "CHOISIR(A)"},
    {TRAMIX_TOOL_FIXER, "OutilFixer", "Fixer", "FIXER(A)"},
    {TRAMIX_TOOL_TRACE, "OutilTrace", "Trace", "TRACE(A)"},
    {TRAMIX_TOOL_POINTILLE, "OutilPointille", "Pointill\u00e9", "POINTILLE(D1)"},
    {TRAMIX_TOOL_EPAIS, "OutilEpais", "\u00c9pais", "EPAIS(D1)"},
    {TRAMIX_TOOL_MIXTE, "OutilMixte", "Mixte", "MIXTE(D1)"},
};

int ToolKeyOf(int key) {
  switch (key) {
    case Qt::Key_Escape: return TRAMIX_KEY_ESCAPE;
    case Qt::Key_Return:
    case Qt::Key_Enter: return TRAMIX_KEY_ENTER;
    case Qt::Key_Right:
    case Qt::Key_Down: return TRAMIX_KEY_NEXT;
    case Qt::Key_Left:
    case Qt::Key_Up: return TRAMIX_KEY_PREVIOUS;
    default: return 0;
  }
}

QString ToolStatus(TramixSession *session) {
  std::array<char, 512> text{};
  const size_t length = std::min(tramix_session_tool_status(session, text.data(), text.size()), text.size() - 1);
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(length));
}

}  // namespace

TPaneControl::TPaneControl(TDrawingPane *pane, TPaneHost host, QObject *parent)
    : QObject(parent), pane_(pane), host_(std::move(host)) {
  connect(pane_, &TDrawingPane::PointerDown, this, &TPaneControl::PointerDown);
  connect(pane_, &TDrawingPane::PointerMoved, this, &TPaneControl::PointerMove);
  connect(pane_, &TDrawingPane::PointerUp, this, &TPaneControl::PointerUp);
  connect(pane_, &TDrawingPane::Hovered, this, &TPaneControl::Hovered);
  connect(pane_, &TDrawingPane::KeyPressed, this, &TPaneControl::Key);
  connect(pane_, &TDrawingPane::WheelTurned, this, &TPaneControl::Wheel);
  connect(pane_, &TDrawingPane::MenuAsked, this, &TPaneControl::MenuAsked);
  connect(pane_, &TDrawingPane::PaintAsked, this, &TPaneControl::Paint);
  // A construction's lines go after the caret only when the text was the
  // last to have the focus before the pane's click. The control is the
  // connection's context: the application, which outlives the window, stops
  // telling it once it goes.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
    if (now != pane_ && now != valueField_) textFocused_ = qobject_cast<TPageMemo *>(now) != nullptr;
  });

  showHidden_ = new QAction(QStringLiteral("Montrer les objets cach\u00e9s"), this);
  showHidden_->setObjectName(QStringLiteral("MontrerCaches1"));
  showHidden_->setCheckable(true);
  connect(showHidden_, &QAction::triggered, this, [this](bool show) {
    TPageMemo *memo = host_.memo();
    if (!memo || !memo->Document().Session()) return;
    hovered_.clear();
    if (tramix_session_show_hidden(memo->Document().Session(), show) & TRAMIX_SESSION_REDRAW) Redraw();
  });

  hoverLabel_ = new QLabel;
  hoverLabel_->setObjectName(QStringLiteral("ObjetSurvole"));

  longPress_ = new QTimer(this);
  longPress_->setSingleShot(true);
  longPress_->setInterval(QGuiApplication::styleHints()->mousePressAndHoldInterval());
  connect(longPress_, &QTimer::timeout, this, [this] {
    TPageMemo *memo = host_.memo();
    if (!memo || !pointersDown_.contains(longPressId_) || pointersDown_.size() != 1) return;
    // The finger held takes nothing more: a point it held is let go, and its
    // release is no click.
    const int asked =
        tramix_session_long_press(memo->Document().Session(), longPressId_, longPressAt_.x(), longPressAt_.y());
    pressedAt_.remove(longPressId_);
    if (!selectedPoint_.isEmpty() && HeldPoint(*memo).isEmpty()) EndDrag(memo, asked);
    else if (asked & TRAMIX_SESSION_REDRAW) Paint();
    UpdateMode();
    if (asked & TRAMIX_SESSION_MENU)
      ShowObjectMenu(memo, longPressAt_, pane_->mapToGlobal(longPressAt_), TRAMIX_POINTER_TOUCH);
  });
}

QLabel *TPaneControl::HoverLabel() const { return hoverLabel_; }

void TPaneControl::Paint() {
  if (TPageMemo *memo = host_.memo()) {
    pane_->Paint([memo](TramixSurface *surface) { memo->Document().Draw(surface); });
  } else {
    pane_->Clear();
  }
}

void TPaneControl::Redraw() {
  if (host_.memo()) Paint();
}

void TPaneControl::PageShown(TPageMemo *memo) {
  hovered_.clear();
  if (toolActions_) SelectTool(memo);
  if (TramixSession *session = memo->Document().Session())
    showHidden_->setChecked(tramix_session_hidden_shown(session));
  // Where the caret already is highlights nothing: only a move the user makes does.
  highlightedIn_ = memo;
  highlightedLine_ = memo->textCursor().blockNumber();
}

void TPaneControl::PageRan(TPageMemo *memo, int asked) {
  hovered_.clear();
  // A run ends the drag of the pane's page, whose numbers are written back.
  if (!selectedPoint_.isEmpty() && HeldPoint(*memo).isEmpty()) EndDrag(memo, asked);
}

void TPaneControl::CaretMoved(TPageMemo *memo) {
  if (memo != host_.memo() || !memo->Document().Session()) return;
  // A page filled after it was shown has its caret where a new text puts
  // it, on its first line, which highlights nothing until the caret leaves it.
  if (memo != highlightedIn_) {
    highlightedIn_ = memo;
    highlightedLine_ = 0;
  }
  const int line = memo->textCursor().blockNumber();
  // Only another line changes the highlight, so that a relation shown since
  // stays until the caret leaves its line.
  if (line == highlightedLine_) return;
  highlightedLine_ = line;
  // A line the figure selected has its object under the user's eyes already:
  // the highlight goes, so that the click leaves the figure as it was.
  if (tramix_session_highlight_line(memo->Document().Session(), selectingLine_ ? -1 : line) & TRAMIX_SESSION_REDRAW)
    Redraw();
}

void TPaneControl::SelectInText(TPageMemo *memo, const QTextCursor &cursor) {
  selectingLine_ = true;
  memo->setTextCursor(cursor);
  selectingLine_ = false;
}

void TPaneControl::PointerDown(int id, int kind, int button, QPoint at) {
  TPageMemo *memo = host_.memo();
  if (!memo || !memo->Document().Session() || pointersDown_.contains(id)) return;
  if (Tool() != TRAMIX_TOOL_NONE && button == TRAMIX_BUTTON_PRIMARY) {
    // The tool picks among the objects of the text as it now stands.
    if (memo->Document().EditedSinceRun() && TLiveRun::FitsBudget(*memo)) host_.run(memo, TRAMIX_RUN_NOW);
    TramixSession *session = memo->Document().Session();
    tramix_session_tool_caret(session, memo->textCursor().blockNumber(), textFocused_);
    // The figure may have changed under a pointer at rest: the click picks
    // what is there now.
    tramix_session_tool_move(session, kind, at.x(), at.y());
    toolPointer_ = at;
    TakeToolResult(memo, tramix_session_tool_click(session, kind, button, at.x(), at.y()));
    return;
  }
  // There is one mouse: a press while the session still holds one means the
  // release never came, and the session forgets every pointer it had.
  if (kind != TRAMIX_POINTER_TOUCH) {
    pointersDown_.clear();
    pressedAt_.clear();
  }
  // The line a drag writes into must be the one the figure was made from: a
  // page typed into since its last run runs first, unless it is too slow for
  // that (its edit is then refused if the line changed).
  if (memo->Document().EditedSinceRun() && button == TRAMIX_BUTTON_PRIMARY && pointersDown_.isEmpty() &&
      TLiveRun::FitsBudget(*memo))
    host_.run(memo, TRAMIX_RUN_NOW);
  const int asked = tramix_session_pointer_down(memo->Document().Session(), id, kind, button, at.x(), at.y());
  pointersDown_.insert(id);
  if (button == TRAMIX_BUTTON_PRIMARY) pressedAt_[id] = {kind, at};
  if (kind == TRAMIX_POINTER_TOUCH && pointersDown_.size() == 1) {
    longPressId_ = id;
    longPressAt_ = at;
    longPress_->start();
  } else {
    longPress_->stop();
  }
  // A second finger, or a mouse whose release was lost, ends the drag.
  if (!selectedPoint_.isEmpty() && HeldPoint(*memo).isEmpty()) EndDrag(memo, asked);
  selectedPoint_ = HeldPoint(*memo);
  dragPlace_ = selectedPoint_.isEmpty() ? std::nullopt : PlaceOf(*memo, selectedPoint_);
  UpdateMode();
  if (asked & TRAMIX_SESSION_REDRAW) Paint();
}

void TPaneControl::PointerMove(int id, QPoint at) {
  TPageMemo *memo = host_.memo();
  if (!memo || !memo->Document().Session()) return;
  // A finger has no hover: its moves are what a tool follows.
  if (id < 0 && Tool() != TRAMIX_TOOL_NONE) {
    toolPointer_ = at;
    TakeToolResult(memo, tramix_session_tool_move(memo->Document().Session(), TRAMIX_POINTER_TOUCH, at.x(), at.y()));
    return;
  }
  if (!pointersDown_.contains(id)) return;
  if (id == longPressId_ && (at - longPressAt_).manhattanLength() > TouchReach) longPress_->stop();
  if (tramix_session_pointer_move(memo->Document().Session(), id, at.x(), at.y()) & TRAMIX_SESSION_REDRAW) Redraw();
}

void TPaneControl::PointerUp(int id, QPoint at) {
  TPageMemo *memo = host_.memo();
  if (id == longPressId_) longPress_->stop();
  if (!memo || !pointersDown_.remove(id)) return;
  const int asked = tramix_session_pointer_up(memo->Document().Session(), id, at.x(), at.y());
  UpdateMode();
  // A press let go where it began points at its object's line.
  if (pressedAt_.contains(id)) {
    const auto [kind, from] = pressedAt_.take(id);
    if ((at - from).manhattanLength() <= ClickReach) ShowLineAt(memo, kind, at);
  }
  if (selectedPoint_.isEmpty() || !HeldPoint(*memo).isEmpty()) {
    if (asked & TRAMIX_SESSION_REDRAW) Paint();
    return;
  }
  EndDrag(memo, asked);
}

void TPaneControl::Hovered(QPoint at, int kind) {
  TPageMemo *memo = host_.memo();
  if (!memo || !memo->Document().Session()) return;
  TramixSession *session = memo->Document().Session();
  if (Tool() != TRAMIX_TOOL_NONE) {
    // The press and the release where the pointer already was are no move:
    // a click that took a candidate leaves it taken, so Enter ends the tool.
    if (at != toolPointer_) {
      toolPointer_ = at;
      TakeToolResult(memo, tramix_session_tool_move(session, kind, at.x(), at.y()));
    }
    return;
  }
  pane_->ShowCursor(CursorAt(at));
  // A drag or a pan redraws at every move: it names nothing on the way.
  if (!pointersDown_.isEmpty()) return;
  // The object under the pointer is named once, when it changes.
  TramixObjectAt object;
  tramix_session_object_at(session, kind, at.x(), at.y(), &object);
  const QString name = QString::fromUtf8(object.Name);
  if (name == hovered_) return;
  hovered_ = name;
  const QString shown =
      name.isEmpty() ? QString() : QStringLiteral("%1 : %2").arg(name, QString::fromUtf8(object.Statement));
  pane_->setToolTip(shown);
  if (hoverLabel_) hoverLabel_->setText(shown);
}

void TPaneControl::ShowLineAt(TPageMemo *memo, int kind, QPoint at) {
  const int32_t line = tramix_session_line_at(memo->Document().Session(), kind, at.x(), at.y());
  const QTextBlock block = line >= 0 ? memo->document()->findBlockByNumber(line) : QTextBlock();
  if (!block.isValid()) return;
  // The line is selected and shown; the focus stays where it was, so the
  // next click or key goes on with the figure.
  QTextCursor cursor(block);
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  SelectInText(memo, cursor);
  memo->ensureCursorVisible();
}

void TPaneControl::EndDrag(TPageMemo *memo, int asked) {
  const QString held = selectedPoint_;
  selectedPoint_.clear();
  UpdateMode();
  if (asked & TRAMIX_SESSION_REDRAW) Paint();
  WriteBackDrag(memo, held, (asked & TRAMIX_SESSION_EDIT) != 0);
  host_.relations();
}

void TPaneControl::WriteBackDrag(TPageMemo *memo, const QString &name, bool edited) {
  TramixEdit edit;
  if (edited && tramix_session_take_edit(memo->Document().Session(), &edit)) {
    if (memo->isReadOnly()) {
      host_.status(ReadOnlyPage());
      return;
    }
    // A page too slow to run before the press kept the text of its last run.
    if (!memo->Document().ApplyEdit(edit)) {
      host_.status(QStringLiteral("La ligne %1 a chang\u00e9 depuis le dernier dessin (F9) : le texte reste tel quel.")
                       .arg(edit.Line + 1));
    }
    return;
  }
  const std::optional<QPointF> place = PlaceOf(*memo, name);
  if (place == dragPlace_) {
    // Moved or not, the first point of that name kept its place: the one
    // dragged, if any, is another of the same name, which no line tells apart.
    if (memo->toPlainText().count(QRegularExpression(QStringLiteral("^\\s*%1\\s*=").arg(QRegularExpression::escape(name)),
                                                      QRegularExpression::MultilineOption |
                                                          QRegularExpression::CaseInsensitiveOption)) > 1) {
      host_.status(QStringLiteral("Plusieurs objets s'appellent %1 : seul le premier peut \u00eatre r\u00e9\u00e9crit, "
                                  "le texte reste tel quel.")
                       .arg(name));
    }
    return;
  }
  // The session wrote nothing back: the window says why.
  const QByteArray utf8 = name.toUtf8();
  const int32_t line = tramix_session_line_of(memo->Document().Session(), utf8.constData(), static_cast<size_t>(utf8.size()));
  const QTextBlock block = line >= 0 ? memo->document()->findBlockByNumber(line) : QTextBlock();
  if (!block.isValid()) {
    host_.status(QStringLiteral("%1 n'a pas de ligne \u00e0 lui (cr\u00e9\u00e9 dans le corps d'une macro ou en passant "
                                "par une autre ligne) : le texte reste tel quel.")
                     .arg(name));
    return;
  }
  const QByteArray lineText = block.text().toUtf8();
  if (!tramix_session_places_point(lineText.constData(), static_cast<size_t>(lineText.size()))) {
    host_.status(QStringLiteral("%1 est cr\u00e9\u00e9 dans le corps d'une macro et n'a pas de ligne \u00e0 lui : "
                                "le texte reste tel quel.")
                     .arg(name));
    return;
  }
  host_.status(QStringLiteral("La ligne %1 deviendrait trop longue : le texte reste tel quel.").arg(line + 1));
}

void TPaneControl::UpdateMode() {
  if (Tool() != TRAMIX_TOOL_NONE) pane_->SetMode(TPaneMode::Constructing);
  else if (!selectedPoint_.isEmpty()) pane_->SetMode(TPaneMode::Dragging);
  else if (!pointersDown_.isEmpty() && CursorAt(QPoint()) == TRAMIX_CURSOR_CLOSED_HAND)
    pane_->SetMode(TPaneMode::Panning);
  else pane_->SetMode(TPaneMode::Idle);
}

int TPaneControl::CursorAt(QPoint at) const {
  const TPageMemo *memo = host_.memo();
  if (!memo) return TRAMIX_CURSOR_DEFAULT;
  TramixHover hover;
  tramix_session_hover(memo->Document().Session(), TRAMIX_POINTER_MOUSE, at.x(), at.y(), &hover);
  return hover.Cursor;
}

void TPaneControl::Wheel(double notches, QPoint at) {
  TPageMemo *memo = host_.memo();
  if (memo && tramix_session_wheel(memo->Document().Session(), notches, at.x(), at.y()) & TRAMIX_SESSION_REDRAW)
    Redraw();
}

void TPaneControl::MenuAsked(QPoint globalPos) {
  TPageMemo *memo = host_.memo();
  const QPoint at = pane_->mapFromGlobal(globalPos);
  if (memo && Tool() != TRAMIX_TOOL_NONE) {
    // A right click cancels what the tool has under way.
    TakeToolResult(memo, tramix_session_tool_click(memo->Document().Session(), TRAMIX_POINTER_MOUSE,
                                                   TRAMIX_BUTTON_SECONDARY, at.x(), at.y()));
    return;
  }
  if (!memo || !memo->Document().Session()) return host_.backgroundMenu(globalPos);
  ShowObjectMenu(memo, at, globalPos, TRAMIX_POINTER_MOUSE);
}

void TPaneControl::ShowObjectMenu(TPageMemo *memo, QPoint at, QPoint globalPos, int kind) {
  // The menu's commands edit the text as it now stands.
  if (memo->Document().EditedSinceRun() && TLiveRun::FitsBudget(*memo)) host_.run(memo, TRAMIX_RUN_NOW);
  TramixSession *session = memo->Document().Session();
  TramixObjectAt object;
  if (!tramix_session_object_at(session, kind, at.x(), at.y(), &object)) return host_.backgroundMenu(globalPos);
  const QString name = QString::fromUtf8(object.Name);
  const QByteArray utf8 = name.toUtf8();
  QMenu menu(pane_);
  menu.setObjectName(QStringLiteral("ObjectMenu"));
  QAction *title = menu.addAction(QStringLiteral("%1 : %2").arg(name, QString::fromUtf8(object.Statement)));
  title->setEnabled(false);
  menu.addSeparator();
  const auto size = static_cast<size_t>(utf8.size());
  const int32_t count = tramix_session_object_menu(session, utf8.constData(), size, 0, nullptr);
  for (int32_t i = 0; i < count; ++i) {
    TramixMenuItem item;
    if (tramix_session_object_menu(session, utf8.constData(), size, i, &item) <= i) break;
    QAction *action = menu.addAction(QString::fromUtf8(item.Caption));
    action->setData(item.Command);
    if (item.Checked) {
      action->setCheckable(true);
      action->setChecked(true);
    }
  }
  const QAction *chosen = menu.exec(globalPos);
  // The menu may have outlived the page it was for.
  if (!chosen || chosen == title || memo != host_.memo()) return;
  RunMenuCommand(memo, name, chosen->data().toInt());
}

void TPaneControl::RunMenuCommand(TPageMemo *memo, const QString &name, int command) {
  TramixSession *session = memo->Document().Session();
  const QByteArray utf8 = name.toUtf8();
  const auto size = static_cast<size_t>(utf8.size());
  QWidget *window = pane_->window();
  if (memo->isReadOnly()) {
    host_.status(ReadOnlyPage());
    return;
  }
  bool done = false;
  if (command == TRAMIX_MENU_SUPPRIMER) {
    std::array<char, 512> plan{};
    const size_t length =
        std::min(tramix_session_delete_plan(session, utf8.constData(), size, plan.data(), plan.size()), plan.size() - 1);
    const QString text =
        QStringLiteral("Supprimer %1 ?").arg(QString::fromUtf8(plan.data(), static_cast<qsizetype>(length)));
    if (host_.dialogs->Message(window, {text, QStringLiteral("Supprimer"), TButtons::YesNo, TMessageKind::Question}) !=
        TAnswer::Yes)
      return;
    done = tramix_session_delete(session, utf8.constData(), size);
  } else if (command == TRAMIX_MENU_RENOMMER) {
    QInputDialog dialog(window);
    dialog.setObjectName(QStringLiteral("RenommerDialog"));
    dialog.setWindowTitle(QStringLiteral("Renommer"));
    dialog.setLabelText(QStringLiteral("Nouveau nom de %1 :").arg(name));
    dialog.setTextValue(name);
    if (host_.dialogs->Exec(dialog) != QDialog::Accepted || dialog.textValue() == name) return;
    const QByteArray renamed = dialog.textValue().trimmed().toUtf8();
    done = tramix_session_rename(session, utf8.constData(), size, renamed.constData(),
                                 static_cast<size_t>(renamed.size()));
  } else {
    done = tramix_session_menu_command(session, utf8.constData(), size, command) & TRAMIX_SESSION_EDIT;
  }
  if (!done) return ShowToolStatus(memo);
  TakeToolResult(memo, TRAMIX_SESSION_EDIT);
}

void TPaneControl::ShowToolStatus(TPageMemo *memo) { host_.status(ToolStatus(memo->Document().Session())); }

void TPaneControl::CreateToolActions(QMenuBar *bar, QMenu *before, QWidget *strip) {
  toolActions_ = new QActionGroup(this);
  // A second click on the chosen tool puts it down: the pointer drags again.
  toolActions_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  QMenu *menu = new QMenu(QStringLiteral("C&onstruction"), bar);
  menu->setObjectName(QStringLiteral("Construction1"));
  bar->insertMenu(before ? before->menuAction() : nullptr, menu);
  // The palette sits in the buttons' strip, right of the speed buttons, so
  // the text and the pane keep their room; what does not fit goes into the
  // bar's overflow.
  auto *palette = new QToolBar(QStringLiteral("Construction"), strip);
  palette->setObjectName(QStringLiteral("BarreConstruction"));
  palette->setToolButtonStyle(Qt::ToolButtonTextOnly);
  for (const TToolEntry &entry : ToolEntries) {
    auto *action = new QAction(QString::fromUtf8(entry.caption), toolActions_);
    action->setObjectName(QLatin1String(entry.name));
    action->setCheckable(true);
    action->setData(entry.tool);
    action->setToolTip(QString::fromUtf8(entry.writes));
    action->setStatusTip(QString::fromUtf8(entry.writes));
    menu->addAction(action);
    palette->addAction(action);
  }
  // The radius, angle or ratio a step asks for, typed where the palette is.
  valueField_ = new QLineEdit(palette);
  valueField_->setObjectName(QStringLiteral("ValeurConstruction"));
  valueField_->setPlaceholderText(QStringLiteral("Valeur"));
  valueField_->setToolTip(QStringLiteral("Le rayon, l'angle ou le rapport que l'outil demande (Entr\u00e9e)"));
  valueField_->setMaximumWidth(valueField_->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")));
  palette->insertWidget(palette->actions().value(0), valueField_);
  connect(valueField_, &QLineEdit::returnPressed, this, &TPaneControl::SendValue);
  valueField_->installEventFilter(this);
  connect(toolActions_, &QActionGroup::triggered, this, [this] {
    if (TPageMemo *memo = host_.memo()) SelectTool(memo);
    else UpdateMode();
    // The tool's keys (the arrows among the candidates under the pointer,
    // Enter, Escape) work from the moment it is chosen, before any click on
    // the pane; the text keeps its say on where the lines go.
    if (Tool() != TRAMIX_TOOL_NONE) pane_->setFocus(Qt::OtherFocusReason);
  });
}

int TPaneControl::Tool() const {
  const QAction *chosen = toolActions_ ? toolActions_->checkedAction() : nullptr;
  return chosen ? chosen->data().toInt() : TRAMIX_TOOL_NONE;
}

void TPaneControl::SelectTool(TPageMemo *memo) {
  TramixSession *session = memo->Document().Session();
  if (!session) return;
  const QByteArray reason = ReadOnlyPage().toUtf8();
  tramix_session_tool_read_only(session, memo->isReadOnly(), reason.constData(), static_cast<size_t>(reason.size()));
  const int asked = tramix_session_tool_select(session, Tool());
  UpdateMode();
  if (Tool() == TRAMIX_TOOL_NONE) host_.status(QString());
  TakeToolResult(memo, asked | TRAMIX_SESSION_STATUS);
}

void TPaneControl::SendValue() {
  TPageMemo *memo = host_.memo();
  if (!memo || !memo->Document().Session() || Tool() == TRAMIX_TOOL_NONE) return;
  const QByteArray value = valueField_->text().trimmed().toUtf8();
  const int asked =
      tramix_session_tool_value(memo->Document().Session(), value.constData(), static_cast<size_t>(value.size()));
  // A value taken is gone from the field; a refused one stays to be mended.
  if (asked & TRAMIX_SESSION_EDIT) valueField_->clear();
  TakeToolResult(memo, asked | TRAMIX_SESSION_STATUS);
  // The next click goes on with the figure.
  if (!valueField_->hasFocus() || valueField_->text().isEmpty()) pane_->setFocus();
}

void TPaneControl::TakeToolResult(TPageMemo *memo, int asked) {
  TramixSession *session = memo->Document().Session();
  if (asked & TRAMIX_SESSION_STATUS && Tool() != TRAMIX_TOOL_NONE) {
    const QString status = ToolStatus(session);
    host_.status(status);
    // A step that asks for a number gives the field the keys.
    if (valueField_ && status.contains(QStringLiteral("tapez"), Qt::CaseInsensitive)) valueField_->setFocus();
  }
  TramixToolEdit edit;
  if (asked & TRAMIX_SESSION_EDIT && tramix_session_tool_take_edit(session, &edit)) {
    if (const auto name = memo->Document().ApplyToolEdit(edit)) {
      // The new name is selected, so that typing renames it; the pane keeps
      // the focus for the next click.
      QTextCursor cursor(memo->document());
      cursor.setPosition(name->first);
      cursor.setPosition(name->second, QTextCursor::KeepAnchor);
      SelectInText(memo, cursor);
      memo->ensureCursorVisible();
      // A live run: on a page too slow to run at once, the lines written at
      // the end run alone on the figure as it stands, so the result shows now.
      // An edit elsewhere runs the page whole all the same, or the figure
      // would still show what the edit took away.
      host_.run(memo, TRAMIX_RUN_LIVE);
      if (memo->Document().EditedSinceRun()) host_.run(memo, TRAMIX_RUN_NOW);
      asked |= TRAMIX_SESSION_REDRAW;
    } else {
      host_.status(QStringLiteral("Le texte a chang\u00e9 depuis le dernier dessin (F9) : le texte reste tel quel."));
    }
  }
  if (asked & TRAMIX_SESSION_REDRAW) Paint();
  ShowToolPreview(memo);
}

void TPaneControl::ShowToolPreview(TPageMemo *memo) {
  TramixPreview preview{};
  if (Tool() != TRAMIX_TOOL_NONE) tramix_session_tool_preview(memo->Document().Session(), &preview);
  TPanePreview shown;
  if (preview.Kind != 0) {
    const TPageDocument &document = memo->Document();
    const QSize size = pane_->size();
    if (const auto from = document.PixelOf(preview.X1, preview.Y1, size)) {
      shown.kind = preview.Kind;
      shown.from = *from;
      shown.through = document.PixelOf(preview.X2, preview.Y2, size).value_or(*from);
      shown.radius = preview.Radius * document.Unit();
    }
  }
  pane_->ShowPreview(shown);
}

bool TPaneControl::eventFilter(QObject *watched, QEvent *event) {
  if (watched == valueField_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
    bool taken = false;
    Key(Qt::Key_Escape, &taken);
    if (taken) {
      valueField_->clear();
      pane_->setFocus();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

void TPaneControl::Key(int key, bool *taken) {
  TPageMemo *memo = host_.memo();
  const int toolKey = ToolKeyOf(key);
  if (!memo || Tool() == TRAMIX_TOOL_NONE || toolKey == 0) return;
  const int asked = tramix_session_tool_key(memo->Document().Session(), toolKey);
  if (asked == 0) return;
  *taken = true;
  TakeToolResult(memo, asked);
}

}  // namespace tramixw
