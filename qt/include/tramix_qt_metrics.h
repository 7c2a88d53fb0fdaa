// tramix_qt_metrics.h - text extents for the vector pictures, measured with
// Qt's fonts as the Qt drawing surface measures them, so that labels sit in
// an SVG or TikZ picture where they sit on the screen.
#ifndef TRAMIX_QT_METRICS_H
#define TRAMIX_QT_METRICS_H

#include <QFont>

#include <array>
#include <string>
#include <vector>

#include "tramix_pictures.h"

namespace tramix {

// Fonts are matched as the surface matches them (a positive height is the
// character cell, a negative one the character size, 0 the default size) and
// kept with the advance of each Windows-1252 character once measured, so a
// picture of many labels measures each character once. Uses the GUI thread's
// font database: make and use it where Qt's fonts may be used.
class QtTextMetrics final : public TextMetrics {
 public:
  Font FontOf(std::string_view face, int height) override;
  int TextWidth(std::string_view face, int height, std::string_view text) override;

 private:
  struct Entry {
    std::string face;
    int height = 0;
    QFont font;
    Font metrics;
    // -1 until measured.
    std::array<double, 256> advances;
  };
  Entry &EntryOf(std::string_view face, int height);

  std::vector<Entry> entries_;
};

}  // namespace tramix

#endif
