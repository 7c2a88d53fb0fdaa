/*
 * Readies a figure for a picture and counts the objects a drawing of it holds. PrepareFigure has
 * to succeed before a writer hands its surface to DRAWFIG, since it sets the frame that is drawn
 * into. DrawnObjects runs DRAWFIG too, on a surface that discards the drawing and counts the
 * BeginObject calls.
 */
#include "pictureframe.h"

#include <string>
#include <utility>

#include "vectorsurface.h"

namespace tramix::pictures {

std::optional<std::string> PrepareFigure(FigureHandle figure, const PictureOptions &options) {
  if (GETUNIT(figure) == 0.0) return "no such figure";
  constexpr int MaxSide = TRAMIX_MAX_PICTURE_SIDE;
  // Checked before SETDIM, so a refused size leaves the figure's drawing area as it was.
  if (options.width < 1 || options.width > MaxSide || options.height < 1 || options.height > MaxSide)
    return "the picture's size must be 1 to " + std::to_string(MaxSide) + " pixels each way";
  SETDIM(figure, static_cast<int16_t>(options.width), static_cast<int16_t>(options.height));
  return std::nullopt;
}

// Swaps the caller's own variables; a box without width or height, such as left 5 and right 5,
// counts as empty.
bool NormaliseBox(int &left, int &top, int &right, int &bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  return right > left && bottom > top;
}

}  // namespace tramix::pictures

namespace tramix {

int DrawnObjects(FigureHandle figure) {
  class Counter final : public pictures::VectorSurface {
   public:
    explicit Counter(TextMetrics &metrics) : VectorSurface(1, 1, metrics) {}
    void BeginObject(const char *, int) override { ++objects; }
    void Rectangle(int, int, int, int) override {}
    void Ellipse(int, int, int, int) override {}
    void SetPixel(int, int, uint32_t) override {}
    void TextOut(int, int, const char *, int) override {}
    int objects = 0;

   protected:
    void Line(const pictures::Segment &, bool) override {}
  };
  ApproximateMetrics metrics;
  Counter counter(metrics);
  DRAWFIG(figure, &counter);
  return counter.objects;
}

}  // namespace tramix
