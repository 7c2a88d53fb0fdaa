// The Qt side's reading of figure files, as the editor and the renderer use it:
// the bytes decoded into a page's text, each page line made an engine line,
// must give the very lines the renderer's reader takes straight from the
// bytes, none longer than the engine takes; writing the text back copes with
// whatever the file held; and the page session's codec reads the file alike.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "filecodec.h"
#include "pagetext.h"
#include "tramix_qt.h"

namespace {

[[noreturn]] void Fail(const char *what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// The editor's page of the session's text: up to the Ctrl-Z or the odd byte,
// which it keeps aside, with a NUL shown as its mark unless the text holds the
// mark; the session's marks (when its form says it made them) of lone
// surrogates are the surrogates themselves.
QString EditorPage(std::string_view session, bool marks) {
  QString page;
  bool cut = false;
  for (std::size_t at = 0; at < session.size();) {
    const tramix::session::TCodePoint point = tramix::session::CodePointAt(session, at);
    at += point.Length;
    const char32_t c = point.Value;
    const char32_t kept = c - 0xF0000;
    cut = c == 0x1A || (marks && c >= 0xF0000 && kept < 0x100);
    if (cut) break;
    if (marks && c >= 0xF0000 && kept >= 0xD800 && kept < 0xE000) page += QChar(static_cast<char16_t>(kept));
    // Not fromUcs4, which would take a U+FEFF for a byte order mark.
    else if (c < 0x10000) page += QChar(static_cast<char16_t>(c));
    else page.append(QChar(QChar::highSurrogate(c))).append(QChar(QChar::lowSurrogate(c)));
  }
  if (cut && page.endsWith(u'\n')) page.chop(1);
  if (!page.contains(tramix::figurefile::NulMark)) page.replace(QChar(0), tramix::figurefile::NulMark);
  return page;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
  const tramix::FigureFileText decoded = tramix::DecodeFigureFile(bytes);

  std::vector<std::string> fromText;
  for (const QString &line : decoded.text.split(QLatin1Char('\n'))) {
    const QByteArray engine = tramix::EngineLine(line);
    if (engine.size() > TRAMIX_MAX_LINE_BYTES) Fail("an engine line longer than the engine takes");
    fromText.emplace_back(engine.constData(), static_cast<std::size_t>(engine.size()));
  }
  std::vector<std::string> fromBytes;
  tramix::EngineLines reader{QByteArrayView(bytes)};
  while (const auto line = reader.Next()) fromBytes.emplace_back(*line);
  if (fromText != fromBytes) Fail("the renderer's lines differ from the editor's");

  // Writing the text back must cope with whatever a file held, and give the
  // very bytes of a file that held nothing its page cannot show.
  const QByteArray again = tramix::EncodeFigureFile(decoded.text, decoded.form);
  const unsigned lossy = tramix::figurefile::OddLineEnds | tramix::figurefile::OddCodeUnits;
  if ((decoded.oddities & lossy) == 0 && again != bytes) Fail("a file written back differs");

  TramixFileForm form{};
  const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  const std::string text = tramix::session::DecodeFigureFile(view, form);
  using tramix::figurefile::Encoding;
  static constexpr Encoding encodings[] = {Encoding::Cp850,   Encoding::Utf8,    Encoding::Utf8,   Encoding::Utf16LE,
                                           Encoding::Utf16BE, Encoding::Utf32LE, Encoding::Utf32BE};
  if (encodings[form.Encoding] != decoded.form.encoding) Fail("the session's codec judges another encoding");
  // A UTF-16 file holding the session's marks itself has its lone surrogates
  // shown as U+FFFD there.
  const bool utf16 = decoded.form.encoding == Encoding::Utf16LE || decoded.form.encoding == Encoding::Utf16BE;
  if (!(utf16 && (form.Unusual & TRAMIX_FILE_BAD_UNITS)) &&
      EditorPage(text, (form.Unusual & TRAMIX_FILE_KEPT_BYTES) != 0) != decoded.text)
    Fail("the session's codec reads another text");
  if ((form.Unusual & (TRAMIX_FILE_MIXED_ENDS | TRAMIX_FILE_BAD_UNITS)) == 0 &&
      tramix::session::EncodeFigureFile(text, form) != view)
    Fail("the session's codec writes a file back otherwise");
  return 0;
}
