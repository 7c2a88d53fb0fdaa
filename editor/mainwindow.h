// TMainWindow: the editor's main window, with its text pages, the drawing pane and
// the commands on pages and files.
#ifndef TRAMIXW_MAINWINDOW_H
#define TRAMIXW_MAINWINDOW_H

#include <QPointF>
#include <QMainWindow>
#include <QPointer>
#include <QPrinter>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>

#include <tramix_qt.h>
#include <tramix_qt_files.h>
#include <tramix_session.h>

#include "dialogs.h"
#include "helpcommands.h"
#include "page.h"
#include "pagefilewatch.h"
#include "pictureexport.h"
#include "drawingpane.h"
#include "printjob.h"
#include "splitpanel.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QStackedWidget;
class QTabBar;

namespace tramixw {

// The window's commands, each one action: a command is named in code by its
// enumerator, so a misspelt one does not compile, and its action bears the
// same name for the menus' and the tests' sake.
#define TRAMIXW_COMMANDS(X)                                                                                   \
  X(Nouveau1) X(Ouvrir1) X(Sauver1) X(Sauversous1) X(Fermer1) X(Quitter1) X(Copier1) X(Couper1) X(Coller1)   \
  X(Voirsource1) X(Options1) X(Dessiner1) X(ProblemeSuivant) X(ProblemePrecedent) X(Sauversous2) X(Zoom1)   \
  X(Zoom2) X(ToutVoir1) X(SauverBMP1) X(CopierBMP1) X(Imprimer1) X(Indexdelaide1) X(AideTramix)              \
  X(Aidesurunmotcl1) X(Apropos1) X(Annuler1) X(Retablir1) X(Rechercher1) X(Suivant1) X(Precedent1)           \
  X(Remplacer1) X(Allerligne1) X(Apercu1) X(PageSuivante1) X(PagePrecedente1) X(Reprendre1)
#define TRAMIXW_COMMAND_ENUMERATOR(name) name,
enum class TCommand { TRAMIXW_COMMANDS(TRAMIXW_COMMAND_ENUMERATOR) Count };
#undef TRAMIXW_COMMAND_ENUMERATOR
#define TRAMIXW_COMMAND_NAME(name) #name,
inline constexpr const char *CommandNames[] = {TRAMIXW_COMMANDS(TRAMIXW_COMMAND_NAME)};
#undef TRAMIXW_COMMAND_NAME
static_assert(std::size(CommandNames) == static_cast<std::size_t>(TCommand::Count));

class TFileWatcher;
class TRecentFiles;
class TFindDialog;
class TLiveRun;
class TPageMemo;
class TOptionsDialog;
class TPaneControl;
class TPropertiesDock;

// What the program hands its main window at start.
struct TMainWindowSetup {
  QStringList arguments;  // the command line without the program's name
  QString settingsFile;
  QString macroFile;
  TDialogs *dialogs = nullptr;
  // None: the window opens the program's own help viewer.
  tramix::HelpRequests *help = nullptr;
};

class TMainWindow final : public QMainWindow {
  Q_OBJECT

 public:
  explicit TMainWindow(const TMainWindowSetup &setup, QWidget *parent = nullptr);
  ~TMainWindow() override;

  static QString PageTitleOf(const QString &path);

  int CurrentPageIndex() const;
  TPage *CurrentPage() const;
  TPageMemo *CurrentMemo() const;
  QString CurrentFileName() const;
  QString NextPageName();
  int PageCount() const;
  TPage *Page(int index) const;
  TPageMemo *MemoOf(TPage *page) const;
  QString PageTitle(int index) const;

  // An empty memo on the page, with its popup menu.
  TPageMemo *CreatePageMemo(TPage *page);
  // File operations give their failure as a message for the user, which the
  // command that called them shows.
  // A memo with the text of the file, or empty when the file cannot be read.
  tramix::FileResult OpenPageMemo(TPage *page, const QString &path);
  tramix::FileResult LoadTextFile(const QString &path, TPageMemo *memo);
  tramix::FileResult SaveTextFile(const QString &path, TPageMemo *memo);
  // how: TRAMIX_RUN_..., a run whatever the budget unless told.
  void RunPage(TPageMemo *memo, int how = TRAMIX_RUN_NOW);
  void OpenFileInPage(const QString &path, bool readOnly);
  // Saves the current page at path, which becomes its file.
  bool SavePageTo(const QString &path);
  void LayoutPanes();
  // The width the text pages get, 0 when the drawing pane takes the window.
  int TextWidth() const;
  // The text back at half the width, as "Voir source" brings it.
  void ShowText();
  // ShowText when the text is out of sight: no change is made to a text the
  // user cannot see.
  void RevealText();

  int16_t TextPercent() const { return textPercent_; }
  bool SplitDragging() const { return splitPanel_->Dragging(); }
  const QStringList &RecentFiles() const;

  TDrawingPane *PaintBox1() const { return paintBox1_; }
  TPaneControl *PaneControl() const { return paneControl_; }
  TSplitPanel *SplitPanel() const { return splitPanel_; }
  QTabBar *TabSet1() const { return tabSet1_; }
  QStackedWidget *Notebook1() const { return notebook1_; }
  QWidget *Client() const { return client_; }
  QPrinter &Printer() { return printer_; }
  TOptionsDialog *OptionsDialog() const { return optionsDialog_; }
  TLiveRun *LiveRun() const { return liveRun_; }
  // The help file that the index command and F1 use.
  const QString &HelpFile() const { return help_.HelpFile(); }
  TFindDialog *FindDialog() const { return findDialog_; }
  TFileWatcher *FileWatcher() const { return pageFiles_->Watcher(); }

  // "Tout voir".
  void ShowWholeFigure();
  // The splitter let go at x: the text takes that share of the window.
  void SplitterReleased(int x);

 public slots:
  // The commands' handlers; CreateCommands gives each its words and keys.
  void NewPage();
  void OpenFile();
  // False when the page was not saved: a dialog cancelled or a failed write.
  bool SavePage();
  bool SavePageAs();
  void CloseCurrentPage();
  // Closes page index as "Fermer page" closes the current one, asking first
  // when it has edits.
  void ClosePage(int index);
  void Quit();
  void CopyText();
  void CutText();
  void PasteText();
  void ShowSource();
  void Redraw();
  void SaveFigureAs();
  void ZoomIn();
  void ZoomOut();
  void SavePicture();
  void CopyPicture();
  void Print();
  void EditOptions();
  void ShowHelpIndex();
  void ShowLanguageHelp();
  void ShowKeywordHelp();
  void ShowAbout();
  void NextProblem();
  void PreviousProblem();
  void Undo();
  void Redo();
  void FindText();
  void ReplaceText();
  void FindNext();
  void FindPrevious();
  void GoToLine();
  void PrintPreview();
  void NextPage();
  void PreviousPage();

 protected:
  void showEvent(QShowEvent *event) override;
  void moveEvent(QMoveEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dropEvent(QDropEvent *event) override;

 private:
  void SearchRelations();
  void ShowRelation();
  // Builds the window and opens the pages it starts with.
  void StartUp(const QStringList &arguments);
  // The window where it was when it last closed.
  void PlaceWindow();
  void FitFrame();
  // Keeps the settings and asks about the pages with edits; the window stays
  // open if the user is not done with them.
  void CloseWindow(QCloseEvent *event);
  void ShowTabPage(int newTab);
  void FrontPageChanged();
  // F1: the help topic of the control that has the focus.
  void ContextHelp();

  void CreateControls();
  // The commands, each one action with its words, keys and handler, and the
  // speed buttons of those that have one.
  void CreateCommands();
  // The menu bar and the popups, each declared once in its order, of the
  // commands' actions.
  void CreateMenus();
  void CreateStatusBar();
  // The command's one action, by the name of its menu item.
  QAction *Command(TCommand command) const { return commands_[static_cast<std::size_t>(command)]; }
  TPage *AddPage(const QString &title);
  // The file of page index, empty when it has none; and those of every page.
  QString PagePath(int index) const;
  QStringList PagePaths() const;
  void SelectPage(int index);
  void SetPageTitle(int index, const QString &title);
  void DrawPaneFigure(TPageMemo *memo);
  // The figure takes the pane's size.
  void FitFigure(TPageMemo *memo);
  void ZoomFigure(int steps);
  // The current page, as its pictures show it.
  TExportedPage ExportedPage() const;
  void ShowMessage(const QString &text);
  void ShowError(const QString &text);
  void UpdateTitle();
  // Where Open and the save dialogs open: the current page's folder, else the
  // last folder a dialog went to, else the working directory.
  QString DialogFolder() const;
  // The problem count of the current page's last run, and whether it runs live.
  void UpdateRunStatus();
  void TextEdited(TPageMemo *memo);
  void LiveRunDue(TPageMemo *memo);
  void GoToProblem(bool forward);
  // The problem message the status bar shows follows the caret: another line
  // with a problem shows its own, a clean line or another page none.
  void FollowCaretProblem();
  void ShowStatus(const QString &text);
  int PaneWidth() const;
  int PaneHeight() const;

  // The page's own editing items (undo, cut, select all...) beside the program's.
  void ShowMemoMenu(TPageMemo *memo, const QPoint &at);
  void UpdateEditActions();
  // The tab of a page shows its title, an unsaved mark and a read-only mark,
  // and its file's full path as the tooltip.
  void UpdateTab(int index);
  void UpdateTabs();
  // A page's file changed or went: the user is asked, or told.
  void AskToReload(int index, const QString &path);
  void TellFileRemoved(int index, const QString &path);
  void ReloadPage(int index);
  // The pages of the last run, brought back when the program starts on no file.
  void RestoreSession();
  void StoreSession();

  TDialogs &dialogs_;
  std::unique_ptr<tramix::HelpViewer> ownHelp_;
  tramix::HelpCommands help_;
  std::array<QAction *, static_cast<std::size_t>(TCommand::Count)> commands_{};
  QString settingsFile_;
  QString macroFile_;

  int16_t pageCounter_ = 0;
  int16_t textPercent_ = 50;
  // The page whose problem the status bar shows, if any.
  QPointer<TPageMemo> problemShownFor_;
  bool shown_ = false;
  bool frameFitted_ = false;
  // The framed place the window has when it is neither maximised nor full
  // screen; what the settings keep.
  QRect normalFrame_;
  TPictureExport *pictures_ = nullptr;
  TFindDialog *findDialog_ = nullptr;
  TPageFileWatch *pageFiles_ = nullptr;
  TRecentFiles *recentFiles_ = nullptr;
  TFileDialogState openDialog_;
  TFileDialogState saveDialog_;
  QPrinter printer_{QPrinter::HighResolution};
  TOptionsDialog *optionsDialog_ = nullptr;

  QWidget *client_ = nullptr;
  QFrame *panelBoutons_ = nullptr;
  QStackedWidget *notebook1_ = nullptr;
  QTabBar *tabSet1_ = nullptr;
  TSplitPanel *splitPanel_ = nullptr;
  TDrawingPane *paintBox1_ = nullptr;
  TPaneControl *paneControl_ = nullptr;
  QMenu *figPopupMenu_ = nullptr;
  QMenu *memoPopupMenu_ = nullptr;
  QLabel *problemCount_ = nullptr;
  QLabel *liveState_ = nullptr;
  TLiveRun *liveRun_ = nullptr;
  // What is true in the current page's figure; the highlight of a relation
  // runs the page again without a new search.
  TPropertiesDock *propertiesDock_ = nullptr;
};

}  // namespace tramixw

#endif  // TRAMIXW_MAINWINDOW_H
