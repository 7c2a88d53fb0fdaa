// Label sizes from the compiled-in measures of the Liberation fonts.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "tramix_pictures.h"

namespace tramix {
namespace {

// Measures are in font units; a length in pixels is units * pixels / unitsPerEm. CellAt adds the
// descender to the ascent, so it has to be a positive distance below the baseline. The advances
// are indexed by Windows-1252 byte.
struct FaceTable {
  std::string_view name;
  int unitsPerEm;
  int ascender;
  int descender;
  std::array<int, 256> advances;
};

constexpr FaceTable Faces[] = {
#include "font_tables.inc"
};
// These are positions in Faces, so they must follow the order of the rows in font_tables.inc.
constexpr int Sans = 0;
constexpr int Serif = 1;
constexpr int Mono = 2;
// The size a face gets when the engine asks for none.
constexpr int DefaultPixels = 16;

// Folds ASCII letters only, whatever the locale. The sizes are compared first because std::equal
// would otherwise read past a shorter b.
bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// The whole name must match: "TIMES" takes Serif, but "Times Bold" falls through to Sans.
int TableOf(std::string_view face) {
  for (const std::string_view serif : {"times", "times new roman", "liberation serif", "serif"})
    if (SameLetters(face, serif)) return Serif;
  for (const std::string_view mono : {"courier", "courier new", "liberation mono", "monospace"})
    if (SameLetters(face, mono)) return Mono;
  return Sans;
}

// Ascent and descent each rounded to whole pixels, as Qt's font metrics
// round them; the cell is their sum.
int Rounded(int units, int pixels, const FaceTable &table) {
  return static_cast<int>(std::lround(static_cast<double>(units) * pixels / table.unitsPerEm));
}
int AscentAt(const FaceTable &table, int pixels) { return Rounded(table.ascender, pixels, table); }
int CellAt(const FaceTable &table, int pixels) { return AscentAt(table, pixels) + Rounded(table.descender, pixels, table); }

// The character size of a height, as the Qt surface picks it.
int PixelsOf(const FaceTable &table, int height) {
  if (height == 0) return DefaultPixels;
  const int wanted = std::min(std::abs(height), 1 << 20);
  if (height < 0) return wanted;
  const int cell = CellAt(table, wanted);
  if (cell <= wanted) return wanted;
  // Shrinks the size in proportion: if 20 pixels gave a cell of 23, the first guess is 400 / 23,
  // rounded to 17. Rounding can still leave the cell too high, so the loop steps down until it
  // fits or the size is 1.
  int size = std::max(1, static_cast<int>(std::lround(double(wanted) * wanted / cell)));
  while (size > 1 && CellAt(table, size) > wanted) --size;
  return size;
}

}  // namespace

// A table of -1 marks that nothing has been chosen yet. The result refers to chosen_, so a later
// call with another face or height overwrites it.
const LiberationMetrics::Chosen &LiberationMetrics::Choose(std::string_view face, int height) {
  if (chosen_.table < 0 || chosen_.height != height || chosen_.face != face) {
    chosen_.face.assign(face);
    chosen_.height = height;
    chosen_.table = TableOf(face);
    chosen_.pixels = PixelsOf(Faces[chosen_.table], height);
  }
  return chosen_;
}

TextMetrics::Font LiberationMetrics::FontOf(std::string_view face, int height) {
  const Chosen &chosen = Choose(face, height);
  const FaceTable &table = Faces[chosen.table];
  const int pixels = chosen.pixels;
  return Font{static_cast<double>(pixels), CellAt(table, pixels), AscentAt(table, pixels)};
}

int LiberationMetrics::TextWidth(std::string_view face, int height, std::string_view text) {
  const Chosen &chosen = Choose(face, height);
  const FaceTable &table = Faces[chosen.table];
  const int pixels = chosen.pixels;
  long long units = 0;
  // The units are summed before the one rounding, so errors do not add up letter by letter.
  // Without the cast, bytes above 127 would give negative indices where char is signed.
  for (const char c : text) units += table.advances[static_cast<unsigned char>(c)];
  return static_cast<int>(std::lround(static_cast<double>(units) * pixels / table.unitsPerEm));
}

}  // namespace tramix
