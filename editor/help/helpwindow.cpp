/*
 * Shows help topics from two Qt help collections in one window, with contents and index beside the
 * page. A request enters through HelpViewer, whose Prepare makes or reuses the window, opens the
 * collection and brings the window forward; only when that succeeds does the request go on to a
 * Show method. These find an address and hand it to the browser, which asks Resource for the
 * bytes. The browser's sourceChanged signal then brings side panel and title into line, also after
 * a link or a step through the history. Failures usually appear as a generated report page in the
 * same browser.
 */
#include "helpwindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

#include "wordatcaret.h"

namespace tramix {

namespace {

// One row for each help: the collection file Load searches for, the namespace that serves both as
// the key of its documentation and as the host of its pages' addresses, and the name shown in the
// title bar.
struct CollectionInfo {
  HelpCollection collection;
  const char *file;
  const char *nameSpace;
  // Must be UTF-8, since UpdateTitle decodes it as such.
  const char *title;
};

// The namespaces are those of the help projects; a page's address names its
// collection by them, so links may lead from one help to the other.
const CollectionInfo Collections[] = {
    {HelpCollection::Editor, "tramixw.qhc", "tramix.editeur", "Aide de l'\u00e9diteur Tramix"},
    {HelpCollection::Language, "tramix.qhc", "tramix.langage", "Langage Tramix"},
};

// Null for None, which UpdateTitle relies on to fall back to the general title.
const CollectionInfo *InfoOf(HelpCollection collection) {
  for (const CollectionInfo &info : Collections)
    if (info.collection == collection) return &info;
  return nullptr;
}

// None for addresses outside the two helps, reports included; callers take that as the sign to
// leave the page to the browser or the side panel as it is.
HelpCollection CollectionOfUrl(const QUrl &url) {
  if (url.scheme() != QLatin1String("qthelp")) return HelpCollection::None;
  for (const CollectionInfo &info : Collections)
    if (url.host().compare(QLatin1String(info.nameSpace), Qt::CaseInsensitive) == 0) return info.collection;
  return HelpCollection::None;
}

// The place of a collection in books_. None would land on 1 here, so BookOf rules it out before
// calling.
int IndexOf(HelpCollection collection) { return collection == HelpCollection::Editor ? 0 : 1; }

// The scheme of generated report pages. It tells them from help pages both when the content is
// fetched and when the address changes.
const QString ReportScheme = QStringLiteral("about");

// The index of the language help lists its words in capitals, without
// accents, as the language folds them; a word typed in a page is tried as
// typed, folded that way, then in small letters for the entries in words.
QStringList KeywordForms(const QString &word) {
  // Forms are tried in the order built, and one equal to an earlier form is left out: a word
  // already in small letters gives no separate third form, so the index is not searched twice for
  // it.
  QString folded;
  folded.reserve(word.size());
  for (const QChar c : word) folded += FoldLetter(c.toLower());
  QStringList forms{word};
  for (const QString &form : {folded, word.toLower()})
    if (!forms.contains(form)) forms += form;
  return forms;
}

// The identifier a help page carries for a context number: 12 gives "HelpContext_12".
QString ContextTopic(int context) { return QStringLiteral("HelpContext_%1").arg(context); }

}  // namespace

HelpCollection HelpCollectionFor(const QString &helpFile) {
  const QString name = QFileInfo(helpFile).fileName().toLower();
  if (name == QLatin1String("tramixw.hlp") || name == QLatin1String("wtramix.hlp")) return HelpCollection::Editor;
  if (name == QLatin1String("tramix.hlp")) return HelpCollection::Language;
  return HelpCollection::None;
}

// The order matters, as Load takes the first directory that has the collection file: the "help"
// folder beside the program wins over the program's own folder, and that over the installed one.
QStringList DefaultHelpDirectories() {
  const QString programDir = QCoreApplication::applicationDirPath();
  return {QDir(programDir).filePath(QStringLiteral("help")), programDir, QStringLiteral(TRAMIX_HELP_INSTALL_DIR)};
}

// The nearest context wins: the search starts at the control and climbs its parents. A missing
// property, one that is not a number and 0 all count as no context, so a button without one takes
// that of its panel or window. The result is 0 when none has any, or when control is null.
int HelpContextOf(const QWidget *control) {
  for (const QWidget *w = control; w; w = w->parentWidget()) {
    bool ok = false;
    const int context = w->property(HelpContextProperty).toInt(&ok);
    if (ok && context != 0) return context;
  }
  return 0;
}

// The topic pane: pages, pictures and style sheets come out of the help
// collections rather than from files.
class HelpWindow::Browser : public QTextBrowser {
 public:
  explicit Browser(HelpWindow *window) : QTextBrowser(window), window_(window) {}

  // Called for the page itself and for each picture or style sheet it names. A relative name is
  // resolved against the page shown, because Resource needs the scheme and host to pick a
  // collection. What Resource does not know goes to the base class under the name first given.
  QVariant loadResource(int type, const QUrl &name) override {
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    const QByteArray data = window_->Resource(url);
    if (data.isNull()) return QTextBrowser::loadResource(type, name);
    // Text is decoded here as UTF-8, so that accents do not depend on a guessed encoding; pictures
    // stay raw bytes.
    if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource)
      return QString::fromUtf8(data);
    return data;
  }

 private:
  HelpWindow *window_;
};

// Builds only the frame. No collection is read until Open or a page's address calls for it, so
// both side panels are added later by Load.
HelpWindow::HelpWindow(QStringList directories, QWidget *parent)
    : QMainWindow(parent, Qt::Window), directories_(std::move(directories)) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(QStringLiteral("Aide Tramix"));
  // An open help window must not keep the program alive once the main window
  // has closed.
  setAttribute(Qt::WA_QuitOnClose, false);
  // A small screen gets a window it holds whole, title bar included.
  QSize size(900, 620);
  // With 800 by 600 available the limit is 720 by 540, and the window takes that size; with 1920
  // by 1080 it is 1728 by 972, and 900 by 620 stands.
  if (const QScreen *place = screen()) size = size.boundedTo(place->availableGeometry().size() * 9 / 10);
  resize(size);

  browser_ = new Browser(this);
  browser_->setObjectName(QStringLiteral("HelpTopic"));
  browser_->setOpenExternalLinks(true);

  sides_ = new QStackedWidget(this);
  // Page 0 stays blank: Open turns to it when no help could be loaded.
  sides_->addWidget(new QWidget(sides_));

  auto *splitter = new QSplitter(this);
  splitter->addWidget(sides_);
  splitter->addWidget(browser_);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({250, 650});
  setCentralWidget(splitter);

  QToolBar *bar = addToolBar(QStringLiteral("Navigation"));
  bar->setObjectName(QStringLiteral("HelpNavigation"));
  bar->setMovable(false);
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  QAction *back = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Pr\u00e9c\u00e9dent"));
  back->setShortcut(QKeySequence::Back);
  back->setEnabled(false);
  connect(back, &QAction::triggered, browser_, &QTextBrowser::backward);
  connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
  QAction *forward = bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("Suivant"));
  forward->setShortcut(QKeySequence::Forward);
  forward->setEnabled(false);
  connect(forward, &QAction::triggered, browser_, &QTextBrowser::forward);
  connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
  QAction *home = bar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QStringLiteral("Sommaire"));
  // Goes to the index topic of whichever help is current, and does nothing when none is open.
  connect(home, &QAction::triggered, this, [this] { ShowTopic(QStringLiteral("Main_Index")); });

  // Put away with the keys that put a window of reference away; the next
  // request shows it again where it was.
  auto *closing = new QAction(QStringLiteral("Fermer"), this);
  closing->setObjectName(QStringLiteral("HelpClose"));
  // The platform's own close keys may include one of these two, so the loop adds only those not
  // yet listed.
  QList<QKeySequence> keys{QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)};
  for (const QKeySequence &key : QKeySequence::keyBindings(QKeySequence::Close)) {
    if (!keys.contains(key)) keys << key;
  }
  closing->setShortcuts(keys);
  connect(closing, &QAction::triggered, this, &QWidget::close);
  // The action sits in no menu or toolbar; its shortcuts work only because the window itself holds
  // it.
  addAction(closing);

  // SyncContents comes before UpdateTitle, since it may switch collection_, from which the title
  // takes the name of the help. A report's address leaves report_ alone: ShowReport has just
  // filled it, and ReportShown goes by it.
  connect(browser_, &QTextBrowser::sourceChanged, this, [this](const QUrl &url) {
    if (url.scheme() != ReportScheme) report_.clear();
    SyncContents(url);
    UpdateTitle();
  });
}

HelpWindow::~HelpWindow() = default;

HelpWindow::Book *HelpWindow::BookOf(HelpCollection collection) {
  return collection == HelpCollection::None ? nullptr : &books_[IndexOf(collection)];
}

const HelpWindow::Book *HelpWindow::BookOf(HelpCollection collection) const {
  return collection == HelpCollection::None ? nullptr : &books_[IndexOf(collection)];
}

// Null until a collection is open and its engine loaded. The Show methods start from this, so they
// do nothing after an Open that failed.
HelpWindow::Book *HelpWindow::Current() {
  Book *book = BookOf(collection_);
  return book && book->engine ? book : nullptr;
}

// Loads a collection at its first use and returns the same book afterwards. book->engine is set
// only once every check has passed, so a failed load leaves the book empty and the next request
// tries again. The search ends at the first directory that has the file; if that one cannot be
// used, later directories are not tried.
HelpWindow::Book *HelpWindow::Load(HelpCollection collection) {
  Book *book = BookOf(collection);
  if (!book) return nullptr;
  if (book->engine) return book;
  const CollectionInfo *info = InfoOf(collection);
  QString path;
  for (const QString &dir : std::as_const(directories_)) {
    const QString candidate = QDir(dir).filePath(QLatin1String(info->file));
    if (QFileInfo(candidate).isFile()) {
      path = candidate;
      break;
    }
  }
  if (path.isEmpty()) return nullptr;

  auto *engine = new QHelpEngine(path, this);
  // The installed collections are not the user's to change.
  engine->setReadOnly(true);
  const QString nameSpace = QLatin1String(info->nameSpace);
  // The collection file only refers to the documentation that holds the pages. It must therefore
  // open, list the expected namespace, and point to a documentation file that is still on disk.
  if (!engine->setupData() || !engine->registeredDocumentations().contains(nameSpace) ||
      !QFileInfo(engine->documentationFileName(nameSpace)).isFile()) {
    delete engine;
    return nullptr;
  }
  book->engine = engine;

  QHelpContentWidget *contents = engine->contentWidget();
  contents->setObjectName(QStringLiteral("HelpContents"));
  contents->setHeaderHidden(true);
  connect(contents, &QHelpContentWidget::linkActivated, this, &HelpWindow::ShowUrl);
  // Runs when the background reading of the contents ends. It serves a request
  // ShowFirstContentsTopic had to put off, then selects the entry of the page shown, which
  // SyncContents could not find while the tree was empty. The lambda keeps a pointer into books_,
  // so those entries must not move while the window lives.
  connect(engine->contentModel(), &QHelpContentModel::contentsCreated, this, [this, book, contents] {
    contents->expandToDepth(0);
    if (book->contentsWanted) ShowFirstContentsTopic(*book);
    SyncContents(browser_->source());
  });

  QHelpIndexWidget *index = engine->indexWidget();
  index->setObjectName(QStringLiteral("HelpIndex"));
  auto *search = new QLineEdit;
  search->setObjectName(QStringLiteral("HelpIndexSearch"));
  search->setClearButtonEnabled(true);
  book->search = search;
  connect(search, &QLineEdit::textChanged, index, [index](const QString &text) { index->filterIndices(text); });
  connect(search, &QLineEdit::returnPressed, index, &QHelpIndexWidget::activateCurrentItem);
  // The index is also filled in the background, and ShowKeyword may have set the search text
  // before that; the filter is applied again to the finished list.
  connect(engine->indexModel(), &QHelpIndexModel::indexCreated, index,
          [index, search] { index->filterIndices(search->text()); });
  connect(index, &QHelpIndexWidget::documentActivated, this,
          [this](const QHelpLink &document) { ShowUrl(document.url); });
  // A keyword that leads to several pages opens the first of them, without asking.
  connect(index, &QHelpIndexWidget::documentsActivated, this, [this](const QList<QHelpLink> &documents) {
    if (!documents.isEmpty()) ShowUrl(documents.first().url);
  });

  auto *indexPage = new QWidget;
  auto *layout = new QVBoxLayout(indexPage);
  auto *label = new QLabel(QStringLiteral("&Tapez le mot cherch\u00e9 :"), indexPage);
  label->setBuddy(search);
  layout->addWidget(label);
  layout->addWidget(search);
  layout->addWidget(index);

  // Tab 0 is the contents and tab 1 the index; ShowContents, ShowKeyword and IndexShown use these
  // numbers, so the order of the two addTab calls must hold.
  book->side = new QTabWidget(sides_);
  book->side->addTab(contents, QStringLiteral("Sommaire"));
  book->side->addTab(indexPage, QStringLiteral("Index"));
  sides_->addWidget(book->side);
  return book;
}

// Makes a collection current without choosing a topic. On failure collection_ goes back to None,
// so that a later Show call cannot act on the help opened before, and the report names the file as
// the caller wrote it.
bool HelpWindow::Open(HelpCollection collection, const QString &requestedName) {
  Book *book = Load(collection);
  if (!book) {
    collection_ = HelpCollection::None;
    sides_->setCurrentIndex(0);
    ShowReport(QStringLiteral("Le fichier d'aide \u00ab\u00a0%1\u00a0\u00bb est introuvable.").arg(requestedName));
    return false;
  }
  collection_ = collection;
  sides_->setCurrentWidget(book->side);
  UpdateTitle();
  return true;
}

void HelpWindow::ShowContents() {
  Book *book = Current();
  if (!book) return;
  book->side->setCurrentIndex(0);
  ShowFirstContentsTopic(*book);
}

void HelpWindow::ShowFirstContentsTopic(Book &book) {
  QHelpContentModel *model = book.engine->contentModel();
  // The table of contents is read in the background; its first topic is
  // shown as soon as it is there, unless another topic was asked for first.
  if (model->isCreatingContents() || model->rowCount() == 0) {
    // Remembered for the contentsCreated handler in Load. ShowUrl and ShowReport clear it, which
    // is how a topic asked for meanwhile takes precedence.
    book.contentsWanted = true;
    return;
  }
  const QHelpContentItem *item = model->contentItemAt(model->index(0, 0));
  if (item) ShowUrl(item->url());
}

// False without a report when no help is open; an unknown topic is reported in the page. If
// several pages share the identifier, the first is shown.
bool HelpWindow::ShowTopic(const QString &topicId) {
  Book *book = Current();
  if (!book) return false;
  const QList<QHelpLink> links = book->engine->documentsForIdentifier(topicId);
  if (links.isEmpty()) {
    ShowReport(QStringLiteral("La rubrique \u00ab\u00a0%1\u00a0\u00bb n'existe pas dans ce fichier d'aide.").arg(topicId));
    return false;
  }
  ShowUrl(links.first().url);
  return true;
}

// Opens the index at word and shows the first page found for any of its forms. The search field is
// filled first, so the user sees the word and its neighbours in the list whether or not a page is
// found. An empty word skips the lookup and just offers the index.
bool HelpWindow::ShowKeyword(const QString &word) {
  Book *book = Current();
  if (!book) return false;
  book->side->setCurrentIndex(1);
  book->search->setText(word);
  if (!word.isEmpty()) {
    for (const QString &form : KeywordForms(word)) {
      const QList<QHelpLink> links = book->engine->documentsForKeyword(form);
      if (!links.isEmpty()) {
        ShowUrl(links.first().url);
        return true;
      }
    }
  }
  // A miss gives no report: the word is left selected in the search field, ready to be typed over.
  // The page already shown stays, and only an empty browser gets the first topic of the contents.
  book->search->setFocus();
  book->search->selectAll();
  if (browser_->source().isEmpty()) ShowFirstContentsTopic(*book);
  return false;
}

bool HelpWindow::ShowContext(int context) {
  Book *book = Current();
  if (!book) return false;
  const QList<QHelpLink> links = book->engine->documentsForIdentifier(ContextTopic(context));
  if (links.isEmpty()) {
    ShowReport(QStringLiteral("Aucune rubrique d'aide ne r\u00e9pond au contexte %1.").arg(context));
    return false;
  }
  ShowUrl(links.first().url);
  return true;
}

void HelpWindow::Present() {
  // show() alone would leave a minimized window minimized.
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

// Empty while a report is shown, so callers never get the made-up address of a report page.
QUrl HelpWindow::CurrentUrl() const { return ReportShown() ? QUrl() : browser_->source(); }

bool HelpWindow::ReportShown() const { return !report_.isEmpty(); }

QString HelpWindow::ShownText() const { return browser_->toPlainText(); }

// The side panel must be the current help's own and not the blank page, with its index tab in
// front.
bool HelpWindow::IndexShown() const {
  const Book *book = BookOf(collection_);
  return book && book->side && sides_->currentWidget() == book->side && book->side->currentIndex() == 1;
}

QString HelpWindow::IndexSearchText() const {
  const Book *book = BookOf(collection_);
  return book && book->search ? book->search->text() : QString();
}

void HelpWindow::ShowUrl(const QUrl &url) {
  // Cleared in both books, not just the current one: a table of contents that finishes loading
  // later would otherwise replace this page with its first topic.
  for (Book &book : books_) book.contentsWanted = false;
  browser_->setSource(url);
}

void HelpWindow::ShowReport(const QString &message) {
  for (Book &book : books_) book.contentsWanted = false;
  // Must be set before setSource, which fetches the page at once through Resource and reads the
  // message there.
  report_ = message;
  // Each report has an address of its own, so it is shown even after an
  // earlier one and takes its place in the history.
  QUrl url;
  url.setScheme(ReportScheme);
  // The first report is "rapport-1", the next "rapport-2".
  url.setPath(QStringLiteral("rapport-%1").arg(++reportCount_));
  browser_->setSource(url);
}

QByteArray HelpWindow::Resource(const QUrl &url) {
  if (url.scheme() == ReportScheme) {
    // The message may hold a file or topic name given by the caller; escaping keeps a "<" or "&"
    // in it as plain text.
    return QStringLiteral("<html><head><title>Aide Tramix</title></head><body><h1>Aide Tramix</h1><p>%1</p></body></html>")
        .arg(report_.toHtmlEscaped())
        .toUtf8();
  }
  const HelpCollection collection = CollectionOfUrl(url);
  if (collection == HelpCollection::None) return {};
  // Load rather than BookOf, since a link may lead into the help not opened yet. This is also what
  // gives SyncContents an engine to work with once the page is shown.
  Book *book = Load(collection);
  if (!book) return {};
  return book->engine->fileData(url);
}

// Follows the page shown: reports and addresses outside the helps leave the side panel as it was,
// and so does a page with no entry in the contents, apart from a switch of help.
void HelpWindow::SyncContents(const QUrl &url) {
  const HelpCollection collection = CollectionOfUrl(url);
  Book *book = BookOf(collection);
  if (!book || !book->engine) return;
  // A link may lead into the other help: the window then follows it.
  if (collection != collection_) {
    collection_ = collection;
    sides_->setCurrentWidget(book->side);
  }
  QHelpContentWidget *contents = book->engine->contentWidget();
  const QModelIndex index = contents->indexOf(url);
  if (index.isValid()) contents->setCurrentIndex(index);
}

void HelpWindow::UpdateTitle() {
  const CollectionInfo *info = InfoOf(collection_);
  const QString book = info ? QString::fromUtf8(info->title) : QStringLiteral("Aide Tramix");
  const QString topic = browser_->documentTitle();
  // A topic called "Cercle" in the language help gives "Langage Tramix - Cercle". A topic titled
  // like its help, or without a title, gives the name of the help alone rather than the same words
  // twice.
  setWindowTitle(topic.isEmpty() || topic == book ? book : book + QStringLiteral(" - ") + topic);
}

HelpViewer::HelpViewer(QStringList directories, QWidget *parent)
    : directories_(std::move(directories)), parent_(parent) {}

HelpViewer::~HelpViewer() { Quit(); }

// Makes the window at the first request and keeps it for later ones. It is presented even when
// Open fails, so that the report is seen; the null returned then stops the caller from asking for
// a topic.
HelpWindow *HelpViewer::Prepare(const QString &helpFile) {
  if (!window_) window_ = new HelpWindow(directories_, parent_);
  const bool open = window_->Open(HelpCollectionFor(helpFile), helpFile);
  window_->Present();
  return open ? window_.data() : nullptr;
}

void HelpViewer::ShowContents(const QString &helpFile) {
  if (HelpWindow *window = Prepare(helpFile)) window->ShowContents();
}

void HelpViewer::ShowTopic(const QString &helpFile, const QString &topicId) {
  if (HelpWindow *window = Prepare(helpFile)) window->ShowTopic(topicId);
}

void HelpViewer::ShowKeyword(const QString &helpFile, const QString &word) {
  if (HelpWindow *window = Prepare(helpFile)) window->ShowKeyword(word);
}

void HelpViewer::ShowContext(const QString &helpFile, int context) {
  if (HelpWindow *window = Prepare(helpFile)) window->ShowContext(context);
}

// May be called more than once, as the destructor calls it too: window_ empties itself when the
// window is destroyed, also by its parent, and deleting null does nothing. A request after this
// makes a new window.
void HelpViewer::Quit() { delete window_.data(); }

}  // namespace tramix
