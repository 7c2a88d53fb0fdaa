#include "printjob.h"

#include <QFile>

#include "pixels.h"

namespace tramixw {

namespace {

// A page printed to a PDF file gets the resolution of an office printer, at
// which the pen width and the marks of the figure have the weight they were
// made for.
constexpr int PdfPrintDpi = 300;

// Gives a figure back the settings it is shown with on the screen when it leaves
// scope, however printing ended.
class TScreenSettings {
 public:
  TScreenSettings(FigureHandle figure, bool inColour, QSize pane)
      : figure_(figure), inColour_(inColour), pane_(pane), unit_(GETUNIT(figure)), fontSize_(GETFONTSIZE(figure)) {}
  ~TScreenSettings() {
    ECHELLE(figure_, unit_);
    SETFONTSIZE(figure_, fontSize_);
    SETDIM(figure_, ToInt16(pane_.width()), ToInt16(pane_.height()));
    if (!inColour_) MODECOULEUR(figure_);
    SETPENWIDTH(figure_, 1);
    LIEUPOINTS(figure_);
  }
  TScreenSettings(const TScreenSettings &) = delete;
  TScreenSettings &operator=(const TScreenSettings &) = delete;

  double Unit() const { return unit_; }

 private:
  FigureHandle figure_;
  bool inColour_;
  QSize pane_;
  double unit_;
  int16_t fontSize_;
};

}  // namespace

double PrintScale(int16_t unitMm, double paneUnit, int paneWidth, int pageWidth, double pageWidthMm) {
  if (unitMm == 0) return paneUnit / paneWidth * pageWidth;
  return pageWidth * static_cast<double>(unitMm) / pageWidthMm;
}

int PrintViewHeight(int pageWidth, int paneWidth, int paneHeight) {
  if (paneWidth <= 0) return 0;
  return RoundHalfEven(static_cast<double>(pageWidth) * paneHeight / paneWidth);
}

void PrintFigure(FigureHandle figure, const TPrintChoices &choices, QSize pane, TPrintJob &job) {
  const TScreenSettings screen(figure, choices.inColour, pane);
  job.Start();
  const int pageWidth = job.PageWidth();
  const double unit = PrintScale(choices.unitMm, screen.Unit(), pane.width(), pageWidth, job.PageWidthMm());
  SETDIM(figure, ToInt16(pageWidth), ToInt16(PrintViewHeight(pageWidth, pane.width(), pane.height())));
  ECHELLE(figure, unit);
  // Labels take the printer's own character height.
  SETFONTSIZE(figure, 0);
  if (!choices.inColour) MODENOIRETBLANC(figure);
  LIEUCROIX(figure);
  SETPENWIDTH(figure, 4);
  DRAWFIG(figure, job.Page());
  job.Finish();
}

TQtPrintJob::~TQtPrintJob() {
  if (!painter_.isActive()) return;
  surface_.reset();
  const bool aborted = printer_.abort();
  if (painter_.isActive()) painter_.end();
  // A job printed to a file cannot be aborted: the unfinished file goes instead.
  if (!aborted && !printer_.outputFileName().isEmpty()) QFile::remove(printer_.outputFileName());
}

void TQtPrintJob::Start() {
  if (printer_.outputFormat() == QPrinter::PdfFormat) printer_.setResolution(PdfPrintDpi);
  if (!painter_.begin(&printer_)) throw TCommandError("Impression impossible : l'imprimante ne r\u00e9pond pas.");
  surface_.emplace(painter_);
}

int TQtPrintJob::PageWidth() const { return printer_.width(); }

double TQtPrintJob::PageWidthMm() const { return printer_.pageRect(QPrinter::Millimeter).width(); }

TramixSurface *TQtPrintJob::Page() { return surface_ ? &*surface_ : nullptr; }

void TQtPrintJob::Finish() {
  surface_.reset();
  if (!painter_.end() || printer_.printerState() == QPrinter::Error) {
    throw TCommandError("Impression impossible : la page n'a pas pu \u00eatre envoy\u00e9e.");
  }
}

}  // namespace tramixw
