#include "check.h"

#include "tramix_qt.h"
#include "tramix_text.hpp"

namespace tramix {

LineDiagnostics::LineDiagnostics(const QString &file, std::FILE *out) : file_(file.toUtf8()), out_(out) {}

void LineDiagnostics::Take(FigureHandle handle, int line, bool cut) {
  if (!out_) return;
  TramixDiagnostic d{};
  if (DIAGNOSTIC(handle, 0, &d) < 1) return;
  if (cut && text::LineCutTold(d.Severity, d.Problem)) {
    Print(line, static_cast<int>(text::MaxLineBytes) + 1, false,
          FromWindows1252(QByteArrayView(text::LineCutMessage.data(), static_cast<qsizetype>(text::LineCutMessage.size())))
              .toUtf8());
    return;
  }
  if (d.Severity == TRAMIX_SEVERITY_NONE) return;
  const QByteArrayView message(reinterpret_cast<const char *>(d.Message + 1), d.Message[0]);
  Print(line, d.First + 1, d.Severity == TRAMIX_SEVERITY_ERROR, FromWindows1252(message).toUtf8());
}

void LineDiagnostics::Print(int line, int column, bool error, const QByteArray &message) {
  if (error) ++errors_;
  else ++warnings_;
  std::fprintf(out_, "%s:%d:%d: %s: %s\n", file_.constData(), line, column, error ? "erreur" : "avertissement",
               message.constData());
}

}  // namespace tramix
