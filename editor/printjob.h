// Printing a figure on one page, and the print job that takes the page.
#ifndef TRAMIXW_PRINTJOB_H
#define TRAMIXW_PRINTJOB_H

#include <QPainter>
#include <QPrinter>
#include <QSize>

#include <cstdint>
#include <optional>
#include <stdexcept>

#include <tramix_qt.h>

namespace tramixw {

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

}  // namespace tramixw

#endif  // TRAMIXW_PRINTJOB_H
