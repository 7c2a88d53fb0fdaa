// The Qt side's reading of figure files, as the editor and the renderer use it:
// the bytes decoded into a page's text, each page line made an engine line,
// must give the very lines the renderer's reader takes straight from the
// bytes, none longer than the engine takes; and writing the text back copes
// with whatever the file held.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tramix_qt.h"

namespace {

[[noreturn]] void Fail(const char *what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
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
  if (decoded.oddities == 0 && !decoded.text.isEmpty() && again != bytes) Fail("a file written back differs");
  return 0;
}
