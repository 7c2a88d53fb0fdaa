// The commands on the current figure and the editor's own dialogs: zoom,
// pictures, the clipboard, printing, the options, help and the about box.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include "aboutbox.h"
#include "pagememo.h"
#include "optionsdialog.h"
#include "mainwindow.h"
#include "panecontrol.h"
#include "editor_test_support.h"
#include "settings.h"

using namespace tramixw;

namespace {

// The default figure of Start(). B stands at (2, 0), where zoomKeepsTheDraggedFigure takes hold of
// it.
const QByteArray Segment = "A = POINT(0 , 0)\r\nB = POINT(2 , 0)\r\nS = SEGMENT(A,B)\r\n";

// Colours, a thick line, labels and a trace: whatever printing changes shows.
const QByteArray Traced =
    "COULEURFOND = JAUNE\r\nCOULEURDESSIN = ROUGE\r\nA = POINT(0 , 0)\r\nB = POINT(4 , 0)\r\n"
    "S = SEGMENT(A, B)\r\nI = MILIEU(A, B)\r\nTRACE(I)\r\n";

// A red segment 20 units long across the origin.
const QByteArray Measured = "COULEURDESSIN = ROUGE\r\nA = POINT(-10 , 0)\r\nB = POINT(10 , 0)\r\nS = SEGMENT(A, B)\r\n";

// The kinds of picture the export offers, in the order the picture writer has them.
const QStringList PictureFilters{"Fichier PNG|*.png", "Fichier BMP|*.bmp", "Fichier SVG|*.svg", "Fichier PDF|*.pdf",
                                 "Fichier TEX|*.tex"};

bool BlackOrWhite(QRgb pixel) { return pixel == qRgb(0, 0, 0) || pixel == qRgb(255, 255, 255); }

// The page as pdftoppm draws it, at 5 pixels per millimetre.
constexpr double PixelsPerMm = 5;
QImage PdfPage(const QString &pdf) {
  const QString prefix = pdf + QStringLiteral(".page");
  // pdftoppm counts in dots per inch: 5 pixels per millimetre times 25.4 gives 127. With
  // -singlefile the picture is named prefix.png, without a page number. The tool must be
  // installed, or the returned image is null.
  QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(PixelsPerMm * 25.4),
                                                 QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, prefix});
  return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// The longest run of inked pixels along a row of the page, the frame of the
// view (which starts at the page's left edge) aside: its row, first and last
// column, and the colour in its middle.
struct TRun {
  int row = -1;
  int first = 0;
  // An empty run measures last - first = -1, so even a single inked pixel, which measures 0, beats
  // it. A page without ink leaves row at -1.
  int last = -1;
  QRgb middle = 0;
};

TRun LongestRun(const QImage &page) {
  TRun best;
  for (int y = 0; y < page.height(); ++y) {
    int start = -1;
    // x goes one past the last column, where inked is false without a pixel being read; a run that
    // reaches the right edge is closed there like the others.
    for (int x = 0; x <= page.width(); ++x) {
      const bool inked = x < page.width() && qGray(page.pixel(x, y)) < 200;
      if (inked && start < 0) start = x;
      if (!inked && start >= 0) {
        // A run from column 0 is dropped as part of the frame. Only a longer run replaces the best
        // one, so of equal runs the uppermost stays.
        if (start > 0 && x - 1 - start > best.last - best.first) best = {y, start, x - 1, page.pixel((start + x - 1) / 2, y)};
        start = -1;
      }
    }
  }
  return best;
}

// A print job that records the figure's scale and label size at the drawing,
// and fails where it is told to.
class TRecordingJob final : public TPrintJob {
 public:
  enum Failure { None, AtStart, AtDrawing, AtEnd };

  TRecordingJob(FigureHandle figure, int width, double widthMm, Failure failure = None)
      : figure_(figure), width_(width), widthMm_(widthMm), failure_(failure) {}

  void Start() override {
    // PrintFigure calls Start() before it changes any setting of the figure, so this is the
    // earliest failure it can meet.
    if (failure_ == AtStart) throw TCommandError("no printer");
  }
  int PageWidth() const override { return width_; }
  double PageWidthMm() const override { return widthMm_; }
  TramixSurface *Page() override {
    if (failure_ == AtDrawing) throw TCommandError("drawing failed");
    // PrintFigure asks for the page as it calls DRAWFIG, after ECHELLE and SETFONTSIZE. The values
    // read here are therefore those of the drawing and not those of the screen.
    unit = GETUNIT(figure_);
    fontSize = GETFONTSIZE(figure_);
    return nullptr;
  }
  void Finish() override {
    // Here the drawing is done and every print setting is still in force, so the figure must be
    // given back its screen settings from that state.
    if (failure_ == AtEnd) throw TCommandError("page lost");
  }

  double unit = 0;
  // -1 means that the page was never asked for. It cannot be 0, the label size PrintFigure sets
  // and printScale() expects, or a job without a drawing would pass.
  int fontSize = -1;

 private:
  FigureHandle figure_;
  int width_;
  double widthMm_;
  Failure failure_;
};

}  // namespace

// Lets the type be a column of test data, which addColumn and QFETCH handle through Qt's meta
// types. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(TRecordingJob::Failure)
Q_DECLARE_METATYPE(tramix::HelpCollection)

class CommandsTest : public QObject {
  Q_OBJECT

 private:
  TMainWindow &Start(const QByteArray &figure = Segment) {
    form_ = StartForm({Figure(QStringLiteral("figure.fig"), figure)}, QDir(dir_.path()), dialogs_.get(), &help_);
    return *form_;
  }

  QString Figure(const QString &name, const QByteArray &bytes) { return WriteAll(dir_.filePath(name), bytes); }

  // The pane's picture, drawn afresh from the figure as the engine holds it.
  QImage PanePicture() {
    form_->PaneControl()->Paint();
    return form_->PaintBox1()->Picture().copy();
  }

  // The pane as it looks with the option of exact pixels, which bitmaps keep
  // whatever the pane shows.
  QImage ExactPanePicture() {
    EditorSettings().CrispDrawing = true;
    form_->PaintBox1()->DrawingChanged();
    const QImage exact = PanePicture();
    // The option ends up off, whatever it was before. A picture of the pane taken after this call
    // is thus the smooth one, which is why the tests take the exact picture first.
    EditorSettings().CrispDrawing = false;
    form_->PaintBox1()->DrawingChanged();
    return exact;
  }

  QPoint PanePixel(QPointF at) const {
    const TDrawingPane *pane = form_->PaintBox1();
    const double unit = GETUNIT(form_->CurrentMemo()->Document().FigHandle);
    return QPoint(qRound(pane->width() / 2.0 + unit * at.x()), qRound(pane->height() / 2.0 - unit * at.y()));
  }

  void Drag(QPointF from, QPointF to) {
    TDrawingPane *pane = form_->PaintBox1();
    QTest::mousePress(pane, Qt::LeftButton, {}, PanePixel(from));
    QTest::mouseMove(pane, PanePixel((from + to) / 2));
    QTest::mouseMove(pane, PanePixel(to));
    QTest::mouseRelease(pane, Qt::LeftButton, {}, PanePixel(to));
  }

  QPointF SavedPoint(const QString &name) {
    const QString path = dir_.filePath(QStringLiteral("saved.fig"));
    dialogs_->saves << path;
    form_->SaveFigureAs();
    QFile file(path);
    const QString text = file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^%1 = POINT\\(([-0-9.]+) , ([-0-9.]+)\\)").arg(name),
                           QRegularExpression::MultilineOption)
            .match(text);
    return match.hasMatch() ? QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()) : QPointF();
  }

  // The print dialog answered with a PDF file on a page 200 mm wide and 150 mm
  // high, printable to its edges.
  void PrintTo(const QString &pdf) {
    // The handler runs later, when the command opens the print dialog, so it holds a copy of the
    // path. Call PrintTo() before Imprimer1Click().
    dialogs_->handlers << [pdf](QDialog &dialog) {
      QPrinter &printer = *static_cast<QPrintDialog &>(dialog).printer();
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      // Without margins the printable width is the full 200 mm, the figure that printToPdf()
      // reckons with.
      printer.setPageLayout(QPageLayout(QPageSize(QSizeF(200, 150), QPageSize::Millimeter), QPageLayout::Portrait,
                                        QMarginsF(0, 0, 0, 0)));
      return int(QDialog::Accepted);
    };
  }

  QTemporaryDir dir_;
  std::unique_ptr<TScriptedDialogs> dialogs_;
  TRecordedHelp help_;
  std::unique_ptr<TMainWindow> form_;

 private slots:
  void init() {
    QVERIFY(dir_.isValid());
    // A settings file left in the shared folder would hand the values of one test to the form of
    // the next.
    QFile::remove(dir_.filePath(QStringLiteral("tramixw.ini")));
    dialogs_ = std::make_unique<TScriptedDialogs>();
    help_.requests.clear();
  }

  // Runs after each test, also a failed one. The form has to go before init() replaces dialogs_,
  // to which it was given a pointer.
  void cleanup() { form_.reset(); }

  void zoomKeepsTheDraggedFigure() {
    TMainWindow &form = Start();
    const FigureHandle figure = form.CurrentMemo()->Document().FigHandle;
    Drag(QPointF(2, 0), QPointF(5, 2));
    const QString dragged = form.CurrentMemo()->toPlainText();
    form.ZoomIn();
    QCOMPARE(GETUNIT(figure), 11.0);
    form.ZoomOut();
    QCOMPARE(GETUNIT(figure), 10.0);
    const QPointF b = SavedPoint(QStringLiteral("B"));
    QVERIFY2(qAbs(b.x() - 5) < 0.11 && qAbs(b.y() - 2) < 0.11, qPrintable(QStringLiteral("%1 %2").arg(b.x()).arg(b.y())));
    QCOMPARE(form.CurrentMemo()->toPlainText(), dragged);
  }

  void picturesOfThePane_data() {
    QTest::addColumn<QString>("name");
    // The first bytes of the written file show its real format, whatever its name says. The PNG
    // row has its extension in capitals, which must choose the format just as small letters do.
    QTest::addColumn<QByteArray>("signature");
    QTest::newRow("BMP") << "figure.bmp" << QByteArray("BM");
    QTest::newRow("PNG") << "figure.PNG" << QByteArray("\x89PNG");
    QTest::newRow("SVG") << "figure.svg" << QByteArray("<?xml");
    QTest::newRow("PDF") << "figure.pdf" << QByteArray("%PDF");
  }

  void picturesOfThePane() {
    QFETCH(QString, name);
    QFETCH(QByteArray, signature);
    TMainWindow &form = Start(Traced);
    EditorSettings().PrintInColour = false;
    const QImage exact = ExactPanePicture();
    const QImage pane = PanePicture();
    const QString path = dir_.filePath(name);
    dialogs_->saves << path;
    form.SavePicture();
    const TFileDialogState asked = dialogs_->saveStates.constLast();
    QCOMPARE(asked.filters, PictureFilters);
    QCOMPARE(asked.filterIndex, 1);
    QCOMPARE(asked.defaultSuffix, QStringLiteral("bmp"));
    QCOMPARE(asked.fileName, dir_.filePath(QStringLiteral("figure.bmp")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(signature.size()) == signature);
    file.close();

    QImage written;
    if (signature == "<?xml") {
      QSvgRenderer svg(path);
      QCOMPARE(svg.viewBox(), QRect(QPoint(0, 0), pane.size()));
      written = QImage(pane.size(), QImage::Format_RGB32);
      QPainter painter(&written);
      svg.render(&painter);
    } else if (signature == "%PDF") {
      const QString prefix = path + QStringLiteral(".page");
      QProcess::execute(QStringLiteral("pdftoppm"),
                        {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                         path, prefix});
      written = QImage(prefix + QStringLiteral(".png"));
      // A PDF page measures whole points, three quarters of a pixel: a pane
      // whose sides are not multiples of 4 pixels gives a page a little larger.
      const QSize points = (QSizeF(pane.size()) * 0.75).toSize();
      QCOMPARE(written.size(), (QSizeF(points) / 0.75).toSize());
    } else {
      written = QImage(path);
      QCOMPARE(written.convertToFormat(QImage::Format_RGB32), signature == "BM" ? exact : pane);
    }
    // In colour whatever printing is set to: the yellow background and the red segment.
    const QPoint middle = PanePixel(QPointF(1, 0));
    QCOMPARE(pane.pixelColor(2, 2), QColor(255, 255, 0));
    QCOMPARE(pane.pixelColor(middle), QColor(128, 0, 0));
    QCOMPARE(written.pixelColor(2, 2), pane.pixelColor(2, 2));
    // A drawing of the SVG smooths the line into the background.
    if (signature == "<?xml") {
      QVERIFY(written.pixelColor(middle) != pane.pixelColor(2, 2));
    } else {
      QCOMPARE(written.pixelColor(middle), pane.pixelColor(middle));
    }

    // The dialog is back to pages, which are never saved as pictures.
    form.SavePageAs();
    QCOMPARE(dialogs_->saveStates.constLast().filterIndex, 0);
    QCOMPARE(dialogs_->saveStates.constLast().defaultSuffix, QStringLiteral("fig"));
    QCOMPARE(dialogs_->saveStates.constLast().filters, (QStringList{"Fichier Tramix|*.fig", "Fichier BMP|*.bmp"}));
  }

  // Pictures have a dialog of their own, so a failed one leaves the page's
  // dialog on figure files.
  void failedPictureLeavesThePageDialogOnFigures() {
    TMainWindow &form = Start();
    dialogs_->saves << dir_.filePath(QStringLiteral("nodir/figure.bmp"));
    form.SavePicture();
    QCOMPARE(dialogs_->MessageTexts(), QStringList{"Sauvegarde impossible."});
    form.SavePageAs();
    QCOMPARE(dialogs_->saveStates.constLast().filterIndex, 0);
    QCOMPARE(dialogs_->saveStates.constLast().defaultSuffix, QStringLiteral("fig"));
  }

  // The export never offers the page's figure file; a bare name takes the
  // extension of the filter left selected, and a name no picture format
  // writes is refused with a word over the dialog, which stays open for
  // another name, instead of getting bitmap bytes.
  void pictureNames_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("filter");  // -1 leaves the one the dialog opened on
    QTest::addColumn<QString>("written");  // empty: refused
    QTest::newRow("bare name, BMP filter") << "picture" << -1 << "picture.bmp";
    // The filter numbers are places in PictureFilters, from 0: PNG, BMP, SVG, PDF, TEX.
    QTest::newRow("bare name, PNG filter") << "picture" << 0 << "picture.png";
    // A dot with nothing after it counts as no extension, and it must not be doubled when one is
    // added.
    QTest::newRow("bare name with a dot, SVG filter") << "picture." << 2 << "picture.svg";
    QTest::newRow("typed extension wins over the filter") << "picture.pdf" << 0 << "picture.pdf";
    QTest::newRow("JPEG is refused") << "picture.jpg" << -1 << "";
    // BMP is the selected filter here, yet the typed extension decides: the export must neither
    // write a bitmap over the figure file nor add a second extension.
    QTest::newRow("the figure's own file is refused") << "figure.fig" << 1 << "";
    QTest::newRow("unknown extension is refused") << "picture.img" << -1 << "";
  }

  void pictureNames() {
    QFETCH(QString, typed);
    QFETCH(int, filter);
    QFETCH(QString, written);
    TMainWindow &form = Start();
    // The page was just saved under its name, which the page dialog keeps.
    dialogs_->saves << dir_.filePath(QStringLiteral("figure.fig"));
    QVERIFY(form.SavePageAs());
    const QByteArray figure = ReadAll(dir_.filePath(QStringLiteral("figure.fig")));
    QFile::remove(dir_.filePath(QStringLiteral("then.png")));
    const QStringList before = QDir(dir_.path()).entryList(QDir::Files);
    dialogs_->saves << dir_.filePath(typed);
    if (filter >= 0) dialogs_->saveFilters << filter;
    if (written.isEmpty()) dialogs_->saves << dir_.filePath(QStringLiteral("then.png"));
    form.SavePicture();
    QCOMPARE(dialogs_->saveStates.constLast().fileName, dir_.filePath(QStringLiteral("figure.bmp")));
    QCOMPARE(ReadAll(dir_.filePath(QStringLiteral("figure.fig"))), figure);
    if (written.isEmpty()) {
      // Told over the dialog, which stays open for another name.
      QCOMPARE(dialogs_->messages.size(), 1);
      QCOMPARE(dialogs_->messages.constFirst().caption, QStringLiteral("Erreur"));
      QVERIFY2(dialogs_->messages.constFirst().text.contains(u'.' + QFileInfo(typed).suffix()),
               qPrintable(dialogs_->messages.constFirst().text));
      QVERIFY(dialogs_->messages.constFirst().text.contains(QStringLiteral("PNG, BMP, SVG, PDF ou TEX")));
      QCOMPARE(dialogs_->saveStates.size(), 2);
      QStringList after = QDir(dir_.path()).entryList(QDir::Files);
      QVERIFY(after.removeOne(QStringLiteral("then.png")));
      QCOMPARE(after, before);
      return;
    }
    QCOMPARE(dialogs_->MessageTexts(), QStringList());
    QVERIFY(tramix::PictureFormatFor(written)->suffix == QFileInfo(written).suffix());
    QVERIFY(QFileInfo(dir_.filePath(written)).size() > 0);
    // The next export opens on the kind of picture chosen last.
    form.SavePicture();
    QCOMPARE(dialogs_->saveStates.constLast().fileName, dir_.filePath(QStringLiteral("figure.") + QFileInfo(written).suffix()));
  }

  // The desktop's save dialog itself: a refused name leaves it open under
  // the message, and the next name is taken.
  void refusedNameKeepsTheRealDialogOpen() {
    TQtDialogs real;
    const TFileDialogState state{{QStringLiteral("Fichier PNG|*.png")}, 0, QStringLiteral("png"), {}, dir_.path()};
    QString told;
    bool stayedOpen = false;
    const QObject guard;
    QTimer::singleShot(0, &guard, [&] {
      auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
      if (!dialog) return;
      QTimer::singleShot(0, &guard, [&told] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) return;
        told = box->text();
        box->accept();
      });
      dialog->selectFile(dir_.filePath(QStringLiteral("image.jpg")));
      static_cast<QDialog *>(dialog)->accept();
      stayedOpen = dialog->isVisible();
      dialog->selectFile(dir_.filePath(QStringLiteral("image.png")));
      static_cast<QDialog *>(dialog)->accept();
    });
    const QString chosen = real.SaveFile(nullptr, state, nullptr, [](const QString &path, int) {
      return path.endsWith(QStringLiteral(".jpg")) ? QStringLiteral("pas en JPEG") : QString();
    });
    QCOMPARE(told, QStringLiteral("pas en JPEG"));
    QVERIFY(stayedOpen);
    QCOMPARE(chosen, dir_.filePath(QStringLiteral("image.png")));
  }

  void clipboardCopy_data() {
    QTest::addColumn<bool>("inColour");
    QTest::newRow("black and white") << false;
    QTest::newRow("colour") << true;
  }

  void clipboardCopy() {
    QFETCH(bool, inColour);
    TMainWindow &form = Start(Traced);
    EditorSettings().PrintInColour = inColour;
    const QImage exact = ExactPanePicture();
    const QImage pane = PanePicture();
    form.CopyPicture();
    const QImage copied = QApplication::clipboard()->image();
    QCOMPARE(copied.size(), pane.size());
    if (inColour) {
      QCOMPARE(copied.convertToFormat(QImage::Format_RGB32), exact);
    } else {
      QCOMPARE(copied.depth(), 1);
      const QImage pixels = copied.convertToFormat(QImage::Format_RGB32);
      QCOMPARE(pixels.pixel(2, 2), qRgb(255, 255, 255));
      QCOMPARE(pixels.pixel(PanePixel(QPointF(1, 0))), qRgb(0, 0, 0));
      for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) QVERIFY(BlackOrWhite(pixels.pixel(x, y)));
      }
    }
    QCOMPARE(PanePicture(), pane);
  }

  void textClipboard_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QString>("clipboard");
    // The columns after the command's name and the read-only flag give the state after it: the
    // page's first line, whether the page counts as modified, and the text on the clipboard.
    QTest::newRow("copy") << "Copier1" << false << "A = POINT(1 , 2)" << false << "POINT";
    QTest::newRow("cut") << "Couper1" << false << "A = (1 , 2)" << true << "POINT";
    QTest::newRow("paste") << "Coller1" << false << "A = CERCLE(1 , 2)" << true << "CERCLE";
    QTest::newRow("paste in a read-only page") << "Coller1" << true << "A = POINT(1 , 2)" << false << "CERCLE";
    // CERCLE is what the test put on the clipboard beforehand: a cut that may not remove the text
    // must not copy it either.
    QTest::newRow("cut in a read-only page") << "Couper1" << true << "A = POINT(1 , 2)" << false << "CERCLE";
  }

  void textClipboard() {
    QFETCH(QString, command);
    QFETCH(bool, readOnly);
    QFETCH(QString, text);
    QFETCH(bool, modified);
    QFETCH(QString, clipboard);
    TMainWindow &form = Start("A = POINT(1 , 2)\r\n");
    TPageMemo *memo = form.CurrentMemo();
    memo->setReadOnly(readOnly);
    QTextCursor selection = memo->textCursor();
    selection.setPosition(4);
    selection.setPosition(9, QTextCursor::KeepAnchor);
    memo->setTextCursor(selection);
    QApplication::clipboard()->setText(QStringLiteral("CERCLE"));
    form.findChild<QAction *>(command)->trigger();
    QCOMPARE(memo->Lines().constFirst(), text);
    QCOMPARE(memo->Modified(), modified);
    QCOMPARE(QApplication::clipboard()->text(), clipboard);
  }

  void printScale_data() {
    QTest::addColumn<int>("unitMm");
    QTest::addColumn<double>("paneUnit");
    QTest::addColumn<int>("pageWidth");
    QTest::addColumn<double>("pageWidthMm");
    QTest::addColumn<double>("printUnit");
    // At 5 mm per unit the 200 mm page is 40 units wide, which gives 2362 / 40 = 59.05 pixels per
    // unit.
    QTest::newRow("5 mm on a 200 mm page") << 5 << 10.0 << 2362 << 200.0 << 2362 / 40.0;
    QTest::newRow("5 mm whatever the zoom") << 5 << 31.4 << 2362 << 200.0 << 2362 / 40.0;
    // A unit of 0 keeps the framing of the pane: 20 pixels of 400 are a twentieth of the width,
    // and a twentieth of 2400 is 120. The width in millimetres plays no part.
    QTest::newRow("screen framing, page 6 times the pane") << 0 << 20.0 << 2400 << 203.2 << 120.0;
    // PrintScale() itself gives -59.05 here. The expected value is positive because it is read
    // back with GETUNIT after ECHELLE has set it.
    QTest::newRow("negative unit") << -5 << 10.0 << 2362 << 200.0 << 2362 / 40.0;
  }

  // Printing draws at the print scale with the printer's label size, from a pane
  // 400 pixels wide.
  void printScale() {
    QFETCH(int, unitMm);
    QFETCH(double, paneUnit);
    QFETCH(int, pageWidth);
    QFETCH(double, pageWidthMm);
    QFETCH(double, printUnit);
    const QSize pane(400, 300);
    FigureHandle figure = CREATEFIG(pane.width(), pane.height());
    ECHELLE(figure, paneUnit);
    TRecordingJob job(figure, pageWidth, pageWidthMm);
    // The choices are given in the order of TPrintChoices: no colour, then the millimetres per
    // unit.
    PrintFigure(figure, {false, int16_t(unitMm)}, pane, job);
    QCOMPARE(job.unit, printUnit);
    QCOMPARE(job.fontSize, 0);
    // The job saw the print scale; once PrintFigure has returned, the figure must be back at the
    // scale it had.
    QCOMPARE(GETUNIT(figure), paneUnit);
    // This figure was made without a page to own it, so the test destroys it.
    DESTROYFIG(&figure);
  }

  void printViewHeight_data() {
    QTest::addColumn<QSize>("pane");
    QTest::addColumn<int>("pageWidth");
    QTest::addColumn<int>("height");
    QTest::newRow("400 x 300") << QSize(400, 300) << 2400 << 1800;
    // 1001 * 1 / 2 is 500.5; rounding ties upwards would give 501.
    QTest::newRow("a tie goes to the even neighbour") << QSize(2, 1) << 1001 << 500;
    // 1000 * 1 / 3 is 333.33, which no tie rule touches.
    QTest::newRow("rounded to the nearest") << QSize(3, 1) << 1000 << 333;
  }

  void printViewHeight() {
    QFETCH(QSize, pane);
    QFETCH(int, pageWidth);
    QFETCH(int, height);
    QCOMPARE(PrintViewHeight(pageWidth, pane.width(), pane.height()), height);
  }

  void printingRestoresTheFigure_data() {
    QTest::addColumn<TRecordingJob::Failure>("failure");
    QTest::addColumn<bool>("inColour");
    QTest::newRow("printed in black and white") << TRecordingJob::None << false;
    QTest::newRow("printed in colour") << TRecordingJob::None << true;
    // The failing rows stop PrintFigure before its changes, with all of them made, and after the
    // drawing. They print in black and white, since the colours must then be restored too.
    QTest::newRow("the job cannot start") << TRecordingJob::AtStart << false;
    QTest::newRow("drawing fails") << TRecordingJob::AtDrawing << false;
    QTest::newRow("the page cannot be sent") << TRecordingJob::AtEnd << false;
  }

  void printingRestoresTheFigure() {
    QFETCH(TRecordingJob::Failure, failure);
    QFETCH(bool, inColour);
    TMainWindow &form = Start(Traced);
    const FigureHandle figure = form.CurrentMemo()->Document().FigHandle;
    // B moves, and I leaves its trace behind.
    Drag(QPointF(4, 0), QPointF(4, 4));
    form.ZoomIn();
    SETFONTSIZE(figure, 20);
    const double unit = GETUNIT(figure);
    const QImage pane = PanePicture();
    TRecordingJob job(figure, 2362, 200, failure);
    bool failed = false;
    try {
      PrintFigure(figure, {inColour, 5}, form.PaintBox1()->size(), job);
    } catch (const TCommandError &) {
      failed = true;
    }
    QCOMPARE(failed, failure != TRecordingJob::None);
    QCOMPARE(GETUNIT(figure), unit);
    QCOMPARE(GETFONTSIZE(figure), int16_t(20));
    QCOMPARE(PanePicture(), pane);
  }

  void printToPdf_data() {
    QTest::addColumn<int>("unitMm");
    QTest::addColumn<bool>("inColour");
    QTest::newRow("5 mm per unit, black and white") << 5 << false;
    QTest::newRow("screen framing, colour") << 0 << true;
  }

  // The page from the print dialog: the segment at its size on paper, in the
  // middle of a view that has the pane's proportions.
  void printToPdf() {
    QFETCH(int, unitMm);
    QFETCH(bool, inColour);
    TMainWindow &form = Start(Measured);
    EditorSettings().PrintUnitMm = int16_t(unitMm);
    EditorSettings().PrintInColour = inColour;
    const QSize pane = form.PaintBox1()->size();
    const QImage before = PanePicture();
    const QString pdf = dir_.filePath(QStringLiteral("page.pdf"));
    PrintTo(pdf);
    form.Print();
    QCOMPARE(dialogs_->shown, QStringList{"PrintDialog1"});
    QVERIFY(dialogs_->messages.isEmpty());

    const QImage page = PdfPage(pdf);
    QVERIFY2(qAbs(page.width() - 1000) <= 1 && qAbs(page.height() - 750) <= 1, qPrintable(QString::number(page.width())));
    const TRun run = LongestRun(page);
    const double mmPerUnit = unitMm != 0 ? unitMm : 10.0 / pane.width() * 200;
    const double centre = 100 * PixelsPerMm;
    const double half = 10 * mmPerUnit * PixelsPerMm;
    const double row = 100.0 * pane.height() / pane.width() * PixelsPerMm;
    QVERIFY2(qAbs(run.first - (centre - half)) <= 3 && qAbs(run.last - (centre + half)) <= 3 && qAbs(run.row - row) <= 3,
             qPrintable(QStringLiteral("run %1..%2 on row %3, expected %4..%5 on row %6")
                            .arg(run.first).arg(run.last).arg(run.row).arg(centre - half).arg(centre + half).arg(row)));
    const QColor ink(run.middle);
    QVERIFY2(inColour ? ink.red() > 100 && ink.green() < 60 && ink.blue() < 60 : ink.red() < 60,
             qPrintable(ink.name()));
    QCOMPARE(PanePicture(), before);
  }

  void printDialogCancelledOrPrinterFailing() {
    TMainWindow &form = Start();
    form.Print();
    QCOMPARE(dialogs_->shown, QStringList{"PrintDialog1"});
    QVERIFY(dialogs_->messages.isEmpty());

    PrintTo(dir_.filePath(QStringLiteral("nodir/page.pdf")));
    form.Print();
    QCOMPARE(dialogs_->messages.size(), 1);
    QVERIFY(dialogs_->messages.constFirst().text.startsWith(QStringLiteral("Impression impossible")));
    QCOMPARE(dialogs_->messages.constFirst().caption, QStringLiteral("Erreur"));
    QCOMPARE(GETUNIT(form.CurrentMemo()->Document().FigHandle), 10.0);
  }

  void options_data() {
    QTest::addColumn<QString>("font");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("newFont");
    QTest::addColumn<int>("newSize");
    QTest::addColumn<int>("newUnit");
    QTest::newRow("all fields taken")
        << "Courier New" << "12" << "0" << true << "Courier New" << 12 << 0;
    // ReadWholeNumber skips spaces in front of a number but takes nothing after the last digit. A
    // field that gives no number leaves its setting alone, here the size 8.
    QTest::newRow("12 followed by a space keeps the size")
        << "Arial" << "12 " << "5" << true << "Arial" << 8 << 5;
    QTest::newRow("a space followed by 12 sets it")
        << "Arial" << " 12" << " 7" << true << "Arial" << 12 << 7;
    // "$10" is hexadecimal, 16. A sign is read as well, so a negative unit is stored as it is
    // typed.
    QTest::newRow("hexadecimal and signs") << "Arial" << "$10" << "-3" << true << "Arial" << 16 << -3;
    QTest::newRow("no numbers") << "Arial" << "abc" << "" << true << "Arial" << 8 << 5;
    QTest::newRow("an empty font box keeps the font")
        << "" << "10" << "5" << true << "Times New Roman" << 10 << 5;
    QTest::newRow("a long name is cut to 40 characters")
        << QString(50, u'x') << "8" << "5" << true << QString(40, u'x') << 8 << 5;
    QTest::newRow("cancelled") << "Courier New" << "12" << "0" << false << "Times New Roman" << 8 << 5;
  }

  void options() {
    QFETCH(QString, font);
    QFETCH(QString, size);
    QFETCH(QString, unit);
    QFETCH(bool, accept);
    QFETCH(QString, newFont);
    QFETCH(int, newSize);
    QFETCH(int, newUnit);
    TMainWindow &form = Start();
    form.NewPage();
    TPageMemo *other = form.MemoOf(form.Page(0));
    QStringList filled;
    dialogs_->handlers << [&](QDialog &dialog) {
      auto &options = static_cast<TOptionsDialog &>(dialog);
      filled << Find<QComboBox>(options, "ComboBox1").currentText() << Find<QLineEdit>(options, "EditFontSize").text() << Find<QLineEdit>(options, "EditImpUnit").text()
             << (Find<QCheckBox>(options, "CheckBox1").isChecked() ? QStringLiteral("couleur") : QStringLiteral("noir et blanc"));
      Find<QComboBox>(options, "ComboBox1").setEditText(font);
      Find<QLineEdit>(options, "EditFontSize").setText(size);
      Find<QLineEdit>(options, "EditImpUnit").setText(unit);
      Find<QCheckBox>(options, "CheckBox1").setChecked(true);
      if (accept) {
        options.accept();
      } else {
        options.reject();
      }
      return options.result();
    };
    form.EditOptions();
    QCOMPARE(dialogs_->shown, QStringList{"OptionsDialog"});
    QCOMPARE(filled, (QStringList{"Times New Roman", "8", "5", "noir et blanc"}));
    const TEditorSettings &settings = EditorSettings();
    QCOMPARE(settings.TextFontName, newFont);
    QCOMPARE(int(settings.TextFontSize), newSize);
    QCOMPARE(int(settings.PrintUnitMm), newUnit);
    QCOMPARE(settings.PrintInColour, accept);
    QCOMPARE(form.CurrentMemo()->font().family(), QFont(newFont).family());
    QCOMPARE(form.CurrentMemo()->font().pointSize(), newSize);
    if (accept && newFont != u"Times New Roman") {
      QCOMPARE(other->font().family(), QFont(QStringLiteral("Times New Roman")).family());
      form.TabSet1()->setCurrentIndex(0);
      QCOMPARE(other->font().family(), QFont(newFont).family());
    }
  }

  // The printer chosen through "Imprimante..." is the one printing uses, and
  // stays chosen when the options are cancelled.
  void printerSetupStaysChosen() {
    TMainWindow &form = Start();
    QPrinter *setUp = nullptr;
    dialogs_->handlers << [](QDialog &dialog) {
                          Find<QPushButton>(dialog, "Button1").click();
                          return int(QDialog::Rejected);
                        }
                       << [&setUp](QDialog &dialog) {
                            setUp = static_cast<QPrintDialog &>(dialog).printer();
                            setUp->setPageOrientation(QPageLayout::Landscape);
                            return int(QDialog::Accepted);
                          };
    form.EditOptions();
    QCOMPARE(dialogs_->shown, (QStringList{"OptionsDialog", "PrinterSetupDialog1"}));
    QCOMPARE(setUp, &form.Printer());
    QCOMPARE(form.Printer().pageLayout().orientation(), QPageLayout::Landscape);
  }

  void optionsDialogLooks() {
    TMainWindow &form = Start();
    const TOptionsDialog &options = *form.OptionsDialog();
    QCOMPARE(options.windowTitle(), QStringLiteral("Options TRAMIX"));
    QCOMPARE(options.size(), QSize(440, 207));
    QCOMPARE(Find<QCheckBox>(options, "CheckBoxNet").text(), QStringLiteral("Dessin net (pixels exacts)"));
    QCOMPARE(Find<QGroupBox>(options, "GroupBox2").title(), QStringLiteral("&Texte"));
    QCOMPARE(Find<QGroupBox>(options, "GroupBox1").title(), QStringLiteral("&Impression"));
    QCOMPARE(Find<QLabel>(options, "Label2").text(), QStringLiteral("&Unit\u00e9 en mm :"));
    QCOMPARE(Find<QPushButton>(options, "Button1").text(), QStringLiteral("Imprimante..."));
    QCOMPARE(Find<QPushButton>(options, "Button3").text(), QStringLiteral("Annule"));
    QVERIFY(Find<QPushButton>(options, "Button2").isDefault());
    QStringList fonts;
    for (int i = 0; i < Find<QComboBox>(options, "ComboBox1").count(); ++i) fonts << Find<QComboBox>(options, "ComboBox1").itemText(i);
    QCOMPARE(fonts, (QStringList{"Arial", "Courier New", "MS Sans Serif", "MS Serif", "System", "Times New Roman"}));
  }

  void aboutBox() {
    TMainWindow &form = Start();
    QStringList texts;
    dialogs_->handlers << [&texts](QDialog &dialog) {
      const auto &box = static_cast<TAboutBox &>(dialog);
      texts << box.windowTitle() << box.ProductName->text() << box.Version->text() << box.Label1->text()
            << box.Comments->text() << box.OKButton->text();
      if (box.size() != QSize(298, 232)) texts << QStringLiteral("wrong size");
      box.OKButton->click();
      return box.result();
    };
    form.ShowAbout();
    QCOMPARE(dialogs_->shown, QStringList{"AboutBox"});
    QCOMPARE(texts, (QStringList{"A propos", " T R A M I X", "Version 2.2.a", "(juin 2000)",
                                 "Construction de figures g\u00e9om\u00e9triques planes.", "OK"}));
  }

  void helpRequests_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("requests");
    // Asking for the index makes two requests, the contents first and then the topic, and both
    // must come in this order.
    const QStringList editorIndex{"contents tramixw.hlp", "topic tramixw.hlp Main_Index"};
    QTest::newRow("index at start") << QStringList{"Indexdelaide1"} << editorIndex;
    QTest::newRow("the speed button") << QStringList{"SpeedButton6"} << editorIndex;
    // The order of the steps matters: once the language help has been opened, the index is asked
    // of WTramix.hlp and no longer of tramixw.hlp.
    QTest::newRow("language, then index")
        << QStringList{"AideTramix", "Indexdelaide1"}
        << QStringList{"contents Tramix.hlp", "topic Tramix.hlp Main_Index", "contents WTramix.hlp",
                       "topic WTramix.hlp Main_Index"};
    // After a request for a keyword, F1 in the page goes to wtramix.hlp too, with the number of
    // the page's context.
    QTest::newRow("keyword, then F1 in the page")
        << QStringList{"Aidesurunmotcl1", "F1 page"}
        << QStringList{"keyword tramix.hlp [MILIEU]", "context wtramix.hlp 100"};
    QTest::newRow("Ctrl+F1") << QStringList{"Ctrl+F1 page"} << QStringList{"keyword tramix.hlp [MILIEU]"};
    // F1 depends on the widget that has the focus: the tabs ask for context 10, the page for 100.
    QTest::newRow("F1 on the tabs") << QStringList{"F1 tabs"} << QStringList{"context tramixw.hlp 10"};
    QTest::newRow("Shift+F1 is another key") << QStringList{"Shift+F1 page"} << QStringList();
    // Without a page there is no word to look up, so the keyword step must pass without a request.
    QTest::newRow("no page: no keyword, the index still")
        << QStringList{"Fermer1", "Aidesurunmotcl1", "Indexdelaide1"} << editorIndex;
    QTest::newRow("the program ends") << QStringList{"Fermer1", "close"} << QStringList{"quit"};
  }

  void helpRequests() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, requests);
    TMainWindow &form = Start("I = MILIEU(A,B)\r\n");
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    TPageMemo *memo = form.CurrentMemo();
    QTextCursor caret = memo->textCursor();
    caret.setPosition(6);
    memo->setTextCursor(caret);
    for (const QString &step : std::as_const(steps)) {
      const QString key = step.section(u' ', 0, 0);
      QWidget *target = step.endsWith(u"tabs") ? static_cast<QWidget *>(form.TabSet1()) : memo;
      if (step == u"close") {
        QVERIFY(form.close());
      } else if (auto *button = form.findChild<QAbstractButton *>(step)) {
        button->click();
      } else if (auto *action = form.findChild<QAction *>(step)) {
        action->trigger();
      } else {
        target->setFocus();
        QTest::keySequence(target, QKeySequence(key));
      }
    }
    QCOMPARE(help_.requests, requests);
  }

  void keywordUnderTheCaret_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("keyword");
    // Place 6 is just after the last letter of the word, which covers 2 to 6: a caret at its end
    // still belongs to it.
    QTest::newRow("caret after the \u00e9 of c\u00f4t\u00e9") << "' c\u00f4t\u00e9 AB" << 6 << 6 << "c\u00f4t\u00e9";
    // Small accented letters are part of a word, as the row above shows, but this capital is not,
    // so the word stops before it.
    QTest::newRow("a capital \u00c9 ends a word") << "AB\u00c9CD" << 1 << 1 << "AB";
    QTest::newRow("selection with spaces trimmed") << "x  DROITE  y" << 1 << 11 << "DROITE";
    // A selection is taken as it stands, line break included, and not cut down to the word at the
    // caret.
    QTest::newRow("selection over two lines") << "A = POINT\nB" << 4 << 11 << "POINT\nB";
    // With no word at the caret the request is still made, with nothing between its brackets.
    QTest::newRow("caret between two spaces") << "A  B" << 2 << 2 << "";
  }

  void keywordUnderTheCaret() {
    QFETCH(QString, text);
    QFETCH(int, anchor);
    QFETCH(int, caret);
    QFETCH(QString, keyword);
    TMainWindow &form = Start();
    TPageMemo *memo = form.CurrentMemo();
    memo->setPlainText(text);
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(anchor);
    cursor.setPosition(caret, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
    form.ShowKeywordHelp();
    QCOMPARE(help_.requests, QStringList{QStringLiteral("keyword tramix.hlp [%1]").arg(keyword)});
    QCOMPARE(memo->textCursor().selectionStart(), qMin(anchor, caret));
    QCOMPARE(memo->textCursor().selectionEnd(), qMax(anchor, caret));
  }

  void helpWindowOpensFromEachEntry_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<tramix::HelpCollection>("collection");
    QTest::newRow("index") << "Indexdelaide1" << tramix::HelpCollection::Editor;
    QTest::newRow("speed button") << "SpeedButton6" << tramix::HelpCollection::Editor;
    QTest::newRow("language") << "AideTramix" << tramix::HelpCollection::Language;
    QTest::newRow("keyword") << "Ctrl+F1" << tramix::HelpCollection::Language;
    QTest::newRow("F1") << "F1" << tramix::HelpCollection::Editor;
  }

  // The program's own help window, over the help built with the program.
  void helpWindowOpensFromEachEntry() {
    QFETCH(QString, step);
    QFETCH(tramix::HelpCollection, collection);
    tramix::HelpViewer viewer({QStringLiteral(TRAMIXW_HELP_DIR)});
    const TMainWindowSetup setup{{Figure(QStringLiteral("figure.fig"), "I = MILIEU(A,B)\r\n")},
                           dir_.filePath(QStringLiteral("tramixw.ini")), dir_.filePath(QStringLiteral("tramix.mac")),
                           dialogs_.get(), &viewer};
    form_ = std::make_unique<TMainWindow>(setup);
    form_->show();
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    TPageMemo *memo = form_->CurrentMemo();
    memo->setFocus();
    if (auto *button = form_->findChild<QAbstractButton *>(step)) {
      button->click();
    } else if (auto *action = form_->findChild<QAction *>(step)) {
      action->trigger();
    } else {
      QTest::keySequence(memo, QKeySequence(step));
    }
    const tramix::HelpWindow *window = viewer.Window();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->Collection(), collection);
    QVERIFY(!window->ReportShown());
    QVERIFY(form_->close());
    QVERIFY(!viewer.Window());
    form_.reset();
  }
};

// Makes a main() with the QApplication the widgets need. The moc file is included after it because
// the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(CommandsTest)
#include "commands_test.moc"
