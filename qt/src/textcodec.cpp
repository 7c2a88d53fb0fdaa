#include "tramix_qt.h"
#include "tramix_text.hpp"

#include <QStringDecoder>

namespace tramix {

namespace {

constexpr char CtrlZ = 26;
constexpr auto MaxEngineLine = static_cast<qsizetype>(text::MaxLineBytes);

// Calls out(c) for every code point of text; an unpaired surrogate is a code
// point of its own, which no code page holds.
template <typename Out>
void ForEachCodePoint(QStringView text, Out out) {
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t u = text[i].unicode();
    if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
      out(QChar::surrogateToUcs4(u, text[i + 1].unicode()));
      ++i;
    } else {
      out(char32_t{u});
    }
  }
}

// The same judgement the engine makes when it loads a figure file.
bool IsUtf8WithNonAscii(QByteArrayView bytes) {
  return text::IsUtf8WithNonAscii(std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace

QString FromWindows1252(QByteArrayView bytes) {
  QString text(bytes.size(), Qt::Uninitialized);
  QChar *out = text.data();
  for (qsizetype i = 0; i < bytes.size(); ++i)
    out[i] = QChar(static_cast<char16_t>(codepage::Windows1252ToUnicode(static_cast<unsigned char>(bytes[i]))));
  return text;
}

QByteArray ToWindows1252(QStringView text) {
  QByteArray bytes;
  bytes.reserve(text.size());
  ForEachCodePoint(text, [&](char32_t c) {
    const int b = codepage::UnicodeToWindows1252(c);
    bytes.append(b < 0 ? static_cast<char>(codepage::Replacement) : static_cast<char>(b));
  });
  return bytes;
}

FigureFileText DecodeFigureFile(const QByteArray &bytes) {
  QByteArrayView data(bytes);
  const qsizetype end = data.indexOf(CtrlZ);
  if (end >= 0) data = data.first(end);

  FigureFileText result;
  QString raw;
  if (IsUtf8WithNonAscii(data)) {
    result.utf8 = true;
    if (data.startsWith("\xEF\xBB\xBF")) data = data.sliced(3);
    // Only the one mark that opens the file goes; a second is text, as the
    // renderer's reader takes it.
    raw = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom)(data);
  } else {
    raw.resize(data.size());
    QChar *out = raw.data();
    for (qsizetype i = 0; i < data.size(); ++i)
      out[i] = QChar(static_cast<char16_t>(codepage::Cp850ToUnicode(static_cast<unsigned char>(data[i]))));
  }

  QString &text = result.text;
  text.reserve(raw.size());
  for (qsizetype i = 0; i < raw.size(); ++i) {
    const QChar c = raw[i];
    if (c == u'\r') {
      if (i + 1 < raw.size() && raw[i + 1] == u'\n') ++i;
      text.append(u'\n');
    } else if (c == u'\0') {
      text.append(u' ');
    } else {
      text.append(c);
    }
  }
  if (text.endsWith(u'\n')) text.chop(1);
  return result;
}

QByteArray EncodeFigureFile(const QString &text, bool utf8) {
  QByteArray bytes;
  bytes.reserve(text.size() + text.size() / 8 + 2);
  qsizetype start = 0;
  const qsizetype n = text.size();
  while (start < n) {
    qsizetype stop = start;
    while (stop < n && text[stop] != u'\n' && text[stop] != u'\r') ++stop;
    const QStringView line = QStringView(text).sliced(start, stop - start);
    if (utf8) {
      bytes.append(line.toUtf8());
    } else {
      ForEachCodePoint(line, [&](char32_t c) {
        const int b = codepage::UnicodeToCp850(c);
        bytes.append(b < 0 ? static_cast<char>(codepage::Replacement) : static_cast<char>(b));
      });
    }
    bytes.append("\r\n");
    if (stop < n && text[stop] == u'\r' && stop + 1 < n && text[stop + 1] == u'\n') ++stop;
    start = stop + 1;
  }
  return bytes;
}

QByteArray EngineLine(QStringView line) {
  // Every code point takes at most two UTF-16 units and one byte, so twice the
  // limit in units holds enough for a full line.
  QByteArray bytes = ToWindows1252(line.first(std::min(line.size(), 2 * MaxEngineLine)));
  if (bytes.size() > MaxEngineLine) bytes.truncate(MaxEngineLine);
  return bytes;
}

EngineLines::EngineLines(QByteArrayView bytes) : data_(bytes) {
  const qsizetype end = data_.indexOf(CtrlZ);
  if (end >= 0) data_ = data_.first(end);
  utf8_ = IsUtf8WithNonAscii(data_);
  if (utf8_ && data_.startsWith("\xEF\xBB\xBF")) position_ = 3;
}

std::optional<std::string_view> EngineLines::Next() {
  if (done_) return std::nullopt;
  // A text widget shows a NUL as a space, and so does the engine get it.
  static const std::array<char, 256> fromCp850 = [] {
    std::array<char, 256> table{};
    for (int b = 0; b < 256; ++b) {
      const int c = codepage::UnicodeToWindows1252(codepage::Cp850ToUnicode(static_cast<unsigned char>(b)));
      table[b] = b == 0 ? ' ' : c < 0 ? static_cast<char>(codepage::Replacement) : static_cast<char>(c);
    }
    return table;
  }();
  const qsizetype n = data_.size();
  qsizetype i = position_;
  std::size_t length = 0;
  cut_ = false;
  while (i < n && data_[i] != '\n' && data_[i] != '\r') {
    const auto b = static_cast<unsigned char>(data_[i]);
    char out;
    if (!utf8_ || b < 0x80) {
      out = fromCp850[b];
      ++i;
    } else {
      // The bytes were found well-formed, so the lead byte tells the length.
      const int continuations = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
      char32_t c = b & (0x3F >> continuations);
      for (int k = 1; k <= continuations; ++k) c = (c << 6) | (static_cast<unsigned char>(data_[i + k]) & 0x3F);
      i += continuations + 1;
      const int w = codepage::UnicodeToWindows1252(c);
      out = w < 0 ? static_cast<char>(codepage::Replacement) : static_cast<char>(w);
    }
    if (length < line_.size()) line_[length++] = out;
    else cut_ = true;
  }
  if (i < n) {
    if (data_[i] == '\r' && i + 1 < n && data_[i + 1] == '\n') ++i;
    ++i;
  }
  // The last line's end does not start another line.
  if (i >= n) done_ = true;
  position_ = i;
  return std::string_view(line_.data(), length);
}

}  // namespace tramix
