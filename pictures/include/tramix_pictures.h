// tramix_pictures.h - vector pictures of a figure: SVG for drawing programs and
// browsers, TikZ for LaTeX documents. Both are drawing surfaces of the engine
// and need nothing but the engine and the C++ standard library; the extents of
// label texts come from a TextMetrics the caller lends (the desktop measures
// with its own fonts, see tramix_qt_metrics.h).
#ifndef TRAMIX_PICTURES_H
#define TRAMIX_PICTURES_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tramix.h"

namespace tramix {

// Sizes of texts in the label font, in device pixels. Faces and texts are
// Windows-1252 bytes; height is the font height the engine asks for (the
// height of the character cell, 0 for the default size).
class TextMetrics {
 public:
  struct Font {
    // The size of the characters (the em), as a picture names it.
    double size = 0;
    // Cell height (ascent plus descent) and ascent above the baseline.
    int height = 0;
    int ascent = 0;
  };
  virtual ~TextMetrics() = default;
  virtual Font FontOf(std::string_view face, int height) = 0;
  virtual int TextWidth(std::string_view face, int height, std::string_view text) = 0;
};

// A stand-in for when no real font is at hand (tests, a page without fonts):
// every character is 0.55 em wide, the cell 1.15 em high.
class ApproximateMetrics final : public TextMetrics {
 public:
  Font FontOf(std::string_view face, int height) override;
  int TextWidth(std::string_view face, int height, std::string_view text) override;
};

// The measures of Liberation Sans, Serif and Mono, compiled in from Debian's
// fonts-liberation (pictures/tools/font_tables.py), so that a picture is the
// same on every machine and needs no font library. Those fonts share their
// widths with Arial, Times New Roman and Courier New: a face named Times,
// Times New Roman, Liberation Serif or serif takes Serif's, Courier, Courier
// New, Liberation Mono or monospace Mono's, every other face Sans's. Sizes
// follow the Qt surface: a positive height is the character cell, the largest
// size whose cell fits; a negative one the character size; 0 the default of
// 16 pixels.
class LiberationMetrics final : public TextMetrics {
 public:
  Font FontOf(std::string_view face, int height) override;
  int TextWidth(std::string_view face, int height, std::string_view text) override;

 private:
  // The face and height measured last, which a picture's labels nearly all
  // share: finding the table and the size cost more than the measure. So an
  // object serves one thread at a time.
  struct Chosen {
    std::string face;
    int height = 0;
    int table = -1;
    int pixels = 0;
  };
  Chosen chosen_;
  const Chosen &Choose(std::string_view face, int height);
};

// One step of a construction shown step by step: the drawn objects it adds
// start at first (counted from 0 in drawing order), and its title is the text
// of the comments that led up to it (UTF-8, lines joined by spaces).
struct PictureStep {
  int first = 0;
  std::string title;
};

struct PictureOptions {
  // The picture's frame in device pixels, 1 to TRAMIX_MAX_PICTURE_SIDE each way; the figure's
  // drawing area is set to it (SETDIM), and left so.
  int width = 800;
  int height = 600;
  // Text extents; null takes LiberationMetrics.
  TextMetrics *metrics = nullptr;
  // SVG: the picture's <title>, UTF-8; empty writes none.
  std::string title;
  // TikZ: a whole LaTeX document that compiles on its own instead of a
  // tikzpicture to \input into one.
  bool standalone = false;
  // TikZ: TeX lengths (IsTexLength) the picture is scaled to fit inside,
  // keeping its aspect; TeX works the scale out when the picture is read, so
  // \linewidth means the column it lands in. Only the units scale: labels
  // and pens keep their size. Empty keeps the figure's own size.
  std::string fitWidth;
  std::string fitHeight;
  // TikZ: point labels in math mode, as $A$.
  bool mathLabels = false;
  // TikZ: the text of the first line, a comment (UTF-8, one line); empty
  // writes none.
  std::string comment;
  // TikZ: beamer overlays, step k (from 1) visible from slide k on
  // (\visible<k->) with its title in the frame's top-left corner on its own
  // slide; steps in increasing order of first. Empty draws everything at once.
  std::vector<PictureStep> steps;
};

// Whether text is a length the TikZ picture may be scaled to: a decimal
// number with one of TeX's units (8cm, 3.5in), or a length command with an
// optional decimal factor before it (\linewidth, 0.8\textwidth). Nothing
// else reaches the document.
bool IsTexLength(std::string_view text);

struct PictureResult {
  bool ok = false;
  // The picture (UTF-8 text) when ok; otherwise empty.
  std::string bytes;
  // Why it failed, in English for logs, when not ok.
  std::string error;
};

// How many objects DRAWFIG draws of the figure, as PictureStep::first counts
// them: the visible objects that are defined.
int DrawnObjects(FigureHandle figure);

// Recomputes the figure and draws it into an SVG picture, one pixel per SVG
// user unit. Every drawn object is a <g> whose id is its name made a valid,
// unique XML id; labels and measures are <text> in the label font.
PictureResult WriteSvgPicture(FigureHandle figure, const PictureOptions &options);

// Recomputes the figure and writes it as a tikzpicture in figure units: its x
// and y units are the figure's scale at 96 pixels per inch (a pixel is
// 0.75 bp), the origin is the frame's centre, and the frame clips the
// picture and is its bounding box. Every named point that lies within reach
// of the frame is a \coordinate, and the lines, segments and circles that
// pass through such points name them. Coordinate names are the point's name
// with ASCII letters and digits kept and every other byte written as x and
// two lower-case hex digits; a name already given gets -2, -3... after it,
// and an unnamed point is pt-1, pt-2... in drawing order. Nothing is written
// that TeX cannot hold: whatever lies far beyond the frame is cut to it or
// left out, and at scales too small or too large for TeX's numbers the
// picture counts in pixels from the frame's centre instead. The picture defines the colours it uses, so a document needs
// nothing but \usepackage{tikz} to \input it; standalone makes a document of
// one page the picture's size, at most 21000 pixels each way.
PictureResult WriteTikzPicture(FigureHandle figure, const PictureOptions &options);

}  // namespace tramix

#endif
