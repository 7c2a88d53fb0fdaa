// TPaneControl: what the drawing pane's pointers, keys and menu do to the
// current page: a point dragged and its numbers written back, the view
// panned and zoomed, the construction tools of the palette, the object menu,
// and the links between the figure and the text (a click selects an
// object's line, the caret's line highlights its objects, the hover names
// the object under the pointer). The window hands it the pane and the few
// things of its own it needs (TPaneHost) and wires it into its menus.
#ifndef TRAMIXW_PANECONTROL_H
#define TRAMIXW_PANECONTROL_H

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QPointF>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class QAction;
class QActionGroup;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QTextCursor;
class QTimer;
class QToolBar;
class QWidget;

namespace tramixw {

class TDialogs;
class TDrawingPane;
class TPageMemo;

// What the control asks of its window.
struct TPaneHost {
  // The page the pane shows, or null.
  std::function<TPageMemo *()> memo;
  // Runs the page as the window runs it (live run cancelled, status and
  // relations brought up to date); how: TRAMIX_RUN_...
  std::function<void(TPageMemo *, int how)> run;
  // A message for the status bar; an empty one clears it.
  std::function<void(const QString &)> status;
  // The figure changed in a way the relations must be searched again for.
  std::function<void()> relations;
  // The pane's own menu, on the background.
  std::function<void(QPoint globalPos)> backgroundMenu;
  TDialogs *dialogs = nullptr;
};

class TPaneControl final : public QObject {
  Q_OBJECT

 public:
  TPaneControl(TDrawingPane *pane, TPaneHost host, QObject *parent);

  // The palette: its tools in a "Construction" menu of bar before before, and
  // as a tool bar, with the value field, in strip.
  void CreateToolActions(QMenuBar *bar, QMenu *before, QWidget *strip);
  QActionGroup *ToolActions() const { return toolActions_; }
  // The construction tool chosen in the palette (TRAMIX_TOOL_...).
  int Tool() const;
  // "Montrer les objets cachés", for the window's "Dessin" menu.
  QAction *ShowHiddenAction() const { return showHidden_; }
  QLineEdit *ValueField() const { return valueField_; }
  // The name and statement of the object under the pointer, for the window's
  // status bar, where any message the window shows covers it.
  QLabel *HoverLabel() const;

  // The figure of the current page drawn afresh, or the bare pane without one.
  void Paint();
  // The figure drawn again when there is a page.
  void Redraw();
  // Another page shown: it takes the chosen tool and the hidden objects' state.
  void PageShown(TPageMemo *memo);
  // The page ran (asked: the session's bits): a drag it ended is written back.
  void PageRan(TPageMemo *memo, int asked);
  // The caret of the page went to another line: its objects are highlighted.
  void CaretMoved(TPageMemo *memo);
  // The name of the point held by a drag, empty when none.
  const QString &SelectedPoint() const { return selectedPoint_; }

 protected:
  // Escape in the value field cancels the tool, as it does in the pane.
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void PointerDown(int id, int kind, int button, QPoint at);
  void PointerMove(int id, QPoint at);
  void PointerUp(int id, QPoint at);
  void Hovered(QPoint at, int kind);
  void Wheel(double notches, QPoint at);
  void MenuAsked(QPoint globalPos);
  void Key(int key, bool *taken);
  // Puts the caret of the page where the figure points.
  void SelectInText(TPageMemo *memo, const QTextCursor &cursor);
  // Selects the line that made the object under at.
  void ShowLineAt(TPageMemo *memo, int kind, QPoint at);
  // The held point went: redrawn, its numbers written back.
  void EndDrag(TPageMemo *memo, int asked);
  // After a drag of name: the edit the session wrote back made, or why none.
  void WriteBackDrag(TPageMemo *memo, const QString &name, bool edited);
  // The pane's mode after the session's answer to a pointer.
  void UpdateMode();
  int CursorAt(QPoint at) const;
  // The chosen tool goes to the current page's session.
  void SelectTool(TPageMemo *memo);
  // What the session answered a tool or a menu command: status, preview, an
  // edit to make.
  void TakeToolResult(TPageMemo *memo, int asked);
  void ShowToolPreview(TPageMemo *memo);
  void SendValue();
  // The object's menu at globalPos for the object under at, or the pane's own
  // on the background.
  void ShowObjectMenu(TPageMemo *memo, QPoint at, QPoint globalPos, int kind);
  void RunMenuCommand(TPageMemo *memo, const QString &name, int command);
  void ShowToolStatus(TPageMemo *memo);

  TDrawingPane *pane_;
  TPaneHost host_;
  QActionGroup *toolActions_ = nullptr;
  QAction *showHidden_ = nullptr;
  QLineEdit *valueField_ = nullptr;
  QPointer<QLabel> hoverLabel_;
  QString selectedPoint_;
  // Where the first point of the dragged point's name stood when the drag began.
  std::optional<QPointF> dragPlace_;
  // The pointers the pane saw go down and not yet up.
  QSet<int> pointersDown_;
  // Where each primary press went down, and by what kind of pointer.
  QHash<int, std::pair<int, QPoint>> pressedAt_;
  // Whether the text had the focus last, where a construction's lines go;
  // followed through the application's focus changes.
  bool textFocused_ = false;
  // Where the pointer last moved for the tool.
  QPoint toolPointer_{-1, -1};
  // The object the hover last named, so that a move over the same one costs
  // the hit test alone.
  QString hovered_;
  // The caret's line whose objects are highlighted, -1 for none.
  int highlightedLine_ = -1;
  const TPageMemo *highlightedIn_ = nullptr;
  // The caret is being moved by the figure, not by the user.
  bool selectingLine_ = false;
  // A finger held still opens the object's menu.
  QTimer *longPress_ = nullptr;
  int longPressId_ = 0;
  QPoint longPressAt_;
};

}  // namespace tramixw

#endif  // TRAMIXW_PANECONTROL_H
