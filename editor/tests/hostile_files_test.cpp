// Files nobody should have to open, opened the way a user would: megabytes of
// random bytes, hundreds of thousands of statements, NUL bytes among the
// statements. Each page must open, show the whole text the file holds, run and
// draw; and a page whose save fails stays open with its edits while the file it
// came from stays whole.
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <csignal>
#include <memory>
#include <optional>
#include <random>

#include <sys/resource.h>

#include "pagememo.h"
#include "mainwindow.h"
#include "panecontrol.h"
#include "editor_test_support.h"

using namespace tramixw;

#if defined(__SANITIZE_ADDRESS__)
#define TRAMIX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRAMIX_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

constexpr char CtrlZ = 26;
const QByteArray Marker = "M = POINT(3 , 4)";

bool Write(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Random bytes from a fixed seed, with the marker statement on a line of its own
// in the middle. Without Ctrl-Z the whole file is text; with it, the text ends at
// the first one, a few hundred bytes in.
QByteArray RandomBytes(qsizetype size, bool withCtrlZ) {
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> byte(0, 255);
  QByteArray bytes(size, Qt::Uninitialized);
  for (char &b : bytes) {
    b = static_cast<char>(byte(random));
    if (!withCtrlZ && b == CtrlZ) b = 'Z';
  }
  const QByteArray line = "\r\n" + Marker + "\r\n";
  bytes.replace(size / 2, line.size(), line);
  return bytes;
}

// Points in a patch of the view, each joined by a segment to the point before.
QByteArray PointsAndSegments(int lines) {
  QByteArray bytes;
  bytes.reserve(lines * 24);
  for (int k = 0; 2 * k < lines; ++k) {
    bytes += "P" + QByteArray::number(k) + " = POINT(" + QByteArray::number(k * 7 % 21 - 10) + " , " +
             QByteArray::number(k * 13 % 17 - 8) + ")\r\n";
    if (2 * k + 1 < lines) {
      bytes += "S" + QByteArray::number(k) + " = SEGMENT(P" + QByteArray::number(k) + ",P" +
               QByteArray::number(k > 0 ? k - 1 : 0) + ")\r\n";
    }
  }
  return bytes;
}

constexpr char WithNulsText[] =
    "A = POINT(0 ,\0 0)\r\n"
    "B\0= POINT(2 , 0)\r\n"
    "\0\0\0\r\n"
    "S = SEGMENT(A,B)\0\0\r\n"
    "C = POINT(1 , 1\0)\r\n";
const QByteArray WithNuls(WithNulsText, sizeof WithNulsText - 1);

// The lines a page shows for a file of single-byte characters, told apart from
// the decoder's own code: the text stops at a Ctrl-Z, a NUL shows as a mark,
// CR LF, CR and LF each end a line (the last line's end is not kept), and a line
// keeps all its characters, however long.
QList<QByteArray> ShownLines(QByteArray bytes) {
  if (const qsizetype z = bytes.indexOf(CtrlZ); z >= 0) bytes.truncate(z);
  QList<QByteArray> lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    lines.append(bytes.mid(start, i - start));
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < bytes.size()) lines.append(bytes.mid(start));
  return lines;
}

bool Defined(FigureHandle figure, const QByteArray &name) {
  std::array<unsigned char, TRAMIX_INFO_SIZE> info{};
  if (!tramix::GetInfo(figure, name.toStdString(), info)) return false;
  return (info[11] | info[12] << 8) & TRAMIX_FLAG_DEFINED;
}

// The peak of this process's resident memory in kB, as the kernel counts it.
long PeakKilobytes() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray &line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').constFirst().toLong();
  }
  return -1;
}

// Brings the peak down to what is resident now, and gives it.
long ResetPeakKilobytes() {
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  if (!refs.open(QIODevice::WriteOnly) || refs.write("5") != 1) return -1;
  refs.close();
  return PeakKilobytes();
}

// Caps the size of the files this process writes, as a full disk stops a writer
// halfway; the signal the kernel would send is ignored so the write just fails.
class TFileSizeCap {
 public:
  explicit TFileSizeCap(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit capped = saved_;
    capped.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &capped);
  }
  ~TFileSizeCap() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }
  TFileSizeCap(const TFileSizeCap &) = delete;
  TFileSizeCap &operator=(const TFileSizeCap &) = delete;

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

}  // namespace

class HostileFilesTest : public QObject {
  Q_OBJECT

 private:
  TMainWindow &Start(const QStringList &arguments = {}) {
    form_ = StartForm(arguments, QDir(settings_.path()), dialogs_.get());
    return *form_;
  }

  QString Path(const QString &name) const { return dir_->filePath(name); }

  // Every name in the folder of the page files, so a save that fails can be
  // seen to leave no stray temporary file behind.
  QStringList Entries() const { return QDir(dir_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

  QTemporaryDir settings_;
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<TScriptedDialogs> dialogs_;
  std::unique_ptr<TMainWindow> form_;

 private slots:
  void init() {
    QVERIFY(settings_.isValid());
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    dialogs_ = std::make_unique<TScriptedDialogs>();
  }

  void cleanup() {
    form_.reset();
    dir_.reset();
  }

  void opens_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("byArgument");  // else through the open dialog
    QTest::addColumn<QString>("known");  // a line the page must show
    QTest::addColumn<QByteArrayList>("objects");  // defined once the page has run
    QTest::addColumn<QStringList>("told");  // what the message at the opening names
    const QString nuls = QStringLiteral("NUL");
    const QString tail = QStringLiteral("Ctrl-Z");
    const QString ends = QStringLiteral("fins de ligne");
    QTest::newRow("5 MB of random bytes") << RandomBytes(5 << 20, false) << true << QString::fromLatin1(Marker)
                                          << QByteArrayList{"M"} << QStringList{nuls, ends};
    QTest::newRow("random bytes, text ended by a Ctrl-Z")
        << RandomBytes(1 << 20, true) << false << QString() << QByteArrayList() << QStringList{tail};
    QTest::newRow("200,000 lines of points and segments")
        << PointsAndSegments(200000) << false << QStringLiteral("S61728 = SEGMENT(P61728,P61727)")
        << QByteArrayList{"P0", "S1", "P99999", "S99999"} << QStringList();
    QTest::newRow("NUL bytes among statements") << WithNuls << true << QStringLiteral("B\u2400= POINT(2 , 0)")
                                                << QByteArrayList{"A", "B", "S", "C"} << QStringList{nuls};
  }

  // The page shows every line the file holds and writes the very bytes back, so
  // nothing was lost or changed between the file and the page; what it cannot
  // show as it is, it says once; F9 runs it again.
  void opens() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, byArgument);
    QFETCH(QString, known);
    QFETCH(QByteArrayList, objects);
    QFETCH(QStringList, told);
    const QString path = Path(QStringLiteral("hostile.fig"));
    QVERIFY(Write(path, bytes));
    const QList<QByteArray> lines = ShownLines(bytes);

    QElapsedTimer timer;
    timer.start();
    TMainWindow &form = byArgument ? Start({path}) : Start();
    const qint64 startMs = timer.restart();
    if (!byArgument) {
      dialogs_->opens << TOpenChoice{path, false};
      form.OpenFile();
    }
    QCoreApplication::processEvents();
    TPageMemo *memo = form.CurrentMemo();
    QVERIFY(memo);
    memo->viewport()->grab();
    const qint64 openMs = timer.restart() + (byArgument ? startMs : 0);
    memo->moveCursor(QTextCursor::End);
    memo->viewport()->grab();
    const qint64 endMs = timer.restart();

    QCOMPARE(dialogs_->MessageTexts().size(), told.isEmpty() ? 0 : 1);
    for (const QString &what : told) QVERIFY2(dialogs_->MessageTexts().constFirst().contains(what), qPrintable(what));
    dialogs_->messages.clear();
    QCOMPARE(form.PageCount(), 1);
    QCOMPARE(form.CurrentFileName(), path);
    QVERIFY(!memo->Modified());
    QCOMPARE(memo->document()->blockCount(), std::max<qsizetype>(1, lines.size()));
    const QStringList shown = memo->Lines();
    QCOMPARE(shown.size(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
      if (shown[i].size() != lines[i].size()) QFAIL(qPrintable(QStringLiteral("line %1 differs").arg(i + 1)));
    }
    QVERIFY(!memo->toPlainText().contains(QChar(0)));
    if (!known.isEmpty()) QVERIFY(shown.contains(known));
    for (const QByteArray &name : objects) QVERIFY2(Defined(memo->Document().FigHandle, name), name.constData());
    const QImage opened = form.PaintBox1()->Picture().copy();

    // F9 builds the figure again from the page, which the engine had forgotten,
    // and the pane shows it as it was first drawn.
    RESETFIG(memo->Document().FigHandle);
    form.PaneControl()->Redraw();
    for (const QByteArray &name : objects) QVERIFY(!Defined(memo->Document().FigHandle, name));
    QCOMPARE(form.PaintBox1()->Picture() == opened, objects.isEmpty());
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    timer.restart();
    QTest::keyClick(&form, Qt::Key_F9);
    const qint64 runMs = timer.restart();
    for (const QByteArray &name : objects) QVERIFY2(Defined(memo->Document().FigHandle, name), name.constData());
    QVERIFY(form.PaintBox1()->Picture() == opened);

    const QString copy = Path(QStringLiteral("copy.fig"));
    dialogs_->saves << copy;
    timer.restart();
    QVERIFY(form.SavePageAs());
    const qint64 saveMs = timer.restart();
    QCOMPARE(ReadAll(copy), bytes);
    QCOMPARE(dialogs_->MessageTexts(), QStringList());

    qInfo().noquote() << QStringLiteral("%1 (%2 bytes, %3 lines): open %4 ms, to the end %5 ms, F9 %6 ms, save %7 ms")
                             .arg(QString::fromLatin1(QTest::currentDataTag()))
                             .arg(bytes.size())
                             .arg(lines.size())
                             .arg(openMs)
                             .arg(endMs)
                             .arg(runMs)
                             .arg(saveMs);
  }

  void bigFileWithinMemory_data() {
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::newRow("1 MB of empty CR LF lines") << QByteArray("\r\n");
    QTest::newRow("1 MB of empty LF lines") << QByteArray("\n");
  }

  // A page costs no layout for lines nobody sees: the peak of the resident
  // memory while the page opens, runs and shows stays under 200 MB. (Time is
  // the benchmark's to measure.)
  void bigFileWithinMemory() {
    QFETCH(QByteArray, lineEnd);
#if TRAMIX_ADDRESS_SANITIZER
    QSKIP("the address sanitizer keeps freed memory aside, so the peak says nothing of the page's own cost");
#endif
    const QString path = Path(QStringLiteral("empty.fig"));
    QVERIFY(Write(path, lineEnd.repeated((1 << 20) / lineEnd.size())));
    TMainWindow &form = Start();
    const long before = ResetPeakKilobytes();
    QVERIFY(before > 0);
    dialogs_->opens << TOpenChoice{path, false};
    form.OpenFile();
    QCoreApplication::processEvents();
    form.CurrentMemo()->viewport()->grab();
    // The window takes a new width: the text is not laid out again.
    form.resize(form.width() + 50, form.height());
    QCoreApplication::processEvents();
    form.CurrentMemo()->viewport()->grab();
    QCOMPARE(form.CurrentMemo()->document()->blockCount(), (1 << 20) / lineEnd.size());
    const long grown = PeakKilobytes() - before;
    qInfo("%s: the peak grew by %ld kB", QTest::currentDataTag(), grown);
    QVERIFY2(grown < 200 * 1024, qPrintable(QString::number(grown)));
  }

  void tooBigFileIsRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("why");
    QTest::newRow("9 MB") << QByteArray("' comment\r\n").repeated((9 << 20) / 11) << QStringLiteral("8 Mo");
    QTest::newRow("2,000,001 lines") << QByteArray(2'000'001, '\n') << QStringLiteral("2\u202f000\u202f000 lignes");
  }

  // Past the limits the user is told, in one message, and the page stays empty.
  void tooBigFileIsRefused() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    const QString path = Path(QStringLiteral("big.fig"));
    QVERIFY(Write(path, bytes));
    TMainWindow &form = Start();
    dialogs_->opens << TOpenChoice{path, false};
    form.OpenFile();
    QCOMPARE(dialogs_->MessageTexts().size(), 1);
    QVERIFY(dialogs_->MessageTexts().constFirst().startsWith(QStringLiteral("Ouverture du fichier impossible.")));
    QVERIFY2(dialogs_->MessageTexts().constFirst().contains(why), qPrintable(dialogs_->MessageTexts().constFirst()));
    QCOMPARE(form.CurrentFileName(), QString());
    QCOMPARE(form.CurrentMemo()->toPlainText(), QString());
  }

  void failedSaveKeepsThePage_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("new file under a missing folder") << "missing folder";
    QTest::newRow("saved as onto a folder") << "onto a folder";
    QTest::newRow("page file's folder removed") << "folder removed";
    QTest::newRow("disk full halfway") << "disk full";
  }

  // Whatever stops the write, the user is told, the page keeps its text, title,
  // file and unsaved mark, and the file it came from is as it was; a close
  // answered yes does not discard the page either.
  void failedSaveKeepsThePage() {
    QFETCH(QString, how);
    const QByteArray original = PointsAndSegments(4);
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("sub")));
    const QString file = Path(how == u"folder removed" ? QStringLiteral("sub/page.fig") : QStringLiteral("page.fig"));
    QVERIFY(Write(file, original));
    TMainWindow &form = Start({file});
    TPageMemo *memo = form.CurrentMemo();
    memo->moveCursor(QTextCursor::End);
    // Enough text that a capped file cannot hold it, though the old file fits.
    for (int i = 0; i < 2000; ++i) memo->insertPlainText(QStringLiteral("Q%1 = POINT(%1 , 1)\n").arg(i));
    const QString text = memo->toPlainText();
    const QStringList before = Entries();

    bool saved = true;
    if (how == u"missing folder") {
      dialogs_->saves << Path(QStringLiteral("absent/page.fig"));
      saved = form.SavePageAs();
    } else if (how == u"onto a folder") {
      dialogs_->saves << Path(QStringLiteral("sub"));
      saved = form.SavePageAs();
    } else if (how == u"folder removed") {
      QVERIFY(QDir(Path(QStringLiteral("sub"))).removeRecursively());
      saved = form.SavePage();
    } else {
      const TFileSizeCap cap(4096);
      saved = form.SavePage();
    }

    QVERIFY(!saved);
    QCOMPARE(dialogs_->MessageTexts(), QStringList{"Sauvegarde impossible."});
    QCOMPARE(dialogs_->messages.constFirst().caption, QStringLiteral("Erreur"));
    QCOMPARE(form.PageCount(), 1);
    QCOMPARE(form.CurrentMemo(), memo);
    QCOMPARE(memo->toPlainText(), text);
    QVERIFY(memo->Modified());
    QVERIFY(form.isWindowModified());
    QCOMPARE(form.PageTitle(0), QStringLiteral("page"));
    QCOMPARE(form.CurrentFileName(), file);
    if (how != u"folder removed") {
      QCOMPARE(ReadAll(file), original);
      QCOMPARE(Entries(), before);
      QVERIFY(QDir(Path(QStringLiteral("sub"))).isEmpty());
    }

    // Where the page's own file cannot be written, closing the page or quitting
    // with a yes meets the same failure, and the page the user wanted kept stays.
    if (how == u"folder removed" || how == u"disk full") {
      // The box of each failure takes its answer from the queue too.
      dialogs_->answers << TAnswer::Yes << TAnswer::Ok << TAnswer::Yes << TAnswer::Ok;
      bool closed = true;
      {
        std::optional<TFileSizeCap> cap;
        if (how == u"disk full") cap.emplace(4096);
        form.CloseCurrentPage();
        closed = form.close();
      }
      QVERIFY(!closed);
      QCOMPARE(dialogs_->MessageTexts().count(QStringLiteral("Sauvegarde impossible.")), 3);
      QCOMPARE(form.PageCount(), 1);
      QCOMPARE(memo->toPlainText(), text);
      QVERIFY(memo->Modified());
      if (how == u"disk full") QCOMPARE(ReadAll(file), original);
    }
  }
};

QTEST_MAIN(HostileFilesTest)
#include "hostile_files_test.moc"
