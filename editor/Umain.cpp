/*
 * Runs the editor's main window: text pages on the left, the figure built by the current page's
 * text on the right, and the commands that open, save, draw, print and export them. Text goes from
 * a memo through RunPage into the engine's figure, which is sized to the pane and drawn by way of
 * TPaintBox into a stored picture. The page stack and the tab bar share one set of indexes, so
 * pages are added, selected and removed in both together. Printing borrows the same figure and
 * puts its screen settings back afterwards.
 */
#include "Umain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QSaveFile>
#include <QStackedWidget>
#include <QStyle>
#include <QSvgGenerator>
#include <QTabBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

#include "About.h"
#include "OMemo.h"
#include "UOptions.h"
#include "helpwindow.h"
#include "settings.h"
#include "wordatcaret.h"

namespace tramixw {

namespace {

constexpr int TabStripHeight = 18;
constexpr int ButtonPanelHeight = 37;
constexpr int SplitterWidth = 4;
constexpr qsizetype MaxLineLength = 255;
constexpr qsizetype MaxSelectedName = 20;
constexpr qsizetype MaxRecentFiles = 8;
constexpr double ZoomStep = 1.1;
// Pictures written as SVG or PDF keep the pane's pixels as their own.
constexpr int PictureDpi = 96;
// A page printed to a PDF file gets the resolution of an office printer, at
// which the pen width and the marks of the figure have the weight they were
// made for.
constexpr int PdfPrintDpi = 300;

// Rounds to the nearest integer, a tie going to the even neighbour.
int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

// Clamps instead of wrapping: a width of 40000 reaches the engine as 32767, where a bare cast
// would make it -25536.
int16_t ToInt16(int value) { return static_cast<int16_t>(std::clamp(value, -32768, 32767)); }

// The engine takes file names as Windows-1252 counted texts; a name that does not
// survive that trip would reach another file.
bool EngineCanName(const QString &path) {
  // The length is checked on the converted bytes, not on the characters of the path, because the
  // limit of a counted text is in bytes.
  const QByteArray bytes = tramix::ToWindows1252(path);
  return bytes.size() <= MaxLineLength && tramix::FromWindows1252(bytes) == path;
}

// Accepts a left press only when no other button is already held and no modifier key is down.
// Keypad state is not among the tested keys, so it does not refuse a press.
bool TakenPress(const QMouseEvent *event) {
  const Qt::KeyboardModifiers keys = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
  return event->button() == Qt::LeftButton && event->buttons() == Qt::LeftButton && !(event->modifiers() & keys);
}

// The position is relative to the widget that received the event, so for the splitter it is
// measured from the splitter itself.
QPoint PanePosition(const QMouseEvent *event) { return event->position().toPoint(); }

// Gives a figure back the settings it is shown with on the screen when it leaves
// scope, however printing ended.
class TScreenSettings {
 public:
  // Reads the unit and font size from the figure, so it must be built before printing changes
  // either of them.
  TScreenSettings(FigureHandle figure, bool inColour, QSize pane)
      : figure_(figure), inColour_(inColour), pane_(pane), unit_(GETUNIT(figure)), fontSize_(GETFONTSIZE(figure)) {}
  // Runs on a normal return and while an exception unwinds. Only the unit and font size are
  // restored from saved values; pen width 1 and LIEUPOINTS are set outright as the screen's fixed
  // choices.
  ~TScreenSettings() {
    ECHELLE(figure_, unit_);
    SETFONTSIZE(figure_, fontSize_);
    SETDIM(figure_, ToInt16(pane_.width()), ToInt16(pane_.height()));
    if (!inColour_) MODECOULEUR(figure_);
    SETPENWIDTH(figure_, 1);
    LIEUPOINTS(figure_);
  }
  // A second copy would restore the figure a second time, at whatever moment that copy died.
  TScreenSettings(const TScreenSettings &) = delete;
  TScreenSettings &operator=(const TScreenSettings &) = delete;

  // The unit as it was on the screen, still valid after ECHELLE has given the figure the page's
  // unit.
  double Unit() const { return unit_; }

 private:
  FigureHandle figure_;
  bool inColour_;
  QSize pane_;
  double unit_;
  int16_t fontSize_;
};

}  // namespace

// Returns the page pixels for one unit of the figure. With unitMm 0 the figure keeps its share of
// the width: a unit of 10 on a 500 pixel pane becomes 40 on a 2000 pixel page. Otherwise the unit
// has a fixed length: 10 mm on a page 2000 pixels and 200 mm wide gives 100.
double PrintScale(int16_t unitMm, double paneUnit, int paneWidth, int pageWidth, double pageWidthMm) {
  if (unitMm == 0) return paneUnit / paneWidth * pageWidth;
  return pageWidth * static_cast<double>(unitMm) / pageWidthMm;
}

// Keeps the pane's proportions: a 500 by 300 pane on a page 2000 wide gives 1200. The product is
// taken as a double so that large pages cannot overflow an int, and a pane without width gives 0
// instead of a division by zero.
int PrintViewHeight(int pageWidth, int paneWidth, int paneHeight) {
  if (paneWidth <= 0) return 0;
  return RoundHalfEven(static_cast<double>(pageWidth) * paneHeight / paneWidth);
}

// The figure is the live one shown in the pane, not a copy. The screen settings are saved before
// anything can throw, so a failure in Start or Finish still leaves the figure as the pane needs
// it.
void PrintFigure(FigureHandle figure, const TPrintChoices &choices, QSize pane, TPrintJob &job) {
  const TScreenSettings screen(figure, choices.inColour, pane);
  // Must come before the page is measured: starting may change the printer's resolution, and the
  // page width in pixels depends on it.
  job.Start();
  const int pageWidth = job.PageWidth();
  const double unit = PrintScale(choices.unitMm, screen.Unit(), pane.width(), pageWidth, job.PageWidthMm());
  SETDIM(figure, ToInt16(pageWidth), ToInt16(PrintViewHeight(pageWidth, pane.width(), pane.height())));
  ECHELLE(figure, unit);
  // Labels take the printer's own character height.
  SETFONTSIZE(figure, 0);
  // The mode is switched only for black and white, and the destructor of the saved settings
  // switches it back under the same condition.
  if (!choices.inColour) MODENOIRETBLANC(figure);
  LIEUCROIX(figure);
  SETPENWIDTH(figure, 4);
  DRAWFIG(figure, job.Page());
  job.Finish();
}

// Does its work only when an exception left the job between Start and Finish. A job that was never
// begun, or was ended by Finish, has an inactive painter and needs nothing here.
TQtPrintJob::~TQtPrintJob() {
  if (!painter_.isActive()) return;
  // The surface draws with the painter, so it goes before the painter is ended.
  surface_.reset();
  const bool aborted = printer_.abort();
  // The painter is ended before the output file is removed, so that nothing is still being written
  // to it.
  if (painter_.isActive()) painter_.end();
  // A job printed to a file cannot be aborted: the unfinished file goes instead.
  if (!aborted && !printer_.outputFileName().isEmpty()) QFile::remove(printer_.outputFileName());
}

// If the painter cannot begin, the exception leaves it inactive and the surface empty, so the
// destructor has nothing to abort.
void TQtPrintJob::Start() {
  // The resolution has to be set before the painter begins. Other output keeps the resolution the
  // printer already has.
  if (printer_.outputFormat() == QPrinter::PdfFormat) printer_.setResolution(PdfPrintDpi);
  if (!painter_.begin(&printer_)) throw TCommandError("Impression impossible : l'imprimante ne r\u00e9pond pas.");
  surface_.emplace(painter_);
}

int TQtPrintJob::PageWidth() const { return printer_.width(); }

// Together with PageWidth this gives PrintScale the page's pixels per millimetre.
double TQtPrintJob::PageWidthMm() const { return printer_.pageRect(QPrinter::Millimeter).width(); }

// Null before Start and after Finish. The job keeps ownership, so the pointer must not outlive it.
TramixSurface *TQtPrintJob::Page() { return surface_ ? &*surface_ : nullptr; }

// Sending the page can fail as late as the end of painting, so both the painter's answer and the
// printer's state are checked before the job counts as printed.
void TQtPrintJob::Finish() {
  surface_.reset();
  if (!painter_.end() || printer_.printerState() == QPrinter::Error) {
    throw TCommandError("Impression impossible : la page n'a pas pu \u00eatre envoy\u00e9e.");
  }
}

// Without margins the memo that CreatePageMemo adds to this layout fills the whole page.
TPage::TPage(QWidget *parent) : QWidget(parent) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

TPaintBox::TPaintBox(TForm1 &form, QWidget *parent) : QWidget(parent), form_(form) {
  setObjectName(QStringLiteral("PaintBox1"));
  // Tells Qt not to erase the background first, since the stored picture covers the whole widget;
  // erasing would show as flicker while a point is dragged.
  setAttribute(Qt::WA_OpaquePaintEvent);
  QFont bold = font();
  // The bold font is also the labels' font: PreparePicture gives it to the pane's painter, and
  // PaintPicture takes it from here for exported pictures.
  bold.setBold(true);
  setFont(bold);
}

// Keeps one image, painter and surface alive between drawings and rebuilds them only when the size
// in device pixels changes. Returns false for a pane without area, with all three released.
bool TPaintBox::PreparePicture() {
  const qreal ratio = devicePixelRatioF();
  // The image is made in device pixels: a 400 by 300 pane at a ratio of 1.5 needs 600 by 450.
  const QSize pixels = size() * ratio;
  if (picture_.size() == pixels && surface_) return true;
  // The order matters: the surface uses the painter and the painter uses the image, so each is
  // released before what it depends on.
  surface_.reset();
  painter_.reset();
  picture_ = QImage();
  if (width() <= 0 || height() <= 0) return false;
  picture_ = QImage(pixels, QImage::Format_RGB32);
  // With the ratio set on the image, painting stays in the widget's own coordinates, the same ones
  // the figure's size and the mouse positions use.
  picture_.setDevicePixelRatio(ratio);
  painter_ = std::make_unique<QPainter>(&picture_);
  painter_->fillRect(rect(), palette().window());
  painter_->setFont(font());
  painter_->setPen(Qt::black);
  painter_->setBrush(palette().window());
  surface_ = std::make_unique<tramix::QtSurface>(*painter_, tramix::QtSurface::Crisp);
  return true;
}

// The size is compared as well as the flag, because the device pixel ratio can change without the
// widget being resized.
bool TPaintBox::Current() const {
  return !stale_ && picture_.size() == size() * devicePixelRatioF();
}

// Called once the picture is up to date. During a paint event the picture is about to be copied to
// the screen anyway, so asking for an update there would only cause one more repaint.
void TPaintBox::Shown() {
  stale_ = false;
  if (!inPaintEvent_) update();
}

void TPaintBox::Clear() {
  if (!PreparePicture()) return;
  painter_->fillRect(rect(), palette().window());
  Shown();
}

// Marks the picture as out of date without drawing; the next paint event asks the form for a new
// one.
void TPaintBox::Invalidate() {
  stale_ = true;
  update();
}

// Redraws the figure only if the picture is stale. Otherwise the stored picture is copied, so
// uncovering the window costs no engine work.
void TPaintBox::paintEvent(QPaintEvent *) {
  if (stale_) {
    inPaintEvent_ = true;
    form_.PaintBox1Paint();
    inPaintEvent_ = false;
  }
  if (picture_.isNull()) return;
  // Opened only after the form has finished drawing into the stored picture, which has a painter
  // of its own.
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), picture_);
}

// Only marks the picture; the redraw waits for the paint event that follows, by which time
// LayoutPanes has given the figure its new size.
void TPaintBox::resizeEvent(QResizeEvent *) { stale_ = true; }

void TPaintBox::mousePressEvent(QMouseEvent *event) { form_.PaintBox1MouseDown(event); }

// The second press of a double click starts nothing.
void TPaintBox::mouseDoubleClickEvent(QMouseEvent *) {}

void TPaintBox::mouseMoveEvent(QMouseEvent *event) { form_.PaintBox1MouseMove(event); }

void TPaintBox::mouseReleaseEvent(QMouseEvent *event) { form_.PaintBox1MouseUp(event); }

void TPaintBox::contextMenuEvent(QContextMenuEvent *event) { form_.PaintBox1Popup(event->globalPos()); }

TSplitPanel::TSplitPanel(TForm1 &form, QWidget *parent) : QFrame(parent), form_(form) {
  setObjectName(QStringLiteral("SplitPanel"));
  setFrameShape(QFrame::Box);
  setFrameShadow(QFrame::Plain);
  setLineWidth(1);
  setCursor(Qt::SplitHCursor);
  // Without this the grey set in the palette would not be painted, and the parent's background
  // would show instead.
  setAutoFillBackground(true);
  QPalette grey = palette();
  grey.setColor(QPalette::Window, Qt::gray);
  setPalette(grey);
  // LayoutPanes reads this width back to place the pane, so the splitter's thickness is decided
  // here alone.
  resize(SplitterWidth, height());
}

void TSplitPanel::mousePressEvent(QMouseEvent *event) { form_.SplitPanelMouseDown(event); }

void TSplitPanel::mouseMoveEvent(QMouseEvent *event) { form_.SplitPanelMouseMove(event); }

void TSplitPanel::mouseReleaseEvent(QMouseEvent *event) { form_.SplitPanelMouseUp(event); }

// The dialogs pointer must not be null, as it is dereferenced at once. A help viewer is created
// only when none is given, and ownHelp_ has to be declared before help_, because help_ may refer
// to what it owns.
TForm1::TForm1(const TFormSetup &setup, QWidget *parent)
    : QMainWindow(parent),
      dialogs_(*setup.dialogs),
      ownHelp_(setup.help ? nullptr : std::make_unique<tramix::HelpViewer>()),
      help_(setup.help ? *setup.help : *ownHelp_),
      settingsFile_(setup.settingsFile),
      macroFile_(setup.macroFile) {
  setObjectName(QStringLiteral("Form1"));
  setProperty(tramix::HelpContextProperty, tramix::MainWindowHelpContext);
  openDialog1_ = {{QStringLiteral("Fichier Tramix|*.fig")}, 0, QStringLiteral("fig"), {}};
  // The order of these filters counts: SauverBMP1Click selects the bitmap one by its index, 1.
  saveDialog1_ = {{QStringLiteral("Fichier Tramix|*.fig"), QStringLiteral("Fichier BMP|*.bmp")},
                  0, QStringLiteral("fig"), {}};
  // Comes after the dialogs are in place, since opening a file named on the command line may
  // already have to show a message.
  FormCreate(setup.arguments);
  optionsDialog_ = new TOptionsDialog(printer_, dialogs_, this);
}

TForm1::~TForm1() {
  // The pages, and with them their figures, go first and quietly: no page is
  // shown again on the way out.
  notebook1_->blockSignals(true);
  while (notebook1_->count() > 0) delete notebook1_->widget(0);
}

// Settings are loaded first because the memos take their font from them and the recent files menu
// is filled from them. Only the first argument is opened; if that fails, the page stays as an
// empty, numbered one.
void TForm1::FormCreate(const QStringList &arguments) {
  LoadSettings(settingsFile_);
  CreateControls();
  CreateMenus();

  TPage *first = AddPage(QString(), NextPageName());
  if (arguments.isEmpty()) {
    CreatePageMemo(first, QString());
  } else if (const QString &path = arguments.constFirst(); CreatePageMemo(first, path)) {
    first->FileName = path;
    SetPageTitle(0, PageTitleOf(path));
    // A figure opened from the command line starts with the text pane closed, so the drawing has
    // the full width. "Voir source" opens the text again.
    textPercent_ = 0;
    AddRecentFile(path);
  }
  setAcceptDrops(true);
  // The first page became current in the stack before its tab existed, so the title made at that
  // moment had no page name.
  UpdateTitle();
}

void TForm1::CreateControls() {
  client_ = new QWidget(this);
  client_->setObjectName(QStringLiteral("Client"));
  setCentralWidget(client_);
  // The client area is watched instead of the window, because its size already leaves out the menu
  // bar.
  client_->installEventFilter(this);

  panelBoutons_ = new QFrame(client_);
  panelBoutons_->setObjectName(QStringLiteral("PanelBoutons"));
  panelBoutons_->setFrameShape(QFrame::Box);
  panelBoutons_->setLineWidth(1);
  CreateSpeedButtons();

  notebook1_ = new QStackedWidget(client_);
  notebook1_->setObjectName(QStringLiteral("Notebook1"));
  notebook1_->setProperty(tramix::HelpContextProperty, tramix::MainWindowHelpContext);
  connect(notebook1_, &QStackedWidget::currentChanged, this, [this] { Notebook1PageChanged(); });

  tabSet1_ = new QTabBar(client_);
  tabSet1_->setObjectName(QStringLiteral("TabSet1"));
  tabSet1_->setProperty(tramix::HelpContextProperty, tramix::MainWindowHelpContext);
  tabSet1_->setShape(QTabBar::RoundedSouth);
  tabSet1_->setExpanding(false);
  tabSet1_->setDrawBase(false);
  tabSet1_->setStyleSheet(QStringLiteral(
      "QTabBar { background: grey; font-size: 11px; }"
      "QTabBar::tab { background: silver; height: 16px; padding: 0px 6px; margin-left: 2px; }"
      "QTabBar::tab:selected { background: palette(base); }"));
  // The tab bar drives the page stack through this signal. Code that changes tabs itself blocks
  // it, so that one change is not handled twice.
  connect(tabSet1_, &QTabBar::currentChanged, this, &TForm1::TabSet1Change);

  splitPanel_ = new TSplitPanel(*this, client_);
  paintBox1_ = new TPaintBox(*this, client_);
  resize(592, 354);
}

// Builds the toolbar from a table in which the left positions also make the groups: 24 pixels
// between neighbours, 40 where a new group begins.
void TForm1::CreateSpeedButtons() {
  struct Button {
    int left;
    QStyle::StandardPixmap picture;
    const char *theme;
    const char *hint;
    std::function<void()> action;
  };
  const Button buttons[] = {
      {8, QStyle::SP_FileIcon, "document-new", "Nouveau fichier", [this] { Nouveau1Click(); }},
      {32, QStyle::SP_DialogOpenButton, "document-open", "Ouvrir un fichier", [this] { Ouvrir1Click(); }},
      {72, QStyle::SP_DialogSaveButton, "document-save", "Sauver le fichier", [this] { Sauver1Click(); }},
      {96, QStyle::SP_DialogCloseButton, "document-close", "Fermer le fichier", [this] { Fermer1Click(); }},
      {136, QStyle::SP_BrowserReload, "view-refresh", "Dessiner la figure", [this] { Dessiner1Click(); }},
      {176, QStyle::SP_DialogHelpButton, "help-contents", "Aide Tramix", [this] { Indexdelaide1Click(); }},
      {200, QStyle::SP_MessageBoxInformation, "help-about", "A propos...", [this] { Apropos1Click(); }},
      {240, QStyle::SP_DialogCancelButton, "application-exit", "Quitter Tramix", [this] { Quitter1Click(); }},
  };
  int number = 1;
  for (const Button &b : buttons) {
    auto *button = new QToolButton(panelBoutons_);
    button->setObjectName(QStringLiteral("SpeedButton%1").arg(number++));
    button->setGeometry(b.left, 4, 25, 25);
    button->setAutoRaise(true);
    // The desktop theme's icon is used when it has one of that name, and the style's own picture
    // otherwise.
    button->setIcon(QIcon::fromTheme(QLatin1String(b.theme), style()->standardIcon(b.picture)));
    button->setToolTip(QString::fromUtf8(b.hint));
    connect(button, &QToolButton::clicked, this, b.action);
  }
}

void TForm1::CreateMenus() {
  // Returns the new action so that each menu entry can be created and connected in one statement.
  auto item = [](QMenu *menu, const char *name, const QString &text, const QKeySequence &shortcut = {}) {
    QAction *action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    return action;
  };

  QMenu *fichier = menuBar()->addMenu(QStringLiteral("&Fichier"));
  fichier->setObjectName(QStringLiteral("Fichier1"));
  connect(item(fichier, "Nouveau1", QStringLiteral("&Nouveau")), &QAction::triggered, this, &TForm1::Nouveau1Click);
  connect(item(fichier, "Ouvrir1", QStringLiteral("&Ouvrir... ")), &QAction::triggered, this, &TForm1::Ouvrir1Click);
  recentMenu_ = fichier->addMenu(QStringLiteral("Fichiers &r\u00e9cents"));
  recentMenu_->setObjectName(QStringLiteral("Recents1"));
  fichier->addSeparator();
  connect(item(fichier, "Sauver1", QStringLiteral("&Sauver")), &QAction::triggered, this, [this] { Sauver1Click(); });
  connect(item(fichier, "Sauversous1", QStringLiteral("S&auver sous...")), &QAction::triggered, this,
          [this] { Sauversous1Click(); });
  fichier->addSeparator();
  connect(item(fichier, "Fermer1", QStringLiteral("F&ermer page")), &QAction::triggered, this, &TForm1::Fermer1Click);
  fichier->addSeparator();
  connect(item(fichier, "Quitter1", QStringLiteral("&Quitter")), &QAction::triggered, this, &TForm1::Quitter1Click);
  UpdateRecentMenu();

  QMenu *edition = menuBar()->addMenu(QStringLiteral("&Edition"));
  edition->setObjectName(QStringLiteral("Edition1"));
  connect(item(edition, "Copier1", QStringLiteral("Co&pier"), QKeySequence(Qt::CTRL | Qt::Key_C)),
          &QAction::triggered, this, &TForm1::Copier1Click);
  connect(item(edition, "Couper1", QStringLiteral("&Couper"), QKeySequence(Qt::CTRL | Qt::Key_X)),
          &QAction::triggered, this, &TForm1::Couper1Click);
  connect(item(edition, "Coller1", QStringLiteral("C&oller"), QKeySequence(Qt::CTRL | Qt::Key_V)),
          &QAction::triggered, this, &TForm1::Coller1Click);
  edition->addSeparator();
  connect(item(edition, "Voirsource1", QStringLiteral("Voir source")), &QAction::triggered, this,
          &TForm1::Voirsource1Click);
  edition->addSeparator();
  connect(item(edition, "Options1", QStringLiteral("Options...")), &QAction::triggered, this, &TForm1::Options1Click);

  QMenu *dessin = menuBar()->addMenu(QStringLiteral("&Dessin"));
  dessin->setObjectName(QStringLiteral("Dessin1"));
  connect(item(dessin, "Dessiner1", QStringLiteral("Redessiner"), QKeySequence(Qt::Key_F9)), &QAction::triggered,
          this, &TForm1::Dessiner1Click);
  connect(item(dessin, "Sauversous2", QStringLiteral("Sauver la figure sous...")), &QAction::triggered, this,
          &TForm1::Sauversous2Click);
  connect(item(dessin, "Zoom1", QStringLiteral("Zoom +"), QKeySequence(Qt::CTRL | Qt::Key_Plus)),
          &QAction::triggered, this, &TForm1::Zoom1Click);
  connect(item(dessin, "Zoom2", QStringLiteral("Zoom -"), QKeySequence(Qt::CTRL | Qt::Key_Minus)),
          &QAction::triggered, this, &TForm1::Zoom2Click);
  dessin->addSeparator();
  connect(item(dessin, "SauverBMP1", QStringLiteral("Sauver &BMP...")), &QAction::triggered, this,
          &TForm1::SauverBMP1Click);
  connect(item(dessin, "CopierBMP1", QStringLiteral("Copier BMP")), &QAction::triggered, this,
          &TForm1::CopierBMP1Click);
  dessin->addSeparator();
  connect(item(dessin, "Imprimer1", QStringLiteral("&Imprimer...")), &QAction::triggered, this,
          &TForm1::Imprimer1Click);

  QMenu *aide = menuBar()->addMenu(QStringLiteral("&?"));
  aide->setObjectName(QStringLiteral("Aide1"));
  connect(item(aide, "Indexdelaide1", QStringLiteral("&Index de l'aide")), &QAction::triggered, this,
          &TForm1::Indexdelaide1Click);
  connect(item(aide, "AideTramix", QStringLiteral("Langage Tramix")), &QAction::triggered, this,
          &TForm1::AideTramixClick);
  connect(item(aide, "Aidesurunmotcl1", QStringLiteral("Aide sur un mot cl\u00e9"),
               QKeySequence(Qt::CTRL | Qt::Key_F1)),
          &QAction::triggered, this, &TForm1::Aidesurunmotcl1Click);
  aide->addSeparator();
  connect(item(aide, "Apropos1", QStringLiteral("&A propos...")), &QAction::triggered, this, &TForm1::Apropos1Click);

  // F1 alone; with Shift, Ctrl or Alt it is another key.
  auto *contextHelp = new QAction(this);
  contextHelp->setObjectName(QStringLiteral("ContextHelp"));
  contextHelp->setShortcut(QKeySequence(Qt::Key_F1));
  // This action is in no menu, so it must be added to the window itself for its shortcut to work.
  addAction(contextHelp);
  connect(contextHelp, &QAction::triggered, this, &TForm1::ContextHelp);

  figPopupMenu_ = new QMenu(this);
  figPopupMenu_->setObjectName(QStringLiteral("FigPopupMenu"));
  connect(item(figPopupMenu_, "Dessiner2", QStringLiteral("Redessiner")), &QAction::triggered, this,
          &TForm1::Dessiner1Click);
  connect(item(figPopupMenu_, "Zoom3", QStringLiteral("Zoom +")), &QAction::triggered, this, &TForm1::Zoom1Click);
  connect(item(figPopupMenu_, "Zoom4", QStringLiteral("Zoom -")), &QAction::triggered, this, &TForm1::Zoom2Click);

  // The popup shows F9 beside "Redessiner" without owning the key, which the
  // menu bar's item already does.
  memoPopupMenu_ = new QMenu(this);
  memoPopupMenu_->setObjectName(QStringLiteral("MemoPopupMenu"));
  connect(item(memoPopupMenu_, "Sauver2", QStringLiteral("Sauver")), &QAction::triggered, this,
          [this] { Sauver1Click(); });
  connect(item(memoPopupMenu_, "Redessiner1", QStringLiteral("Redessiner\tF9")), &QAction::triggered, this,
          &TForm1::Dessiner1Click);
  connect(item(memoPopupMenu_, "Fermer2", QStringLiteral("Fermer page")), &QAction::triggered, this,
          &TForm1::Fermer1Click);
}

// Takes the part after the last separator, up to its first dot, and lowers the letters A to Z
// only: "C:\Figures\Thales.v2.fig" gives "thales". A path without separators works too, since the
// search then returns -1 and the cut starts at 0. Accented capitals stay as they are.
QString TForm1::PageTitleOf(const QString &path) {
  const qsizetype cut = std::max({path.lastIndexOf(u'\\'), path.lastIndexOf(u':'), path.lastIndexOf(u'/')});
  QString title = path.mid(cut + 1);
  const qsizetype dot = title.indexOf(u'.');
  if (dot >= 0) title.truncate(dot);
  for (QChar &c : title) {
    if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
  }
  return title;
}

// Gives -1 when no page is open. Page, MemoOf and CurrentFileName turn that into null or an empty
// name, so commands can test the memo alone.
int TForm1::CurrentPageIndex() const { return notebook1_->count() == 0 ? -1 : notebook1_->currentIndex(); }

TPage *TForm1::CurrentPage() const { return Page(CurrentPageIndex()); }

TMemoFig *TForm1::CurrentMemo() const { return MemoOf(CurrentPage()); }

QString TForm1::CurrentFileName() const {
  const TPage *page = CurrentPage();
  return page ? page->FileName : QString();
}

// The counter only goes up, so closing "Feuille 2" does not make that name available again.
QString TForm1::NextPageName() {
  ++pageCounter_;
  return QStringLiteral("Feuille %1").arg(pageCounter_);
}

int TForm1::PageCount() const { return notebook1_->count(); }

TPage *TForm1::Page(int index) const { return qobject_cast<TPage *>(notebook1_->widget(index)); }

// The memo is found as a direct child of its page, not through a stored pointer. The result is
// null while a page exists but CreatePageMemo has not yet run for it.
TMemoFig *TForm1::MemoOf(TPage *page) const {
  return page ? page->findChild<TMemoFig *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QString TForm1::PageTitle(int index) const { return tabSet1_->tabText(index); }

// Appends to the stack and to the tab bar, so the new page has the same index in both. The page
// still has no memo, and it is not selected unless it is the first.
TPage *TForm1::AddPage(const QString &path, const QString &title) {
  auto *page = new TPage(notebook1_);
  page->FileName = path;
  notebook1_->addWidget(page);
  // The first tab added to an empty bar becomes current and would signal a page change in the
  // middle of the setup.
  const QSignalBlocker blocker(tabSet1_);
  tabSet1_->addTab(title);
  return page;
}

// A real change of page sizes and draws the figure through Notebook1PageChanged. Selecting the
// page that is already current sends no signal, so callers that changed its content must draw it
// themselves.
void TForm1::SelectPage(int index) {
  notebook1_->setCurrentIndex(index);
  const QSignalBlocker blocker(tabSet1_);
  tabSet1_->setCurrentIndex(index);
}

void TForm1::SetPageTitle(int index, const QString &title) {
  tabSet1_->setTabText(index, title);
  UpdateTitle();
}

// Gives a page its memo and, with a path, loads and runs the file. A false result still leaves an
// empty memo on the page, so callers can rely on one being there; dropping the file name is up to
// them.
bool TForm1::CreatePageMemo(TPage *page, const QString &path) {
  auto *memo = new TMemoFig(page, macroFile_);
  page->layout()->addWidget(memo);
  memo->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(memo, &QWidget::customContextMenuRequested, this,
          [this, memo](const QPoint &at) { memoPopupMenu_->exec(memo->mapToGlobal(at)); });
  connect(memo->document(), &QTextDocument::modificationChanged, this, &TForm1::UpdateTitle);
  if (path.isEmpty()) return true;
  if (!LoadTextFile(path, memo)) {
    ShowMessage(QStringLiteral("Ouverture du fichier impossible."));
    memo->clear();
    return false;
  }
  return true;
}

// Nothing in the memo changes until the file has been read in full. The figure is run here but not
// drawn, because its size is set by the caller.
bool TForm1::LoadTextFile(const QString &path, TMemoFig *memo) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  // An error part way through still yields bytes, so the error is checked before they are used as
  // the whole text.
  if (file.error() != QFileDevice::NoError) return false;
  const tramix::FigureFileText decoded = tramix::DecodeFigureFile(bytes);
  QStringList lines = SplitLines(decoded.text);
  for (QString &line : lines) line.truncate(MaxLineLength);
  memo->SetLines(lines);
  // Remembered so that SaveTextFile writes the page back in the encoding it was read in.
  memo->Utf8File = decoded.utf8;
  RunPage(memo);
  return true;
}

bool TForm1::SaveTextFile(const QString &path, TMemoFig *memo) {
  QString text;
  for (const QString &line : memo->Lines()) text += line.left(MaxLineLength) + u'\n';
  // The old file is replaced only once the new one is whole.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  // A write cut short by a full disk sets no error, so only its count tells;
  // committing then would put a truncated file in place of the old one.
  const QByteArray bytes = tramix::EncodeFigureFile(text, memo->Utf8File);
  // Returning without a commit makes QSaveFile discard its temporary file, which leaves the old
  // file untouched.
  if (file.write(bytes) != bytes.size() || !file.commit()) return false;
  memo->SetModified(false);
  return true;
}

// Runs the text as it stands in the memo, saved or not. Lines go in page order, since a line may
// use names defined above it, and the loop does not stop at a line's result.
void TForm1::RunPage(TMemoFig *memo) {
  RESETFIG(memo->FigHandle);
  for (const QString &line : memo->Lines()) EXECSTR(memo->FigHandle, Counted(tramix::EngineLine(line)).data());
}

void TForm1::DrawPage(TMemoFig *memo, TramixSurface *surface) { DRAWFIG(memo->FigHandle, surface); }

// The figure must have the pane's size before it is drawn there, so changes of page and of layout
// both come through here.
void TForm1::SizeFigure(TMemoFig *memo, int width, int height) {
  SETDIM(memo->FigHandle, ToInt16(width), ToInt16(height));
}

// Draws the figure as it stands, without running the text again. This is why a zoom or a drag
// survives until the page is next run.
void TForm1::DrawPaneFigure(TMemoFig *memo) {
  paintBox1_->Paint([this, memo](TramixSurface *surface) { DrawPage(memo, surface); });
}

int TForm1::PaneWidth() const { return paintBox1_->width(); }

int TForm1::PaneHeight() const { return paintBox1_->height(); }

void TForm1::ShowMessage(const QString &text) {
  dialogs_.Message(this, {text, QStringLiteral("Tramixw"), TButtons::Ok, TMessageKind::Information});
}

void TForm1::ShowError(const QString &text) {
  dialogs_.Message(this, {text, QStringLiteral("Erreur"), TButtons::Ok, TMessageKind::Error});
}

// Qt sends this again when a hidden window comes back; the flag keeps the stored position from
// being applied a second time.
void TForm1::showEvent(QShowEvent *event) {
  QMainWindow::showEvent(event);
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
}

void TForm1::FormShow() {
  const TEditorSettings &settings = EditorSettings();
  move(settings.WindowLeft, settings.WindowTop);
  FitFrame();
}

// The stored size is the framed one, but a desktop may frame the window only
// once it is on the screen: the size is fitted again when the frame is known,
// or each run would grow the window by its frame.
void TForm1::FitFrame() {
  // With a stored size of 600 by 400 and a frame of 8 by 30, the inside becomes 592 by 370. A
  // difference of zero means that the window has no frame yet, and moveEvent tries again.
  const QSize frame = frameGeometry().size() - geometry().size();
  frameFitted_ = !frame.isNull();
  const TEditorSettings &settings = EditorSettings();
  resize(QSize(settings.WindowWidth, settings.WindowHeight) - frame);
}

// Fits the size once more when the frame first appears. After that frameFitted_ is true, so sizes
// chosen by the user are left alone.
void TForm1::moveEvent(QMoveEvent *event) {
  QMainWindow::moveEvent(event);
  if (shown_ && !frameFitted_ && frameGeometry().size() != geometry().size()) FitFrame();
}

// Only watches: the event is passed on and the client area still handles its own resize.
bool TForm1::eventFilter(QObject *watched, QEvent *event) {
  if (watched == client_ && event->type() == QEvent::Resize) FormResize();
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::FormResize() { LayoutPanes(); }

// In a client area of 600 by 400 with the text at 40 percent, the notebook is 240 wide and 345
// high above the 18 pixel tabs, the splitter stands at 240, and the pane starts at 244 and is 356
// wide. Heights and widths stop at 0 in a tiny window.
void TForm1::LayoutPanes() {
  const int w = client_->width();
  const int h = client_->height();
  const int t = ButtonPanelHeight;
  panelBoutons_->setGeometry(0, 0, w, t);
  const int textW = std::max(0, RoundHalfEven(w / 100.0 * textPercent_));
  tabSet1_->setGeometry(0, h - TabStripHeight, textW, TabStripHeight);
  notebook1_->setGeometry(0, t, textW, std::max(0, h - TabStripHeight - t));
  splitPanel_->setGeometry(notebook1_->width(), t, splitPanel_->width(), std::max(0, h - t));
  const int paneLeft = notebook1_->width() + splitPanel_->width();
  paintBox1_->setGeometry(paneLeft, t, std::max(0, w - paneLeft), std::max(0, h - t));
  // Only the current figure is sized; the others get the pane's size when their page is shown.
  if (TMemoFig *memo = CurrentMemo()) SizeFigure(memo, PaneWidth(), PaneHeight());
}

void TForm1::SplitPanelMouseDown(QMouseEvent *) { splitDragging_ = true; }

// The event position is relative to the splitter, so adding it to the splitter's own left edge
// puts that edge under the pointer: at 240 with the pointer 10 to the right, it moves to 250. The
// panes wait for the release.
void TForm1::SplitPanelMouseMove(QMouseEvent *event) {
  if (!splitDragging_) return;
  splitPanel_->move(splitPanel_->x() + PanePosition(event).x(), splitPanel_->y());
}

void TForm1::SplitPanelMouseUp(QMouseEvent *) {
  if (!splitDragging_) return;
  splitDragging_ = false;
  const int w = client_->width();
  if (w > 0) {
    int percent = RoundHalfEven(splitPanel_->x() * 100.0 / w);
    // Dragging beyond 80 percent falls back to 60, so the figure keeps a usable pane: a splitter
    // let go at 510 of 600 gives 85, stored as 60. A negative share, from a drag past the left
    // edge, is laid out as no text at all.
    if (percent > 80) percent = 60;
    textPercent_ = ToInt16(percent);
  }
  LayoutPanes();
}

void TForm1::Voirsource1Click() {
  textPercent_ = 50;
  LayoutPanes();
}

// Qt reports -1 when the bar has no current tab.
void TForm1::TabSet1Change(int newTab) {
  if (newTab >= 0) notebook1_->setCurrentIndex(newTab);
}

// Also runs for a page whose memo has not been created yet, and then only sets the title. The font
// is applied here because a change in the options reaches the other pages only when they are
// shown.
void TForm1::Notebook1PageChanged() {
  UpdateTitle();
  TMemoFig *memo = CurrentMemo();
  if (!memo) return;
  memo->ApplyTextFont();
  SizeFigure(memo, PaneWidth(), PaneHeight());
  DrawPaneFigure(memo);
}

void TForm1::PaintBox1Paint() {
  if (TMemoFig *memo = CurrentMemo()) {
    DrawPaneFigure(memo);
  } else {
    paintBox1_->Clear();
  }
}

void TForm1::PaintBox1MouseDown(QMouseEvent *event) {
  if (!TakenPress(event)) return;
  TMemoFig *memo = CurrentMemo();
  if (!memo) return;
  const QPoint at = PanePosition(event);
  paintBox1_->PaintOver([&](TramixSurface *surface) {
    // A selection left over from a press whose release never arrived is removed before a new one
    // is made.
    if (!selectedPoint_.isEmpty()) DESELECTIONPOINT(memo->FigHandle, surface);
    const std::string name = tramix::SelectPoint(memo->FigHandle, ToInt16(at.x()), ToInt16(at.y()), surface);
    // An empty name means that no point was hit. The move and release handlers only test it for
    // that; the figure itself keeps track of which point is selected.
    selectedPoint_ = tramix::FromWindows1252(QByteArrayView(name.data(), static_cast<qsizetype>(name.size())))
                         .left(MaxSelectedName);
  });
}

// Moves the selected point in the figure and redraws it all. The page's text is not changed, so
// running the page again uses the coordinates written there.
void TForm1::PaintBox1MouseMove(QMouseEvent *event) {
  if (selectedPoint_.isEmpty()) return;
  TMemoFig *memo = CurrentMemo();
  if (!memo) return;
  const QPoint at = PanePosition(event);
  MOVESELECT(memo->FigHandle, ToInt16(at.x()), ToInt16(at.y()));
  RedrawBuffered();
}

void TForm1::PaintBox1MouseUp(QMouseEvent *) {
  if (selectedPoint_.isEmpty()) return;
  if (TMemoFig *memo = CurrentMemo()) {
    paintBox1_->PaintOver([memo](TramixSurface *surface) { DESELECTIONPOINT(memo->FigHandle, surface); });
  }
  // Cleared even when there is no memo, so that later moves do not go on dragging.
  selectedPoint_.clear();
}

void TForm1::PaintBox1Popup(const QPoint &globalPos) { figPopupMenu_->exec(globalPos); }

void TForm1::RedrawBuffered() {
  if (notebook1_->count() == 0) return;
  if (TMemoFig *memo = CurrentMemo()) DrawPaneFigure(memo);
}

// The full redraw: the figure is rebuilt from the text, unlike a zoom or a drag, which draw the
// existing one.
void TForm1::Dessiner1Click() {
  TMemoFig *memo = CurrentMemo();
  if (!memo) return;
  RunPage(memo);
  DrawPaneFigure(memo);
}

void TForm1::Nouveau1Click() {
  TPage *page = AddPage(QString(), NextPageName());
  // The page is selected before it has a memo, so the page change draws nothing; sizing and
  // drawing are done below, once the memo exists.
  SelectPage(notebook1_->count() - 1);
  if (!CurrentPage()) return;
  CreatePageMemo(page, QString());
  TMemoFig *memo = MemoOf(page);
  memo->setFocus();
  SizeFigure(memo, PaneWidth(), PaneHeight());
  DrawPaneFigure(memo);
  UpdateTitle();
}

void TForm1::Ouvrir1Click() {
  const std::optional<TOpenChoice> choice = dialogs_.OpenFile(this, openDialog1_);
  if (!choice || choice->path.isEmpty()) return;
  openDialog1_.fileName = choice->path;
  OpenFileInPage(choice->path, choice->readOnly);
}

// Files dragged over a memo arrive here too, because the memo ignores drags that carry URLs and Qt
// then offers them to its parents.
void TForm1::dragEnterEvent(QDragEnterEvent *event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent *event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  for (const QUrl &url : urls) {
    if (url.isLocalFile()) OpenFileInPage(url.toLocalFile(), false);
  }
  event->acceptProposedAction();
}

void TForm1::OpenFileInPage(const QString &path, bool readOnly) {
  TMemoFig *old = CurrentMemo();
  int i = CurrentPageIndex();
  // An unnamed page without changes is reused, so opening a file right after the start leaves no
  // empty page behind. Deleting its memo also destroys the figure the memo owns.
  if (i >= 0 && CurrentFileName().isEmpty() && old && !old->Modified()) {
    CurrentPage()->FileName = path;
    SetPageTitle(i, PageTitleOf(path));
    delete old;
  } else {
    AddPage(path, PageTitleOf(path));
    i = notebook1_->count() - 1;
  }
  SelectPage(i);
  TPage *page = CurrentPage();
  if (!page) return;
  if (!CreatePageMemo(page, path)) {
    // The name was given to the page before loading. Leaving it after a failure would let "Sauver"
    // write an empty page over that file.
    page->FileName.clear();
    SetPageTitle(i, NextPageName());
  } else {
    if (readOnly) MemoOf(page)->setReadOnly(true);
    AddRecentFile(path);
  }
  TMemoFig *memo = CurrentMemo();
  memo->setFocus();
  SizeFigure(memo, PaneWidth(), PaneHeight());
  DrawPaneFigure(memo);
}

// The result tells Fermer1Click and FormClose whether the text really reached a file. A cancelled
// file dialog counts as not saved, just like a write error.
bool TForm1::Sauver1Click() {
  if (notebook1_->count() == 0) return false;
  if (CurrentFileName().isEmpty()) return Sauversous1Click();
  return SavePageAs(CurrentFileName());
}

bool TForm1::Sauversous1Click() {
  if (notebook1_->count() == 0) return false;
  const QString path = dialogs_.SaveFile(this, saveDialog1_);
  if (path.isEmpty()) return false;
  saveDialog1_.fileName = path;
  return SavePageAs(path);
}

// The page takes the new name and title only after the file has been written; a failed save leaves
// it tied to its old one.
bool TForm1::SavePageAs(const QString &path) {
  TMemoFig *memo = CurrentMemo();
  if (!memo || !SaveTextFile(path, memo)) {
    ShowError(QStringLiteral("Sauvegarde impossible."));
    return false;
  }
  memo->SetModified(false);
  SetPageTitle(CurrentPageIndex(), PageTitleOf(path));
  CurrentPage()->FileName = path;
  AddRecentFile(path);
  return true;
}

void TForm1::Fermer1Click() {
  TMemoFig *memo = CurrentMemo();
  if (notebook1_->count() == 0 || !memo) return;
  if (memo->Modified()) {
    switch (dialogs_.Message(this, {QStringLiteral("Faut-il enregistrer les modifications ?"),
                                    QStringLiteral("Confimer"), TButtons::YesNoCancel, TMessageKind::Question})) {
      case TAnswer::Yes:
        // Edits the user chose to keep are never dropped because their save
        // was cancelled or failed: the page stays open.
        if (!Sauver1Click()) return;
        break;
      case TAnswer::No: break;
      default: return;
    }
  }
  int i = CurrentPageIndex();
  if (i < 0) return;
  TPage *page = Page(i);
  {
    // Between the two removals the stack is one page shorter than the tab bar and the indexes do
    // not match, so the page change signal must not be handled yet.
    const QSignalBlocker blocker(notebook1_);
    notebook1_->removeWidget(page);
    // Taking a page out of the stack does not delete it; this does, along with its memo and
    // figure.
    delete page;
  }
  {
    const QSignalBlocker blocker(tabSet1_);
    tabSet1_->removeTab(i);
  }
  // Closing the last of three pages, index 2, leaves two and selects index 1. Closing the only
  // page gives -1, which selects nothing.
  if (i == notebook1_->count()) --i;
  SelectPage(i);
  if (TPage *current = CurrentPage()) current->show();
  // The signal for the page that moved up was blocked, so its figure is sized and drawn here by
  // hand. With no page left, PaintBox1Paint clears the pane.
  if (TMemoFig *current = CurrentMemo()) SizeFigure(current, PaneWidth(), PaneHeight());
  PaintBox1Paint();
  UpdateTitle();
}

void TForm1::Quitter1Click() { close(); }

void TForm1::closeEvent(QCloseEvent *event) { FormClose(event); }

void TForm1::FormClose(QCloseEvent *event) {
  TEditorSettings &settings = EditorSettings();
  // The framed size and position are stored, matching FormShow, which moves the frame, and
  // FitFrame, which takes the frame off again.
  const QRect outer = frameGeometry();
  settings.WindowTop = ToInt16(outer.top());
  settings.WindowLeft = ToInt16(outer.left());
  settings.WindowWidth = ToInt16(outer.width());
  settings.WindowHeight = ToInt16(outer.height());
  // A settings file that cannot be written is reported and the closing goes on.
  if (!SaveSettings(settingsFile_)) ShowError(QStringLiteral("Ne peut \u00e9crire dans %1").arg(settingsFile_));
  for (int i = 0; i < notebook1_->count(); ++i) {
    TMemoFig *memo = MemoOf(Page(i));
    if (!memo || !memo->Modified()) continue;
    const TAnswer answer = dialogs_.Message(
        this, {QStringLiteral("Faut-il sauver ") + PageTitle(i) + QStringLiteral(" ?"), QStringLiteral("Confimer"),
               TButtons::YesNo, TMessageKind::Question});
    if (answer != TAnswer::Yes) continue;
    // Sauver1Click saves the current page, so the page in question has to be selected first. This
    // also shows the user which page a file dialog is about.
    SelectPage(i);
    // A page the user wanted saved is not lost to a cancelled or failed save:
    // the window stays open instead.
    if (!Sauver1Click()) {
      event->ignore();
      return;
    }
  }
  // Also when no page is left: the help window belongs to the program and
  // would keep it running.
  help_.ProgramEnds();
  event->accept();
}

// Writes the figure, not the page's text, so the page's name, title and modified state stay as
// they are.
void TForm1::Sauversous2Click() {
  if (notebook1_->count() == 0) return;
  const QString path = dialogs_.SaveFile(this, saveDialog1_);
  TMemoFig *memo = CurrentMemo();
  if (path.isEmpty() || !memo) return;
  saveDialog1_.fileName = path;
  // Reported like a failed page save, where the engine alone would say nothing.
  if (!EngineCanName(path) || !tramix::SaveFigure(memo->FigHandle, tramix::ToWindows1252(path).toStdString())) {
    ShowError(QStringLiteral("Sauvegarde impossible."));
  }
}

void TForm1::Copier1Click() {
  if (TMemoFig *memo = CurrentMemo()) memo->copy();
}

void TForm1::Couper1Click() {
  if (TMemoFig *memo = CurrentMemo()) memo->cut();
}

void TForm1::Coller1Click() {
  if (TMemoFig *memo = CurrentMemo()) memo->paste();
}

void TForm1::Zoom1Click() { ScaleFigure(ZoomStep); }

// The inverse of the other step, so zooming in and out again returns to the same unit: 10 becomes
// 11, then 10, apart from rounding.
void TForm1::Zoom2Click() { ScaleFigure(1 / ZoomStep); }

void TForm1::ScaleFigure(double factor) {
  if (notebook1_->count() == 0) return;
  TMemoFig *memo = CurrentMemo();
  if (!memo) return;
  ECHELLE(memo->FigHandle, GETUNIT(memo->FigHandle) * factor);
  DrawPaneFigure(memo);
}

QImage TForm1::PanePicture(TMemoFig *memo) {
  // An image without area cannot be painted on, so a closed pane still gives a picture of one
  // pixel.
  QImage picture(std::max(1, PaneWidth()), std::max(1, PaneHeight()), QImage::Format_RGB32);
  QPainter painter(&picture);
  PaintPicture(painter, picture.size(), memo);
  return picture;
}

// Shared by the bitmap, SVG and PDF paths, so they all get the pane's background, font and figure.
// The painter must already be active, and a null memo gives the bare background.
void TForm1::PaintPicture(QPainter &painter, QSize size, TMemoFig *memo) {
  painter.fillRect(QRect(QPoint(0, 0), size), paintBox1_->palette().window());
  if (!memo) return;
  painter.setFont(paintBox1_->font());
  tramix::QtSurface surface(painter, tramix::QtSurface::Crisp);
  DrawPage(memo, &surface);
}

// The suffix chooses the format, and one other than svg, pdf or png gives a bitmap. Each failure
// throws before the commit, so an existing file is replaced only by a complete picture.
void TForm1::WritePicture(const QString &path, TMemoFig *memo) {
  const TCommandError failure("Sauvegarde impossible.");
  const QString suffix = QFileInfo(path).suffix().toLower();
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) throw failure;
  if (suffix == u"svg" || suffix == u"pdf") {
    const QSize size(std::max(1, PaneWidth()), std::max(1, PaneHeight()));
    const QString title = PageTitle(CurrentPageIndex());
    QPainter painter;
    std::optional<QSvgGenerator> svg;
    std::optional<QPdfWriter> pdf;
    if (suffix == u"svg") {
      svg.emplace();
      svg->setOutputDevice(&file);
      svg->setSize(size);
      svg->setViewBox(QRect(QPoint(0, 0), size));
      svg->setResolution(PictureDpi);
      svg->setTitle(title);
      if (!painter.begin(&*svg)) throw failure;
    } else {
      pdf.emplace(&file);
      pdf->setResolution(PictureDpi);
      // Page sizes are in points, 72 to the inch, against 96 pixels: a pane of 480 by 360 becomes
      // 360 by 270 points. ExactMatch keeps Qt from choosing a standard paper size close to it.
      pdf->setPageSize(QPageSize(QSizeF(size) * 72.0 / PictureDpi, QPageSize::Point, QString(), QPageSize::ExactMatch));
      pdf->setPageMargins(QMarginsF(0, 0, 0, 0));
      pdf->setTitle(title);
      if (!painter.begin(&*pdf)) throw failure;
    }
    PaintPicture(painter, size, memo);
    // Ending the painter writes the closing part of the SVG or PDF, so it must happen, and
    // succeed, before the file is committed.
    if (!painter.end()) throw failure;
  } else if (!PanePicture(memo).save(&file, suffix == u"png" ? "PNG" : "BMP")) {
    throw failure;
  }
  if (!file.commit()) throw failure;
}

void TForm1::SauverBMP1Click() {
  if (notebook1_->count() == 0) return;
  saveDialog1_.defaultSuffix = QStringLiteral("bmp");
  saveDialog1_.filterIndex = 1;
  // The other kinds of picture are offered here only, not when a page is saved.
  TFileDialogState pictures = saveDialog1_;
  pictures.filters << QStringLiteral("Fichier PNG|*.png") << QStringLiteral("Fichier SVG|*.svg")
                   << QStringLiteral("Fichier PDF|*.pdf");
  const QString path = dialogs_.SaveFile(this, pictures);
  if (!path.isEmpty()) {
    saveDialog1_.fileName = path;
    try {
      WritePicture(path, CurrentMemo());
    } catch (const std::exception &error) {
      // The dialog keeps offering bitmaps until a bitmap is saved.
      ShowError(QString::fromUtf8(error.what()));
      return;
    }
  }
  // Reached after a saved picture and after a cancelled dialog alike, so the next save of a page
  // offers figure files again.
  saveDialog1_.defaultSuffix = QStringLiteral("fig");
  saveDialog1_.filterIndex = 0;
}

void TForm1::CopierBMP1Click() {
  if (notebook1_->count() == 0) return;
  TMemoFig *memo = CurrentMemo();
  if (!memo) return;
  // The clipboard follows the same colour choice as printing.
  const bool colour = EditorSettings().PrintInColour;
  if (!colour) MODENOIRETBLANC(memo->FigHandle);
  QImage picture = PanePicture(memo);
  // Thresholding makes each pixel plain black or white; a dither pattern would break up thin
  // lines.
  if (!colour) picture = picture.convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::ThresholdDither);
  QApplication::clipboard()->setImage(picture);
  // The figure is the one on the screen, so it must be back in colour before the pane is drawn
  // again.
  MODECOULEUR(memo->FigHandle);
}

void TForm1::Imprimer1Click() {
  TMemoFig *memo = CurrentMemo();
  if (!memo) return;
  QPrintDialog printDialog1(&printer_, this);
  printDialog1.setObjectName(QStringLiteral("PrintDialog1"));
  if (dialogs_.Exec(printDialog1) != QDialog::Accepted) return;
  const TEditorSettings &settings = EditorSettings();
  try {
    // Declared inside the try block, so an unfinished job is aborted, and its partial file
    // removed, before the error message appears.
    TQtPrintJob job(printer_);
    PrintFigure(memo->FigHandle, {settings.PrintInColour, settings.PrintUnitMm}, QSize(PaneWidth(), PaneHeight()),
                job);
  } catch (const std::exception &error) {
    ShowError(QString::fromUtf8(error.what()));
  }
}

void TForm1::Options1Click() {
  TEditorSettings &settings = EditorSettings();
  // The same dialog is used each time, so its fields are filled from the settings first; otherwise
  // they would still show the entries of a cancelled visit.
  TOptionsDialog &options = *optionsDialog_;
  options.EditImpUnit->setText(QString::number(settings.PrintUnitMm));
  options.CheckBox1->setChecked(settings.PrintInColour);
  options.ComboBox1->setEditText(settings.TextFontName);
  options.EditFontSize->setText(QString::number(settings.TextFontSize));
  if (dialogs_.Exec(options) != QDialog::Accepted) return;
  if (const QString font = options.ComboBox1->currentText(); !font.isEmpty()) {
    settings.TextFontName = font.left(MaxFontNameLength);
  }
  // Text that does not read as a whole number leaves the old size in place, and the same goes for
  // the print unit below.
  if (const std::optional<int16_t> size = ReadWholeNumber(tramix::ToWindows1252(options.EditFontSize->text()))) {
    settings.TextFontSize = *size;
  }
  if (TMemoFig *memo = CurrentMemo()) memo->ApplyTextFont();
  if (const std::optional<int16_t> unit = ReadWholeNumber(tramix::ToWindows1252(options.EditImpUnit->text()))) {
    settings.PrintUnitMm = *unit;
  }
  settings.PrintInColour = options.CheckBox1->isChecked();
}

void TForm1::Indexdelaide1Click() { help_.ShowIndex(); }

void TForm1::AideTramixClick() { help_.ShowLanguage(); }

void TForm1::Aidesurunmotcl1Click() {
  TMemoFig *memo = CurrentMemo();
  if (!memo) return;
  const QTextCursor caret = memo->textCursor();
  // Without a selection both ends equal the caret's position. The plain text has one character for
  // each position in the document, so these numbers index it directly.
  help_.ShowKeyword(
      tramix::KeywordForRequest(memo->toPlainText(), caret.selectionStart(), caret.selectionEnd(), caret.position()));
}

void TForm1::ContextHelp() {
  QWidget *focus = QApplication::focusWidget();
  // When the focus is in another window, or nowhere, help is shown for the main window itself.
  help_.ShowContext(tramix::HelpContextOf(focus && isAncestorOf(focus) ? focus : this));
}

void TForm1::Apropos1Click() {
  TAboutBox aboutBox(this);
  dialogs_.Exec(aboutBox);
}

const QStringList &TForm1::RecentFiles() const { return EditorSettings().RecentFiles; }

void TForm1::AddRecentFile(const QString &path) {
  QStringList &recent = EditorSettings().RecentFiles;
  // With absolute paths a file opened under a relative and a full name is listed once. Opening it
  // again moves it to the front, and a ninth file pushes out the oldest.
  const QString full = QFileInfo(path).absoluteFilePath();
  recent.removeAll(full);
  recent.prepend(full);
  while (recent.size() > MaxRecentFiles) recent.removeLast();
  if (recentMenu_) UpdateRecentMenu();
}

void TForm1::UpdateRecentMenu() {
  recentMenu_->clear();
  const QStringList &recent = RecentFiles();
  for (qsizetype i = 0; i < recent.size(); ++i) {
    // The action keeps its own copy of the path, because opening a file reorders the list it came
    // from.
    const QString path = recent[i];
    // The path is filled in last, so a percent sign in a file name is not taken for a place
    // marker.
    QAction *action = recentMenu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(path));
    connect(action, &QAction::triggered, this, [this, path] { OpenFileInPage(path, false); });
  }
  recentMenu_->setEnabled(!recent.isEmpty());
}

void TForm1::UpdateTitle() {
  const int i = CurrentPageIndex();
  if (i < 0) {
    setWindowTitle(QStringLiteral("Tramix"));
    setWindowModified(false);
    return;
  }
  // Qt replaces "[*]" with its mark for unsaved changes while the window is set as modified, and
  // shows nothing there otherwise.
  setWindowTitle(QStringLiteral("Tramix - ") + PageTitle(i) + QStringLiteral("[*]"));
  const TMemoFig *memo = CurrentMemo();
  setWindowModified(memo && memo->Modified());
}

}  // namespace tramixw
