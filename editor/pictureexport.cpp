/*
 * Turns the figure of a page into a picture file, a clipboard image, a printed page or a print
 * preview. Save and Copy both start from PaneFigure, which describes the drawing as callbacks:
 * Write hands them to the library's picture writer, PanePicture runs them on an image in memory.
 * Print and Preview share PrintOn, which runs a print job on the printer it is given. The document
 * is drawn with settings of its own, so view size and colour mode are put back after an export.
 * The dialog's filter and the last folder carry over to the next export.
 */
#include "pictureexport.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>

#include <algorithm>

#include <tramix_qt.h>
#include <tramix_qt_pictures.h>

#include "drawingpane.h"
#include "pagedocument.h"
#include "printjob.h"
#include "settings.h"

namespace tramixw {

TPictureExport::TPictureExport(QWidget *window, TDialogs &dialogs, const TDrawingPane &pane, QPrinter &printer,
                               std::function<void(const QString &)> showError)
    : QObject(window), window_(window), dialogs_(dialogs), pane_(pane), printer_(printer),
      showError_(std::move(showError)) {
  tramix::AddVectorPictureFormats();
}

// Nothing is drawn yet: the callbacks hold this object and the document by pointer and run later,
// so the result must be used while both are alive. Without a document, draw stays empty, which
// PanePicture tests before calling it.
tramix::Picture TPictureExport::PaneFigure(const TExportedPage &page) const {
  tramix::Picture picture;
  // An image with no width or height cannot be painted on, so a pane of 0 x 300 gives a picture of
  // 1 x 300.
  picture.size = QSize(std::max(1, pane_.width()), std::max(1, pane_.height()));
  picture.title = page.title;
  picture.prepare = [this, size = picture.size](QPainter &painter) {
    painter.fillRect(QRect(QPoint(0, 0), size), pane_.palette().window());
    painter.setFont(pane_.font());
  };
  picture.crisp = EditorSettings().CrispDrawing;
  if (TPageDocument *document = page.document) {
    picture.draw = [document](TramixSurface &surface) { document->Draw(&surface); };
    picture.figure = document->FigHandle;
  }
  return picture;
}

QImage TPictureExport::PanePicture(const TExportedPage &page) const {
  const tramix::Picture figure = PaneFigure(page);
  QImage picture(figure.size, QImage::Format_RGB32);
  QPainter painter(&picture);
  // A new QImage holds uninitialised pixels, so the background has to be filled before the figure
  // goes on it.
  figure.prepare(painter);
  // The clipboard's bitmap keeps exact pixels, as a bitmap file does.
  tramix::QtSurface surface(painter, tramix::QtSurface::Crisp);
  if (figure.draw) figure.draw(surface);
  return picture;
}

tramix::FileResult TPictureExport::Write(const QString &path, const TExportedPage &page) {
  const tramix::PictureFormat *format = tramix::PictureFormatFor(path);
  if (!format) return tramix::FileResult::Failure(QStringLiteral("Sauvegarde impossible."));
  const tramix::FileResult written = tramix::WritePicture(path, *format, PaneFigure(page));
  // The vector pictures size the figure to themselves.
  if (page.document) page.document->SetViewSize(pane_.width(), pane_.height());
  // The result is tested after the view size is restored, so a failed write also leaves the figure
  // at the pane's size.
  if (!written) return tramix::FileResult::Failure(QStringLiteral("Sauvegarde impossible."));
  return {};
}

// The picture export has a dialog of its own, so that it never offers the
// page's figure file, which Enter and a "Oui" would have replaced by a picture.
void TPictureExport::Save(const TExportedPage &page) {
  const std::vector<tramix::PictureFormat> &formats = tramix::PictureFormats();
  QStringList filters;
  int bitmap = 0;
  for (const tramix::PictureFormat &format : formats) {
    // The count of filters so far is the index this one will get, so filter i stands for
    // formats[i]; the suffix below and PicturePath rely on that.
    if (format.suffix.compare(QStringLiteral("bmp"), Qt::CaseInsensitive) == 0) bitmap = static_cast<int>(filters.size());
    filters << QStringLiteral("Fichier %1|*.%2").arg(format.suffix.toUpper(), format.suffix.toLower());
  }
  // The kinds of picture may have grown since the last export.
  if (dialog_.filters != filters) {
    dialog_.filters = filters;
    dialog_.filterIndex = bitmap;
  }
  const QString suffix = formats.empty() ? QStringLiteral("bmp") : formats[dialog_.filterIndex].suffix.toLower();
  dialog_.defaultSuffix = suffix;
  dialog_.fileName = ProposedName(suffix, page);
  int chosen = dialog_.filterIndex;
  const QString typed = dialogs_.SaveFile(window_, dialog_, &chosen, [](const QString &path, int) { return Refusal(path); });
  if (typed.isEmpty()) return;
  // An index outside the list is ignored, which keeps filterIndex usable as an index into formats.
  if (chosen >= 0 && chosen < filters.size()) dialog_.filterIndex = chosen;
  const QString path = PicturePath(typed, dialog_.filterIndex);
  if (path.isEmpty()) return;
  // The next export opens on the kind of picture written this time.
  for (qsizetype i = 0; i < static_cast<qsizetype>(formats.size()); ++i) {
    // The extension written wins over the filter chosen: a typed .png under the BMP filter makes
    // PNG the next choice. Addresses are compared, so PictureFormatFor has to point into the list
    // that PictureFormats returns.
    if (&formats[i] == tramix::PictureFormatFor(path)) dialog_.filterIndex = static_cast<int>(i);
  }
  folder_ = QFileInfo(path).absolutePath();
  if (const tramix::FileResult saved = Write(path, page); !saved) showError_(saved.Reason());
}

void TPictureExport::Copy(const TExportedPage &page) {
  TPageDocument *document = page.document;
  if (!document) return;
  const bool colour = EditorSettings().PrintInColour;
  // The colour mode belongs to the document, so it must be set before PanePicture draws, and it
  // goes back to colour once the image is on the clipboard.
  document->SetInColour(colour);
  QImage picture = PanePicture(page);
  // Thresholding turns a grey pixel into plain black or white, where a diffusing dither would
  // scatter dots around thin lines.
  if (!colour) picture = picture.convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::ThresholdDither);
  QApplication::clipboard()->setImage(picture);
  document->SetInColour(true);
}

void TPictureExport::PrintOn(QPrinter &printer, TPageDocument &document) {
  const TEditorSettings &settings = EditorSettings();
  // By the time an error arrives here PrintFigure has restored the figure's screen settings. It
  // must not go further: the preview calls this from a signal, and Qt does not support exceptions
  // leaving a slot.
  try {
    TQtPrintJob job(printer);
    PrintFigure(document.FigHandle, {settings.PrintInColour, settings.PrintUnitMm}, QSize(pane_.width(), pane_.height()),
                job);
  } catch (const std::exception &error) {
    showError_(QString::fromUtf8(error.what()));
  }
}

void TPictureExport::Print(TPageDocument &document) {
  QPrintDialog printDialog1(&printer_, window_);
  printDialog1.setObjectName(QStringLiteral("PrintDialog1"));
  if (dialogs_.Exec(printDialog1) != QDialog::Accepted) return;
  PrintOn(printer_, document);
}

// The preview draws the page the printer would print, by the same job and the
// same rules of scale and colour.
void TPictureExport::Preview(TPageDocument &document) {
  QPrintPreviewDialog preview(&printer_, window_);
  preview.setObjectName(QStringLiteral("Apercu"));
  preview.setWindowTitle(QStringLiteral("Aper\u00e7u avant impression"));
  if (const QScreen *place = window_->screen()) {
    // Nine tenths of the free screen: 800 x 600 leaves 720 x 540, which then bounds the preferred
    // 800 x 640.
    const QSize room = place->availableGeometry().size() * 9 / 10;
    preview.resize(QSize(800, 640).boundedTo(room));
  }
  // The preview can ask for its page several times, for instance after a change of orientation,
  // and the figure is drawn anew for each request. The document is held by reference and must live
  // until Exec returns.
  connect(&preview, &QPrintPreviewDialog::paintRequested, this,
          [this, &document](QPrinter *printer) { PrintOn(*printer, document); });
  dialogs_.Exec(preview);
}

QString TPictureExport::ProposedName(const QString &suffix, const TExportedPage &page) const {
  QString folder = folder_;
  if (folder.isEmpty()) folder = page.path.isEmpty() ? QDir::currentPath() : QFileInfo(page.path).absolutePath();
  QString name = page.title;
  if (name.isEmpty()) name = QStringLiteral("figure");
  // Folder /f, title carre and suffix bmp give /f/carre.bmp; if that is the page's own file, the
  // proposal becomes /f/carre-image.bmp.
  QString proposed = QDir(folder).filePath(name + u'.' + suffix);
  // A page read from a file with a picture's extension keeps its file too.
  if (!page.path.isEmpty() && QFileInfo(proposed).absoluteFilePath() == QFileInfo(page.path).absoluteFilePath()) {
    proposed = QDir(folder).filePath(name + QStringLiteral("-image.") + suffix);
  }
  return proposed;
}

QString TPictureExport::PicturePath(const QString &typed, int filter) {
  const std::vector<tramix::PictureFormat> &formats = tramix::PictureFormats();
  if (!QFileInfo(typed).suffix().isEmpty()) return typed;
  // The empty path makes Save stop without writing.
  if (filter < 0 || filter >= static_cast<int>(formats.size())) return {};
  QString path = typed;
  // A name ending in a dot has an empty suffix too: "fig." becomes "fig.bmp", not "fig..bmp".
  if (!path.endsWith(u'.')) path += u'.';
  return path + formats[filter].suffix.toLower();
}

QString TPictureExport::Refusal(const QString &typed) {
  const QString suffix = QFileInfo(typed).suffix();
  if (suffix.isEmpty() || tramix::PictureFormatNamed(suffix)) return {};
  QStringList kinds;
  for (const tramix::PictureFormat &format : tramix::PictureFormats()) kinds << format.suffix.toUpper();
  // The last kind is taken off to stand after "ou": BMP, PNG and SVG read "BMP, PNG ou SVG".
  const QString last = kinds.isEmpty() ? QString() : kinds.takeLast();
  return QStringLiteral("Aucune image ne s'enregistre en \u00ab .%1 \u00bb : rien n'a \u00e9t\u00e9 \u00e9crit.\n"
                        "Les images s'enregistrent en %2 ou %3.")
      .arg(suffix, kinds.join(QStringLiteral(", ")), last);
}

}  // namespace tramixw
