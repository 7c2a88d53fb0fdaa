#include "mainwindow.h"
#include "properties.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include "aboutbox.h"
#include "pagememo.h"
#include "optionsdialog.h"
#include "panecontrol.h"
#include "filewatcher.h"
#include "pagefile.h"
#include "pagefilewatch.h"
#include "pictureexport.h"
#include "recentfiles.h"
#include "findreplace.h"
#include "helpwindow.h"
#include "liverun.h"
#include "pagerun.h"
#include "pixels.h"
#include "settings.h"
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
constexpr qsizetype MaxSelectedName = 20;

// A key that would change a page's text: one that types, deletes, breaks or
// indents, or a key of the page's own editing (paste, undo...).
bool EditsText(const QKeyEvent *key) {
  switch (key->key()) {
    case Qt::Key_Escape: return false;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab: return true;
    default: return !key->text().isEmpty();
  }
}

// Keys in order, each once; a desktop may bind a standard key to one already listed.
QList<QKeySequence> Distinct(const QList<QKeySequence> &keys) {
  QList<QKeySequence> distinct;
  for (const QKeySequence &key : keys) {
    if (!key.isEmpty() && !distinct.contains(key)) distinct.append(key);
  }
  return distinct;
}

// A command's button in the strip above the text: its place, its picture (of
// the desktop's theme, else the style's) and its hint.
struct TSpeedButton {
  int left;
  QStyle::StandardPixmap picture;
  const char *theme;
  const char *hint;
};

// A command: its words, its keys, what it does and its button where it has
// one; one that is checked is a setting, shown as the settings have it.
struct TCommandEntry {
  TCommand command;
  QString text;
  QList<QKeySequence> keys;
  std::function<void(bool)> run;
  std::optional<TSpeedButton> button = std::nullopt;
  std::optional<bool> checked = std::nullopt;
};

// What a menu holds besides commands.
enum class TMenuPart { Separator, RecentFiles, PropertiesPane, HiddenObjects };
using TMenuItem = std::variant<TCommand, TMenuPart>;
struct TMenu {
  const char *name;
  QString title;
  std::vector<TMenuItem> items;
};

// A popup's entry, which runs a command under words of its own; one without
// a name is a separator.
struct TPopupItem {
  const char *name = nullptr;
  QString text;
  TCommand command{};
};
struct TPopup {
  QMenu *TMainWindow::*menu;
  const char *name;
  std::vector<TPopupItem> items;
};

}  // namespace

TMainWindow::TMainWindow(const TMainWindowSetup &setup, QWidget *parent)
    : QMainWindow(parent),
      dialogs_(*setup.dialogs),
      ownHelp_(setup.help ? nullptr : std::make_unique<tramix::HelpViewer>()),
      help_(setup.help ? *setup.help : *ownHelp_),
      settingsFile_(setup.settingsFile),
      macroFile_(setup.macroFile) {
  setObjectName(QStringLiteral("Form1"));
  setProperty(tramix::HelpContextProperty, tramix::MainWindowHelpContext);
  openDialog_ = {{QStringLiteral("Fichier Tramix|*.fig")}, 0, QStringLiteral("fig"), {}, {}};
  saveDialog_ = {{QStringLiteral("Fichier Tramix|*.fig"), QStringLiteral("Fichier BMP|*.bmp")},
                  0, QStringLiteral("fig"), {}, {}};
  pageFiles_ = new TPageFileWatch([this] { return PagePaths(); }, this);
  connect(pageFiles_, &TPageFileWatch::PageChanged, this, &TMainWindow::AskToReload);
  connect(pageFiles_, &TPageFileWatch::PageRemoved, this, &TMainWindow::TellFileRemoved);
  StartUp(setup.arguments);
  pictures_ = new TPictureExport(this, dialogs_, *paintBox1_, printer_, [this](const QString &text) { ShowError(text); });
  optionsDialog_ = new TOptionsDialog(printer_, dialogs_, this);
  findDialog_ = new TFindDialog([this]() -> QPlainTextEdit * { return CurrentMemo(); }, this);
}

TMainWindow::~TMainWindow() {
  // The pages, and with them their figures, go first and quietly: no page is
  // shown again on the way out.
  notebook1_->blockSignals(true);
  while (notebook1_->count() > 0) delete notebook1_->widget(0);
}

void TMainWindow::StartUp(const QStringList &arguments) {
  LoadSettings(settingsFile_);
  CreateControls();
  CreateMenus();

  TPage *first = AddPage(NextPageName());
  if (arguments.isEmpty()) {
    CreatePageMemo(first);
    RestoreSession();
  } else {
    const QString &path = arguments.constFirst();
    if (const tramix::FileResult opened = OpenPageMemo(first, path); !opened) {
      ShowMessage(opened.Reason());
    } else {
      SetPageTitle(0, PageTitleOf(path));
      textPercent_ = 0;
      recentFiles_->Add(path);
    }
  }
  setAcceptDrops(true);
  pageFiles_->Follow();
  UpdateTabs();
  UpdateTitle();
}

void TMainWindow::CreateControls() {
  client_ = new QWidget(this);
  client_->setObjectName(QStringLiteral("Client"));
  setCentralWidget(client_);
  client_->installEventFilter(this);

  panelBoutons_ = new QFrame(client_);
  panelBoutons_->setObjectName(QStringLiteral("PanelBoutons"));
  panelBoutons_->setFrameShape(QFrame::Box);
  panelBoutons_->setLineWidth(1);
  CreateCommands();

  notebook1_ = new QStackedWidget(client_);
  notebook1_->setObjectName(QStringLiteral("Notebook1"));
  notebook1_->setProperty(tramix::HelpContextProperty, tramix::MainWindowHelpContext);
  connect(notebook1_, &QStackedWidget::currentChanged, this, [this] { FrontPageChanged(); });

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
  connect(tabSet1_, &QTabBar::currentChanged, this, &TMainWindow::ShowTabPage);
  tabSet1_->setTabsClosable(true);
  connect(tabSet1_, &QTabBar::tabCloseRequested, this, &TMainWindow::ClosePage);

  splitPanel_ = new TSplitPanel(client_);
  connect(splitPanel_, &TSplitPanel::Released, this, &TMainWindow::SplitterReleased);
  paintBox1_ = new TDrawingPane(client_);
  paneControl_ = new TPaneControl(paintBox1_,
                                  {[this] { return CurrentMemo(); }, [this](TPageMemo *memo, int how) { RunPage(memo, how); },
                                   [this](const QString &text) { ShowStatus(text); }, [this] { SearchRelations(); },
                                   [this](QPoint at) { figPopupMenu_->exec(at); }, &dialogs_},
                                  this);
  statusBar()->addWidget(paneControl_->HoverLabel(), 1);
  CreateStatusBar();
  resize(592, 354);
}

void TMainWindow::CreateStatusBar() {
  problemCount_ = new QLabel(this);
  problemCount_->setObjectName(QStringLiteral("ProblemCount"));
  liveState_ = new QLabel(this);
  liveState_->setObjectName(QStringLiteral("LiveState"));
  statusBar()->addPermanentWidget(liveState_);
  statusBar()->addPermanentWidget(problemCount_);
  liveRun_ = new TLiveRun(this);
  connect(liveRun_, &TLiveRun::Due, this, &TMainWindow::LiveRunDue);
}

void TMainWindow::CreateCommands() {
  using Keys = QList<QKeySequence>;
  const auto desktop = [](QKeySequence::StandardKey key) { return QKeySequence::keyBindings(key); };
  const auto run = [this](auto handler) -> std::function<void(bool)> {
    return [this, handler](bool) { (this->*handler)(); };
  };
  // Each command keeps its own key first; the usual ones of the desktop follow.
  const TCommandEntry entries[] = {
      {TCommand::Nouveau1, QStringLiteral("&Nouveau"), desktop(QKeySequence::New), run(&TMainWindow::NewPage),
       TSpeedButton{8, QStyle::SP_FileIcon, "document-new", "Nouveau fichier"}},
      {TCommand::Ouvrir1, QStringLiteral("&Ouvrir... "), desktop(QKeySequence::Open), run(&TMainWindow::OpenFile),
       TSpeedButton{32, QStyle::SP_DialogOpenButton, "document-open", "Ouvrir un fichier"}},
      {TCommand::Sauver1, QStringLiteral("&Sauver"), desktop(QKeySequence::Save), run(&TMainWindow::SavePage),
       TSpeedButton{72, QStyle::SP_DialogSaveButton, "document-save", "Sauver le fichier"}},
      {TCommand::Sauversous1, QStringLiteral("S&auver sous..."),
       desktop(QKeySequence::SaveAs) << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), run(&TMainWindow::SavePageAs)},
      {TCommand::Fermer1, QStringLiteral("F&ermer page"), Keys{QKeySequence(Qt::CTRL | Qt::Key_W)} + desktop(QKeySequence::Close),
       run(&TMainWindow::CloseCurrentPage), TSpeedButton{96, QStyle::SP_DialogCloseButton, "document-close", "Fermer le fichier"}},
      {TCommand::Quitter1, QStringLiteral("&Quitter"), Keys{QKeySequence(Qt::CTRL | Qt::Key_Q)} + desktop(QKeySequence::Quit),
       run(&TMainWindow::Quit), TSpeedButton{240, QStyle::SP_DialogCancelButton, "application-exit", "Quitter Tramix"}},
      {TCommand::Copier1, QStringLiteral("Co&pier"), {QKeySequence(Qt::CTRL | Qt::Key_C)}, run(&TMainWindow::CopyText)},
      {TCommand::Couper1, QStringLiteral("&Couper"), {QKeySequence(Qt::CTRL | Qt::Key_X)}, run(&TMainWindow::CutText)},
      {TCommand::Coller1, QStringLiteral("C&oller"), {QKeySequence(Qt::CTRL | Qt::Key_V)}, run(&TMainWindow::PasteText)},
      {TCommand::Voirsource1, QStringLiteral("Voir source"), {}, run(&TMainWindow::ShowSource)},
      {TCommand::Options1, QStringLiteral("Options..."), {}, run(&TMainWindow::EditOptions)},
      {TCommand::Dessiner1, QStringLiteral("Redessiner"), {QKeySequence(Qt::Key_F9)}, run(&TMainWindow::Redraw),
       TSpeedButton{136, QStyle::SP_BrowserReload, "view-refresh", "Dessiner la figure"}},
      {TCommand::ProblemeSuivant, QStringLiteral("Probl\u00e8me &suivant"), {QKeySequence(Qt::Key_F8)},
       run(&TMainWindow::NextProblem)},
      {TCommand::ProblemePrecedent, QStringLiteral("Probl\u00e8me &pr\u00e9c\u00e9dent"),
       {QKeySequence(Qt::SHIFT | Qt::Key_F8)}, run(&TMainWindow::PreviousProblem)},
      {TCommand::Sauversous2, QStringLiteral("Sauver la figure sous..."), {}, run(&TMainWindow::SaveFigureAs)},
      {TCommand::Zoom1, QStringLiteral("Zoom +"), {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
       run(&TMainWindow::ZoomIn)},
      {TCommand::Zoom2, QStringLiteral("Zoom -"), {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, run(&TMainWindow::ZoomOut)},
      {TCommand::ToutVoir1, QStringLiteral("Tout voir"), {QKeySequence(Qt::CTRL | Qt::Key_0)},
       run(&TMainWindow::ShowWholeFigure)},
      {TCommand::SauverBMP1, QStringLiteral("Sauver &BMP..."), {}, run(&TMainWindow::SavePicture)},
      {TCommand::CopierBMP1, QStringLiteral("Copier BMP"), {}, run(&TMainWindow::CopyPicture)},
      {TCommand::Imprimer1, QStringLiteral("&Imprimer..."), desktop(QKeySequence::Print), run(&TMainWindow::Print)},
      {TCommand::Indexdelaide1, QStringLiteral("&Index de l'aide"), {}, run(&TMainWindow::ShowHelpIndex),
       TSpeedButton{176, QStyle::SP_DialogHelpButton, "help-contents", "Aide Tramix"}},
      {TCommand::AideTramix, QStringLiteral("Langage Tramix"), {}, run(&TMainWindow::ShowLanguageHelp)},
      {TCommand::Aidesurunmotcl1, QStringLiteral("Aide sur un mot cl\u00e9"), {QKeySequence(Qt::CTRL | Qt::Key_F1)},
       run(&TMainWindow::ShowKeywordHelp)},
      {TCommand::Apropos1, QStringLiteral("&A propos..."), {}, run(&TMainWindow::ShowAbout),
       TSpeedButton{200, QStyle::SP_MessageBoxInformation, "help-about", "A propos..."}},
      {TCommand::Annuler1, QStringLiteral("&Annuler"), desktop(QKeySequence::Undo), run(&TMainWindow::Undo)},
      {TCommand::Retablir1, QStringLiteral("&R\u00e9tablir"), desktop(QKeySequence::Redo) << QKeySequence(Qt::CTRL | Qt::Key_Y),
       run(&TMainWindow::Redo)},
      {TCommand::Rechercher1, QStringLiteral("&Rechercher..."), desktop(QKeySequence::Find), run(&TMainWindow::FindText)},
      // F3 alone: the desktop's other key for it, Ctrl+G, goes to a line here.
      {TCommand::Suivant1, QStringLiteral("Rechercher le &suivant"), {QKeySequence(Qt::Key_F3)}, run(&TMainWindow::FindNext)},
      {TCommand::Precedent1, QStringLiteral("Rechercher le pr\u00e9c\u00e9&dent"), {QKeySequence(Qt::SHIFT | Qt::Key_F3)},
       run(&TMainWindow::FindPrevious)},
      {TCommand::Remplacer1, QStringLiteral("Rempla&cer..."),
       Keys{QKeySequence(Qt::CTRL | Qt::Key_H)} + desktop(QKeySequence::Replace), run(&TMainWindow::ReplaceText)},
      {TCommand::Allerligne1, QStringLiteral("Aller \u00e0 la ligne"), {QKeySequence(Qt::CTRL | Qt::Key_G)},
       run(&TMainWindow::GoToLine)},
      {TCommand::Apercu1, QStringLiteral("Aper\u00e7u avant impression"), {}, run(&TMainWindow::PrintPreview)},
      {TCommand::PageSuivante1, QStringLiteral("Page suivante"),
       Keys{QKeySequence(Qt::CTRL | Qt::Key_Tab)} + desktop(QKeySequence::NextChild), run(&TMainWindow::NextPage)},
      {TCommand::PagePrecedente1, QStringLiteral("Page pr\u00e9c\u00e9dente"),
       Keys{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)} +
           desktop(QKeySequence::PreviousChild),
       run(&TMainWindow::PreviousPage)},
      {TCommand::Reprendre1, QStringLiteral("Rouvrir les pages au d\u00e9marrage"), {},
       [](bool on) { EditorSettings().RestoreSession = on; }, std::nullopt, EditorSettings().RestoreSession},
  };
  static_assert(sizeof(entries) / sizeof(entries[0]) == static_cast<std::size_t>(TCommand::Count));
  std::vector<std::pair<const TSpeedButton *, QAction *>> buttons;
  for (std::size_t i = 0; i < std::size(entries); ++i) {
    const TCommandEntry &entry = entries[i];
    Q_ASSERT(entry.command == static_cast<TCommand>(i));
    auto *action = new QAction(entry.text, this);
    action->setObjectName(QLatin1String(CommandNames[i]));
    action->setShortcuts(Distinct(entry.keys));
    if (entry.checked) {
      action->setCheckable(true);
      action->setChecked(*entry.checked);
    }
    connect(action, &QAction::triggered, this, entry.run);
    commands_[i] = action;
    if (const std::optional<TSpeedButton> &button = entry.button) {
      // The picture is the button's; the menus show the command's words alone.
      action->setIcon(QIcon::fromTheme(QLatin1String(button->theme), style()->standardIcon(button->picture)));
      action->setIconVisibleInMenu(false);
      action->setToolTip(QString::fromUtf8(button->hint));
      buttons.emplace_back(&*button, action);
    }
  }
  // The buttons are numbered from the left, as the strip reads.
  std::sort(buttons.begin(), buttons.end(), [](const auto &a, const auto &b) { return a.first->left < b.first->left; });
  int number = 1;
  for (const auto &[place, action] : buttons) {
    auto *button = new QToolButton(panelBoutons_);
    button->setObjectName(QStringLiteral("SpeedButton%1").arg(number++));
    button->setGeometry(place->left, 4, 25, 25);
    button->setAutoRaise(true);
    button->setDefaultAction(action);
  }
  // Moving between pages has no menu item; the window takes its keys.
  addAction(Command(TCommand::PageSuivante1));
  addAction(Command(TCommand::PagePrecedente1));

  // F1 alone; with Shift, Ctrl or Alt it is another key.
  auto *contextHelp = new QAction(this);
  contextHelp->setObjectName(QStringLiteral("ContextHelp"));
  contextHelp->setShortcut(QKeySequence(Qt::Key_F1));
  addAction(contextHelp);
  connect(contextHelp, &QAction::triggered, this, &TMainWindow::ContextHelp);
}

void TMainWindow::CreateMenus() {
  recentFiles_ = new TRecentFiles(this);
  connect(recentFiles_, &TRecentFiles::Chosen, this, [this](const QString &path) { OpenFileInPage(path, false); });
  propertiesDock_ = new TPropertiesDock(this);
  addDockWidget(Qt::RightDockWidgetArea, propertiesDock_);
  propertiesDock_->hide();
  propertiesDock_->toggleViewAction()->setObjectName(QStringLiteral("Proprietes1"));
  connect(propertiesDock_, &TPropertiesDock::Highlighted, this, &TMainWindow::ShowRelation);

  constexpr TMenuPart Separator = TMenuPart::Separator;
  const TMenu menus[] = {
      {"Fichier1", QStringLiteral("&Fichier"),
       {TCommand::Nouveau1, TCommand::Ouvrir1, TMenuPart::RecentFiles, TCommand::Reprendre1, Separator, TCommand::Sauver1,
        TCommand::Sauversous1, Separator, TCommand::Fermer1, Separator, TCommand::Quitter1}},
      {"Edition1", QStringLiteral("&Edition"),
       {TCommand::Annuler1, TCommand::Retablir1, Separator, TCommand::Copier1, TCommand::Couper1, TCommand::Coller1,
        Separator, TCommand::Rechercher1, TCommand::Suivant1, TCommand::Precedent1, TCommand::Remplacer1,
        TCommand::Allerligne1, Separator, TCommand::Voirsource1, Separator, TCommand::Options1}},
      {"Dessin1", QStringLiteral("&Dessin"),
       {TCommand::Dessiner1, TCommand::ProblemeSuivant, TCommand::ProblemePrecedent, TCommand::Sauversous2,
        TCommand::Zoom1, TCommand::Zoom2, TCommand::ToutVoir1, TMenuPart::HiddenObjects, Separator, TCommand::SauverBMP1, TCommand::CopierBMP1,
        Separator, TCommand::Imprimer1, TCommand::Apercu1, TMenuPart::PropertiesPane}},
      {"Aide1", QStringLiteral("&?"),
       {TCommand::Indexdelaide1, TCommand::AideTramix, TCommand::Aidesurunmotcl1, Separator, TCommand::Apropos1}},
  };
  for (const TMenu &declared : menus) {
    QMenu *menu = menuBar()->addMenu(declared.title);
    menu->setObjectName(QLatin1String(declared.name));
    for (const TMenuItem &item : declared.items) {
      if (const TCommand *command = std::get_if<TCommand>(&item)) {
        menu->addAction(Command(*command));
        continue;
      }
      switch (std::get<TMenuPart>(item)) {
        case TMenuPart::Separator: menu->addSeparator(); break;
        case TMenuPart::RecentFiles: menu->addMenu(recentFiles_->Menu()); break;
        case TMenuPart::PropertiesPane: menu->addAction(propertiesDock_->toggleViewAction()); break;
        case TMenuPart::HiddenObjects: menu->addAction(paneControl_->ShowHiddenAction()); break;
      }
    }
  }

  // The popups name some commands in words of their own, the pane's without
  // the keys, and the memo's shows F9 beside "Redessiner" without owning the
  // key, which the command's action already does; their entries run the
  // command's action.
  const TPopup popups[] = {
      {&TMainWindow::figPopupMenu_, "FigPopupMenu",
       {{"Dessiner2", QStringLiteral("Redessiner"), TCommand::Dessiner1},
        {"Zoom3", QStringLiteral("Zoom +"), TCommand::Zoom1},
        {"Zoom4", QStringLiteral("Zoom -"), TCommand::Zoom2},
        {"ToutVoir2", QStringLiteral("Tout voir"), TCommand::ToutVoir1},
        {},
        {"SauverBMP2", QStringLiteral("Sauver &BMP..."), TCommand::SauverBMP1},
        {"CopierBMP2", QStringLiteral("Copier BMP"), TCommand::CopierBMP1}}},
      {&TMainWindow::memoPopupMenu_, "MemoPopupMenu",
       {{"Sauver2", QStringLiteral("Sauver"), TCommand::Sauver1},
        {"Redessiner1", QStringLiteral("Redessiner\tF9"), TCommand::Dessiner1},
        {"Fermer2", QStringLiteral("Fermer page"), TCommand::Fermer1}}},
  };
  for (const TPopup &declared : popups) {
    auto *menu = new QMenu(this);
    menu->setObjectName(QLatin1String(declared.name));
    for (const TPopupItem &entry : declared.items) {
      if (!entry.name) {
        menu->addSeparator();
        continue;
      }
      QAction *item = menu->addAction(entry.text);
      item->setObjectName(QLatin1String(entry.name));
      connect(item, &QAction::triggered, Command(entry.command), &QAction::trigger);
    }
    this->*declared.menu = menu;
  }
  SearchRelations();
  UpdateEditActions();
  paneControl_->CreateToolActions(menuBar(), menuBar()->findChild<QMenu *>(QStringLiteral("Aide1")), panelBoutons_);
  LayoutPanes();
}

QString TMainWindow::PageTitleOf(const QString &path) {
  const qsizetype cut = std::max({path.lastIndexOf(u'\\'), path.lastIndexOf(u':'), path.lastIndexOf(u'/')});
  QString title = path.mid(cut + 1);
  const qsizetype dot = title.indexOf(u'.');
  if (dot >= 0) title.truncate(dot);
  for (QChar &c : title) {
    if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
  }
  return title;
}

int TMainWindow::CurrentPageIndex() const { return notebook1_->count() == 0 ? -1 : notebook1_->currentIndex(); }

TPage *TMainWindow::CurrentPage() const { return Page(CurrentPageIndex()); }

TPageMemo *TMainWindow::CurrentMemo() const { return MemoOf(CurrentPage()); }

QString TMainWindow::CurrentFileName() const { return PagePath(CurrentPageIndex()); }

QString TMainWindow::PagePath(int index) const {
  const TPageMemo *memo = MemoOf(Page(index));
  return memo ? memo->Document().Path : QString();
}

QStringList TMainWindow::PagePaths() const {
  QStringList paths;
  for (int i = 0; i < PageCount(); ++i) paths << PagePath(i);
  return paths;
}

QString TMainWindow::NextPageName() {
  ++pageCounter_;
  return QStringLiteral("Feuille %1").arg(pageCounter_);
}

int TMainWindow::PageCount() const { return notebook1_->count(); }

TPage *TMainWindow::Page(int index) const { return qobject_cast<TPage *>(notebook1_->widget(index)); }

TPageMemo *TMainWindow::MemoOf(TPage *page) const {
  return page ? page->findChild<TPageMemo *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QString TMainWindow::PageTitle(int index) const { return tabSet1_->tabData(index).toString(); }

TPage *TMainWindow::AddPage(const QString &title) {
  auto *page = new TPage(notebook1_);
  notebook1_->addWidget(page);
  const QSignalBlocker blocker(tabSet1_);
  const int index = tabSet1_->addTab(title);
  tabSet1_->setTabData(index, title);
  UpdateTab(index);
  return page;
}

void TMainWindow::SelectPage(int index) {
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
  page->layout()->addWidget(memo);
  // Shown now rather than by the layout later, so that the focus it is given
  // takes at once and the next keys go into it.
  memo->show();
  memo->installEventFilter(this);
  memo->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(memo, &QWidget::customContextMenuRequested, this,
          [this, memo](const QPoint &at) { ShowMemoMenu(memo, memo->mapToGlobal(at)); });
  connect(memo->document(), &QTextDocument::modificationChanged, this, &TMainWindow::UpdateTitle);
  connect(&memo->Document(), &TPageDocument::Edited, this, [this, memo] { TextEdited(memo); });
  connect(memo, &QPlainTextEdit::cursorPositionChanged, this, [this, memo] {
    if (memo == CurrentMemo()) FollowCaretProblem();
    paneControl_->CaretMoved(memo);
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
  if (loaded) memo->Document().Path = path;
  else memo->clear();
  return loaded;
}

tramix::FileResult TMainWindow::LoadTextFile(const QString &path, TPageMemo *memo) {
  TPageFileRead read;
  if (const tramix::FileResult opened = ReadPageFile(path, read); !opened) return opened;
  // The page shows every character of a long line; the engine reads its start.
  memo->SetText(read.decoded.text);
  TPageDocument &document = memo->Document();
  document.FileForm = read.decoded.form;
  // A page's file is told of once, when it is first opened, not at each reload.
  const bool firstLoad = document.FileBytes.isNull();
  document.FileBytes = read.bytes;
  pageFiles_->Known(path, read.bytes);
  RunPage(memo);
  if (firstLoad && read.decoded.oddities != 0) ShowMessage(OdditiesMessage(path, read.decoded));
  return {};
}

tramix::FileResult TMainWindow::SaveTextFile(const QString &path, TPageMemo *memo) {
  const TPageFileBytes written = PageFileBytes(memo->Document());
  for (const QString &note : written.notes) ShowMessage(note);
  if (!tramix::SaveWholeFile(path, written.bytes)) {
    return tramix::FileResult::Failure(QStringLiteral("Sauvegarde impossible."));
  }
  pageFiles_->Known(path, written.bytes);
  memo->Document().FileBytes = written.bytes;
  // A page whose file lacks some of its text still needs saving.
  memo->SetModified(!written.whole);
  return {};
}

void TMainWindow::RunPage(TPageMemo *memo, int how) {
  liveRun_->Cancel(memo);
  const int asked = memo->Document().Run(how);
  if (memo == CurrentMemo()) paneControl_->PageRan(memo, asked);
  if (memo == CurrentMemo()) UpdateRunStatus();
  if (memo == CurrentMemo()) SearchRelations();
}

void TMainWindow::SearchRelations() {
  if (!propertiesDock_) return;
  if (TPageMemo *memo = CurrentMemo()) propertiesDock_->Search(memo->Document().FigHandle);
  else propertiesDock_->Forget();
}

void TMainWindow::ShowRelation() {
  if (TPageMemo *memo = CurrentMemo()) DrawPaneFigure(memo);
}

void TMainWindow::FitFigure(TPageMemo *memo) { memo->Document().SetViewSize(PaneWidth(), PaneHeight()); }

void TMainWindow::DrawPaneFigure(TPageMemo *memo) {
  paintBox1_->Paint([memo](TramixSurface *surface) { memo->Document().Draw(surface); });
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
  if (!shown_) {
    shown_ = true;
    PlaceWindow();
  }
}

void TMainWindow::PlaceWindow() {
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
    window->installEventFilter(this);
  }
}

// The stored size is the framed one, and a desktop frames the window only as
// it maps it. The size is fitted once, when the window first shows on the
// screen and before the user can touch it: fitting later would undo a
// maximise or a move the user has just made. A window closed maximised is
// maximised only then, so that it keeps its fitted size to come back to.
void TMainWindow::FitFrame() {
  frameFitted_ = true;
  if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return;
  const QSize frame = frameGeometry().size() - geometry().size();
  if (!frame.isNull() && geometry().size() == normalFrame_.size()) resize(normalFrame_.size() - frame);
  if (EditorSettings().WindowMaximised) setWindowState(windowState() | Qt::WindowMaximized);
}

void TMainWindow::moveEvent(QMoveEvent *event) {
  QMainWindow::moveEvent(event);
  if (frameFitted_ && windowState() == Qt::WindowNoState) normalFrame_ = frameGeometry();
}

void TMainWindow::resizeEvent(QResizeEvent *event) {
  QMainWindow::resizeEvent(event);
  if (frameFitted_ && windowState() == Qt::WindowNoState) normalFrame_ = frameGeometry();
}

bool TMainWindow::eventFilter(QObject *watched, QEvent *event) {
  if (watched == client_ && event->type() == QEvent::Resize) LayoutPanes();
  // Typing into a text out of sight would change what the user cannot see:
  // the text comes back first, and the key then goes in.
  if (event->type() == QEvent::KeyPress && qobject_cast<TPageMemo *>(watched) &&
      EditsText(static_cast<QKeyEvent *>(event))) {
    RevealText();
  }
  if (!frameFitted_ && watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
    FitFrame();
  }
  return QMainWindow::eventFilter(watched, event);
}

void TMainWindow::LayoutPanes() {
  const int w = client_->width();
  const int h = client_->height();
  const int t = ButtonPanelHeight;
  panelBoutons_->setGeometry(0, 0, w, t);
  if (auto *bar = panelBoutons_->findChild<QToolBar *>(QStringLiteral("BarreConstruction")))
    bar->setGeometry(PaletteLeft, 2, std::max(0, w - PaletteLeft - 2), std::max(0, t - 4));
  const int textW = TextWidth();
  tabSet1_->setGeometry(0, h - TabStripHeight, textW, TabStripHeight);
  notebook1_->setGeometry(0, t, textW, std::max(0, h - TabStripHeight - t));
  splitPanel_->setGeometry(notebook1_->width(), t, splitPanel_->width(), std::max(0, h - t));
  const int paneLeft = notebook1_->width() + splitPanel_->width();
  paintBox1_->setGeometry(paneLeft, t, std::max(0, w - paneLeft), std::max(0, h - t));
  if (TPageMemo *memo = CurrentMemo()) FitFigure(memo);
}

int TMainWindow::TextWidth() const { return std::max(0, RoundHalfEven(client_->width() / 100.0 * textPercent_)); }

void TMainWindow::ShowText() {
  textPercent_ = 50;
  LayoutPanes();
}

void TMainWindow::RevealText() {
  if (TextWidth() == 0) ShowText();
}

void TMainWindow::SplitterReleased(int x) {
  const int w = client_->width();
  if (w > 0) {
    int percent = RoundHalfEven(x * 100.0 / w);
    if (percent > 80) percent = 60;
    textPercent_ = ToInt16(percent);
  }
  LayoutPanes();
}

void TMainWindow::ShowSource() { ShowText(); }

void TMainWindow::ShowTabPage(int newTab) {
  if (newTab >= 0) notebook1_->setCurrentIndex(newTab);
}

void TMainWindow::FrontPageChanged() {
  UpdateTitle();
  UpdateEditActions();
  FollowCaretProblem();
  TPageMemo *memo = CurrentMemo();
  if (!memo) return SearchRelations();
  memo->ApplyTextFont();
  FitFigure(memo);
  paneControl_->PageShown(memo);
  DrawPaneFigure(memo);
  UpdateRunStatus();
  SearchRelations();
}

void TMainWindow::ShowWholeFigure() {
  TPageMemo *memo = CurrentMemo();
  if (memo && tramix_session_fit(memo->Document().Session()) & TRAMIX_SESSION_REDRAW) paneControl_->Redraw();
}

void TMainWindow::Redraw() {
  TPageMemo *memo = CurrentMemo();
  if (!memo) return;
  // F9 draws the random values anew, as the command's name says.
  RunPage(memo, TRAMIX_RUN_NOW | TRAMIX_RUN_NEW_SEED);
  DrawPaneFigure(memo);
}

void TMainWindow::NewPage() {
  TPage *page = AddPage(NextPageName());
  SelectPage(notebook1_->count() - 1);
  if (!CurrentPage()) return;
  CreatePageMemo(page);
  TPageMemo *memo = MemoOf(page);
  // A new page is there to be typed into.
  RevealText();
  memo->setFocus();
  FitFigure(memo);
  DrawPaneFigure(memo);
  UpdateTitle();
}

QString TMainWindow::DialogFolder() const {
  const QString page = CurrentFileName();
  if (!page.isEmpty()) return QFileInfo(page).absolutePath();
  const QString &last = EditorSettings().LastFolder;
  if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
  return QDir::currentPath();
}

void TMainWindow::OpenFile() {
  openDialog_.folder = DialogFolder();
  openDialog_.fileName.clear();
  const std::optional<TOpenChoice> choice = dialogs_.OpenFile(this, openDialog_);
  if (!choice || choice->path.isEmpty()) return;
  EditorSettings().LastFolder = QFileInfo(choice->path).absolutePath();
  OpenFileInPage(choice->path, choice->readOnly);
}

void TMainWindow::dragEnterEvent(QDragEnterEvent *event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TMainWindow::dropEvent(QDropEvent *event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  for (const QUrl &url : urls) {
    if (url.isLocalFile()) OpenFileInPage(url.toLocalFile(), false);
  }
  event->acceptProposedAction();
}

void TMainWindow::OpenFileInPage(const QString &path, bool readOnly) {
  TPageMemo *old = CurrentMemo();
  int i = CurrentPageIndex();
  if (i >= 0 && CurrentFileName().isEmpty() && old && !old->Modified()) {
    SetPageTitle(i, PageTitleOf(path));
    // The untitled page's document, and its figure, go with its view.
    TPageDocument *document = &old->Document();
    delete old;
    delete document;
  } else {
    AddPage(PageTitleOf(path));
    i = notebook1_->count() - 1;
  }
  SelectPage(i);
  TPage *page = CurrentPage();
  if (!page) return;
  if (const tramix::FileResult opened = OpenPageMemo(page, path); !opened) {
    ShowMessage(opened.Reason());
    SetPageTitle(i, NextPageName());
  } else {
    if (readOnly) MemoOf(page)->setReadOnly(true);
    recentFiles_->Add(path);
  }
  UpdateTab(i);
  pageFiles_->Follow();
  TPageMemo *memo = CurrentMemo();
  memo->setFocus();
  FitFigure(memo);
  DrawPaneFigure(memo);
}

bool TMainWindow::SavePage() {
  if (notebook1_->count() == 0) return false;
  if (CurrentFileName().isEmpty()) return SavePageAs();
  return SavePageTo(CurrentFileName());
}

bool TMainWindow::SavePageAs() {
  if (notebook1_->count() == 0) return false;
  // The page's own name, or its title as a figure file's.
  const QString page = CurrentFileName();
  saveDialog_.folder = DialogFolder();
  saveDialog_.fileName = QDir(saveDialog_.folder)
                              .filePath(page.isEmpty() ? PageTitle(CurrentPageIndex()) + QStringLiteral(".fig")
                                                       : QFileInfo(page).fileName());
  const QString path = dialogs_.SaveFile(this, saveDialog_);
  if (path.isEmpty()) return false;
  EditorSettings().LastFolder = QFileInfo(path).absolutePath();
  return SavePageTo(path);
}

bool TMainWindow::SavePageTo(const QString &path) {
  TPageMemo *memo = CurrentMemo();
  if (!memo) return false;
  if (const tramix::FileResult saved = SaveTextFile(path, memo); !saved) {
    ShowError(saved.Reason());
    return false;
  }
  memo->Document().Path = path;
  SetPageTitle(CurrentPageIndex(), PageTitleOf(path));
  recentFiles_->Add(path);
  pageFiles_->Follow();
  UpdateTab(CurrentPageIndex());
  return true;
}

void TMainWindow::CloseCurrentPage() { ClosePage(CurrentPageIndex()); }

void TMainWindow::ClosePage(int i) {
  TPage *page = Page(i);
  TPageMemo *memo = MemoOf(page);
  if (!memo) return;
  // A page closed by the cross of its tab leaves the page in front where it is.
  TPage *front = CurrentPage();
  auto backToFront = [this, front] { SelectPage(notebook1_->indexOf(front)); };
  if (memo->Modified()) {
    // The question is asked about the page the user then sees.
    SelectPage(i);
    switch (dialogs_.Message(this, {QStringLiteral("Faut-il enregistrer les modifications ?"),
                                    QStringLiteral("Confimer"), TButtons::YesNoCancel, TMessageKind::Question})) {
      case TAnswer::Yes:
        // Edits the user chose to keep are never dropped because their save
        // was cancelled or failed: the page stays open.
        if (!SavePage()) {
          backToFront();
          return;
        }
        break;
      case TAnswer::No: break;
      default: backToFront(); return;
    }
  }
  {
    const QSignalBlocker blocker(notebook1_);
    notebook1_->removeWidget(page);
    delete page;
  }
  {
    const QSignalBlocker blocker(tabSet1_);
    tabSet1_->removeTab(i);
  }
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
  if (TPageMemo *current = CurrentMemo()) FitFigure(current);
  paneControl_->Paint();
  pageFiles_->Follow();
  UpdateTitle();
  UpdateRunStatus();
  UpdateEditActions();
  SearchRelations();
}

void TMainWindow::Quit() { close(); }

void TMainWindow::closeEvent(QCloseEvent *event) { CloseWindow(event); }

void TMainWindow::CloseWindow(QCloseEvent *event) {
  TEditorSettings &settings = EditorSettings();
  // A maximised window keeps the place it comes back to.
  settings.WindowMaximised = isMaximized();
  if (windowState() == Qt::WindowNoState || !normalFrame_.isValid()) normalFrame_ = frameGeometry();
  const QRect outer = normalFrame_;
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
    if (answer == TAnswer::No) continue;
    // Cancel, Escape or a box closed: the user is not done with the pages.
    if (answer != TAnswer::Yes) {
      event->ignore();
      return;
    }
    SelectPage(i);
    // A page the user wanted saved is not lost to a cancelled or failed save:
    // the window stays open instead.
    if (!SavePage()) {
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

void TMainWindow::SaveFigureAs() {
  if (notebook1_->count() == 0) return;
  // No name is proposed: the page's own file would take the figure's text.
  saveDialog_.folder = DialogFolder();
  saveDialog_.fileName.clear();
  const QString path = dialogs_.SaveFile(this, saveDialog_);
  TPageMemo *memo = CurrentMemo();
  if (path.isEmpty() || !memo) return;
  EditorSettings().LastFolder = QFileInfo(path).absolutePath();
  if (const tramix::FileResult saved = memo->Document().SaveFigure(path); !saved) ShowError(saved.Reason());
}

void TMainWindow::CopyText() {
  if (TPageMemo *memo = CurrentMemo()) memo->copy();
}

void TMainWindow::CutText() {
  TPageMemo *memo = CurrentMemo();
  if (!memo) return;
  RevealText();
  memo->cut();
}

void TMainWindow::PasteText() {
  TPageMemo *memo = CurrentMemo();
  if (!memo) return;
  RevealText();
  memo->paste();
}

void TMainWindow::ZoomIn() { ZoomFigure(1); }

void TMainWindow::ZoomOut() { ZoomFigure(-1); }

void TMainWindow::ZoomFigure(int steps) {
  if (notebook1_->count() == 0) return;
  TPageMemo *memo = CurrentMemo();
  if (!memo) return;
  memo->Document().Zoom(steps);
  DrawPaneFigure(memo);
}

TExportedPage TMainWindow::ExportedPage() const {
  const int index = CurrentPageIndex();
  TPageMemo *memo = CurrentMemo();
  return {memo ? &memo->Document() : nullptr, PageTitle(index), PagePath(index)};
}

void TMainWindow::SavePicture() {
  if (notebook1_->count() > 0) pictures_->Save(ExportedPage());
}

void TMainWindow::CopyPicture() {
  if (notebook1_->count() > 0) pictures_->Copy(ExportedPage());
}

void TMainWindow::Print() {
  if (TPageMemo *memo = CurrentMemo()) pictures_->Print(memo->Document());
}

void TMainWindow::PrintPreview() {
  if (TPageMemo *memo = CurrentMemo()) pictures_->Preview(memo->Document());
}

void TMainWindow::EditOptions() {
  TEditorSettings &settings = EditorSettings();
  const std::optional<TOptionChoices> choices = optionsDialog_->Ask(settings);
  if (!choices) return;
  if (choices->fontName) settings.TextFontName = *choices->fontName;
  if (choices->fontSize) settings.TextFontSize = *choices->fontSize;
  if (TPageMemo *memo = CurrentMemo()) memo->ApplyTextFont();
  if (choices->printUnitMm) settings.PrintUnitMm = *choices->printUnitMm;
  settings.PrintInColour = choices->printInColour;
  settings.LiveFigure = choices->liveFigure;
  if (!settings.LiveFigure) liveRun_->Cancel();
  UpdateRunStatus();
  if (settings.CrispDrawing != choices->crispDrawing) {
    settings.CrispDrawing = choices->crispDrawing;
    paintBox1_->DrawingChanged();
  }
}

void TMainWindow::ShowHelpIndex() { help_.ShowIndex(); }

void TMainWindow::ShowLanguageHelp() { help_.ShowLanguage(); }

void TMainWindow::ShowKeywordHelp() {
  TPageMemo *memo = CurrentMemo();
  if (!memo) return;
  const QTextCursor caret = memo->textCursor();
  help_.ShowKeyword(
      tramix::KeywordForRequest(memo->toPlainText(), caret.selectionStart(), caret.selectionEnd(), caret.position()));
}

void TMainWindow::ContextHelp() {
  QWidget *focus = QApplication::focusWidget();
  help_.ShowContext(tramix::HelpContextOf(focus && isAncestorOf(focus) ? focus : this));
}

void TMainWindow::ShowAbout() {
  TAboutBox aboutBox(this);
  dialogs_.Exec(aboutBox);
}

const QStringList &TMainWindow::RecentFiles() const { return recentFiles_->Files(); }

void TMainWindow::UpdateTitle() {
  const int i = CurrentPageIndex();
  if (i < 0) {
    setWindowTitle(QStringLiteral("Tramix"));
    setWindowModified(false);
    return;
  }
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
  liveState_->setText(EditorSettings().LiveFigure && !liveRun_->FitsBudget(*memo)
                          ? QStringLiteral("Page trop longue pour le dessin en direct : F9 pour redessiner")
                          : QString());
}

void TMainWindow::TextEdited(TPageMemo *memo) {
  if (memo->Document().WritingBack() || !EditorSettings().LiveFigure) return;
  if (!liveRun_->FitsBudget(*memo)) {
    liveRun_->Cancel(memo);
    if (memo == CurrentMemo()) UpdateRunStatus();
    return;
  }
  liveRun_->Schedule(memo);
}

void TMainWindow::LiveRunDue(TPageMemo *memo) {
  // The figure under the mouse is not built anew in the middle of a drag.
  if (!paneControl_->SelectedPoint().isEmpty()) {
    liveRun_->Schedule(memo);
    return;
  }
  RunPage(memo, TRAMIX_RUN_LIVE);
  if (memo == CurrentMemo()) DrawPaneFigure(memo);
}

void TMainWindow::NextProblem() { GoToProblem(true); }

void TMainWindow::PreviousProblem() { GoToProblem(false); }

void TMainWindow::GoToProblem(bool forward) {
  TPageMemo *memo = CurrentMemo();
  if (!memo || !memo->GoToProblem(forward)) return;
  memo->setFocus();
  statusBar()->showMessage(memo->ProblemAtCaret()->message);
  problemShownFor_ = memo;
}

void TMainWindow::FollowCaretProblem() {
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
  problemShownFor_ = nullptr;
  statusBar()->showMessage(text);
}

void TMainWindow::ShowMemoMenu(TPageMemo *memo, const QPoint &at) {
  const std::unique_ptr<QMenu> menu(memo->createStandardContextMenu());
  menu->setObjectName(QStringLiteral("MemoMenu"));
  menu->addSeparator();
  menu->addActions(memoPopupMenu_->actions());
  menu->exec(at);
}

void TMainWindow::UpdateEditActions() {
  const TPageMemo *memo = CurrentMemo();
  const bool editable = memo && !memo->isReadOnly();
  Command(TCommand::Annuler1)->setEnabled(editable && memo->document()->isUndoAvailable());
  Command(TCommand::Retablir1)->setEnabled(editable && memo->document()->isRedoAvailable());
  Command(TCommand::Remplacer1)->setEnabled(editable);
}

void TMainWindow::UpdateTab(int index) {
  if (index < 0 || index >= tabSet1_->count()) return;
  const TPageMemo *memo = MemoOf(Page(index));
  const QString path = PagePath(index);
  QString text = PageTitle(index);
  QString tip = !path.isEmpty() ? QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())
                                : QStringLiteral("Page sans fichier");
  if (memo && memo->Modified()) text += u'*';
  if (memo && memo->isReadOnly()) {
    text += QStringLiteral(" (lecture seule)");
    tip += QStringLiteral("\nLecture seule");
  }
  tabSet1_->setTabText(index, text);
  tabSet1_->setTabToolTip(index, tip);
}

void TMainWindow::UpdateTabs() {
  for (int i = 0; i < tabSet1_->count(); ++i) UpdateTab(i);
}

void TMainWindow::Undo() {
  TPageMemo *memo = CurrentMemo();
  if (!memo) return;
  RevealText();
  memo->undo();
}

void TMainWindow::Redo() {
  TPageMemo *memo = CurrentMemo();
  if (!memo) return;
  RevealText();
  memo->redo();
}

void TMainWindow::FindText() {
  if (CurrentMemo()) findDialog_->Open(false);
}

void TMainWindow::ReplaceText() {
  if (CurrentMemo()) findDialog_->Open(true);
}

void TMainWindow::FindNext() {
  if (!CurrentMemo()) return;
  if (findDialog_->Sought().isEmpty()) {
    findDialog_->Open(false);
  } else if (!findDialog_->FindAgain(false) && !findDialog_->isVisible()) {
    ShowMessage(findDialog_->Status());
  }
}

void TMainWindow::FindPrevious() {
  if (!CurrentMemo()) return;
  if (findDialog_->Sought().isEmpty()) {
    findDialog_->Open(false);
  } else if (!findDialog_->FindAgain(true) && !findDialog_->isVisible()) {
    ShowMessage(findDialog_->Status());
  }
}

void TMainWindow::GoToLine() {
  TPageMemo *memo = CurrentMemo();
  if (!memo) return;
  const int lines = std::max(1, memo->document()->blockCount());
  QInputDialog ask(this);
  ask.setObjectName(QStringLiteral("AllerALigne"));
  ask.setWindowTitle(QStringLiteral("Aller \u00e0 la ligne"));
  ask.setInputMode(QInputDialog::IntInput);
  ask.setLabelText(QStringLiteral("Num\u00e9ro de la ligne (1 \u00e0 %1) :").arg(lines));
  ask.setIntRange(1, lines);
  ask.setIntValue(memo->textCursor().blockNumber() + 1);
  if (dialogs_.Exec(ask) != QDialog::Accepted) return;
  tramixw::GoToLine(*memo, ask.intValue());
  memo->setFocus();
}

void TMainWindow::NextPage() {
  const int count = PageCount();
  if (count < 2) return;
  SelectPage((CurrentPageIndex() + 1) % count);
  if (TPageMemo *memo = CurrentMemo()) memo->setFocus();
}

void TMainWindow::PreviousPage() {
  const int count = PageCount();
  if (count < 2) return;
  SelectPage((CurrentPageIndex() + count - 1) % count);
  if (TPageMemo *memo = CurrentMemo()) memo->setFocus();
}

void TMainWindow::AskToReload(int index, const QString &path) {
  TPageMemo *memo = MemoOf(Page(index));
  if (!memo) return;
  const QString name = QDir::toNativeSeparators(path);
  const QString text =
      memo->Modified()
          ? QStringLiteral("Le fichier %1 a \u00e9t\u00e9 modifi\u00e9 par un autre programme.\n"
                           "Faut-il le recharger ? Les modifications de la page %2 seront perdues.")
                .arg(name, PageTitle(index))
          : QStringLiteral("Le fichier %1 a \u00e9t\u00e9 modifi\u00e9 par un autre programme.\nFaut-il le recharger ?")
                .arg(name);
  if (dialogs_.Message(this, {text, QStringLiteral("Fichier modifi\u00e9"), TButtons::YesNo, TMessageKind::Question}) ==
      TAnswer::Yes) {
    ReloadPage(index);
  } else {
    // The page no longer says what the file holds: closing it asks first.
    memo->SetModified(true);
  }
}

void TMainWindow::TellFileRemoved(int index, const QString &path) {
  TPageMemo *memo = MemoOf(Page(index));
  if (!memo) return;
  ShowMessage(QStringLiteral("Le fichier %1 a \u00e9t\u00e9 supprim\u00e9 ou d\u00e9plac\u00e9.\n"
                             "La page %2 garde son texte ; enregistrez-la pour le garder.")
                  .arg(QDir::toNativeSeparators(path), PageTitle(index)));
  memo->SetModified(true);
}

void TMainWindow::ReloadPage(int index) {
  TPageMemo *memo = MemoOf(Page(index));
  if (!memo) return;
  const int line = memo->textCursor().blockNumber();
  if (const tramix::FileResult loaded = LoadTextFile(memo->Document().Path, memo); !loaded) {
    ShowMessage(loaded.Reason());
    return;
  }
  tramixw::GoToLine(*memo, line + 1);
  if (index == CurrentPageIndex()) {
    FitFigure(memo);
    DrawPaneFigure(memo);
  }
  UpdateTab(index);
}

void TMainWindow::RestoreSession() {
  const TEditorSettings &settings = EditorSettings();
  if (!settings.RestoreSession) return;
  // Coming back is not opening: the recent files keep their order.
  const QStringList recent = recentFiles_->Files();
  const QStringList files = settings.SessionFiles;
  int current = -1;
  for (qsizetype k = 0; k < files.size(); ++k) {
    // A page whose file went away since is left out without a word.
    if (!QFileInfo(files[k]).isFile()) continue;
    OpenFileInPage(files[k], false);
    if (k == settings.SessionCurrent) current = CurrentPageIndex();
  }
  recentFiles_->Restore(recent);
  if (current >= 0) SelectPage(current);
}

void TMainWindow::StoreSession() {
  TEditorSettings &settings = EditorSettings();
  settings.SessionFiles.clear();
  settings.SessionCurrent = 0;
  const QStringList paths = PagePaths();
  for (int i = 0; i < paths.size(); ++i) {
    if (paths[i].isEmpty()) continue;
    if (i == CurrentPageIndex()) settings.SessionCurrent = ToInt16(static_cast<int>(settings.SessionFiles.size()));
    settings.SessionFiles << QFileInfo(paths[i]).absoluteFilePath();
  }
}

}  // namespace tramixw
