/*
 * Measures Windows-1252 text without a painter: each face and height pair gets one cached entry,
 * whose character advances are filled in as texts first use them.
 */
#include "tramix_qt_metrics.h"

#include <QFontMetrics>
#include <QFontInfo>
#include <QFontMetricsF>

#include <cmath>

#include "tramix_qt.h"

namespace tramix {

QtTextMetrics::Entry &QtTextMetrics::EntryOf(std::string_view face, int height) {
  // The sign of the height counts: 12 and -12 make separate entries, as SurfaceFont sizes them
  // differently.
  for (Entry &entry : entries_)
    if (entry.height == height && entry.face == face) return entry;
  Entry &entry = entries_.emplace_back();
  entry.face = face;
  entry.height = height;
  entry.font = SurfaceFont(FromWindows1252(QByteArrayView(face.data(), static_cast<qsizetype>(face.size()))), height);
  const QFontMetrics metrics(entry.font);
  const QFontInfo info(entry.font);
  entry.metrics = Font{static_cast<double>(info.pixelSize()), metrics.height(), metrics.ascent()};
  // Below zero means not yet measured, so a character of zero width is still measured just once.
  entry.advances.fill(-1);
  return entry;
}

TextMetrics::Font QtTextMetrics::FontOf(std::string_view face, int height) { return EntryOf(face, height).metrics; }

int QtTextMetrics::TextWidth(std::string_view face, int height, std::string_view text) {
  Entry &entry = EntryOf(face, height);
  // Fractional advances, rounded once for the whole text, as the surface does.
  double width = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    double &advance = entry.advances[byte];
    if (advance < 0) {
      const QString character = FromWindows1252(QByteArrayView(&c, 1));
      advance = QFontMetricsF(entry.font).horizontalAdvance(character.at(0));
    }
    width += advance;
  }
  // Two advances of 5.4 sum to 10.8 and give 11, where rounding each would give 10.
  return static_cast<int>(std::lround(width));
}

}  // namespace tramix
