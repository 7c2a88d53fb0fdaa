// TForm1: the editor's main window, with its text pages, the drawing pane and
// the commands on pages and files.
#ifndef TRAMIXW_UMAIN_H
#define TRAMIXW_UMAIN_H

#include <QFrame>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QPrinter>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include <tramix_qt.h>

#include "dialogs.h"
#include "helpcommands.h"

class QAction;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolButton;

namespace tramixw {

class TForm1;
class TMemoFig;
class TOptionsDialog;

// A failure of the toolkit that ends a command; its message is shown to the user.
class TCommandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A print job of one page. Start and Finish throw TCommandError when the
// printer fails.
class TPrintJob {
 public:
  virtual ~TPrintJob() = default;
  virtual void Start() = 0;
  // The printable width in device pixels and in millimetres.
  virtual int PageWidth() const = 0;
  virtual double PageWidthMm() const = 0;
  // The page as a drawing surface, its origin at the printable area's top-left corner.
  virtual TramixSurface *Page() = 0;
  // Ends the job and sends the page.
  virtual void Finish() = 0;
};

// The job on a printer of the toolkit. A job that does not reach Finish is
// aborted, so no half-drawn page is printed.
class TQtPrintJob final : public TPrintJob {
 public:
  explicit TQtPrintJob(QPrinter &printer) : printer_(printer) {}
  ~TQtPrintJob() override;
  TQtPrintJob(const TQtPrintJob &) = delete;
  TQtPrintJob &operator=(const TQtPrintJob &) = delete;

  void Start() override;
  int PageWidth() const override;
  double PageWidthMm() const override;
  TramixSurface *Page() override;
  void Finish() override;

 private:
  QPrinter &printer_;
  QPainter painter_;
  std::optional<tramix::QtSurface> surface_;
};

// The settings printing follows.
struct TPrintChoices {
  bool inColour = false;
  int16_t unitMm = 5;  // millimetres per figure unit; 0 frames the page as the pane
};

// Printer pixels per figure unit.
double PrintScale(int16_t unitMm, double paneUnit, int paneWidth, int pageWidth, double pageWidthMm);
// The height of the printed view, which has the pane's proportions.
int PrintViewHeight(int pageWidth, int paneWidth, int paneHeight);
// Prints the figure on one page, then gives the figure back its screen settings
// (scale, label size, view size, colours, pen width 1 and trace dots), also
// when the job fails, whose error then goes on to the caller.
void PrintFigure(FigureHandle figure, const TPrintChoices &choices, QSize pane, TPrintJob &job);

// A page of the notebook; its file path is empty while it is untitled.
class TPage final : public QWidget {
  Q_OBJECT

 public:
  explicit TPage(QWidget *parent);
  QString FileName;
};

// The drawing pane. What it shows is kept in a picture of its size: the engine
// draws the whole figure into it and the pane copies it to the screen in one
// operation, so a drag never shows a half-drawn figure. The picture, its painter
// and the engine's surface over it live until the pane changes size, so a move
// of a drag makes nothing anew.
class TPaintBox final : public QWidget {
  Q_OBJECT

 public:
  TPaintBox(TForm1 &form, QWidget *parent);

  // Lends the picture to draw (the surface is null while the pane has no area),
  // then shows it.
  template <class Draw>
  void Paint(Draw &&draw);
  // The same for drawing over the figure, which is brought up to date first.
  template <class Draw>
  void PaintOver(Draw &&draw);
  // Shows the pane's bare background colour.
  void Clear();
  // The picture is drawn again before the pane is next shown.
  void Invalidate();
  const QImage &Picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;

 private:
  bool PreparePicture();
  bool Current() const;
  void Shown();

  TForm1 &form_;
  QImage picture_;
  std::unique_ptr<QPainter> painter_;
  std::unique_ptr<tramix::QtSurface> surface_;
  bool stale_ = true;
  bool inPaintEvent_ = false;
};

// The bar between the pages and the pane.
class TSplitPanel final : public QFrame {
  Q_OBJECT

 public:
  TSplitPanel(TForm1 &form, QWidget *parent);

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  TForm1 &form_;
};

// What the program hands its main window at start.
struct TFormSetup {
  QStringList arguments;  // the command line without the program's name
  QString settingsFile;
  QString macroFile;
  TDialogs *dialogs = nullptr;
  // None: the window opens the program's own help viewer.
  tramix::HelpRequests *help = nullptr;
};

class TForm1 final : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm1(const TFormSetup &setup, QWidget *parent = nullptr);
  ~TForm1() override;

  static QString PageTitleOf(const QString &path);

  int CurrentPageIndex() const;
  TPage *CurrentPage() const;
  TMemoFig *CurrentMemo() const;
  QString CurrentFileName() const;
  QString NextPageName();
  int PageCount() const;
  TPage *Page(int index) const;
  TMemoFig *MemoOf(TPage *page) const;
  QString PageTitle(int index) const;

  bool CreatePageMemo(TPage *page, const QString &path);
  bool LoadTextFile(const QString &path, TMemoFig *memo);
  bool SaveTextFile(const QString &path, TMemoFig *memo);
  void RunPage(TMemoFig *memo);
  void DrawPage(TMemoFig *memo, TramixSurface *surface);
  void SizeFigure(TMemoFig *memo, int width, int height);
  void OpenFileInPage(const QString &path, bool readOnly);
  bool SavePageAs(const QString &path);
  void LayoutPanes();
  void RedrawBuffered();

  int16_t TextPercent() const { return textPercent_; }
  const QString &SelectedPoint() const { return selectedPoint_; }
  bool SplitDragging() const { return splitDragging_; }
  const QStringList &RecentFiles() const;

  TPaintBox *PaintBox1() const { return paintBox1_; }
  TSplitPanel *SplitPanel() const { return splitPanel_; }
  QTabBar *TabSet1() const { return tabSet1_; }
  QStackedWidget *Notebook1() const { return notebook1_; }
  QWidget *Client() const { return client_; }
  QPrinter &Printer() { return printer_; }
  TOptionsDialog *OptionsDialog() const { return optionsDialog_; }
  // The help file that the index command and F1 use.
  const QString &HelpFile() const { return help_.HelpFile(); }

  // Called by the pane and the splitter bar.
  void PaintBox1Paint();
  void PaintBox1MouseDown(QMouseEvent *event);
  void PaintBox1MouseMove(QMouseEvent *event);
  void PaintBox1MouseUp(QMouseEvent *event);
  void PaintBox1Popup(const QPoint &globalPos);
  void SplitPanelMouseDown(QMouseEvent *event);
  void SplitPanelMouseMove(QMouseEvent *event);
  void SplitPanelMouseUp(QMouseEvent *event);

 public slots:
  void Nouveau1Click();
  void Ouvrir1Click();
  bool Sauver1Click();
  bool Sauversous1Click();
  void Fermer1Click();
  void Quitter1Click();
  void Copier1Click();
  void Couper1Click();
  void Coller1Click();
  void Voirsource1Click();
  void Dessiner1Click();
  void Sauversous2Click();
  void Zoom1Click();
  void Zoom2Click();
  void SauverBMP1Click();
  void CopierBMP1Click();
  void Imprimer1Click();
  void Options1Click();
  void Indexdelaide1Click();
  void AideTramixClick();
  void Aidesurunmotcl1Click();
  void Apropos1Click();

 protected:
  void showEvent(QShowEvent *event) override;
  void moveEvent(QMoveEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dropEvent(QDropEvent *event) override;

 private:
  void FormCreate(const QStringList &arguments);
  void FormShow();
  void FitFrame();
  void FormResize();
  void FormClose(QCloseEvent *event);
  void TabSet1Change(int newTab);
  void Notebook1PageChanged();
  // F1: the help topic of the control that has the focus.
  void ContextHelp();

  void CreateControls();
  void CreateMenus();
  void CreateSpeedButtons();
  TPage *AddPage(const QString &path, const QString &title);
  void SelectPage(int index);
  void SetPageTitle(int index, const QString &title);
  void DrawPaneFigure(TMemoFig *memo);
  void ScaleFigure(double factor);
  // The pane's picture of the figure, drawn afresh off the screen.
  QImage PanePicture(TMemoFig *memo);
  void PaintPicture(QPainter &painter, QSize size, TMemoFig *memo);
  // The pane's picture as a PNG, SVG or PDF file by the path's extension, else as a BMP.
  void WritePicture(const QString &path, TMemoFig *memo);
  void ShowMessage(const QString &text);
  void ShowError(const QString &text);
  void AddRecentFile(const QString &path);
  void UpdateRecentMenu();
  void UpdateTitle();
  int PaneWidth() const;
  int PaneHeight() const;

  TDialogs &dialogs_;
  std::unique_ptr<tramix::HelpViewer> ownHelp_;
  tramix::HelpCommands help_;
  QString settingsFile_;
  QString macroFile_;

  int16_t pageCounter_ = 0;
  int16_t textPercent_ = 50;
  QString selectedPoint_;
  bool splitDragging_ = false;
  bool shown_ = false;
  bool frameFitted_ = false;
  TFileDialogState openDialog1_;
  TFileDialogState saveDialog1_;
  QPrinter printer_{QPrinter::HighResolution};
  TOptionsDialog *optionsDialog_ = nullptr;

  QWidget *client_ = nullptr;
  QFrame *panelBoutons_ = nullptr;
  QStackedWidget *notebook1_ = nullptr;
  QTabBar *tabSet1_ = nullptr;
  TSplitPanel *splitPanel_ = nullptr;
  TPaintBox *paintBox1_ = nullptr;
  QMenu *figPopupMenu_ = nullptr;
  QMenu *memoPopupMenu_ = nullptr;
  QMenu *recentMenu_ = nullptr;
};

template <class Draw>
void TPaintBox::Paint(Draw &&draw) {
  if (!PreparePicture()) {
    draw(static_cast<TramixSurface *>(nullptr));
    return;
  }
  draw(static_cast<TramixSurface *>(surface_.get()));
  Shown();
}

template <class Draw>
void TPaintBox::PaintOver(Draw &&draw) {
  if (!Current()) form_.PaintBox1Paint();
  Paint(std::forward<Draw>(draw));
}

}  // namespace tramixw

#endif  // TRAMIXW_UMAIN_H
