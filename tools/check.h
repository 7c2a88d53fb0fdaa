// The diagnoses of a figure's lines, printed the way compilers print theirs so
// that editors and build logs link each to its place:
//   FILE:LINE:COLUMN: erreur: MESSAGE
//   FILE:LINE:COLUMN: avertissement: MESSAGE
#ifndef TRAMIX_TOOLS_CHECK_H
#define TRAMIX_TOOLS_CHECK_H

#include <cstdio>
#include <string>
#include <string_view>

#include "tramix.h"
#include "tramix_session.h"

namespace tramix {

class LineDiagnostics {
 public:
  // file names the figure file (UTF-8) in the printed lines; they go to out.
  // With a null out nothing is asked of the engine, printed or counted.
  LineDiagnostics(std::string_view file, std::FILE *out);

  // Takes the diagnosis of the line the figure ran last, line number line
  // from 1; cut tells that the line lost its end before the engine got it.
  void Take(FigureHandle handle, int line, bool cut);
  // Takes every mark the session's last run left.
  void TakeAll(const TramixSession *session);

  int Errors() const { return errors_; }
  int Warnings() const { return warnings_; }

 private:
  void Print(int line, int column, bool error, const std::string &message);

  std::string file_;
  std::FILE *out_;
  int errors_ = 0;
  int warnings_ = 0;
};

}  // namespace tramix

#endif
