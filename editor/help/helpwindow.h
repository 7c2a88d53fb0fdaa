// The help viewer of the editor: a window of its own over the compiled help
// collections, answering the requests the main window's help commands make.
#ifndef TRAMIX_HELP_HELPWINDOW_H
#define TRAMIX_HELP_HELPWINDOW_H

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <array>

class QHelpEngine;
class QLineEdit;
class QStackedWidget;
class QTabWidget;
class QTextBrowser;
class QWidget;

namespace tramix {

// The two compiled help collections that the help file names stand for.
enum class HelpCollection { None, Editor, Language };

// The collection a help file name names, whatever its letter case and folder:
// "tramixw.hlp", "WTramix.hlp" and "wtramix.hlp" the editor's help, "Tramix.hlp"
// and "tramix.hlp" the language help; any other name none.
HelpCollection HelpCollectionFor(const QString &helpFile);

// Where the collections are looked for, in this order: the "help" folder beside
// the program (the build tree), the program's own folder, then the installed
// data folder. Needs the application object.
QStringList DefaultHelpDirectories();

// The help context a control asks for with F1: its "helpContext" property or,
// when it has none, that of the nearest control containing it; 0 when none has
// one. The editor sets 10 on the main window and 100 on every text page memo.
inline constexpr char HelpContextProperty[] = "helpContext";
inline constexpr int MainWindowHelpContext = 10;
inline constexpr int TextPageHelpContext = 100;
int HelpContextOf(const QWidget *control);

// What the editor asks of a help viewer. The help commands talk to this only,
// so a test can stand in for the window.
class HelpRequests {
 public:
  virtual ~HelpRequests() = default;
  // Opens the help file at its table of contents.
  virtual void ShowContents(const QString &helpFile) = 0;
  // Shows the topic with that identifier, such as "Main_Index".
  virtual void ShowTopic(const QString &helpFile, const QString &topicId) = 0;
  // Looks word up in the help file's keyword index and shows its topic; an
  // empty or unknown word opens the index with the word in its search field.
  virtual void ShowKeyword(const QString &helpFile, const QString &word) = 0;
  // Shows the topic of a help context number (10, 100).
  virtual void ShowContext(const QString &helpFile, int context) = 0;
  // The program ends: the window closes and lets its help files go.
  virtual void Quit() = 0;
};

// The window that shows one help collection at a time: its table of contents
// and keyword index on the left, the topic on the right.
class HelpWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit HelpWindow(QStringList directories, QWidget *parent = nullptr);
  ~HelpWindow() override;

  // Makes collection the one shown. When its file cannot be found or read,
  // the window says so, naming requestedName, and the result is false.
  bool Open(HelpCollection collection, const QString &requestedName);
  // Shows the open collection's table of contents and its first topic.
  void ShowContents();
  // These show a topic of the open collection; when there is none to show,
  // the window says so (or, for a keyword, opens the index) and the result is
  // false.
  bool ShowTopic(const QString &topicId);
  bool ShowKeyword(const QString &word);
  bool ShowContext(int context);
  // Shows the window in front.
  void Present();

  // What the window shows.
  HelpCollection Collection() const { return collection_; }
  QUrl CurrentUrl() const;
  bool ReportShown() const;
  QString ShownText() const;
  bool IndexShown() const;
  QString IndexSearchText() const;

 private:
  struct Book {
    QHelpEngine *engine = nullptr;
    QTabWidget *side = nullptr;
    QLineEdit *search = nullptr;
    bool contentsWanted = false;
  };

  Book *BookOf(HelpCollection collection);
  const Book *BookOf(HelpCollection collection) const;
  Book *Load(HelpCollection collection);
  Book *Current();
  void ShowUrl(const QUrl &url);
  void ShowReport(const QString &message);
  void ShowFirstContentsTopic(Book &book);
  void SyncContents(const QUrl &url);
  void UpdateTitle();
  QByteArray Resource(const QUrl &url);

  class Browser;
  friend class Browser;

  QStringList directories_;
  std::array<Book, 2> books_{};
  HelpCollection collection_ = HelpCollection::None;
  QStackedWidget *sides_ = nullptr;
  Browser *browser_ = nullptr;
  QString report_;
  int reportCount_ = 0;
};

// The help viewer: one help window, made at the first request, which maps the
// help file names to the collections.
class HelpViewer : public HelpRequests {
 public:
  explicit HelpViewer(QStringList directories = DefaultHelpDirectories(), QWidget *parent = nullptr);
  ~HelpViewer() override;
  HelpViewer(const HelpViewer &) = delete;
  HelpViewer &operator=(const HelpViewer &) = delete;

  void ShowContents(const QString &helpFile) override;
  void ShowTopic(const QString &helpFile, const QString &topicId) override;
  void ShowKeyword(const QString &helpFile, const QString &word) override;
  void ShowContext(const QString &helpFile, int context) override;
  void Quit() override;

  // The window, none before the first request and after Quit.
  HelpWindow *Window() const { return window_; }

 private:
  // The window with the collection of helpFile open, or none when that file
  // is missing (the window then says so).
  HelpWindow *Prepare(const QString &helpFile);

  QStringList directories_;
  QPointer<QWidget> parent_;
  QPointer<HelpWindow> window_;
};

}  // namespace tramix

#endif  // TRAMIX_HELP_HELPWINDOW_H
