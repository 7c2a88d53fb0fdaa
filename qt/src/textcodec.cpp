#include "tramix_qt.h"
#include "tramix_text.hpp"

#include <algorithm>

namespace tramix {

namespace {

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

FigureFileText DecodeFigureFile(QByteArrayView bytes) {
  figurefile::Decoded decoded =
      figurefile::Decode(std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size())));
  FigureFileText result;
  // Not fromUtf16, which would take a mark that starts the text for a byte order mark.
  result.text = QString(reinterpret_cast<const QChar *>(decoded.text.data()), static_cast<qsizetype>(decoded.text.size()));
  result.form = std::move(decoded.form);
  result.oddities = decoded.oddities;
  return result;
}

QByteArray EncodeFigureFile(QStringView text, const figurefile::Form &form) {
  const std::string bytes =
      figurefile::Encode(std::u16string_view(text.utf16(), static_cast<std::size_t>(text.size())), form);
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QByteArray EngineLine(QStringView line) {
  // Every code point takes at most two UTF-16 units and one byte, so twice the
  // limit in units holds enough for a full line.
  QByteArray bytes = ToWindows1252(line.first(std::min(line.size(), 2 * MaxEngineLine)));
  if (bytes.size() > MaxEngineLine) bytes.truncate(MaxEngineLine);
  // The engine reads a NUL as the space a text view once showed for it.
  for (qsizetype i = 0, k = 0; i < line.size() && k < bytes.size(); ++i, ++k) {
    const char16_t u = line[i].unicode();
    if (u == 0 || u == figurefile::NulMark) bytes[k] = ' ';
    else if (QChar::isHighSurrogate(u) && i + 1 < line.size() && QChar::isLowSurrogate(line[i + 1].unicode())) ++i;
  }
  return bytes;
}

EngineLines::EngineLines(QByteArrayView bytes) : data_(bytes) {
  const figurefile::Layout layout =
      figurefile::LayoutOf(std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size())));
  switch (layout.encoding) {
    case figurefile::Encoding::Cp850: case figurefile::Encoding::Utf8:
      data_ = data_.first(static_cast<qsizetype>(layout.end));
      utf8_ = layout.encoding == figurefile::Encoding::Utf8;
      position_ = static_cast<qsizetype>(layout.begin);
      break;
    default:
      wide_ = DecodeFigureFile(bytes).text;
      break;
  }
}

std::optional<std::string_view> EngineLines::Next() {
  if (done_) return std::nullopt;
  if (wide_) {
    const qsizetype stop = wide_->indexOf(u'\n', position_);
    const QStringView line = QStringView(*wide_).sliced(position_, (stop < 0 ? wide_->size() : stop) - position_);
    const QByteArray bytes = EngineLine(line);
    cut_ = bytes.size() == MaxEngineLine && ToWindows1252(line).size() > MaxEngineLine;
    std::copy(bytes.begin(), bytes.end(), line_.begin());
    done_ = stop < 0;
    position_ = stop + 1;
    return std::string_view(line_.data(), static_cast<std::size_t>(bytes.size()));
  }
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
      out = c == figurefile::NulMark ? ' ' : w < 0 ? static_cast<char>(codepage::Replacement) : static_cast<char>(w);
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
