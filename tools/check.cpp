/*
 * Prints diagnostics as file:line:column lines and counts errors and warnings. Take reports one
 * diagnostic from an engine handle, TakeAll walks the marks of a whole session, and both end in
 * Print. With a null output they return early, so nothing is counted either.
 */
#include "check.h"

#include "files.h"
#include "tramix_text.hpp"

namespace tramix {

using render::FromWindows1252;
using render::Shown;

LineDiagnostics::LineDiagnostics(std::string_view file, std::FILE *out) : file_(Shown(file)), out_(out) {}

void LineDiagnostics::Take(FigureHandle handle, int line, bool cut) {
  if (!out_) return;
  TramixDiagnostic d{};
  if (DIAGNOSTIC(handle, 0, &d) < 1) return;
  // A line that was cut gets its own warning, placed one column past the last byte kept, in place
  // of the engine's diagnostic.
  if (cut && text::LineCutTold(d.Severity, d.Problem)) {
    Print(line, static_cast<int>(text::MaxLineBytes) + 1, false, FromWindows1252(text::LineCutMessage));
    return;
  }
  if (d.Severity == TRAMIX_SEVERITY_NONE) return;
  // Message is length-prefixed: its first element holds the byte count and the text follows.
  const std::string_view message(reinterpret_cast<const char *>(d.Message + 1), d.Message[0]);
  Print(line, d.First + 1, d.Severity == TRAMIX_SEVERITY_ERROR, Shown(FromWindows1252(message)));
}

void LineDiagnostics::TakeAll(const TramixSession *session) {
  if (!out_) return;
  std::size_t length = 0;
  const char *text = tramix_session_text(session, &length);
  const std::string_view page(text, length);
  std::size_t lineStart = 0;
  int lineNumber = 0;
  TramixMark mark;
  for (int32_t i = 0, n = tramix_session_mark(session, 0, nullptr); i < n; ++i) {
    tramix_session_mark(session, i, &mark);
    // Moves only forward through the page, so the marks must come in ascending line order.
    for (; lineNumber < mark.Line; ++lineNumber) lineStart = page.find('\n', lineStart) + 1;
    // Columns count characters, as the engine's bytes do: one a character.
    int column = 1;
    for (unsigned char c : page.substr(lineStart, static_cast<std::size_t>(mark.Begin)))
      if ((c & 0xC0) != 0x80) ++column;
    Print(mark.Line + 1, column, mark.Severity == TRAMIX_SEVERITY_ERROR, mark.Message);
  }
}

void LineDiagnostics::Print(int line, int column, bool error, const std::string &message) {
  if (error) ++errors_;
  else ++warnings_;
  std::fprintf(out_, "%s:%d:%d: %s: %s\n", file_.c_str(), line, column, error ? "erreur" : "avertissement", message.c_str());
}

}  // namespace tramix
