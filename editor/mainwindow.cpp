/*
 * Runs the editor's main window: text pages under tabs beside a pane that draws the figure of the
 * page in front. An edit schedules a live run, RunPage has the page's document run the text, and
 * DrawPaneFigure paints the result. The pane's pointers and keys go to that page's session, which
 * answers with flags for a redraw, a waiting edit or a new status; edits are written back into the
 * text. The notebook and the tab bar hold the same pages at the same indexes, so whatever adds,
 * selects or removes a page must do it in both.
 */
#include "mainwindow.h"
#include "properties.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <array>
#include <functional>

#include "aboutbox.h"
#include "pagememo.h"
#include "optionsdialog.h"
#include "filewatcher.h"
#include "findreplace.h"
#include "helpwindow.h"
#include "liverun.h"
#include "pagerun.h"
#include "pixels.h"
#include "settings.h"
#include "tramix_qt_pictures.h"
#include "tramix_text.hpp"
#include "windowplace.h"
#include "wordatcaret.h"

namespace tramixw {

namespace {

constexpr int TabStripHeight = 18;
constexpr int ButtonPanelHeight = 37;
// How far a press may move and still be a click, in pixels.
constexpr int ClickReach = 3;
// The construction palette begins past the last speed button.
constexpr int PaletteLeft = 272;
// Bounds the file names handed to the engine, counted in Windows-1252 bytes.
constexpr auto MaxLineLength = static_cast<qsizetype>(tramix::text::MaxLineBytes);
constexpr qsizetype MaxSelectedName = 20;

// The engine takes file names as Windows-1252 counted texts; a name that does not
// survive that trip would reach another file.
bool EngineCanName(const QString &path) {
  const QByteArray bytes = tramix::ToWindows1252(path);
  return bytes.size() <= MaxLineLength && tramix::FromWindows1252(bytes) == path;
}

// A key that would change a page's text: one that types, deletes, breaks or
// indents, or a key of the page's own editing (paste, undo...).
bool EditsText(const QKeyEvent *key) {
  switch (key->key()) {
    // Escape is ruled out first because its key event carries a control character as text, which
    // the default case would take for typing. Arrows and function keys carry no text and give
    // false there.
    case Qt::Key_Escape: return false;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab: return true;
    default: return !key->text().isEmpty();
  }
}

// The place of the first point of that name, or nothing when there is none.
std::optional<QPointF> PlaceOf(const TPageMemo &memo, const QString &name) {
  const QByteArray utf8 = name.toUtf8();
  double x = 0, y = 0;
  // The name goes over as UTF-8 bytes with a length. Without such a point the result is empty, and
  // WriteBackDrag compares results as optionals, so two missing places count as equal.
  if (!tramix_session_point(memo.Document().Session(), utf8.constData(), static_cast<size_t>(utf8.size()), &x, &y)) return {};
  return QPointF(x, y);
}

// The point the session holds, as the window names it.
QString HeldPoint(const TPageMemo &memo) {
  std::array<char, 64> name{};
  // An empty result means that nothing is held. The press, the release and RunPage compare that
  // with selectedPoint_ to notice that a drag has ended.
  if (!tramix_session_held(memo.Document().Session(), name.data(), name.size())) return {};
  return QString::fromUtf8(name.data()).left(MaxSelectedName);
}

// Keys in order, each once; a desktop may bind a standard key to one already listed.
QList<QKeySequence> Distinct(const QList<QKeySequence> &keys) {
  QList<QKeySequence> distinct;
  for (const QKeySequence &key : keys) {
    // The first of equal keys stays in its place, because QAction takes the first key of a list as
    // its primary one. Ctrl+W, Ctrl+F4, Ctrl+W gives Ctrl+W, Ctrl+F4.
    if (!key.isEmpty() && !distinct.contains(key)) distinct.append(key);
  }
  return distinct;
}

}  // namespace

// The initialiser list comes before FormCreate for a reason: FormCreate loads the settings from
// settingsFile_, gives macroFile_ to the pages and may already show a message through dialogs_.
// setup.dialogs must point to something; setup.help may be null, and the window then makes and
// owns a viewer of its own.
TMainWindow::TMainWindow(const TMainWindowSetup &setup, QWidget *parent)
    : QMainWindow(parent),
      dialogs_(*setup.dialogs),
      ownHelp_(setup.help ? nullptr : std::make_unique<tramix::HelpViewer>()),
      help_(setup.help ? *setup.help : *ownHelp_),
      settingsFile_(setup.settingsFile),
      macroFile_(setup.macroFile) {
  tramix::AddVectorPictureFormats();
  setObjectName(QStringLiteral("Form1"));
  setProperty(tramix::HelpContextProperty, tramix::MainWindowHelpContext);
  openDialog1_ = {{QStringLiteral("Fichier Tramix|*.fig")}, 0, QStringLiteral("fig"), {}, {}};
  saveDialog1_ = {{QStringLiteral("Fichier Tramix|*.fig"), QStringLiteral("Fichier BMP|*.bmp")},
                  0, QStringLiteral("fig"), {}, {}};
  // Made before FormCreate, which may open files, and LoadTextFile gives each loaded file to the
  // watcher.
  fileWatcher_ = new TFileWatcher(this);
  connect(fileWatcher_, &TFileWatcher::Changed, this, &TMainWindow::FileChangedOnDisk);
  connect(fileWatcher_, &TFileWatcher::Removed, this, &TMainWindow::FileRemovedFromDisk);
  FormCreate(setup.arguments);
  optionsDialog_ = new TOptionsDialog(printer_, dialogs_, this);
  // The dialog gets a function rather than a memo, since the page in front changes and can be
  // closed while the dialog lives.
  findDialog_ = new TFindDialog([this]() -> QPlainTextEdit * { return CurrentMemo(); }, this);
}

TMainWindow::~TMainWindow() {
  // The application outlives the window: focus changes while its widgets are
  // torn down must not reach what is already gone.
  disconnect(focusWatch_);
  // The pages, and with them their figures, go first and quietly: no page is
  // shown again on the way out.
  notebook1_->blockSignals(true);
  while (notebook1_->count() > 0) delete notebook1_->widget(0);
}

// The steps depend on each other. The settings come first because the actions and menus read
// RestoreSession and the recent files from them; the actions come before the speed buttons and the
// menus, which are made out of them; the controls come before the first page, which goes into the
// notebook and the tab bar.
void TMainWindow::FormCreate(const QStringList &arguments) {
  LoadSettings(settingsFile_);
  CreateActions();
  CreateControls();
  CreateMenus();

  TPage *first = AddPage(QString(), NextPageName());
  if (arguments.isEmpty()) {
    CreatePageMemo(first);
    // Runs with the empty first page in front, which the first file that comes back takes over;
    // see OpenFileInPage.
    RestoreSession();
  } else {
    const QString &path = arguments.constFirst();
    if (const tramix::FileResult opened = OpenPageMemo(first, path); !opened) {
      ShowMessage(opened.Reason());
    } else {
      // Set only after the file was read. A page whose file would not open stays untitled, so
      // saving it asks for a name and WatchPageFiles leaves it out.
      first->FileName = path;
      SetPageTitle(0, PageTitleOf(path));
      // A file given on the command line shows its figure alone: at 0 percent TextWidth is 0,
      // until ShowText or the splitter gives the text room again.
      textPercent_ = 0;
      AddRecentFile(path);
    }
  }
  setAcceptDrops(true);
  WatchPageFiles();
  UpdateTabs();
  UpdateTitle();
}

void TMainWindow::CreateControls() {
  client_ = new QWidget(this);
  client_->setObjectName(QStringLiteral("Client"));
  setCentralWidget(client_);
  // The client has no layout. Its resizes reach LayoutPanes through eventFilter, and without the
  // filter the children would keep their old places when the window grows.
  client_->installEventFilter(this);

  panelBoutons_ = new QFrame(client_);
  panelBoutons_->setObjectName(QStringLiteral("PanelBoutons"));
  panelBoutons_->setFrameShape(QFrame::Box);
  panelBoutons_->setLineWidth(1);
  CreateSpeedButtons();

  notebook1_ = new QStackedWidget(client_);
  notebook1_->setObjectName(QStringLiteral("Notebook1"));
  notebook1_->setProperty(tramix::HelpContextProperty, tramix::MainWindowHelpContext);
  // The notebook leads: a click on a tab only sets the notebook's page, and this signal then
  // brings the title, the figure and the status up to date.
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
  connect(tabSet1_, &QTabBar::currentChanged, this, &TMainWindow::TabSet1Change);
  tabSet1_->setTabsClosable(true);
  connect(tabSet1_, &QTabBar::tabCloseRequested, this, &TMainWindow::ClosePage);

  splitPanel_ = new TSplitPanel(client_);
  connect(splitPanel_, &TSplitPanel::Released, this, &TMainWindow::SplitterReleased);
  paintBox1_ = new TDrawingPane(client_);
  connect(paintBox1_, &TDrawingPane::PointerDown, this, &TMainWindow::PanePointerDown);
  connect(paintBox1_, &TDrawingPane::PointerMoved, this, &TMainWindow::PanePointerMove);
  connect(paintBox1_, &TDrawingPane::PointerUp, this, &TMainWindow::PanePointerUp);
  connect(paintBox1_, &TDrawingPane::Hovered, this, [this](QPoint at) {
    TPageMemo *memo = CurrentMemo();
    if (memo && Tool() != TRAMIX_TOOL_NONE) {
      // The press and the release where the pointer already was are no move:
      // a click that took a candidate leaves it taken, so Enter ends the tool.
      if (at != toolPointer_) {
        toolPointer_ = at;
        TakeToolResult(memo, tramix_session_tool_move(memo->Document().Session(), TRAMIX_POINTER_MOUSE, at.x(), at.y()));
      }
      return;
    }
    paintBox1_->ShowCursor(PaneCursorAt(at));
  });
  connect(paintBox1_, &TDrawingPane::KeyPressed, this, &TMainWindow::ToolKey);
  // A construction's lines go after the caret only when the text was the
  // last to have the focus before the pane's click.
  focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
    // Focus that goes to the pane leaves the flag as it was, so a click on the pane straight after
    // typing still counts as coming from the text. Focus that goes to anything else but a memo, or
    // to nothing, clears it.
    if (now != paintBox1_) textFocused_ = qobject_cast<TPageMemo *>(now) != nullptr;
  });
  connect(paintBox1_, &TDrawingPane::WheelTurned, this, &TMainWindow::PaneWheel);
  connect(paintBox1_, &TDrawingPane::MenuAsked, this, &TMainWindow::PaintBox1Popup);
  connect(paintBox1_, &TDrawingPane::PaintAsked, this, &TMainWindow::PaintBox1Paint);
  CreateStatusBar();
  // A size to start from; FormShow replaces it by the stored one.
  resize(592, 354);
}

void TMainWindow::CreateStatusBar() {
  problemCount_ = new QLabel(this);
  problemCount_->setObjectName(QStringLiteral("ProblemCount"));
  liveState_ = new QLabel(this);
  liveState_->setObjectName(QStringLiteral("LiveState"));
  statusBar()->addPermanentWidget(liveState_);
  statusBar()->addPermanentWidget(problemCount_);
  // RunPage uses liveRun_ without a test, so it has to exist before the first page is opened.
  liveRun_ = new TLiveRun(this);
  connect(liveRun_, &TLiveRun::Due, this, &TMainWindow::LiveRunDue);
}

void TMainWindow::CreateActions() {
  struct Entry {
    TCommand command;
    QString text;
    QKeySequence shortcut;
    std::function<void()> run;
  };
  const Entry entries[] = {
      {TCommand::Nouveau1, QStringLiteral("&Nouveau"), {}, [this] { Nouveau1Click(); }},
      {TCommand::Ouvrir1, QStringLiteral("&Ouvrir... "), {}, [this] { Ouvrir1Click(); }},
      {TCommand::Sauver1, QStringLiteral("&Sauver"), {}, [this] { Sauver1Click(); }},
      {TCommand::Sauversous1, QStringLiteral("S&auver sous..."), {}, [this] { Sauversous1Click(); }},
      {TCommand::Fermer1, QStringLiteral("F&ermer page"), {}, [this] { Fermer1Click(); }},
      {TCommand::Quitter1, QStringLiteral("&Quitter"), {}, [this] { Quitter1Click(); }},
      {TCommand::Copier1, QStringLiteral("Co&pier"), QKeySequence(Qt::CTRL | Qt::Key_C), [this] { Copier1Click(); }},
      {TCommand::Couper1, QStringLiteral("&Couper"), QKeySequence(Qt::CTRL | Qt::Key_X), [this] { Couper1Click(); }},
      {TCommand::Coller1, QStringLiteral("C&oller"), QKeySequence(Qt::CTRL | Qt::Key_V), [this] { Coller1Click(); }},
      {TCommand::Voirsource1, QStringLiteral("Voir source"), {}, [this] { Voirsource1Click(); }},
      {TCommand::Options1, QStringLiteral("Options..."), {}, [this] { Options1Click(); }},
      {TCommand::Dessiner1, QStringLiteral("Redessiner"), QKeySequence(Qt::Key_F9), [this] { Dessiner1Click(); }},
      {TCommand::ProblemeSuivant, QStringLiteral("Probl\u00e8me &suivant"), QKeySequence(Qt::Key_F8),
       [this] { ProblemeSuivantClick(); }},
      {TCommand::ProblemePrecedent, QStringLiteral("Probl\u00e8me &pr\u00e9c\u00e9dent"), QKeySequence(Qt::SHIFT | Qt::Key_F8),
       [this] { ProblemePrecedentClick(); }},
      {TCommand::Sauversous2, QStringLiteral("Sauver la figure sous..."), {}, [this] { Sauversous2Click(); }},
      {TCommand::Zoom1, QStringLiteral("Zoom +"), QKeySequence(Qt::CTRL | Qt::Key_Plus), [this] { Zoom1Click(); }},
      {TCommand::Zoom2, QStringLiteral("Zoom -"), QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] { Zoom2Click(); }},
      {TCommand::ToutVoir1, QStringLiteral("Tout voir"), QKeySequence(Qt::CTRL | Qt::Key_0),
       [this] { ShowWholeFigure(); }},
      {TCommand::SauverBMP1, QStringLiteral("Sauver &BMP..."), {}, [this] { SauverBMP1Click(); }},
      {TCommand::CopierBMP1, QStringLiteral("Copier BMP"), {}, [this] { CopierBMP1Click(); }},
      {TCommand::Imprimer1, QStringLiteral("&Imprimer..."), {}, [this] { Imprimer1Click(); }},
      {TCommand::Indexdelaide1, QStringLiteral("&Index de l'aide"), {}, [this] { Indexdelaide1Click(); }},
      {TCommand::AideTramix, QStringLiteral("Langage Tramix"), {}, [this] { AideTramixClick(); }},
      {TCommand::Aidesurunmotcl1, QStringLiteral("Aide sur un mot cl\u00e9"), QKeySequence(Qt::CTRL | Qt::Key_F1),
       [this] { Aidesurunmotcl1Click(); }},
      {TCommand::Apropos1, QStringLiteral("&A propos..."), {}, [this] { Apropos1Click(); }},
  };
  for (const Entry &entry : entries) {
    QAction *action = AddCommand(entry.command, entry.text);
    action->setShortcut(entry.shortcut);
    connect(action, &QAction::triggered, this, entry.run);
  }
  // Has to follow the loop, because it adds further keys to the actions made there, such as Ctrl+W
  // to Fermer1.
  CreateModernActions();

  // F1 alone; with Shift, Ctrl or Alt it is another key.
  auto *contextHelp = new QAction(this);
  contextHelp->setObjectName(QStringLiteral("ContextHelp"));
  contextHelp->setShortcut(QKeySequence(Qt::Key_F1));
  // The action is in no menu, so the window itself has to hold it for F1 to work.
  addAction(contextHelp);
  connect(contextHelp, &QAction::triggered, this, &TMainWindow::ContextHelp);
}

QAction *TMainWindow::AddCommand(TCommand command, const QString &text) {
  auto *action = new QAction(text, this);
  // The command's value indexes both CommandNames and commands_, so a new TCommand needs its name
  // at the same place in CommandNames.
  action->setObjectName(QLatin1String(CommandNames[static_cast<std::size_t>(command)]));
  commands_[static_cast<std::size_t>(command)] = action;
  return action;
}

void TMainWindow::CreateSpeedButtons() {
  struct Button {
    int left;
    TCommand command;
    QStyle::StandardPixmap picture;
    const char *theme;
    const char *hint;
  };
  const Button buttons[] = {
      {8, TCommand::Nouveau1, QStyle::SP_FileIcon, "document-new", "Nouveau fichier"},
      {32, TCommand::Ouvrir1, QStyle::SP_DialogOpenButton, "document-open", "Ouvrir un fichier"},
      {72, TCommand::Sauver1, QStyle::SP_DialogSaveButton, "document-save", "Sauver le fichier"},
      {96, TCommand::Fermer1, QStyle::SP_DialogCloseButton, "document-close", "Fermer le fichier"},
      {136, TCommand::Dessiner1, QStyle::SP_BrowserReload, "view-refresh", "Dessiner la figure"},
      {176, TCommand::Indexdelaide1, QStyle::SP_DialogHelpButton, "help-contents", "Aide Tramix"},
      {200, TCommand::Apropos1, QStyle::SP_MessageBoxInformation, "help-about", "A propos..."},
      {240, TCommand::Quitter1, QStyle::SP_DialogCancelButton, "application-exit", "Quitter Tramix"},
  };
  int number = 1;
  for (const Button &b : buttons) {
    QAction *action = Command(b.command);
    // The picture is the button's; the menus show the command's words alone.
    action->setIcon(QIcon::fromTheme(QLatin1String(b.theme), style()->standardIcon(b.picture)));
    action->setIconVisibleInMenu(false);
    action->setToolTip(QString::fromUtf8(b.hint));
    auto *button = new QToolButton(panelBoutons_);
    // Numbered from 1 in the order of the table, so a button put in the middle renames those after
    // it.
    button->setObjectName(QStringLiteral("SpeedButton%1").arg(number++));
    button->setGeometry(b.left, 4, 25, 25);
    button->setAutoRaise(true);
    // A tool button takes icon, tooltip and enabled state from its default action, so a change to
    // the action shows on the button by itself. This is why the picture and the hint are set on
    // the action above.
    button->setDefaultAction(action);
  }
}

// The object names given here are looked up again: AddModernMenus finds Fichier1, Edition1 and
// Dessin1 by them, and CreateToolActions finds Aide1. A renamed menu has to be renamed there too.
void TMainWindow::CreateMenus() {
  auto add = [this](QMenu *menu, TCommand command) { menu->addAction(Command(command)); };

  QMenu *fichier = menuBar()->addMenu(QStringLiteral("&Fichier"));
  fichier->setObjectName(QStringLiteral("Fichier1"));
  add(fichier, TCommand::Nouveau1);
  add(fichier, TCommand::Ouvrir1);
  recentMenu_ = fichier->addMenu(QStringLiteral("Fichiers &r\u00e9cents"));
  recentMenu_->setObjectName(QStringLiteral("Recents1"));
  fichier->addSeparator();
  add(fichier, TCommand::Sauver1);
  add(fichier, TCommand::Sauversous1);
  fichier->addSeparator();
  add(fichier, TCommand::Fermer1);
  fichier->addSeparator();
  add(fichier, TCommand::Quitter1);
  UpdateRecentMenu();

  QMenu *edition = menuBar()->addMenu(QStringLiteral("&Edition"));
  edition->setObjectName(QStringLiteral("Edition1"));
  add(edition, TCommand::Copier1);
  add(edition, TCommand::Couper1);
  add(edition, TCommand::Coller1);
  edition->addSeparator();
  add(edition, TCommand::Voirsource1);
  edition->addSeparator();
  add(edition, TCommand::Options1);

  QMenu *dessin = menuBar()->addMenu(QStringLiteral("&Dessin"));
  dessin->setObjectName(QStringLiteral("Dessin1"));
  add(dessin, TCommand::Dessiner1);
  add(dessin, TCommand::ProblemeSuivant);
  add(dessin, TCommand::ProblemePrecedent);
  add(dessin, TCommand::Sauversous2);
  add(dessin, TCommand::Zoom1);
  add(dessin, TCommand::Zoom2);
  add(dessin, TCommand::ToutVoir1);
  dessin->addSeparator();
  add(dessin, TCommand::SauverBMP1);
  add(dessin, TCommand::CopierBMP1);
  dessin->addSeparator();
  add(dessin, TCommand::Imprimer1);

  QMenu *aide = menuBar()->addMenu(QStringLiteral("&?"));
  aide->setObjectName(QStringLiteral("Aide1"));
  add(aide, TCommand::Indexdelaide1);
  add(aide, TCommand::AideTramix);
  add(aide, TCommand::Aidesurunmotcl1);
  aide->addSeparator();
  add(aide, TCommand::Apropos1);

  // The popups name some commands in words of their own, the pane's without
  // the keys; their entries run the command's action.
  auto entry = [this](QMenu *menu, const char *name, const QString &text, TCommand command) {
    QAction *item = menu->addAction(text);
    item->setObjectName(QLatin1String(name));
    connect(item, &QAction::triggered, Command(command), &QAction::trigger);
  };
  figPopupMenu_ = new QMenu(this);
  figPopupMenu_->setObjectName(QStringLiteral("FigPopupMenu"));
  entry(figPopupMenu_, "Dessiner2", QStringLiteral("Redessiner"), TCommand::Dessiner1);
  entry(figPopupMenu_, "Zoom3", QStringLiteral("Zoom +"), TCommand::Zoom1);
  entry(figPopupMenu_, "Zoom4", QStringLiteral("Zoom -"), TCommand::Zoom2);
  entry(figPopupMenu_, "ToutVoir2", QStringLiteral("Tout voir"), TCommand::ToutVoir1);
  figPopupMenu_->addSeparator();
  entry(figPopupMenu_, "SauverBMP2", QStringLiteral("Sauver &BMP..."), TCommand::SauverBMP1);
  entry(figPopupMenu_, "CopierBMP2", QStringLiteral("Copier BMP"), TCommand::CopierBMP1);

  // The memo's popup shows F9 beside "Redessiner" without owning the key,
  // which the command's action already does.
  memoPopupMenu_ = new QMenu(this);
  memoPopupMenu_->setObjectName(QStringLiteral("MemoPopupMenu"));
  entry(memoPopupMenu_, "Sauver2", QStringLiteral("Sauver"), TCommand::Sauver1);
  entry(memoPopupMenu_, "Redessiner1", QStringLiteral("Redessiner\tF9"), TCommand::Dessiner1);
  entry(memoPopupMenu_, "Fermer2", QStringLiteral("Fermer page"), TCommand::Fermer1);
  // Comes last because it inserts its items next to those added above and places one after
  // recentMenu_.
  AddModernMenus();
}

QString TMainWindow::PageTitleOf(const QString &path) {
  // Both kinds of slash and the drive's colon end the folder part; when none is found all three
  // give -1 and the title begins at 0. For C:\Figures\Essai.v2.fig the rest is Essai.v2.fig, cut
  // at its first dot to Essai and then lowered to essai. A name that begins with a dot gives an
  // empty title.
  const qsizetype cut = std::max({path.lastIndexOf(u'\\'), path.lastIndexOf(u':'), path.lastIndexOf(u'/')});
  QString title = path.mid(cut + 1);
  const qsizetype dot = title.indexOf(u'.');
  if (dot >= 0) title.truncate(dot);
  for (QChar &c : title) {
    // Only A to Z are lowered, by their distance of 32 from the small letters; accented capitals
    // stay as they are.
    if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
  }
  return title;
}

// With no page left this is -1. QStackedWidget gives null for such an index and qobject_cast
// passes null on, so CurrentPage and CurrentMemo are then null, which their callers have to check.
int TMainWindow::CurrentPageIndex() const { return notebook1_->count() == 0 ? -1 : notebook1_->currentIndex(); }

TPage *TMainWindow::CurrentPage() const { return Page(CurrentPageIndex()); }

TPageMemo *TMainWindow::CurrentMemo() const { return MemoOf(CurrentPage()); }

QString TMainWindow::CurrentFileName() const {
  const TPage *page = CurrentPage();
  return page ? page->FileName : QString();
}

QString TMainWindow::NextPageName() {
  // The count only goes up, so the number of a closed page is not given to a later one.
  ++pageCounter_;
  return QStringLiteral("Feuille %1").arg(pageCounter_);
}

int TMainWindow::PageCount() const { return notebook1_->count(); }

TPage *TMainWindow::Page(int index) const { return qobject_cast<TPage *>(notebook1_->widget(index)); }

TPageMemo *TMainWindow::MemoOf(TPage *page) const {
  // Null for a null page, and for one between AddPage and CreatePageMemo, which exists but has no
  // memo yet.
  return page ? page->findChild<TPageMemo *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// The plain title is kept in the tab's data. The tab's text is no source for it, because UpdateTab
// adds the star and the read-only mark there.
QString TMainWindow::PageTitle(int index) const { return tabSet1_->tabData(index).toString(); }

TPage *TMainWindow::AddPage(const QString &path, const QString &title) {
  auto *page = new TPage(notebook1_);
  page->FileName = path;
  notebook1_->addWidget(page);
  // A tab bar selects its first tab by itself and signals it; blocked, that does not reach
  // TabSet1Change. The page went into the notebook before, because UpdateTab looks it up under the
  // tab's index. The new page has no memo yet and is not brought to the front here.
  const QSignalBlocker blocker(tabSet1_);
  const int index = tabSet1_->addTab(title);
  tabSet1_->setTabData(index, title);
  UpdateTab(index);
  return page;
}

void TMainWindow::SelectPage(int index) {
  // The notebook's signal stays on, so Notebook1PageChanged does the work of showing the page; the
  // tab bar is blocked because it would only send the same index back. Selecting the page already
  // in front signals nothing, so a caller that needs a redraw then has to ask for it.
  notebook1_->setCurrentIndex(index);
  const QSignalBlocker blocker(tabSet1_);
  tabSet1_->setCurrentIndex(index);
}

void TMainWindow::SetPageTitle(int index, const QString &title) {
  tabSet1_->setTabData(index, title);
  UpdateTab(index);
  UpdateTitle();
}

TPageMemo *TMainWindow::CreatePageMemo(TPage *page) {
  auto *memo = new TPageMemo(page, macroFile_);
  // The page must come with a layout, as nothing here makes one.
  page->layout()->addWidget(memo);
  // Shown now rather than by the layout later, so that the focus it is given
  // takes at once and the next keys go into it.
  memo->show();
  // eventFilter sees the memo's keys before the memo does, which lets it bring a hidden text back
  // first.
  memo->installEventFilter(this);
  memo->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(memo, &QWidget::customContextMenuRequested, this,
          [this, memo](const QPoint &at) { ShowMemoMenu(memo, memo->mapToGlobal(at)); });
  connect(memo->document(), &QTextDocument::modificationChanged, this, &TMainWindow::UpdateTitle);
  connect(&memo->Document(), &TPageDocument::Edited, this, [this, memo] { TextEdited(memo); });
  connect(memo, &QPlainTextEdit::cursorPositionChanged, this, [this, memo] {
    // The caret of a page behind can move too, for instance when ReloadPage puts it back on its
    // line; only the page in front may change the status bar.
    if (memo == CurrentMemo()) FollowCaretProblem();
  });
  // Long lines are scrolled to, never wrapped.
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  connect(memo->document(), &QTextDocument::modificationChanged, this, &TMainWindow::UpdateTabs);
  connect(memo, &QPlainTextEdit::undoAvailable, this, &TMainWindow::UpdateEditActions);
  connect(memo, &QPlainTextEdit::redoAvailable, this, &TMainWindow::UpdateEditActions);
  return memo;
}

tramix::FileResult TMainWindow::OpenPageMemo(TPage *page, const QString &path) {
  TPageMemo *memo = CreatePageMemo(page);
  tramix::FileResult loaded = LoadTextFile(path, memo);
  // The memo stays after a failed load, only emptied, so the page remains one the user can type
  // into and the callers can go on with MemoOf.
  if (!loaded) memo->clear();
  return loaded;
}

tramix::FileResult TMainWindow::LoadTextFile(const QString &path, TPageMemo *memo) {
  // The message names the file and says why on a line of its own.
  auto failure = [&path](const QString &reason) {
    return tramix::FileResult::Failure(QStringLiteral("Ouverture du fichier impossible.\n%1 : %2")
                                           .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), reason));
  };
  const QFileInfo info(path);
  if (!info.exists()) return failure(QStringLiteral("le fichier n'existe pas."));
  if (info.isDir()) return failure(QStringLiteral("c'est un dossier."));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    // When the permissions already forbid reading, that is said in plain words; any other cause is
    // given in the toolkit's.
    return failure(info.isReadable() ? file.errorString() : QStringLiteral("la lecture n'est pas permise."));
  }
  // A page costs memory by the line (about 150 bytes each, empty or not) and
  // its text by the character: past the limits the user is told, not made to
  // wait for gigabytes. One byte more than the limit tells a larger file.
  const QByteArray bytes = file.read(TPageMemo::MaxFileBytes + 1);
  // A read that fails half way gives fewer bytes and would pass for a smaller file, so the error
  // is tested before the size.
  if (file.error() != QFileDevice::NoError) return failure(file.errorString());
  if (bytes.size() > TPageMemo::MaxFileBytes) {
    return failure(QStringLiteral("il d\u00e9passe %1 Mo, la taille la plus grande qu'une page ouvre.")
                       .arg(TPageMemo::MaxFileBytes >> 20));
  }
  const tramix::FigureFileText decoded = tramix::DecodeFigureFile(bytes);
  // A text has one line more than it has line breaks: MaxLines - 1 breaks make exactly MaxLines
  // lines and still open. This is the last test that can refuse the file, and the memo is
  // untouched until it is passed, so a failed reload leaves the page as it was.
  if (decoded.text.count(u'\n') >= TPageMemo::MaxLines) {
    return failure(QStringLiteral("il a plus de %1 lignes, le plus qu'une page ouvre.")
                       .arg(QLocale(QLocale::French).toString(TPageMemo::MaxLines)));
  }
  // The page shows every character of a long line; the engine reads its start.
  memo->SetText(decoded.text);
  memo->Document().FileForm = decoded.form;
  // A page's file is told of once, when it is first opened, not at each reload.
  const bool firstLoad = memo->Document().FileBytes.isNull();
  // Written only after firstLoad was taken from it, since a null array is what marks a page that
  // has not read a file yet. PageFileBytes later gives these bytes back unchanged when they still
  // decode to the page's text.
  memo->Document().FileBytes = bytes;
  fileWatcher_->Watch(path, bytes);
  RunPage(memo);
  if (firstLoad && decoded.oddities != 0) ShowMessage(OdditiesMessage(path, decoded));
  return {};
}

QString TMainWindow::OdditiesMessage(const QString &path, const tramix::FigureFileText &decoded) {
  namespace ff = tramix::figurefile;
  // Each oddity has its own bit and a file may have several, so the tests are independent and not
  // a chain. The first dash of the list comes from the sentence around it, the others from the
  // join.
  QStringList what;
  if (decoded.oddities & ff::OddNul) {
    what << QStringLiteral("des caract\u00e8res NUL, montr\u00e9s \u00ab %1 \u00bb").arg(QChar(ff::NulMark));
  }
  if (decoded.oddities & ff::OddTail) {
    what << QStringLiteral("%1 octets apr\u00e8s la fin du texte (Ctrl-Z), que la page ne montre pas")
                .arg(decoded.form.tail.size());
  }
  if (decoded.oddities & ff::OddLineEnds) {
    what << QStringLiteral("des fins de ligne de plusieurs sortes ; modifi\u00e9e, la page les \u00e9crit toutes "
                           "comme la premi\u00e8re");
  }
  if (decoded.oddities & ff::OddCodeUnits) {
    what << QStringLiteral("des unit\u00e9s UTF-32 qui ne sont pas des caract\u00e8res, montr\u00e9es \u00ab %1 \u00bb")
                .arg(QChar(0xFFFD));
  }
  return QStringLiteral("Le fichier %1 contient ce que la page ne peut pas montrer tel quel :\n- %2.\n"
                        "L'enregistrement de la page le garde.")
      .arg(QDir::toNativeSeparators(path), what.join(QStringLiteral(" ;\n- ")));
}

tramix::FileResult TMainWindow::SaveTextFile(const QString &path, TPageMemo *memo) {
  bool whole = true;
  // PageFileBytes may show messages and may change the page's encoding. It clears whole when the
  // bytes cannot give the page's text back; they are written even so.
  const QByteArray bytes = PageFileBytes(memo, whole);
  if (!tramix::SaveWholeFile(path, bytes)) {
    return tramix::FileResult::Failure(QStringLiteral("Sauvegarde impossible."));
  }
  fileWatcher_->Watch(path, bytes);
  // Set only once the write has succeeded: PageFileBytes compares the page with these bytes, which
  // must be what the file holds.
  memo->Document().FileBytes = bytes;
  // A page whose file lacks some of its text still needs saving.
  memo->SetModified(!whole);
  return {};
}

// Runs the page's text and brings the problem count, the live state and the relations up to date
// when the page is in front. It does not draw the figure, apart from the redraw a cut drag may ask
// for, so callers that want the result seen call DrawPaneFigure afterwards.
void TMainWindow::RunPage(TPageMemo *memo, int how) {
  // A live run still waiting for this page would only repeat this one. With a memo given, Cancel
  // leaves a run that waits for another page alone.
  liveRun_->Cancel(memo);
  // The answer's flags are needed when the run cuts a drag short: the window still names a dragged
  // point, the session holds none, and EndPaneDrag uses the flags to redraw and to fetch the edit.
  const int asked = memo->Document().Run(how);
  // A run ends the drag of the pane's page, whose numbers are written back.
  if (memo == CurrentMemo() && !selectedPoint_.isEmpty() && HeldPoint(*memo).isEmpty()) EndPaneDrag(memo, asked);
  if (memo == CurrentMemo()) UpdateRunStatus();
  if (memo == CurrentMemo()) SearchRelations();
}

void TMainWindow::SearchRelations() {
  if (!propertiesDock_) return;
  // The dock works on the figure it was last given, so this is called again after a run, a page
  // change, a closed page and a finished drag.
  if (TPageMemo *memo = CurrentMemo()) propertiesDock_->Search(memo->Document().FigHandle);
  else propertiesDock_->Forget();
}

void TMainWindow::ShowRelation() {
  if (TPageMemo *memo = CurrentMemo()) DrawPaneFigure(memo);
}

void TMainWindow::DrawPage(TPageMemo *memo, TramixSurface *surface) { memo->Document().Draw(surface); }

void TMainWindow::SizeFigure(TPageMemo *memo, int width, int height) {
  tramix_session_set_size(memo->Document().Session(), ToInt16(width), ToInt16(height));
}

void TMainWindow::DrawPaneFigure(TPageMemo *memo) {
  paintBox1_->Paint([this, memo](TramixSurface *surface) { DrawPage(memo, surface); });
}

int TMainWindow::PaneWidth() const { return paintBox1_->width(); }

int TMainWindow::PaneHeight() const { return paintBox1_->height(); }

void TMainWindow::ShowMessage(const QString &text) {
  dialogs_.Message(this, {text, QStringLiteral("Tramixw"), TButtons::Ok, TMessageKind::Information});
}

void TMainWindow::ShowError(const QString &text) {
  dialogs_.Message(this, {text, QStringLiteral("Erreur"), TButtons::Ok, TMessageKind::Error});
}

void TMainWindow::showEvent(QShowEvent *event) {
  QMainWindow::showEvent(event);
  // A window is shown again after it was hidden; only the first time may put the stored frame in
  // place, or it would undo what the user has set since.
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
}

void TMainWindow::FormShow() {
  const TEditorSettings &settings = EditorSettings();
  normalFrame_ = RestoredFrame(QRect(settings.WindowLeft, settings.WindowTop, settings.WindowWidth,
                                     settings.WindowHeight),
                               ScreenAreas());
  // The place is the frame's; the size is the client's until the desktop has
  // framed the window, when FitFrame takes the frame off.
  move(normalFrame_.topLeft());
  resize(normalFrame_.size());
  if (QWindow *window = windowHandle()) {
    // A widget's move places the client area until the frame is known; the
    // window is asked for its frame's place, which the desktop honours.
    window->setFramePosition(normalFrame_.topLeft());
    // Watched for its first Expose event, on which eventFilter calls FitFrame.
    window->installEventFilter(this);
  }
}

// The stored size is the framed one, and a desktop frames the window only as
// it maps it. The size is fitted once, when the window first shows on the
// screen and before the user can touch it: fitting later would undo a
// maximise or a move the user has just made. A window closed maximised is
// maximised only then, so that it keeps its fitted size to come back to.
void TMainWindow::FitFrame() {
  // Set before the test of the state, so the fit is tried once whatever comes of it. From here on
  // moveEvent and resizeEvent record the frame.
  frameFitted_ = true;
  if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return;
  const QSize frame = frameGeometry().size() - geometry().size();
  // FormShow gave the stored frame's size to the client area. With 800 x 600 stored and borders
  // that add 10 x 35, the frame now measures 810 x 635; the client shrinks to 790 x 565 and the
  // frame becomes 800 x 600. A client that no longer has the stored size was resized by something
  // else and is left alone.
  if (!frame.isNull() && geometry().size() == normalFrame_.size()) resize(normalFrame_.size() - frame);
  if (EditorSettings().WindowMaximised) setWindowState(windowState() | Qt::WindowMaximized);
}

void TMainWindow::moveEvent(QMoveEvent *event) {
  QMainWindow::moveEvent(event);
  // normalFrame_ is the place FormClose stores. Before the fit the frame still has the wrong size,
  // and a maximised or minimised window is not at the place it comes back to, so both are passed
  // over.
  if (frameFitted_ && windowState() == Qt::WindowNoState) normalFrame_ = frameGeometry();
}

void TMainWindow::resizeEvent(QResizeEvent *event) {
  QMainWindow::resizeEvent(event);
  if (frameFitted_ && windowState() == Qt::WindowNoState) normalFrame_ = frameGeometry();
}

bool TMainWindow::eventFilter(QObject *watched, QEvent *event) {
  if (watched == client_ && event->type() == QEvent::Resize) FormResize();
  // Typing into a text out of sight would change what the user cannot see:
  // the text comes back first, and the key then goes in.
  if (event->type() == QEvent::KeyPress && qobject_cast<TPageMemo *>(watched) &&
      EditsText(static_cast<QKeyEvent *>(event))) {
    RevealText();
  }
  // Only an Expose that finds the window really on the screen counts, as the event is also sent
  // when a window is covered. Once FitFrame has set frameFitted_ the branch stays shut.
  if (!frameFitted_ && watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
    FitFrame();
  }
  return QMainWindow::eventFilter(watched, event);
}

void TMainWindow::FormResize() { LayoutPanes(); }

void TMainWindow::LayoutPanes() {
  const int w = client_->width();
  const int h = client_->height();
  const int t = ButtonPanelHeight;
  panelBoutons_->setGeometry(0, 0, w, t);
  if (auto *bar = panelBoutons_->findChild<QToolBar *>(QStringLiteral("BarreConstruction")))
    bar->setGeometry(PaletteLeft, 2, std::max(0, w - PaletteLeft - 2), std::max(0, t - 4));
  // In a client of 800 x 500 with the text at 50 percent, the notebook is 400 wide and goes from y
  // = 37 to 482, the tabs take the 18 pixels below it, and the splitter starts at x = 400 with the
  // pane to its right. The limits at 0 keep a tiny window from giving negative sizes.
  const int textW = TextWidth();
  tabSet1_->setGeometry(0, h - TabStripHeight, textW, TabStripHeight);
  notebook1_->setGeometry(0, t, textW, std::max(0, h - TabStripHeight - t));
  // The notebook's width is read back instead of using textW, because a widget does not shrink
  // below its minimum width; the splitter has to start where the notebook really ends.
  splitPanel_->setGeometry(notebook1_->width(), t, splitPanel_->width(), std::max(0, h - t));
  const int paneLeft = notebook1_->width() + splitPanel_->width();
  paintBox1_->setGeometry(paneLeft, t, std::max(0, w - paneLeft), std::max(0, h - t));
  // Only the page in front is told the new size. The others get it when Notebook1PageChanged or
  // ClosePage brings them forward, as each page has a session of its own.
  if (TPageMemo *memo = CurrentMemo()) SizeFigure(memo, PaneWidth(), PaneHeight());
}

// The text's share is kept in percent so that it follows the window: 50 percent is 400 pixels of
// 800 and 500 of 1000.
int TMainWindow::TextWidth() const { return std::max(0, RoundHalfEven(client_->width() / 100.0 * textPercent_)); }

void TMainWindow::ShowText() {
  textPercent_ = 50;
  LayoutPanes();
}

void TMainWindow::RevealText() {
  // The test is on the width in pixels, so a share that rounds to nothing in a narrow window
  // counts as hidden too. A text that is in view keeps the share the user gave it.
  if (TextWidth() == 0) ShowText();
}

void TMainWindow::SplitterReleased(int x) {
  const int w = client_->width();
  if (w > 0) {
    int percent = RoundHalfEven(x * 100.0 / w);
    // Past 80 percent the split jumps back to 60, which keeps room for the figure: in a client of
    // 500, a release at 450 is 90 percent and becomes 60, while one at 400 is exactly 80 and
    // stays. A release left of the window gives a negative share, which TextWidth turns into no
    // text.
    if (percent > 80) percent = 60;
    textPercent_ = ToInt16(percent);
  }
  LayoutPanes();
}

void TMainWindow::Voirsource1Click() { ShowText(); }

void TMainWindow::TabSet1Change(int newTab) {
  // The tab bar sends -1 when it has no current tab any more.
  if (newTab >= 0) notebook1_->setCurrentIndex(newTab);
}

void TMainWindow::Notebook1PageChanged() {
  UpdateTitle();
  UpdateEditActions();
  FollowCaretProblem();
  TPageMemo *memo = CurrentMemo();
  // A new page is selected before its memo is made, and the signal also comes when there is no
  // page at all. Only the dock has something to do then; whoever makes the memo sizes and draws
  // the figure afterwards.
  if (!memo) return SearchRelations();
  // The options set a new font on the page in front only, so the others take it when they come
  // forward.
  memo->ApplyTextFont();
  SizeFigure(memo, PaneWidth(), PaneHeight());
  // The chosen tool is one for the whole window, but each session has to be told of it.
  // toolActions_ is null until CreateToolActions has run.
  if (toolActions_) SelectTool(memo);
  DrawPaneFigure(memo);
  UpdateRunStatus();
  SearchRelations();
}

void TMainWindow::PaintBox1Paint() {
  if (TPageMemo *memo = CurrentMemo()) {
    DrawPaneFigure(memo);
  } else {
    paintBox1_->Clear();
  }
}

void TMainWindow::PanePointerDown(int id, int kind, int button, QPoint at) {
  TPageMemo *memo = CurrentMemo();
  // A second press of a pointer that is already down is dropped, so the list and the session do
  // not count it twice.
  if (!memo || !memo->Document().Session() || pointersDown_.contains(id)) return;
  if (Tool() != TRAMIX_TOOL_NONE && button == TRAMIX_BUTTON_PRIMARY) {
    // The tool picks among the objects of the text as it now stands.
    if (memo->Document().EditedSinceRun() && TLiveRun::FitsBudget(*memo)) RunPage(memo);
    TramixSession *session = memo->Document().Session();
    // Sent with each click, because the caret may have moved and the focus changed since the last
    // one. The line is counted from 0.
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
    RunPage(memo);
  const int asked = tramix_session_pointer_down(memo->Document().Session(), id, kind, button, at.x(), at.y());
  // The window keeps its own list of pressed pointers. A press that a tool took returned above and
  // is not in it, so PanePointerMove and PanePointerUp ignore the rest of that pointer's way.
  pointersDown_.insert(id);
  // Only a primary press can end as a click on an object; PanePointerUp compares the release with
  // this place.
  if (button == TRAMIX_BUTTON_PRIMARY) pressedAt_[id] = {kind, at};
  // A second finger, or a mouse whose release was lost, ends the drag.
  if (!selectedPoint_.isEmpty() && HeldPoint(*memo).isEmpty()) EndPaneDrag(memo, asked);
  selectedPoint_ = HeldPoint(*memo);
  // Remembers where the point stood when the drag began. WriteBackDrag compares it with the place
  // at the end to tell a point that moved without an edit from one that did not move.
  dragPlace_ = selectedPoint_.isEmpty() ? std::nullopt : PlaceOf(*memo, selectedPoint_);
  UpdatePaneMode();
  if (asked & TRAMIX_SESSION_REDRAW) DrawPaneFigure(memo);
}

void TMainWindow::PanePointerMove(int id, QPoint at) {
  TPageMemo *memo = CurrentMemo();
  if (!memo || !pointersDown_.contains(id)) return;
  // Only the redraw flag counts here: an edit is fetched when the drag ends, not while it goes on.
  if (tramix_session_pointer_move(memo->Document().Session(), id, at.x(), at.y()) & TRAMIX_SESSION_REDRAW) RedrawBuffered();
}

void TMainWindow::PanePointerUp(int id, QPoint at) {
  TPageMemo *memo = CurrentMemo();
  // remove both tests and forgets the pointer, so a release whose press is not in the list, such
  // as that of a tool's click, goes no further.
  if (!memo || !pointersDown_.remove(id)) return;
  const int asked = tramix_session_pointer_up(memo->Document().Session(), id, at.x(), at.y());
  UpdatePaneMode();
  // A press let go where it began points at its object's line.
  if (pressedAt_.contains(id)) {
    const auto [kind, from] = pressedAt_.take(id);
    // The distance is the sum of both directions: 1 across and 2 down make 3 and still a click, 2
    // and 2 make 4 and none. Only the two ends are compared, so a pointer that wandered off and
    // came back counts as a click too.
    if ((at - from).manhattanLength() <= ClickReach) ShowLineAt(memo, kind, at);
  }
  // Either no point was being dragged, or the session still holds one after this release and the
  // drag goes on. In both cases there is nothing to write back yet.
  if (selectedPoint_.isEmpty() || !HeldPoint(*memo).isEmpty()) {
    if (asked & TRAMIX_SESSION_REDRAW) DrawPaneFigure(memo);
    return;
  }
  EndPaneDrag(memo, asked);
}

void TMainWindow::ShowLineAt(TPageMemo *memo, int kind, QPoint at) {
  const int32_t line = tramix_session_line_at(memo->Document().Session(), kind, at.x(), at.y());
  // A negative line means that there is nothing to point at. A text shortened since the last run
  // can also lack the line, which gives an invalid block, and the selection stays as it was.
  const QTextBlock block = line >= 0 ? memo->document()->findBlockByNumber(line) : QTextBlock();
  if (!block.isValid()) return;
  // The line is selected and shown; the focus stays where it was, so the
  // next click or key goes on with the figure.
  QTextCursor cursor(block);
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  memo->setTextCursor(cursor);
  memo->ensureCursorVisible();
}

void TMainWindow::EndPaneDrag(TPageMemo *memo, int asked) {
  // The name is copied and the member cleared before the rest: UpdatePaneMode would otherwise stay
  // in the dragging mode, and LiveRunDue would go on putting its run off.
  const QString held = selectedPoint_;
  selectedPoint_.clear();
  UpdatePaneMode();
  if (asked & TRAMIX_SESSION_REDRAW) DrawPaneFigure(memo);
  // Called with or without an edit, since a drag that gives none may need a message that says why
  // the text did not change.
  WriteBackDrag(memo, held, (asked & TRAMIX_SESSION_EDIT) != 0);
  SearchRelations();
}

void TMainWindow::UpdatePaneMode() {
  // The order is the rank: a chosen tool goes before a drag, a drag before a pan. The window has
  // no record of a pan of its own; a closed hand as the session's cursor while a pointer is down
  // stands for one.
  if (Tool() != TRAMIX_TOOL_NONE) paintBox1_->SetMode(TPaneMode::Constructing);
  else if (!selectedPoint_.isEmpty()) paintBox1_->SetMode(TPaneMode::Dragging);
  else if (!pointersDown_.isEmpty() && PaneCursorAt(QPoint()) == TRAMIX_CURSOR_CLOSED_HAND)
    paintBox1_->SetMode(TPaneMode::Panning);
  else paintBox1_->SetMode(TPaneMode::Idle);
}

int TMainWindow::PaneCursorAt(QPoint at) const {
  const TPageMemo *memo = CurrentMemo();
  if (!memo) return TRAMIX_CURSOR_DEFAULT;
  TramixHover hover;
  tramix_session_hover(memo->Document().Session(), TRAMIX_POINTER_MOUSE, at.x(), at.y(), &hover);
  return hover.Cursor;
}

void TMainWindow::PaneWheel(double notches, QPoint at) {
  TPageMemo *memo = CurrentMemo();
  // The single ampersand binds tighter than the double one, so the session is asked only when
  // there is a memo, and the flag is then tested on its answer.
  if (memo && tramix_session_wheel(memo->Document().Session(), notches, at.x(), at.y()) & TRAMIX_SESSION_REDRAW)
    RedrawBuffered();
}

void TMainWindow::ShowWholeFigure() {
  TPageMemo *memo = CurrentMemo();
  if (memo && tramix_session_fit(memo->Document().Session()) & TRAMIX_SESSION_REDRAW) RedrawBuffered();
}

void TMainWindow::PaintBox1Popup(const QPoint &globalPos) {
  TPageMemo *memo = CurrentMemo();
  if (memo && Tool() != TRAMIX_TOOL_NONE) {
    // A right click cancels what the tool has under way.
    const QPoint at = paintBox1_->mapFromGlobal(globalPos);
    TakeToolResult(memo, tramix_session_tool_click(memo->Document().Session(), TRAMIX_POINTER_MOUSE,
                                                   TRAMIX_BUTTON_SECONDARY, at.x(), at.y()));
    return;
  }
  figPopupMenu_->exec(globalPos);
}

namespace {

// The palette: each tool with its caption and the statement it writes.
struct TToolEntry {
  int tool;
  const char *name;
  const char *caption;
  const char *writes;
};
// The order here is that of the menu and of the bar. Captions and statements are decoded as UTF-8
// and may hold accents; the names are read as Latin-1 and have to stay plain ASCII.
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

// 0 stands for a key the tools have no use for, and ToolKey then leaves it to others. Right and
// down step forward through the candidates, left and up step back.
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

}  // namespace

void TMainWindow::CreateToolActions() {
  toolActions_ = new QActionGroup(this);
  // A second click on the chosen tool puts it down: the pointer drags again.
  toolActions_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  QMenu *menu = menuBar()->addMenu(QStringLiteral("C&onstruction"));
  menu->setObjectName(QStringLiteral("Construction1"));
  // Before the help menu, which stays last.
  menuBar()->insertMenu(menuBar()->findChild<QMenu *>(QStringLiteral("Aide1"))->menuAction(), menu);
  // The palette sits in the buttons' strip, right of the speed buttons, so
  // the text and the pane keep their room; what does not fit goes into the
  // bar's overflow.
  auto *bar = new QToolBar(QStringLiteral("Construction"), panelBoutons_);
  bar->setObjectName(QStringLiteral("BarreConstruction"));
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  for (const TToolEntry &entry : ToolEntries) {
    // An action whose parent is an action group joins that group by itself, which is what lets one
    // tool at most be chosen. The same action goes into the menu and the bar, so both show the
    // same choice.
    auto *action = new QAction(QString::fromUtf8(entry.caption), toolActions_);
    action->setObjectName(QLatin1String(entry.name));
    action->setCheckable(true);
    // Tool() reads the number back from here.
    action->setData(entry.tool);
    action->setToolTip(QString::fromUtf8(entry.writes));
    action->setStatusTip(QString::fromUtf8(entry.writes));
    menu->addAction(action);
    bar->addAction(action);
  }
  // The bar did not exist at the layouts before; LayoutPanes finds it by its object name and gives
  // it its place.
  LayoutPanes();
  connect(toolActions_, &QActionGroup::triggered, this, [this] {
    // Runs after the group has changed the check marks, so it also serves a tool that was just put
    // down: Tool() is then TRAMIX_TOOL_NONE, and SelectTool tells the session so.
    if (TPageMemo *memo = CurrentMemo()) SelectTool(memo);
    else paintBox1_->SetMode(Tool() == TRAMIX_TOOL_NONE ? TPaneMode::Idle : TPaneMode::Constructing);
    // The tool's keys (the arrows among the candidates under the pointer,
    // Enter, Escape) work from the moment it is chosen, before any click on
    // the pane; the text keeps its say on where the lines go.
    if (Tool() != TRAMIX_TOOL_NONE) paintBox1_->setFocus(Qt::OtherFocusReason);
  });
}

int TMainWindow::Tool() const {
  // Before CreateToolActions there is no group and after it there may be no checked action; both
  // count as no tool, so the pane's slots can ask at any time.
  const QAction *chosen = toolActions_ ? toolActions_->checkedAction() : nullptr;
  return chosen ? chosen->data().toInt() : TRAMIX_TOOL_NONE;
}

void TMainWindow::SelectTool(TPageMemo *memo) {
  TramixSession *session = memo->Document().Session();
  if (!session) return;
  const QByteArray reason = QStringLiteral("La page est en lecture seule : le texte reste tel quel.").toUtf8();
  // Given before the tool is selected, with the words to show, so that the session knows from the
  // start that it cannot write into this page.
  tramix_session_tool_read_only(session, memo->isReadOnly(), reason.constData(), static_cast<size_t>(reason.size()));
  const int asked = tramix_session_tool_select(session, Tool());
  UpdatePaneMode();
  // Without this the last tool's instruction would stay in the bar after the tool is put down.
  if (Tool() == TRAMIX_TOOL_NONE) statusBar()->clearMessage();
  // The status flag is added so that the tool's instruction is shown even when selecting it asked
  // for nothing.
  TakeToolResult(memo, asked | TRAMIX_SESSION_STATUS);
}

// Carries out what the session asks for after a tool's move, click, key or selection: first its
// status, then its edit, then the redraw. The order matters, since a refused edit puts its own
// message over the status and an accepted one adds the redraw.
void TMainWindow::TakeToolResult(TPageMemo *memo, int asked) {
  TramixSession *session = memo->Document().Session();
  if (asked & TRAMIX_SESSION_STATUS && Tool() != TRAMIX_TOOL_NONE) {
    std::array<char, 512> text{};
    // Capped at 511, one less than the buffer, so that nothing past the text is read when the
    // reported length is greater than what fits.
    const size_t length = std::min(tramix_session_tool_status(session, text.data(), text.size()), text.size() - 1);
    ShowStatus(QString::fromUtf8(text.data(), static_cast<qsizetype>(length)));
  }
  TramixToolEdit edit;
  if (asked & TRAMIX_SESSION_EDIT && tramix_session_tool_take_edit(session, &edit)) {
    // Gives the start and end of the new name as positions in the document, or nothing when the
    // edit does not go in.
    if (const auto name = memo->Document().ApplyToolEdit(edit)) {
      // The new name is selected, so that typing renames it; the pane keeps
      // the focus for the next click.
      QTextCursor cursor(memo->document());
      cursor.setPosition(name->first);
      cursor.setPosition(name->second, QTextCursor::KeepAnchor);
      memo->setTextCursor(cursor);
      memo->ensureCursorVisible();
      // Run at once instead of after the live delay: the text has just gained a statement that the
      // figure lacks, and the next click should find the new object.
      RunPage(memo);
      asked |= TRAMIX_SESSION_REDRAW;
    } else {
      ShowStatus(QStringLiteral("Le texte a chang\u00e9 depuis le dernier dessin (F9) : le texte reste tel quel."));
    }
  }
  if (asked & TRAMIX_SESSION_REDRAW) DrawPaneFigure(memo);
  ShowToolPreview(memo);
}

void TMainWindow::ShowToolPreview(TPageMemo *memo) {
  // Kind 0 means that there is nothing to show. The pane gets a TPanePreview in that case too, an
  // empty one, which takes the place of the last preview.
  TramixPreview preview{};
  if (Tool() != TRAMIX_TOOL_NONE) tramix_session_tool_preview(memo->Document().Session(), &preview);
  TPanePreview shown;
  const FigureHandle figure = memo->Document().FigHandle;
  // The figure's scale in pixels for one unit. Without a figure it is 0, and the test below then
  // shows no preview.
  const double unit = figure ? GETUNIT(figure) : 0;
  if (preview.Kind != 0 && unit > 0) {
    double cx = 0, cy = 0;
    GETCENTRE(figure, &cx, &cy);
    // The figure's centre is the pane's, y up.
    const auto pixel = [&](double x, double y) {
      // In a pane of 400 x 300 with the centre at (1, 2) and 50 pixels to the unit, the point (3,
      // 3) lands at x = 200 + 2 * 50 = 300 and y = 150 - 1 * 50 = 100.
      return QPointF(PaneWidth() / 2.0 + (x - cx) * unit, PaneHeight() / 2.0 - (y - cy) * unit);
    };
    shown.kind = preview.Kind;
    shown.from = pixel(preview.X1, preview.Y1);
    shown.through = pixel(preview.X2, preview.Y2);
    shown.radius = preview.Radius * unit;
  }
  paintBox1_->ShowPreview(shown);
}

void TMainWindow::ToolKey(int key, bool *taken) {
  TPageMemo *memo = CurrentMemo();
  const int toolKey = ToolKeyOf(key);
  if (!memo || Tool() == TRAMIX_TOOL_NONE || toolKey == 0) return;
  const int asked = tramix_session_tool_key(memo->Document().Session(), toolKey);
  // An answer of 0 means that the session did nothing with the key. taken is then left as it came,
  // so the key is not claimed.
  if (asked == 0) return;
  *taken = true;
  TakeToolResult(memo, asked);
}

void TMainWindow::RedrawBuffered() {
  if (notebook1_->count() == 0) return;
  if (TPageMemo *memo = CurrentMemo()) DrawPaneFigure(memo);
}

void TMainWindow::Dessiner1Click() {
  TPageMemo *memo = CurrentMemo();
  if (!memo) return;
  // F9 draws the random values anew, as the command's name says.
  RunPage(memo, TRAMIX_RUN_NOW | TRAMIX_RUN_NEW_SEED);
  DrawPaneFigure(memo);
}

void TMainWindow::Nouveau1Click() {
  TPage *page = AddPage(QString(), NextPageName());
  SelectPage(notebook1_->count() - 1);
  if (!CurrentPage()) return;
  CreatePageMemo(page);
  TPageMemo *memo = MemoOf(page);
  // A new page is there to be typed into.
  RevealText();
  memo->setFocus();
  // Nouveau1Click selected the page before its memo was made, when Notebook1PageChanged could
  // neither size nor draw, so both are done here.
  SizeFigure(memo, PaneWidth(), PaneHeight());
  DrawPaneFigure(memo);
  UpdateTitle();
}

QString TMainWindow::DialogFolder() const {
  const QString page = CurrentFileName();
  // The page's own folder goes first, then the last one a dialog used if it still exists, then the
  // program's current folder.
  if (!page.isEmpty()) return QFileInfo(page).absolutePath();
  const QString &last = EditorSettings().LastFolder;
  if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
  return QDir::currentPath();
}

void TMainWindow::Ouvrir1Click() {
  openDialog1_.folder = DialogFolder();
  openDialog1_.fileName.clear();
  const std::optional<TOpenChoice> choice = dialogs_.OpenFile(this, openDialog1_);
  if (!choice || choice->path.isEmpty()) return;
  EditorSettings().LastFolder = QFileInfo(choice->path).absolutePath();
  OpenFileInPage(choice->path, choice->readOnly);
}

void TMainWindow::dragEnterEvent(QDragEnterEvent *event) {
  // Any kind of address is let in here; dropEvent then opens the local files and passes over the
  // rest.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TMainWindow::dropEvent(QDropEvent *event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  for (const QUrl &url : urls) {
    // Dropped files are opened one after the other. The first may take over an untitled page, and
    // once it is open the next one gets a page of its own.
    if (url.isLocalFile()) OpenFileInPage(url.toLocalFile(), false);
  }
  event->acceptProposedAction();
}

void TMainWindow::OpenFileInPage(const QString &path, bool readOnly) {
  TPageMemo *old = CurrentMemo();
  int i = CurrentPageIndex();
  // An untitled page without changes, like the one the program starts with, is taken over by the
  // file. A page with a file or with unsaved text is kept, and the file gets a new page.
  if (i >= 0 && CurrentFileName().isEmpty() && old && !old->Modified()) {
    CurrentPage()->FileName = path;
    SetPageTitle(i, PageTitleOf(path));
    // The untitled page's document, and its figure, go with its view.
    TPageDocument *document = &old->Document();
    // The document's address was taken before, because only the memo gives it. The view goes
    // first, then the document it shows.
    delete old;
    delete document;
  } else {
    AddPage(path, PageTitleOf(path));
    i = notebook1_->count() - 1;
  }
  SelectPage(i);
  TPage *page = CurrentPage();
  if (!page) return;
  if (const tramix::FileResult opened = OpenPageMemo(page, path); !opened) {
    ShowMessage(opened.Reason());
    // The page stays as an empty untitled one. With the name left in place, Sauver1Click would
    // write the empty text over the file that could not be read.
    page->FileName.clear();
    SetPageTitle(i, NextPageName());
  } else {
    if (readOnly) MemoOf(page)->setReadOnly(true);
    AddRecentFile(path);
  }
  // The tab was last written before the file was loaded and before the page could be marked
  // read-only, so its text and tooltip are made again.
  UpdateTab(i);
  WatchPageFiles();
  TPageMemo *memo = CurrentMemo();
  memo->setFocus();
  SizeFigure(memo, PaneWidth(), PaneHeight());
  DrawPaneFigure(memo);
}

// The result says whether the page is really saved. ClosePage and FormClose rely on it: false,
// after a cancelled dialog or a failed write, keeps the page or the window open.
bool TMainWindow::Sauver1Click() {
  if (notebook1_->count() == 0) return false;
  if (CurrentFileName().isEmpty()) return Sauversous1Click();
  return SavePageAs(CurrentFileName());
}

bool TMainWindow::Sauversous1Click() {
  if (notebook1_->count() == 0) return false;
  // The page's own name, or its title as a figure file's.
  const QString page = CurrentFileName();
  saveDialog1_.folder = DialogFolder();
  // A page without a file is proposed under its title: with the title Feuille 2 the name ends in
  // Feuille 2.fig. A page with a file is proposed under its own file name, extension included.
  saveDialog1_.fileName = QDir(saveDialog1_.folder)
                              .filePath(page.isEmpty() ? PageTitle(CurrentPageIndex()) + QStringLiteral(".fig")
                                                       : QFileInfo(page).fileName());
  const QString path = dialogs_.SaveFile(this, saveDialog1_);
  if (path.isEmpty()) return false;
  EditorSettings().LastFolder = QFileInfo(path).absolutePath();
  return SavePageAs(path);
}

bool TMainWindow::SavePageAs(const QString &path) {
  TPageMemo *memo = CurrentMemo();
  if (!memo) return false;
  if (const tramix::FileResult saved = SaveTextFile(path, memo); !saved) {
    ShowError(saved.Reason());
    return false;
  }
  // Title and file name change only after the write went through, so a failed save leaves the page
  // tied to its old file.
  SetPageTitle(CurrentPageIndex(), PageTitleOf(path));
  CurrentPage()->FileName = path;
  AddRecentFile(path);
  // The watcher's list is made from the pages' names, so this has to follow the new FileName; a
  // file this page has left drops out unless another page shows it.
  WatchPageFiles();
  // SetPageTitle ran while the page still had its old name, so the tooltip needs this second
  // update to show the new path.
  UpdateTab(CurrentPageIndex());
  return true;
}

void TMainWindow::Fermer1Click() { ClosePage(CurrentPageIndex()); }

void TMainWindow::ClosePage(int i) {
  TPage *page = Page(i);
  TPageMemo *memo = MemoOf(page);
  // This also ends the command when there is no page: the index is then -1, and both the page and
  // its memo are null.
  if (!memo) return;
  // A page closed by the cross of its tab leaves the page in front where it is.
  TPage *front = CurrentPage();
  // Finds the page's index when it is called, by the page itself and not by a number kept from
  // before.
  auto backToFront = [this, front] { SelectPage(notebook1_->indexOf(front)); };
  if (memo->Modified()) {
    // The question is asked about the page the user then sees.
    SelectPage(i);
    switch (dialogs_.Message(this, {QStringLiteral("Faut-il enregistrer les modifications ?"),
                                    QStringLiteral("Confimer"), TButtons::YesNoCancel, TMessageKind::Question})) {
      case TAnswer::Yes:
        // Edits the user chose to keep are never dropped because their save
        // was cancelled or failed: the page stays open.
        if (!Sauver1Click()) {
          backToFront();
          return;
        }
        break;
      case TAnswer::No: break;
      default: backToFront(); return;
    }
  }
  {
    // Left unblocked, the notebook's choice of a next page would run Notebook1PageChanged while
    // the tab bar still has the tab of the page that is gone. Both lists are shortened first, and
    // the work is done below.
    const QSignalBlocker blocker(notebook1_);
    notebook1_->removeWidget(page);
    delete page;
  }
  {
    const QSignalBlocker blocker(tabSet1_);
    tabSet1_->removeTab(i);
  }
  // If another page was in front it is looked up again, as its index may have dropped by one.
  // Otherwise i now names the page that followed: of three, closing the middle one leaves 1, the
  // former third. Closing the last leaves 2, which is the new count, so it becomes 1. Closing the
  // only page gives -1, and nothing is selected.
  if (front != page) {
    i = notebook1_->indexOf(front);
  } else if (i == notebook1_->count()) {
    --i;
  }
  SelectPage(i);
  if (TPage *current = CurrentPage()) current->show();
  // The page that comes to the front takes a font the options set meanwhile,
  // as a page shown by its tab does.
  if (TPageMemo *current = CurrentMemo()) current->ApplyTextFont();
  if (TPageMemo *current = CurrentMemo()) SizeFigure(current, PaneWidth(), PaneHeight());
  // SelectPage signals nothing when the notebook already chose that page while it was blocked, so
  // the steps of Notebook1PageChanged that matter here are done by hand. With no page left
  // PaintBox1Paint clears the pane.
  PaintBox1Paint();
  WatchPageFiles();
  UpdateTitle();
  UpdateRunStatus();
  UpdateEditActions();
  SearchRelations();
}

void TMainWindow::Quitter1Click() { close(); }

void TMainWindow::closeEvent(QCloseEvent *event) { FormClose(event); }

void TMainWindow::FormClose(QCloseEvent *event) {
  TEditorSettings &settings = EditorSettings();
  // A maximised window keeps the place it comes back to.
  settings.WindowMaximised = isMaximized();
  // A window in its normal state gives its frame directly. For a maximised or minimised one the
  // last normal frame is kept, unless none was recorded.
  if (windowState() == Qt::WindowNoState || !normalFrame_.isValid()) normalFrame_ = frameGeometry();
  const QRect outer = normalFrame_;
  // The session and the settings are written before any question, so they are kept even when the
  // user then cancels. They are written a second time below only if the answers changed the list
  // of files.
  StoreSession();
  settings.WindowTop = ToInt16(outer.top());
  settings.WindowLeft = ToInt16(outer.left());
  settings.WindowWidth = ToInt16(outer.width());
  settings.WindowHeight = ToInt16(outer.height());
  // A settings file that cannot be written is reported and the closing goes on.
  if (const tramix::FileResult saved = SaveSettings(settingsFile_); !saved) ShowError(saved.Reason());
  for (int i = 0; i < notebook1_->count(); ++i) {
    TPageMemo *memo = MemoOf(Page(i));
    if (!memo || !memo->Modified()) continue;
    const TAnswer answer = dialogs_.Message(
        this, {QStringLiteral("Faut-il sauver ") + PageTitle(i) + QStringLiteral(" ?"), QStringLiteral("Confimer"),
               TButtons::YesNoCancel, TMessageKind::Question});
    // The page's changes are left behind, but nothing is deleted here: a Cancel at a later page
    // must find this one as it was.
    if (answer == TAnswer::No) continue;
    // Cancel, Escape or a box closed: the user is not done with the pages.
    if (answer != TAnswer::Yes) {
      event->ignore();
      return;
    }
    // Sauver1Click works on the page in front, so the page in question has to be brought there
    // first. It also lets the user see what is being saved.
    SelectPage(i);
    // A page the user wanted saved is not lost to a cancelled or failed save:
    // the window stays open instead.
    if (!Sauver1Click()) {
      event->ignore();
      return;
    }
  }
  // Pages named by the prompts' saves come back too.
  const QStringList beforePrompts = settings.SessionFiles;
  StoreSession();
  if (settings.SessionFiles != beforePrompts) {
    if (const tramix::FileResult saved = SaveSettings(settingsFile_); !saved) ShowError(saved.Reason());
  }
  // Also when no page is left: the help window belongs to the program and
  // would keep it running.
  help_.ProgramEnds();
  event->accept();
}

void TMainWindow::Sauversous2Click() {
  if (notebook1_->count() == 0) return;
  // No name is proposed: the page's own file would take the figure's text.
  saveDialog1_.folder = DialogFolder();
  saveDialog1_.fileName.clear();
  const QString path = dialogs_.SaveFile(this, saveDialog1_);
  TPageMemo *memo = CurrentMemo();
  if (path.isEmpty() || !memo) return;
  EditorSettings().LastFolder = QFileInfo(path).absolutePath();
  if (const tramix::FileResult saved = SaveFigureText(path, memo); !saved) ShowError(saved.Reason());
}

// Reported like a failed page save, where the engine alone would say nothing.
tramix::FileResult TMainWindow::SaveFigureText(const QString &path, TPageMemo *memo) {
  // The name is tested first and the second part is then skipped, so the engine does not get a
  // name that the conversion has changed.
  if (!EngineCanName(path) || !tramix::SaveFigure(memo->Document().FigHandle, tramix::ToWindows1252(path).toStdString())) {
    return tramix::FileResult::Failure(QStringLiteral("Sauvegarde impossible."));
  }
  return {};
}

void TMainWindow::Copier1Click() {
  if (TPageMemo *memo = CurrentMemo()) memo->copy();
}

void TMainWindow::Couper1Click() {
  TPageMemo *memo = CurrentMemo();
  if (!memo) return;
  // Cutting changes the text, which has to be in view first. A menu click sends the memo no key,
  // so eventFilter does not see it and the command reveals the text itself. Copier1Click changes
  // nothing and leaves a hidden text hidden.
  RevealText();
  memo->cut();
}

void TMainWindow::Coller1Click() {
  TPageMemo *memo = CurrentMemo();
  if (!memo) return;
  RevealText();
  memo->paste();
}

void TMainWindow::Zoom1Click() { ZoomFigure(1); }

void TMainWindow::Zoom2Click() { ZoomFigure(-1); }

void TMainWindow::ZoomFigure(int steps) {
  if (notebook1_->count() == 0) return;
  TPageMemo *memo = CurrentMemo();
  if (!memo) return;
  tramix_session_zoom(memo->Document().Session(), steps);
  DrawPaneFigure(memo);
}

// Describes the pane's figure for whoever paints it: prepare lays the background and the font,
// draw puts the figure on a surface. Both are called later and hold the window and the memo by
// pointer, so the picture must be used while these exist.
tramix::Picture TMainWindow::PaneFigure(TPageMemo *memo) {
  tramix::Picture picture;
  // The pane can be without width or height, and an image of size 0 cannot be painted on, so each
  // side is at least 1.
  picture.size = QSize(std::max(1, PaneWidth()), std::max(1, PaneHeight()));
  picture.title = PageTitle(CurrentPageIndex());
  picture.prepare = [this, size = picture.size](QPainter &painter) {
    painter.fillRect(QRect(QPoint(0, 0), size), paintBox1_->palette().window());
    painter.setFont(paintBox1_->font());
  };
  picture.crisp = EditorSettings().CrispDrawing;
  if (memo) {
    // Without a memo draw stays empty. PanePicture tests for that and gives the background alone.
    picture.draw = [this, memo](TramixSurface &surface) { DrawPage(memo, &surface); };
    picture.figure = memo->Document().FigHandle;
  }
  return picture;
}

QImage TMainWindow::PanePicture(TPageMemo *memo) {
  const tramix::Picture figure = PaneFigure(memo);
  QImage picture(figure.size, QImage::Format_RGB32);
  QPainter painter(&picture);
  figure.prepare(painter);
  // The clipboard's bitmap keeps exact pixels, as a bitmap file does.
  tramix::QtSurface surface(painter, tramix::QtSurface::Crisp);
  if (figure.draw) figure.draw(surface);
  return picture;
}

tramix::FileResult TMainWindow::WritePicture(const QString &path, TPageMemo *memo) {
  const tramix::PictureFormat *format = tramix::PictureFormatFor(path);
  if (!format) return tramix::FileResult::Failure(QStringLiteral("Sauvegarde impossible."));
  const tramix::FileResult written = tramix::WritePicture(path, *format, PaneFigure(memo));
  // The vector pictures size the figure to themselves.
  if (memo) SizeFigure(memo, PaneWidth(), PaneHeight());
  if (!written) return tramix::FileResult::Failure(QStringLiteral("Sauvegarde impossible."));
  return {};
}

// The picture export has a dialog of its own, so that it never offers the
// page's figure file, which Enter and a "Oui" would have replaced by a picture.
void TMainWindow::SauverBMP1Click() {
  if (notebook1_->count() == 0) return;
  const std::vector<tramix::PictureFormat> &formats = tramix::PictureFormats();
  QStringList filters;
  // The place of the bitmap among the kinds, which is the one proposed at first; 0, the first
  // kind, when there is no bitmap.
  int bitmap = 0;
  for (const tramix::PictureFormat &format : formats) {
    if (format.suffix.compare(QStringLiteral("bmp"), Qt::CaseInsensitive) == 0) bitmap = static_cast<int>(filters.size());
    filters << QStringLiteral("Fichier %1|*.%2").arg(format.suffix.toUpper(), format.suffix.toLower());
  }
  // The kinds of picture may have grown since the last export.
  if (pictureDialog_.filters != filters) {
    // With another list the old index would point to another kind, so the choice goes back to the
    // bitmap. As long as the list is the same the last choice stays.
    pictureDialog_.filters = filters;
    pictureDialog_.filterIndex = bitmap;
  }
  const QString suffix = formats.empty() ? QStringLiteral("bmp") : formats[pictureDialog_.filterIndex].suffix.toLower();
  pictureDialog_.defaultSuffix = suffix;
  pictureDialog_.fileName = ProposedPictureName(suffix);
  int chosen = pictureDialog_.filterIndex;
  const QString typed = dialogs_.SaveFile(this, pictureDialog_, &chosen,
                                          [](const QString &path, int) { return PictureRefusal(path); });
  if (typed.isEmpty()) return;
  // Taken over only when it names one of the filters, since it is used as an index into formats.
  if (chosen >= 0 && chosen < filters.size()) pictureDialog_.filterIndex = chosen;
  const QString path = PicturePath(typed, pictureDialog_.filterIndex);
  if (path.isEmpty()) return;
  // The next export opens on the kind of picture written this time.
  for (qsizetype i = 0; i < static_cast<qsizetype>(formats.size()); ++i) {
    // The kind written can differ from the chosen filter, because an extension typed into the name
    // goes first. The comparison is by address, so PictureFormatFor has to return a pointer into
    // this same list.
    if (&formats[i] == tramix::PictureFormatFor(path)) pictureDialog_.filterIndex = static_cast<int>(i);
  }
  // Kept apart from LastFolder, so exports do not change where pages are opened and saved;
  // ProposedPictureName starts from it.
  pictureFolder_ = QFileInfo(path).absolutePath();
  if (const tramix::FileResult saved = WritePicture(path, CurrentMemo()); !saved) ShowError(saved.Reason());
}

void TMainWindow::CopierBMP1Click() {
  if (notebook1_->count() == 0) return;
  TPageMemo *memo = CurrentMemo();
  if (!memo) return;
  const bool colour = EditorSettings().PrintInColour;
  // This switches the page's own figure, not a copy, so colour has to be put back at the end. No
  // return may come between the two, or the pane would go on drawing in black and white.
  if (!colour) MODENOIRETBLANC(memo->Document().FigHandle);
  QImage picture = PanePicture(memo);
  // One bit for each pixel, decided by a plain threshold: a colour becomes black or white, not a
  // pattern of dots.
  if (!colour) picture = picture.convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::ThresholdDither);
  QApplication::clipboard()->setImage(picture);
  MODECOULEUR(memo->Document().FigHandle);
}

void TMainWindow::Imprimer1Click() {
  TPageMemo *memo = CurrentMemo();
  if (!memo) return;
  QPrintDialog printDialog1(&printer_, this);
  printDialog1.setObjectName(QStringLiteral("PrintDialog1"));
  if (dialogs_.Exec(printDialog1) != QDialog::Accepted) return;
  const TEditorSettings &settings = EditorSettings();
  try {
    // The job lives inside the try block, so when printing throws it is destroyed before the error
    // is shown.
    TQtPrintJob job(printer_);
    PrintFigure(memo->Document().FigHandle, {settings.PrintInColour, settings.PrintUnitMm}, QSize(PaneWidth(), PaneHeight()),
                job);
  } catch (const std::exception &error) {
    ShowError(QString::fromUtf8(error.what()));
  }
}

void TMainWindow::Options1Click() {
  TEditorSettings &settings = EditorSettings();
  const std::optional<TOptionChoices> choices = optionsDialog_->Ask(settings);
  if (!choices) return;
  // A choice the dialog leaves empty keeps the setting as it is. The settings are changed before
  // ApplyTextFont, which is given no font of its own.
  if (choices->fontName) settings.TextFontName = *choices->fontName;
  if (choices->fontSize) settings.TextFontSize = *choices->fontSize;
  if (TPageMemo *memo = CurrentMemo()) memo->ApplyTextFont();
  if (choices->printUnitMm) settings.PrintUnitMm = *choices->printUnitMm;
  settings.PrintInColour = choices->printInColour;
  settings.LiveFigure = choices->liveFigure;
  // A run that is already waiting would otherwise still come once after live drawing was switched
  // off.
  if (!settings.LiveFigure) liveRun_->Cancel();
  UpdateRunStatus();
  if (settings.CrispDrawing != choices->crispDrawing) {
    settings.CrispDrawing = choices->crispDrawing;
    paintBox1_->DrawingChanged();
  }
}

void TMainWindow::Indexdelaide1Click() { help_.ShowIndex(); }

void TMainWindow::AideTramixClick() { help_.ShowLanguage(); }

void TMainWindow::Aidesurunmotcl1Click() {
  TPageMemo *memo = CurrentMemo();
  if (!memo) return;
  const QTextCursor caret = memo->textCursor();
  help_.ShowKeyword(
      tramix::KeywordForRequest(memo->toPlainText(), caret.selectionStart(), caret.selectionEnd(), caret.position()));
}

void TMainWindow::ContextHelp() {
  QWidget *focus = QApplication::focusWidget();
  // With the focus nowhere, or in another window such as a dialog, the main window stands in,
  // whose help context was set in the constructor.
  help_.ShowContext(tramix::HelpContextOf(focus && isAncestorOf(focus) ? focus : this));
}

void TMainWindow::Apropos1Click() {
  TAboutBox aboutBox(this);
  dialogs_.Exec(aboutBox);
}

const QStringList &TMainWindow::RecentFiles() const { return EditorSettings().RecentFiles; }

void TMainWindow::AddRecentFile(const QString &path) {
  QStringList &recent = EditorSettings().RecentFiles;
  const QString full = QFileInfo(path).absoluteFilePath();
  // Removed before it goes in front, so a file opened again moves up instead of standing twice: a,
  // b, c becomes c, a, b when c is opened. The path is made absolute first, or one file could be
  // listed under two spellings.
  recent.removeAll(full);
  recent.prepend(full);
  while (recent.size() > MaxRecentFiles) recent.removeLast();
  if (recentMenu_) UpdateRecentMenu();
}

void TMainWindow::UpdateRecentMenu() {
  recentMenu_->clear();
  const QStringList &recent = RecentFiles();
  for (qsizetype i = 0; i < recent.size(); ++i) {
    const QString path = recent[i];
    // The ampersand makes the number the entry's access key. The path is filled in last, so a
    // percent sign followed by a digit in it is not taken for a place to fill.
    QAction *action = recentMenu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(path));
    // The path is held as a copy, because opening the file reorders the list and builds this menu
    // anew.
    connect(action, &QAction::triggered, this, [this, path] { OpenFileInPage(path, false); });
  }
  recentMenu_->setEnabled(!recent.isEmpty());
}

void TMainWindow::UpdateTitle() {
  const int i = CurrentPageIndex();
  if (i < 0) {
    setWindowTitle(QStringLiteral("Tramix"));
    setWindowModified(false);
    return;
  }
  // The toolkit shows its mark for unsaved changes where [*] stands, and only while
  // setWindowModified is true; the title must contain it for the mark to appear.
  setWindowTitle(QStringLiteral("Tramix - ") + PageTitle(i) + QStringLiteral("[*]"));
  const TPageMemo *memo = CurrentMemo();
  setWindowModified(memo && memo->Modified());
}

void TMainWindow::UpdateRunStatus() {
  const TPageMemo *memo = CurrentMemo();
  if (!memo) {
    problemCount_->clear();
    liveState_->clear();
    FollowCaretProblem();
    return;
  }
  const TPageRun &run = memo->Document().LastRun();
  problemCount_->setText(ProblemCountText(run.errors, run.warnings));
  FollowCaretProblem();
  // Shown only when live drawing is on and this page is too slow for it. With live drawing off the
  // user expects to press F9 anyway.
  liveState_->setText(EditorSettings().LiveFigure && !liveRun_->FitsBudget(*memo)
                          ? QStringLiteral("Page trop longue pour le dessin en direct : F9 pour redessiner")
                          : QString());
}

void TMainWindow::TextEdited(TPageMemo *memo) {
  // Text that the document writes back itself is not typing, and starts no live run.
  if (memo->Document().WritingBack() || !EditorSettings().LiveFigure) return;
  if (!liveRun_->FitsBudget(*memo)) {
    // The page has become too slow for live runs: one that still waits is dropped, and the status
    // then tells the user to press F9.
    liveRun_->Cancel(memo);
    if (memo == CurrentMemo()) UpdateRunStatus();
    return;
  }
  liveRun_->Schedule(memo);
}

void TMainWindow::LiveRunDue(TPageMemo *memo) {
  // The figure under the mouse is not built anew in the middle of a drag.
  if (!selectedPoint_.isEmpty()) {
    // Schedule starts the delay again, so the run is tried every 300 milliseconds until the drag
    // is over.
    liveRun_->Schedule(memo);
    return;
  }
  RunPage(memo, TRAMIX_RUN_LIVE);
  if (memo == CurrentMemo()) DrawPaneFigure(memo);
}

void TMainWindow::ProblemeSuivantClick() { GoToProblem(true); }

void TMainWindow::ProblemePrecedentClick() { GoToProblem(false); }

void TMainWindow::GoToProblem(bool forward) {
  TPageMemo *memo = CurrentMemo();
  if (!memo || !memo->GoToProblem(forward)) return;
  memo->setFocus();
  statusBar()->showMessage(memo->ProblemAtCaret()->message);
  // Marks the message in the bar as this memo's problem. FollowCaretProblem acts only while this
  // is set, so it leaves messages of other origin alone.
  problemShownFor_ = memo;
}

void TMainWindow::FollowCaretProblem() {
  // Moving the caret over a line with a problem shows nothing until GoToProblem has been used.
  // After that the message follows the caret from problem to problem, and the first move to a line
  // without one, or to another page, clears it and ends the following.
  if (!problemShownFor_) return;
  const TPageMemo *memo = CurrentMemo();
  if (const TLineProblem *problem = memo == problemShownFor_ ? memo->ProblemAtCaret() : nullptr) {
    if (statusBar()->currentMessage() != problem->message) statusBar()->showMessage(problem->message);
    return;
  }
  problemShownFor_ = nullptr;
  statusBar()->clearMessage();
}

void TMainWindow::ShowStatus(const QString &text) {
  // The bar now holds another message, which the next move of the caret must not clear as if it
  // were a problem's.
  problemShownFor_ = nullptr;
  statusBar()->showMessage(text);
}

// Ends a drag on the text's side, in one of three ways. If the session has an edit, it goes into
// the text or the reason against it is shown. If the point did not move, there is nothing to
// write. If it moved and there is still no edit, the tests that follow narrow down why, and their
// order decides which message is given.
void TMainWindow::WriteBackDrag(TPageMemo *memo, const QString &name, bool edited) {
  TramixEdit edit;
  // The edit is fetched only when the session's answer announced one; if none comes, the drag is
  // treated like one without an edit.
  if (edited && tramix_session_take_edit(memo->Document().Session(), &edit)) {
    if (memo->isReadOnly()) {
      ShowStatus(QStringLiteral("La page est en lecture seule : le texte reste tel quel."));
      return;
    }
    // A page too slow to run before the press kept the text of its last run.
    if (!memo->Document().ApplyEdit(edit)) {
      ShowStatus(QStringLiteral("La ligne %1 a chang\u00e9 depuis le dernier dessin (F9) : le texte reste tel quel.")
                     .arg(edit.Line + 1));
    }
    return;
  }
  const std::optional<QPointF> place = PlaceOf(*memo, name);
  // Both places come from PlaceOf under the same name, and two that are missing count as equal.
  // Equal places end the method here, with a message only when several lines define that name.
  if (place == dragPlace_) {
    // Moved or not, the first point of that name kept its place: the one
    // dragged, if any, is another of the same name, which no line tells apart.
    if (memo->toPlainText().count(QRegularExpression(QStringLiteral("^\\s*%1\\s*=").arg(QRegularExpression::escape(name)),
                                                      QRegularExpression::MultilineOption |
                                                          QRegularExpression::CaseInsensitiveOption)) > 1) {
      // Reached when at least two lines begin with the name and an equals sign, in capitals or
      // not. The name is escaped in the pattern, so signs in it stand for themselves.
      ShowStatus(QStringLiteral("Plusieurs objets s'appellent %1 : seul le premier peut \u00eatre r\u00e9\u00e9crit, "
                                "le texte reste tel quel.")
                     .arg(name));
    }
    return;
  }
  // The session wrote nothing back: the window says why.
  const QByteArray utf8 = name.toUtf8();
  const int32_t line = tramix_session_line_of(memo->Document().Session(), utf8.constData(), static_cast<size_t>(utf8.size()));
  // A negative line means that the session knows no line for the point; one past the end of the
  // text gives an invalid block too, and both get the message below.
  const QTextBlock block = line >= 0 ? memo->document()->findBlockByNumber(line) : QTextBlock();
  if (!block.isValid()) {
    ShowStatus(QStringLiteral("%1 n'a pas de ligne \u00e0 lui (cr\u00e9\u00e9 dans le corps d'une macro ou en passant "
                              "par une autre ligne) : le texte reste tel quel.")
                   .arg(name));
    return;
  }
  const QByteArray lineText = block.text().toUtf8();
  // The point has a line, but that line does not itself place a point, so rewriting its numbers
  // would not move this one.
  if (!tramix_session_places_point(lineText.constData(), static_cast<size_t>(lineText.size()))) {
    ShowStatus(QStringLiteral("%1 est cr\u00e9\u00e9 dans le corps d'une macro et n'a pas de ligne \u00e0 lui : "
                              "le texte reste tel quel.")
                   .arg(name));
    return;
  }
  // What is left is a point with a line that places it and still no edit. The session counts lines
  // from 0 and the user from 1, hence the added 1.
  ShowStatus(QStringLiteral("La ligne %1 deviendrait trop longue : le texte reste tel quel.").arg(line + 1));
}

void TMainWindow::CreateModernActions() {
  // Each command keeps its own key first; the usual ones of the desktop follow.
  auto addKeys = [this](TCommand command, const QList<QKeySequence> &extra) {
    QAction *action = Command(command);
    // setShortcuts replaces the whole list, so the action's present keys are passed again in front
    // of the new ones. A platform without a standard key for the command adds nothing.
    action->setShortcuts(Distinct(action->shortcuts() + extra));
  };
  addKeys(TCommand::Nouveau1, QKeySequence::keyBindings(QKeySequence::New));
  addKeys(TCommand::Ouvrir1, QKeySequence::keyBindings(QKeySequence::Open));
  addKeys(TCommand::Sauver1, QKeySequence::keyBindings(QKeySequence::Save));
  addKeys(TCommand::Sauversous1, QKeySequence::keyBindings(QKeySequence::SaveAs) << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  addKeys(TCommand::Fermer1, QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_W)} + QKeySequence::keyBindings(QKeySequence::Close));
  addKeys(TCommand::Imprimer1, QKeySequence::keyBindings(QKeySequence::Print));
  addKeys(TCommand::Quitter1, QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Q)} + QKeySequence::keyBindings(QKeySequence::Quit));
  addKeys(TCommand::Zoom1, {QKeySequence(Qt::CTRL | Qt::Key_Equal)});

  struct Entry {
    TCommand command;
    QString text;
    QList<QKeySequence> keys;
    void (TMainWindow::*run)();
  };
  const Entry entries[] = {
      {TCommand::Annuler1, QStringLiteral("&Annuler"), QKeySequence::keyBindings(QKeySequence::Undo), &TMainWindow::Annuler1Click},
      {TCommand::Retablir1, QStringLiteral("&R\u00e9tablir"),
       QKeySequence::keyBindings(QKeySequence::Redo) << QKeySequence(Qt::CTRL | Qt::Key_Y), &TMainWindow::Retablir1Click},
      {TCommand::Rechercher1, QStringLiteral("&Rechercher..."), QKeySequence::keyBindings(QKeySequence::Find),
       &TMainWindow::Rechercher1Click},
      // F3 alone: the desktop's other key for it, Ctrl+G, goes to a line here.
      {TCommand::Suivant1, QStringLiteral("Rechercher le &suivant"), {QKeySequence(Qt::Key_F3)}, &TMainWindow::Suivant1Click},
      {TCommand::Precedent1, QStringLiteral("Rechercher le pr\u00e9c\u00e9&dent"), {QKeySequence(Qt::SHIFT | Qt::Key_F3)},
       &TMainWindow::Precedent1Click},
      {TCommand::Remplacer1, QStringLiteral("Rempla&cer..."),
       QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_H)} + QKeySequence::keyBindings(QKeySequence::Replace),
       &TMainWindow::Remplacer1Click},
      {TCommand::Allerligne1, QStringLiteral("Aller \u00e0 la ligne"), {QKeySequence(Qt::CTRL | Qt::Key_G)},
       &TMainWindow::Allerligne1Click},
      {TCommand::Apercu1, QStringLiteral("Aper\u00e7u avant impression"), {}, &TMainWindow::Apercu1Click},
      {TCommand::PageSuivante1, QStringLiteral("Page suivante"),
       QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Tab)} + QKeySequence::keyBindings(QKeySequence::NextChild),
       &TMainWindow::PageSuivante1Click},
      {TCommand::PagePrecedente1, QStringLiteral("Page pr\u00e9c\u00e9dente"),
       QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                           QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)} +
           QKeySequence::keyBindings(QKeySequence::PreviousChild),
       &TMainWindow::PagePrecedente1Click},
  };
  for (const Entry &entry : entries) {
    QAction *action = AddCommand(entry.command, entry.text);
    // The lists mix fixed keys with those of the desktop, which may be the same, and Distinct
    // drops the doubles. A key bound twice in one window is ambiguous and runs neither action.
    action->setShortcuts(Distinct(entry.keys));
    connect(action, &QAction::triggered, this, entry.run);
  }
  // Moving between pages has no menu item; the window takes its keys.
  addAction(Command(TCommand::PageSuivante1));
  addAction(Command(TCommand::PagePrecedente1));

  QAction *reprendre = AddCommand(TCommand::Reprendre1, QStringLiteral("Rouvrir les pages au d\u00e9marrage"));
  reprendre->setCheckable(true);
  reprendre->setChecked(EditorSettings().RestoreSession);
  // Connected after setChecked, so setting the first state does not write the setting back.
  connect(reprendre, &QAction::toggled, this, [](bool on) { EditorSettings().RestoreSession = on; });
}

void TMainWindow::AddModernMenus() {
  QMenu *fichier = menuBar()->findChild<QMenu *>(QStringLiteral("Fichier1"));
  const QList<QAction *> files = fichier->actions();
  // Goes right after the recent files. If these were last in the menu, value would give null, and
  // insertAction puts an item at the end for a null neighbour.
  fichier->insertAction(files.value(files.indexOf(recentMenu_->menuAction()) + 1), Command(TCommand::Reprendre1));

  QMenu *edition = menuBar()->findChild<QMenu *>(QStringLiteral("Edition1"));
  QAction *copier = Command(TCommand::Copier1);
  edition->insertAction(copier, Command(TCommand::Annuler1));
  edition->insertAction(copier, Command(TCommand::Retablir1));
  edition->insertSeparator(copier);
  const QList<QAction *> items = edition->actions();
  // The item after Coller is a separator at this point. The five commands go in before it in the
  // order listed, then a new separator before the first of them, which gives Coller, separator,
  // Rechercher to Aller, separator, Voir source.
  QAction *afterPaste = items.value(items.indexOf(Command(TCommand::Coller1)) + 1);
  for (TCommand command : {TCommand::Rechercher1, TCommand::Suivant1, TCommand::Precedent1, TCommand::Remplacer1,
                           TCommand::Allerligne1}) {
    edition->insertAction(afterPaste, Command(command));
  }
  edition->insertSeparator(Command(TCommand::Rechercher1));

  menuBar()->findChild<QMenu *>(QStringLiteral("Dessin1"))->addAction(Command(TCommand::Apercu1));
  propertiesDock_ = new TPropertiesDock(this);
  addDockWidget(Qt::RightDockWidgetArea, propertiesDock_);
  propertiesDock_->hide();
  propertiesDock_->toggleViewAction()->setObjectName(QStringLiteral("Proprietes1"));
  menuBar()->findChild<QMenu *>(QStringLiteral("Dessin1"))->addAction(propertiesDock_->toggleViewAction());
  connect(propertiesDock_, &TPropertiesDock::Highlighted, this, &TMainWindow::ShowRelation);
  SearchRelations();
  // No page exists yet while the menus are built, so Annuler, Rétablir and Remplacer start
  // disabled. Later calls come from the memos' undo and redo signals and from page changes.
  UpdateEditActions();
  CreateToolActions();
}

void TMainWindow::ShowMemoMenu(TPageMemo *memo, const QPoint &at) {
  // The caller owns the standard menu, so it is deleted when the method ends. The actions added to
  // it stay, because a menu does not take ownership of them; they belong to memoPopupMenu_.
  const std::unique_ptr<QMenu> menu(memo->createStandardContextMenu());
  menu->setObjectName(QStringLiteral("MemoMenu"));
  menu->addSeparator();
  menu->addActions(memoPopupMenu_->actions());
  menu->exec(at);
}

void TMainWindow::UpdateEditActions() {
  // The undo signals of each page's memo come here, so the state is read from the page in front
  // and the signal's own value is not used.
  const TPageMemo *memo = CurrentMemo();
  const bool editable = memo && !memo->isReadOnly();
  Command(TCommand::Annuler1)->setEnabled(editable && memo->document()->isUndoAvailable());
  Command(TCommand::Retablir1)->setEnabled(editable && memo->document()->isRedoAvailable());
  Command(TCommand::Remplacer1)->setEnabled(editable);
}

void TMainWindow::UpdateTab(int index) {
  if (index < 0 || index >= tabSet1_->count()) return;
  const TPage *page = Page(index);
  const TPageMemo *memo = MemoOf(Page(index));
  QString text = PageTitle(index);
  QString tip = page && !page->FileName.isEmpty()
                    ? QDir::toNativeSeparators(QFileInfo(page->FileName).absoluteFilePath())
                    : QStringLiteral("Page sans fichier");
  // The text is built from the plain title each time, so marks do not pile up: essai, then essai*,
  // and for a read-only page essai (lecture seule).
  if (memo && memo->Modified()) text += u'*';
  if (memo && memo->isReadOnly()) {
    text += QStringLiteral(" (lecture seule)");
    tip += QStringLiteral("\nLecture seule");
  }
  tabSet1_->setTabText(index, text);
  tabSet1_->setTabToolTip(index, tip);
}

void TMainWindow::UpdateTabs() {
  // The signal that a page was modified does not say which page it was, so each tab is made again.
  for (int i = 0; i < tabSet1_->count(); ++i) UpdateTab(i);
}

void TMainWindow::Annuler1Click() {
  TPageMemo *memo = CurrentMemo();
  if (!memo) return;
  RevealText();
  memo->undo();
}

void TMainWindow::Retablir1Click() {
  TPageMemo *memo = CurrentMemo();
  if (!memo) return;
  RevealText();
  memo->redo();
}

void TMainWindow::Rechercher1Click() {
  if (CurrentMemo()) findDialog_->Open(false);
}

void TMainWindow::Remplacer1Click() {
  if (CurrentMemo()) findDialog_->Open(true);
}

void TMainWindow::Suivant1Click() {
  if (!CurrentMemo()) return;
  // Nothing was sought yet, so the dialog is opened to ask for it. FindAgain takes false for
  // forwards here and true for backwards in Precedent1Click.
  if (findDialog_->Sought().isEmpty()) {
    findDialog_->Open(false);
  } else if (!findDialog_->FindAgain(false) && !findDialog_->isVisible()) {
    // A box tells of a failed search only while the dialog is out of sight.
    ShowMessage(findDialog_->Status());
  }
}

void TMainWindow::Precedent1Click() {
  if (!CurrentMemo()) return;
  if (findDialog_->Sought().isEmpty()) {
    findDialog_->Open(false);
  } else if (!findDialog_->FindAgain(true) && !findDialog_->isVisible()) {
    ShowMessage(findDialog_->Status());
  }
}

void TMainWindow::Allerligne1Click() {
  TPageMemo *memo = CurrentMemo();
  if (!memo) return;
  const int lines = std::max(1, memo->document()->blockCount());
  QInputDialog ask(this);
  ask.setObjectName(QStringLiteral("AllerALigne"));
  ask.setWindowTitle(QStringLiteral("Aller \u00e0 la ligne"));
  ask.setInputMode(QInputDialog::IntInput);
  ask.setLabelText(QStringLiteral("Num\u00e9ro de la ligne (1 \u00e0 %1) :").arg(lines));
  ask.setIntRange(1, lines);
  // Blocks are counted from 0 and the user's lines from 1: a caret in block 4 proposes 5. The
  // answer goes to GoToLine as it is, counted from 1.
  ask.setIntValue(memo->textCursor().blockNumber() + 1);
  if (dialogs_.Exec(ask) != QDialog::Accepted) return;
  GoToLine(*memo, ask.intValue());
  memo->setFocus();
}

// The preview draws the page the printer would print, by the same job and the
// same rules of scale and colour.
void TMainWindow::Apercu1Click() {
  TPageMemo *memo = CurrentMemo();
  if (!memo) return;
  QPrintPreviewDialog preview(&printer_, this);
  preview.setObjectName(QStringLiteral("Apercu"));
  preview.setWindowTitle(QStringLiteral("Aper\u00e7u avant impression"));
  if (const QScreen *place = screen()) {
    // Nine tenths of the room on the screen, taken as an upper limit for each side: where 800 x
    // 600 are available that is 720 x 540, so the preview gets 720 x 540 instead of 800 x 640.
    const QSize room = place->availableGeometry().size() * 9 / 10;
    preview.resize(QSize(800, 640).boundedTo(room));
  }
  // The preview asks for the page again whenever it has to redraw it, for instance after a change
  // of paper, so each call reads the settings and makes a job anew. An error is shown and the
  // preview stays open.
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this, memo](QPrinter *printer) {
    const TEditorSettings &settings = EditorSettings();
    try {
      TQtPrintJob job(*printer);
      PrintFigure(memo->Document().FigHandle, {settings.PrintInColour, settings.PrintUnitMm}, QSize(PaneWidth(), PaneHeight()),
                  job);
    } catch (const std::exception &error) {
      ShowError(QString::fromUtf8(error.what()));
    }
  });
  dialogs_.Exec(preview);
}

void TMainWindow::PageSuivante1Click() {
  const int count = PageCount();
  if (count < 2) return;
  SelectPage((CurrentPageIndex() + 1) % count);
  if (TPageMemo *memo = CurrentMemo()) memo->setFocus();
}

void TMainWindow::PagePrecedente1Click() {
  const int count = PageCount();
  if (count < 2) return;
  // The count is added before 1 is taken off, because the remainder of a negative number is
  // negative: from page 0 of 3, (0 + 3 - 1) % 3 is 2, the last page, where -1 % 3 would give -1.
  SelectPage((CurrentPageIndex() + count - 1) % count);
  if (TPageMemo *memo = CurrentMemo()) memo->setFocus();
}

QString TMainWindow::ProposedPictureName(const QString &suffix) const {
  const QString page = CurrentFileName();
  QString folder = pictureFolder_;
  // The folder of the last export goes first, then that of the page's file, then the current one.
  if (folder.isEmpty()) folder = page.isEmpty() ? QDir::currentPath() : QFileInfo(page).absolutePath();
  QString name = PageTitle(CurrentPageIndex());
  if (name.isEmpty()) name = QStringLiteral("figure");
  QString proposed = QDir(folder).filePath(name + u'.' + suffix);
  // A page read from a file with a picture's extension keeps its file too.
  if (!page.isEmpty() && QFileInfo(proposed).absoluteFilePath() == QFileInfo(page).absoluteFilePath()) {
    // A page read from dessin.bmp has the title dessin, so the proposal for a bitmap would be its
    // own file; it becomes dessin-image.bmp instead.
    proposed = QDir(folder).filePath(name + QStringLiteral("-image.") + suffix);
  }
  return proposed;
}

QString TMainWindow::PicturePath(const QString &typed, int filter) {
  const std::vector<tramix::PictureFormat> &formats = tramix::PictureFormats();
  // An extension that was typed goes before the chosen filter. With the bitmap's filter, courbe
  // and courbe. both become courbe.bmp, while courbe.png stays as it is. An empty result, for a
  // filter out of range, makes the caller give up.
  if (!QFileInfo(typed).suffix().isEmpty()) return typed;
  if (filter < 0 || filter >= static_cast<int>(formats.size())) return {};
  QString path = typed;
  if (!path.endsWith(u'.')) path += u'.';
  return path + formats[filter].suffix.toLower();
}

QString TMainWindow::PictureRefusal(const QString &typed) {
  const QString suffix = QFileInfo(typed).suffix();
  // An empty answer means no objection. A name without an extension passes, as PicturePath adds
  // one later.
  if (suffix.isEmpty() || tramix::PictureFormatNamed(suffix)) return {};
  QStringList kinds;
  for (const tramix::PictureFormat &format : tramix::PictureFormats()) kinds << format.suffix.toUpper();
  // The last kind is taken off the list to stand after the word ou: BMP, PNG and SVG read as BMP,
  // PNG ou SVG.
  const QString last = kinds.isEmpty() ? QString() : kinds.takeLast();
  return QStringLiteral("Aucune image ne s'enregistre en \u00ab .%1 \u00bb : rien n'a \u00e9t\u00e9 \u00e9crit.\n"
                        "Les images s'enregistrent en %2 ou %3.")
      .arg(suffix, kinds.join(QStringLiteral(", ")), last);
}

// Gives the bytes to write for the page and tells through whole whether they hold all its text.
// Three forms are tried in turn: the file's own bytes if they still decode to the page, the old
// encoding if the page has it and nothing gets lost, and the page's form at that point. Each is
// judged by decoding it and comparing the result with the page.
QByteArray TMainWindow::PageFileBytes(TPageMemo *memo, bool &whole) {
  // What reading the file back gives, which must be the page as it stands.
  const QString page = memo->Lines().join(u'\n');
  // A page as its file was read goes back byte for byte, with whatever the
  // file held that the page could not show.
  if (!memo->Document().FileBytes.isNull() && tramix::DecodeFigureFile(memo->Document().FileBytes).text == page) return memo->Document().FileBytes;
  // A reference, so the change to UTF-8 further down stays with the page: later saves go straight
  // to UTF-8, and the user is told only once.
  tramix::figurefile::Form &form = memo->Document().FileForm;
  if (form.encoding == tramix::figurefile::Encoding::Cp850) {
    QByteArray bytes = tramix::EncodeFigureFile(page, form);
    if (tramix::DecodeFigureFile(bytes).text == page) return bytes;
    QString example;
    // Looks for the first character that the old encoding lacks, to name it in the message. There
    // may be none when the text got lost for another reason, and the message then goes without an
    // example.
    for (const char32_t c : page.toUcs4()) {
      if (tramix::codepage::UnicodeToCp850(c) < 0) {
        example = QString::fromUcs4(&c, 1);
        break;
      }
    }
    ShowMessage(QStringLiteral("La page tient des caract\u00e8res que l'ancien format des fichiers ne sait pas "
                               "garder%1.\nElle est enregistr\u00e9e en UTF-8, que Tramix relit sans rien perdre.")
                    .arg(example.isEmpty() ? QString() : QStringLiteral(" (comme \u00ab %1 \u00bb)").arg(example)));
    form.encoding = tramix::figurefile::Encoding::Utf8;
  }
  QByteArray bytes = tramix::EncodeFigureFile(page, form);
  // whole is set only here. The returns above leave it as the caller set it, which is true in
  // SaveTextFile, because their bytes already proved to decode to the page.
  whole = tramix::DecodeFigureFile(bytes).text == page;
  if (!whole) {
    ShowMessage(QStringLiteral("Certains caract\u00e8res de la page ne peuvent pas \u00eatre enregistr\u00e9s : "
                               "la page reste marqu\u00e9e comme modifi\u00e9e."));
  }
  return bytes;
}

void TMainWindow::WatchPageFiles() {
  QStringList files;
  for (int i = 0; i < PageCount(); ++i) {
    if (const TPage *page = Page(i); page && !page->FileName.isEmpty()) files << page->FileName;
  }
  fileWatcher_->KeepOnly(files);
}

QList<int> TMainWindow::PagesOfFile(const QString &path) const {
  QList<int> pages;
  // Both sides are compared as absolute paths, since a page may have been opened by a relative
  // one. Several pages can show the same file, and each is returned.
  const QString file = QFileInfo(path).absoluteFilePath();
  for (int i = 0; i < PageCount(); ++i) {
    const TPage *page = Page(i);
    if (page && !page->FileName.isEmpty() && QFileInfo(page->FileName).absoluteFilePath() == file) pages << i;
  }
  return pages;
}

// Questions about files come one at a time: a change heard of while the user
// answers another waits for its turn.
void TMainWindow::FileChangedOnDisk(const QString &path) {
  if (askingAboutFiles_) {
    // Keeps the whole call, not the pages found now, so when its turn comes the pages are looked
    // up as they are then.
    fileQuestions_.append([this, path] { FileChangedOnDisk(path); });
    return;
  }
  askingAboutFiles_ = true;
  for (const int i : PagesOfFile(path)) {
    TPageMemo *memo = MemoOf(Page(i));
    if (!memo) continue;
    const QString name = QDir::toNativeSeparators(path);
    const QString text =
        memo->Modified()
            ? QStringLiteral("Le fichier %1 a \u00e9t\u00e9 modifi\u00e9 par un autre programme.\n"
                             "Faut-il le recharger ? Les modifications de la page %2 seront perdues.")
                  .arg(name, PageTitle(i))
            : QStringLiteral("Le fichier %1 a \u00e9t\u00e9 modifi\u00e9 par un autre programme.\nFaut-il le recharger ?")
                  .arg(name);
    if (dialogs_.Message(this, {text, QStringLiteral("Fichier modifi\u00e9"), TButtons::YesNo, TMessageKind::Question}) ==
        TAnswer::Yes) {
      ReloadPage(i);
    } else {
      // The page no longer says what the file holds: closing it asks first.
      memo->SetModified(true);
    }
  }
  askingAboutFiles_ = false;
  // Only one waiting question is taken here: the call it makes takes the next one at its own end,
  // so they come in order. The flag has to be down before that, or the call would queue itself
  // again.
  if (!fileQuestions_.isEmpty()) fileQuestions_.takeFirst()();
}

void TMainWindow::FileRemovedFromDisk(const QString &path) {
  if (askingAboutFiles_) {
    fileQuestions_.append([this, path] { FileRemovedFromDisk(path); });
    return;
  }
  askingAboutFiles_ = true;
  for (const int i : PagesOfFile(path)) {
    TPageMemo *memo = MemoOf(Page(i));
    if (!memo) continue;
    ShowMessage(QStringLiteral("Le fichier %1 a \u00e9t\u00e9 supprim\u00e9 ou d\u00e9plac\u00e9.\n"
                               "La page %2 garde son texte ; enregistrez-la pour le garder.")
                    .arg(QDir::toNativeSeparators(path), PageTitle(i)));
    // The page's text may now be the only copy, so it counts as unsaved and closing the page asks
    // first.
    memo->SetModified(true);
  }
  askingAboutFiles_ = false;
  if (!fileQuestions_.isEmpty()) fileQuestions_.takeFirst()();
}

void TMainWindow::ReloadPage(int index) {
  TPage *page = Page(index);
  TPageMemo *memo = MemoOf(page);
  if (!memo) return;
  // Taken before the load, which replaces the whole text. Afterwards the caret goes back to the
  // same line, given to GoToLine counted from 1.
  const int line = memo->textCursor().blockNumber();
  if (const tramix::FileResult loaded = LoadTextFile(page->FileName, memo); !loaded) {
    ShowMessage(loaded.Reason());
    return;
  }
  GoToLine(*memo, line + 1);
  // A page behind needs neither here; it is sized and drawn when it comes to the front.
  if (index == CurrentPageIndex()) {
    SizeFigure(memo, PaneWidth(), PaneHeight());
    DrawPaneFigure(memo);
  }
  UpdateTab(index);
}

void TMainWindow::RestoreSession() {
  const TEditorSettings &settings = EditorSettings();
  if (!settings.RestoreSession) return;
  // Coming back is not opening: the recent files keep their order.
  const QStringList recent = settings.RecentFiles;
  const QStringList files = settings.SessionFiles;
  int current = -1;
  for (qsizetype k = 0; k < files.size(); ++k) {
    // A page whose file went away since is left out without a word.
    if (!QFileInfo(files[k]).isFile()) continue;
    OpenFileInPage(files[k], false);
    // SessionCurrent counts in the stored list, where a file that is gone still has its number, so
    // k is compared and not the number of pages opened. With a, b, c stored, c current and b gone,
    // c is k = 2 but its page has index 1.
    if (k == settings.SessionCurrent) current = CurrentPageIndex();
  }
  EditorSettings().RecentFiles = recent;
  UpdateRecentMenu();
  if (current >= 0) SelectPage(current);
}

void TMainWindow::StoreSession() {
  TEditorSettings &settings = EditorSettings();
  settings.SessionFiles.clear();
  settings.SessionCurrent = 0;
  for (int i = 0; i < PageCount(); ++i) {
    const TPage *page = Page(i);
    if (!page || page->FileName.isEmpty()) continue;
    // The index is that among the pages with a file: with an untitled page, a and b open and b in
    // front, 1 is stored and not 2. With an untitled page in front it stays 0.
    if (i == CurrentPageIndex()) settings.SessionCurrent = ToInt16(static_cast<int>(settings.SessionFiles.size()));
    settings.SessionFiles << QFileInfo(page->FileName).absoluteFilePath();
  }
}

}  // namespace tramixw
