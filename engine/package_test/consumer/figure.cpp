// An outside C++ program on the installed engine: runs statements through
// tramix.hpp and draws the figure on a surface of its own, so the installed
// header's surface interface is checked against the library's.
#include <cstdio>
#include <cstdlib>
#include <array>
#include <map>

#include <tramix.hpp>

namespace {

// Keeps the objects the engine makes and the widest ellipse it draws. Objects
// 1, 2 and 3 are the surface's own pen, brush and font; a made object's type
// (0 pen, 1 brush, 2 font) is kept beside it.
class BoxSurface : public TramixSurface {
 public:
  std::map<Object, int> alive;
  int ellipses = 0, widest = 0;

  Object CreatePen(PenStyle, int, uint32_t) override { return Make(0); }
  Object CreateSolidBrush(uint32_t) override { return Make(1); }
  Object CreateFont(const char *, int) override { return Make(2); }
  Object Select(Object object) override {
    const int type = object <= 3 ? object - 1 : alive.at(object);
    const Object before = current_[type];
    current_[type] = object;
    return before;
  }
  void Delete(Object object) override { alive.erase(object); }
  void Rectangle(int, int, int, int) override {}
  void MoveTo(int, int) override {}
  void LineTo(int, int) override {}
  void Ellipse(int left, int, int right, int) override {
    ++ellipses;
    if (right - left > widest) widest = right - left;
  }
  void SetPixel(int, int, uint32_t) override {}
  void TextExtent(const char *, int length, int *width, int *height) override {
    *width = 8 * length;
    *height = 16;
  }
  void TextOut(int, int, const char *, int) override {}
  void SetTextColour(uint32_t) override {}
  void SetTextBackground(uint32_t) override {}
  void SetTransparentBackground() override {}
  void SetTextAlign(TextAlign) override {}

 private:
  std::array<Object, 3> current_{1, 2, 3};
  Object next_ = 4;
  Object Make(int type) {
    alive[next_] = type;
    return next_++;
  }
};

int Fail(const char *why) {
  std::fprintf(stderr, "%s\n", why);
  return EXIT_FAILURE;
}

}  // namespace

int main() {
  FigureHandle h = CREATEFIG(200, 100);
  if (h == 0) return Fail("CREATEFIG gave no figure");
  // At the default 10 pixels per unit, a circle of radius 2 is 40 pixels wide.
  for (const char *line : {"O = POINT(0 , 0)", "K = CERCLE(O, 2)"})
    if (!tramix::Exec(h, line)) return Fail("Exec refused a statement");

  BoxSurface surface;
  DRAWFIG(h, &surface);
  std::array<unsigned char, TRAMIX_INFO_SIZE> info{};
  if (!tramix::GetInfo(h, "K", info) || info[9] != TRAMIX_KIND_CIRCLE) return Fail("K is not a circle");
  if (surface.ellipses == 0) return Fail("the circle was not drawn");
  if (surface.widest < 39 || surface.widest > 41) return Fail("the circle has the wrong size");
  if (!surface.alive.empty()) return Fail("the engine left drawing objects undeleted");
  DESTROYFIG(&h);
  std::printf("C++: circle of %d pixels\n", surface.widest);
  return EXIT_SUCCESS;
}
