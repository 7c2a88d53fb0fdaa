/*
 * Tests QtSurface by drawing on small in-memory images and comparing the pixels read back. Most
 * tests draw through a Canvas, which owns the image, the painter and the surface, and then ask it
 * for the finished image, which ends the drawing. A replaced global operator new counts
 * allocations, so that one test can show that repeated repaints make none. The text tests measure
 * against Qt's own font metrics, and the last test compares drawing on several threads with
 * drawing on one.
 */
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>

#include "tramix.hpp"
#include "tramix_qt.h"

namespace {
// Atomic because operator new may run on several threads at once; the relaxed order is enough,
// since only the total is read.
std::atomic<long> allocations{0};
}

// Replaces the allocator of the whole test program, so allocations inside the surface count as
// well. The default array form calls this one and is counted too, while code that calls malloc
// directly is not.
void *operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would pass for a lack of memory, so an empty request asks for
  // one byte.
  if (void *p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// Memory from the operator above comes from malloc, so both forms of delete have to give it back
// with free.
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }

namespace tramix {
namespace {

// Pixels as QImage::pixel returns them, with full alpha in the top byte. The colours passed to the
// surface have no alpha: 0xFF0000 there reads back as 0xFFFF0000.
constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb Black = 0xFF000000;
constexpr QRgb Red = 0xFFFF0000;

// A white image with a painter and a surface on it; crisp unless asked, so
// that pixels can be told exactly.
class Canvas {
 public:
  // The size is in logical units: size 40 at ratio 2 makes an image of 80 by 80 pixels, still
  // addressed as 40 by 40 when drawing, but read back by device pixel.
  explicit Canvas(int size = 40, QtSurface::Drawing drawing = QtSurface::Crisp, qreal ratio = 1, int threads = 1)
      : image_(QSize(size, size) * ratio, QImage::Format_RGB32) {
    image_.setDevicePixelRatio(ratio);
    image_.fill(White);
    painter_.begin(&image_);
    surface_.emplace(painter_, drawing, threads);
  }
  QtSurface &surface() { return *surface_; }
  QPainter &painter() { return painter_; }
  // Ends the painting and hands over the picture.
  const QImage &Image() {
    // The surface goes first because it works on the painter, which must still be active then.
    // After this call surface() has nothing to refer to, so a test does all its drawing before it;
    // the returned reference lasts as long as the canvas.
    surface_.reset();
    painter_.end();
    return image_;
  }

 private:
  // The order matters for a canvas destroyed without a call to Image(): members die in reverse,
  // the surface before its painter and the painter before the image it paints on.
  QImage image_;
  QPainter painter_;
  std::optional<QtSurface> surface_;
};

// Counts every pixel that is not pure white, shaded ones included, in device pixels.
int InkCount(const QImage &image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) != White;
  return n;
}

// Every line from the centre to a point of a ring around it, in each of the
// eight octants and on their borders: the start pixel is set, the end pixel is
// not, and exactly one pixel is set per step along the major axis.
TEST(QtSurfaceLine, LeavesTheEndPixelInEveryDirection) {
  for (int radius : {1, 2, 3, 7, 15}) {
    for (int i = -radius; i <= radius; ++i) {
      // The four sides of the square ring; for radius 2, i runs from -2 to 2 along each. The
      // corners come up twice, which does no harm.
      const QPoint ends[] = {{i, -radius}, {i, radius}, {-radius, i}, {radius, i}};
      for (QPoint d : ends) {
        Canvas canvas;
        canvas.surface().MoveTo(20, 20);
        canvas.surface().LineTo(20 + d.x(), 20 + d.y());
        const QImage &image = canvas.Image();
        SCOPED_TRACE(testing::Message() << "to offset (" << d.x() << ", " << d.y() << ")");
        EXPECT_EQ(image.pixel(20, 20), Black);
        EXPECT_EQ(image.pixel(20 + d.x(), 20 + d.y()), White);
        // For the offset (3, -7) the major axis is the vertical one, so 7 pixels are expected: the
        // start and six more, without the end.
        EXPECT_EQ(InkCount(image), std::max(std::abs(d.x()), std::abs(d.y())));
      }
    }
  }
}

TEST(QtSurfaceLine, CrossOfAPointCoversFourPixelsEachWay) {
  Canvas canvas;
  QtSurface &s = canvas.surface();
  s.MoveTo(18, 20);
  s.LineTo(22, 20);
  s.MoveTo(20, 18);
  s.LineTo(20, 22);
  const QImage &image = canvas.Image();
  // The strokes run from 18 to 22 and leave out their end pixel, so the offsets covered are -2 to
  // 1 and not 2.
  for (int k = -2; k <= 1; ++k) {
    EXPECT_EQ(image.pixel(20 + k, 20), Black) << k;
    EXPECT_EQ(image.pixel(20, 20 + k), Black) << k;
  }
  EXPECT_EQ(image.pixel(22, 20), White);
  EXPECT_EQ(image.pixel(20, 22), White);
  // Four pixels for each stroke, less the one at (20, 20) that both share.
  EXPECT_EQ(InkCount(image), 7);
}

TEST(QtSurfacePen, WidthColourAndStyle) {
  Canvas canvas;
  QtSurface &s = canvas.surface();
  const auto thick = s.CreatePen(TramixSurface::PenSolid, 2, 0xFF0000);
  const auto stock = s.Select(thick);
  s.MoveTo(5, 10);
  s.LineTo(35, 10);
  const auto dotted = s.CreatePen(TramixSurface::PenDotted, 0, 0x000000);
  EXPECT_EQ(s.Select(dotted), thick);
  s.MoveTo(5, 30);
  s.LineTo(35, 30);
  EXPECT_EQ(s.Select(stock), dotted);
  // Both pens are out of use by now: the dotted one replaced the thick one, and the stock pen
  // replaced the dotted one.
  s.Delete(thick);
  s.Delete(dotted);
  const QImage &image = canvas.Image();
  int thickRows = 0;
  // Counts the red rows in one column around y = 10, so the test fixes the thickness of the line
  // but not to which side of y = 10 the second row falls.
  for (int y = 5; y < 15; ++y) thickRows += image.pixel(20, y) == Red;
  EXPECT_EQ(thickRows, 2);
  int dots = 0;
  for (int x = 5; x < 35; ++x) dots += image.pixel(x, 30) == Black;
  // Of the 30 pixels of the line some must be set and some left out; the bounds accept any
  // reasonable dot pattern but neither a solid line nor an empty one.
  EXPECT_GT(dots, 5);
  EXPECT_LT(dots, 25);
}

TEST(QtSurfaceShapes, RectangleExcludesRightAndBottom) {
  Canvas canvas;
  QtSurface &s = canvas.surface();
  const auto brush = s.CreateSolidBrush(0xFF0000);
  const auto stock = s.Select(brush);
  s.Rectangle(2, 3, 10, 8);
  s.Select(stock);
  s.Delete(brush);
  const QImage &image = canvas.Image();
  EXPECT_EQ(image.pixel(2, 3), Black);
  EXPECT_EQ(image.pixel(9, 7), Black);
  EXPECT_EQ(image.pixel(9, 3), Black);
  EXPECT_EQ(image.pixel(5, 5), Red);
  EXPECT_EQ(image.pixel(10, 5), White);
  EXPECT_EQ(image.pixel(5, 8), White);
  // The box from (2, 3) to (10, 8) covers columns 2 to 9 and rows 3 to 7, outline included, which
  // makes 40 pixels.
  EXPECT_EQ(InkCount(image), 8 * 5);
}

TEST(QtSurfaceShapes, EllipseIsOutlinedOnlyInsideItsBox) {
  Canvas canvas;
  QtSurface &s = canvas.surface();
  const auto brush = s.CreateSolidBrush(0xFF0000);
  const auto stock = s.Select(brush);
  s.Ellipse(10, 10, 30, 30);
  s.Select(stock);
  s.Delete(brush);
  const QImage &image = canvas.Image();
  // The red brush is selected, yet the centre stays white: an ellipse is drawn as an outline and
  // never filled, unlike a rectangle.
  EXPECT_EQ(image.pixel(20, 20), White);
  int left = 0, right = 0, top = 0, bottom = 0, outside = 0;
  // One pass checks all four sides: the outline must touch columns 10 and 29 and rows 10 and 29,
  // the outermost ones inside the box, and leave 9 and 30 clean.
  for (int k = 0; k < 40; ++k) {
    left += image.pixel(10, k) == Black;
    right += image.pixel(29, k) == Black;
    top += image.pixel(k, 10) == Black;
    bottom += image.pixel(k, 29) == Black;
    outside += (image.pixel(9, k) != White) + (image.pixel(30, k) != White) + (image.pixel(k, 9) != White) +
               (image.pixel(k, 30) != White);
  }
  EXPECT_GT(left, 0);
  EXPECT_GT(right, 0);
  EXPECT_GT(top, 0);
  EXPECT_GT(bottom, 0);
  EXPECT_EQ(outside, 0);
}

TEST(QtSurfaceObjects, SelectReturnsThePreviousOfItsTypeAndStockSurvivesDelete) {
  Canvas canvas;
  QtSurface &s = canvas.surface();
  const auto pen = s.CreatePen(TramixSurface::PenSolid, 1, 0);
  const auto brush = s.CreateSolidBrush(0);
  const auto font = s.CreateFont("Sans", 12);
  EXPECT_NE(pen, 0);
  EXPECT_NE(pen, brush);
  EXPECT_NE(brush, font);
  // The three types are selected one after another, and each call returns the stock object of its
  // own type; the calls below then get back exactly what was selected here.
  const auto stockPen = s.Select(pen);
  const auto stockBrush = s.Select(brush);
  const auto stockFont = s.Select(font);
  EXPECT_NE(stockPen, 0);
  EXPECT_EQ(s.Select(stockPen), pen);
  EXPECT_EQ(s.Select(stockBrush), brush);
  EXPECT_EQ(s.Select(stockFont), font);
  // Deleting a stock object has no effect, as the next Select still returns it as the current pen.
  s.Delete(stockPen);
  EXPECT_EQ(s.Select(pen), stockPen);
  EXPECT_EQ(s.Select(stockPen), pen);
  s.Delete(pen);
  // A deleted object can no longer be selected.
  EXPECT_EQ(s.Select(pen), 0);
  // No created object has the handle 0, so 0 can stand for a refused selection, be it of a
  // deleted, a zero or an unknown handle.
  EXPECT_EQ(s.Select(0), 0);
  EXPECT_EQ(s.Select(12345), 0);
}

TEST(QtSurfaceObjects, RestoresThePainterItWasGiven) {
  QImage image(10, 10, QImage::Format_RGB32);
  QPainter painter(&image);
  const QPen pen(Qt::blue, 3);
  painter.setPen(pen);
  painter.setBrush(Qt::green);
  painter.setRenderHint(QPainter::Antialiasing, true);
  {
    // The inner block ends the surface while the painter is still active. The pen and the font are
    // left selected and undeleted on purpose, so that restoring cannot depend on the caller
    // tidying up first.
    QtSurface s(painter);
    const auto p = s.CreatePen(TramixSurface::PenDotted, 2, 0xFF0000);
    s.Select(p);
    s.MoveTo(0, 0);
    s.LineTo(5, 5);
    const auto f = s.CreateFont("Sans", 8);
    s.Select(f);
    s.TextOut(0, 0, "A", 1);
  }
  EXPECT_EQ(painter.pen(), pen);
  EXPECT_EQ(painter.brush(), QBrush(Qt::green));
  EXPECT_TRUE(painter.testRenderHint(QPainter::Antialiasing));
}

TEST(QtSurfaceShapes, ExtremeCoordinatesAreHarmless) {
  constexpr int Big = std::numeric_limits<int>::max();
  constexpr int Small = std::numeric_limits<int>::min();
  Canvas canvas;
  QtSurface &s = canvas.surface();
  s.Select(s.CreateSolidBrush(0xFF0000));
  // The width of this box, 4294967295, does not fit an int, so computing it as right minus left in
  // int would overflow.
  s.Rectangle(Small, Small, Big, Big);
  s.Ellipse(Small, Small, Big, Big);
  s.Ellipse(20 - TRAMIX_MAX_COORDINATE, 20 - TRAMIX_MAX_COORDINATE, 20 + TRAMIX_MAX_COORDINATE, 20 + TRAMIX_MAX_COORDINATE);
  s.MoveTo(Small, Big);
  s.LineTo(Big, Small);
  s.LineTo(-TRAMIX_MAX_COORDINATE, 20);
  s.SetPixel(Big, Small, 0);
  s.SetTextAlign(TramixSurface::AlignCentreBaseline);
  s.TextOut(Big, Big, "A", 1);
  s.TextOut(Small, Small, "A", 1);
  // A null text with a positive length and a text with a negative length: neither may be read.
  s.TextOut(0, 0, nullptr, 5);
  s.TextOut(0, 0, "A", -1);
  // Starting from -1 shows that the 0 was written by the call and was not there before.
  int w = -1, h = -1;
  s.TextExtent(nullptr, 3, &w, &h);
  EXPECT_EQ(w, 0);
  s.TextExtent("A", 1, nullptr, nullptr);
  // Ellipses are only outlined, so the red at the centre can come from nothing but the huge
  // rectangle, which must therefore have been drawn over the visible part.
  EXPECT_EQ(canvas.Image().pixel(20, 20), Red);
}

// An editor may draw on the painter itself between two engine calls.
TEST(QtSurfaceObjects, CallerDrawingInBetweenChangesNothing) {
  Canvas canvas(80);
  QtSurface &s = canvas.surface();
  s.Select(s.CreatePen(TramixSurface::PenSolid, 1, 0xFF0000));
  s.Select(s.CreateFont("DejaVu Sans", 12));
  int w1 = 0, h1 = 0;
  s.TextExtent("AB", 2, &w1, &h1);
  // The surface has to put its own pen, brush and font back before it draws or measures again; the
  // values set here are chosen so that each would show if it leaked through.
  canvas.painter().setPen(QPen(Qt::blue, 3));
  canvas.painter().setBrush(Qt::green);
  canvas.painter().setFont(QFont("DejaVu Sans", 40));
  s.MoveTo(2, 2);
  s.LineTo(30, 2);
  s.Ellipse(10, 10, 30, 30);
  int w2 = 0, h2 = 0;
  s.TextExtent("AB", 2, &w2, &h2);
  EXPECT_EQ(w2, w1);
  EXPECT_EQ(h2, h1);
  s.SetTransparentBackground();
  s.TextOut(40, 40, "AB", 2);
  const QImage &image = canvas.Image();
  EXPECT_EQ(image.pixel(10, 2), Red);
  // The caller's pen is 3 wide and would have inked row 3 too; the surface's own pen covers row 2
  // alone.
  EXPECT_EQ(image.pixel(10, 3), White);
  EXPECT_EQ(image.pixel(20, 20), White);
  int outside = 0;
  // Starting at 35 leaves out the line and the circle, whose box ends before 30, so only text is
  // counted. Text in the caller's font of 40 points would spill out of the cell measured at height
  // 12.
  for (int y = 35; y < 80; ++y)
    for (int x = 35; x < 80; ++x) outside += image.pixel(x, y) != White && !QRect(40, 40, w1, h1).contains(x, y);
  EXPECT_EQ(outside, 0);
}

// One repaint as the engine makes it: a brush for the background, then per
// object a pen made, selected, used, selected back and deleted.
void Repaint(QtSurface &s, int objects) {
  const auto brush = s.CreateSolidBrush(0xFFFFFF);
  const auto oldBrush = s.Select(brush);
  s.Rectangle(0, 0, 40, 40);
  s.Select(oldBrush);
  s.Delete(brush);
  const auto font = s.CreateFont("Sans", 16);
  const auto oldFont = s.Select(font);
  for (int i = 0; i < objects; ++i) {
    // Style, width and colour repeat after 12 objects, so a repaint of 50 goes through every
    // combination several times.
    const auto pen = s.CreatePen(i % 3 == 0 ? TramixSurface::PenDotted : TramixSurface::PenSolid, 1 + i % 2,
                                 0x008000 * (i % 4));
    const auto old = s.Select(pen);
    s.MoveTo(i % 40, 3);
    s.LineTo(39 - i % 40, 30);
    s.Ellipse(5, 5, 15 + i % 10, 15);
    s.Select(old);
    s.Delete(pen);
    s.SetPixel(i % 40, 20, 0xFF);
  }
  s.Select(oldFont);
  s.Delete(font);
}

TEST(QtSurfaceObjects, SteadyRepaintsAllocateNothing) {
  Canvas canvas;
  // The first repaint may allocate, to fill caches and grow buffers. It uses the same canvas and
  // the same number of objects as the counted ones, so that nothing is left to grow for them.
  Repaint(canvas.surface(), 50);
  const long before = allocations.load();
  for (int frame = 0; frame < 20; ++frame) Repaint(canvas.surface(), 50);
  // The difference is taken before the canvas is destroyed and covers 20 frames of 50 objects; a
  // single allocation per object would already show as 1000.
  EXPECT_EQ(allocations.load() - before, 0);
}

class QtSurfaceText : public testing::Test {
 protected:
  static constexpr const char *Face = "DejaVu Sans";
};

TEST_F(QtSurfaceText, FontHeightIsTheCellHeight) {
  Canvas canvas;
  QtSurface &s = canvas.surface();
  for (int height : {10, 16, 30}) {
    const auto font = s.CreateFont(Face, height);
    const auto old = s.Select(font);
    int w = 0, h = 0;
    s.TextExtent("AB", 2, &w, &h);
    // The measured height may fall short of the requested one by up to 2, since a font size cannot
    // hit every cell height, but must not exceed it: 16 allows 14 to 16.
    EXPECT_LE(h, height);
    EXPECT_GE(h, height - 2);
    EXPECT_GT(w, 0);
    s.Select(old);
    s.Delete(font);
  }
  const auto defaultFont = s.CreateFont(Face, 0);
  s.Select(defaultFont);
  int w = 0, h = 0;
  s.TextExtent("AB", 2, &w, &h);
  // The device's own default size, as for a printer page.
  QFont expected = QGuiApplication::font();
  expected.setFamily(Face);
  // The metrics are taken for the painter's device, because a size in points becomes pixels
  // through the resolution of the device.
  EXPECT_EQ(h, QFontMetrics(expected, canvas.painter().device()).height());
}

TEST_F(QtSurfaceText, TextIsWindows1252) {
  Canvas canvas;
  QtSurface &s = canvas.surface();
  s.Select(s.CreateFont(Face, 20));
  int euro = 0, e = 0, h = 0;
  // In Windows-1252 the byte 0x80 is the euro sign, U+20AC, which Latin-1 would read as a control
  // character; 0xE9 is the same letter in both, so the euro is what tells the two apart.
  s.TextExtent("\x80", 1, &euro, &h);
  s.TextExtent("\xe9\xe9\xe9", 3, &e, &h);
  // Taken from the painter after the measuring calls, so this relies on the surface having set its
  // selected font there.
  const QFontMetrics metrics = canvas.painter().fontMetrics();
  EXPECT_EQ(euro, metrics.horizontalAdvance(QString(QChar(0x20AC))));
  EXPECT_EQ(e, metrics.horizontalAdvance(QString::fromUtf16(u"\u00e9\u00e9\u00e9")));
}

// The ink of a text stays inside the cell its alignment puts it in, and an
// opaque background fills exactly that cell.
TEST_F(QtSurfaceText, AlignmentPlacesTheCell) {
  struct Case {
    TramixSurface::TextAlign align;
    bool opaque;
  };
  for (Case c : {Case{TramixSurface::AlignLeftTop, false}, Case{TramixSurface::AlignCentreBaseline, false},
                 Case{TramixSurface::AlignLeftTop, true}, Case{TramixSurface::AlignCentreBaseline, true}}) {
    Canvas canvas(80);
    QtSurface &s = canvas.surface();
    s.Select(s.CreateFont(Face, 20));
    s.SetTextColour(0xFF0000);
    s.SetTextBackground(0x0000FF);
    // Comes after the background colour is set, since giving a colour makes the background opaque;
    // the later call decides.
    if (!c.opaque) s.SetTransparentBackground();
    s.SetTextAlign(c.align);
    int w = 0, h = 0;
    s.TextExtent("Wg", 2, &w, &h);
    const int ascent = canvas.painter().fontMetrics().ascent();
    s.TextOut(40, 40, "Wg", 2);
    // With the centred alignment the point (40, 40) lies on the baseline: the cell starts half its
    // width to the left and one ascent above. The half is rounded down, so a width of 31 starts
    // the cell at 25.
    const QRect cell = c.align == TramixSurface::AlignLeftTop ? QRect(40, 40, w, h) : QRect(40 - w / 2, 40 - ascent, w, h);
    const QImage &image = canvas.Image();
    int inside = 0, outside = 0, background = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 80; ++x) {
        const QRgb p = image.pixel(x, y);
        if (p == White) continue;
        (cell.contains(x, y) ? inside : outside)++;
        background += p == 0xFF0000FF;
      }
    SCOPED_TRACE(testing::Message() << "align " << c.align << " opaque " << c.opaque);
    // Without this check a text that was not drawn at all would pass the transparent cases.
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
    if (c.opaque)
      EXPECT_EQ(inside, w * h);
    else
      EXPECT_EQ(background, 0);
  }
}

// True for anything but pure black and white, so it tells shading apart only where the pen is
// black.
bool Grey(QRgb pixel) { return pixel != White && pixel != Black; }

// Grows from a null rectangle, which united with another gives just that other one; an image
// without ink returns it unchanged. The right and bottom edges are the last inked pixels
// themselves.
QRect InkBounds(const QImage &image) {
  QRect bounds;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != White) bounds |= QRect(x, y, 1, 1);
  return bounds;
}

// The smooth mode shades the edges of slanted lines and curves where the crisp
// one sets whole pixels, and both put the ink in the same place.
TEST(QtSurfaceDrawing, SmoothShadesWhatCrispSetsWhole) {
  const struct {
    const char *shape;
    void (*draw)(QtSurface &);
  } shapes[] = {
      {"slanted line", [](QtSurface &s) { s.MoveTo(5, 8); s.LineTo(33, 30); }},
      {"circle", [](QtSurface &s) { s.Ellipse(6, 6, 34, 34); }},
  };
  for (const auto &shape : shapes) {
    Canvas crisp(40, QtSurface::Crisp), smooth(40, QtSurface::Smooth);
    shape.draw(crisp.surface());
    shape.draw(smooth.surface());
    const QImage &exact = crisp.Image();
    const QImage &shaded = smooth.Image();
    int crispGrey = 0, smoothGrey = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) {
        crispGrey += Grey(exact.pixel(x, y));
        smoothGrey += Grey(shaded.pixel(x, y));
      }
    EXPECT_EQ(crispGrey, 0) << shape.shape;
    EXPECT_GT(smoothGrey, 10) << shape.shape;
    // The shaded edge may reach a little further than the crisp one, so each pair of sides may
    // differ by 2 pixels in all.
    const QRect a = InkBounds(exact), b = InkBounds(shaded);
    EXPECT_LE(std::abs(a.left() - b.left()) + std::abs(a.top() - b.top()), 2) << shape.shape;
    EXPECT_LE(std::abs(a.right() - b.right()) + std::abs(a.bottom() - b.bottom()), 2) << shape.shape;
  }
}

// Level lines are as sharp as in the crisp mode, and on a device with a pixel
// ratio keep their logical length: one-pixel pens one device pixel thin,
// wider pens grown with the ratio.
TEST(QtSurfaceDrawing, LevelLinesStaySharpAtEveryPixelRatio) {
  for (QtSurface::Drawing drawing : {QtSurface::Crisp, QtSurface::Smooth})
    for (int ratio : {1, 2})
      for (int width : {1, 2}) {
        Canvas canvas(40, drawing, ratio);
        QtSurface &s = canvas.surface();
        const auto pen = s.CreatePen(TramixSurface::PenSolid, width, 0x000000);
        const auto stock = s.Select(pen);
        s.MoveTo(5, 10);
        s.LineTo(35, 10);
        s.Select(stock);
        s.Delete(pen);
        const QImage &image = canvas.Image();
        const std::string where = "mode " + std::to_string(drawing) + " ratio " + std::to_string(ratio) +
                                  " width " + std::to_string(width);
        int rows = 0;
        for (int y = 0; y < image.height(); ++y) {
          // Column 20 is the middle of the line from 5 to 35, away from its ends, where a wide pen
          // may be shaded.
          const QRgb p = image.pixel(20 * ratio, y);
          EXPECT_FALSE(Grey(p)) << where << " row " << y;
          rows += p == Black;
        }
        // A pen of width 1 gives one row at both ratios, while width 2 gives two rows at ratio 1
        // and four at ratio 2.
        EXPECT_EQ(rows, width == 1 ? 1 : width * ratio) << where;
        const QRect ink = InkBounds(image);
        // Round ends of the wide pen reach out by half its width.
        const int reach = width == 1 ? 1 : width * ratio / 2 + 1;
        // For width 2 at ratio 2 the reach is 3, so the ink may start from 7 to 13 and end from 66
        // to 72.
        EXPECT_NEAR(ink.left(), 5 * ratio, reach) << where;
        EXPECT_NEAR(ink.right(), 35 * ratio - 1, reach) << where;
      }
}

// Drawing in bands on several threads gives the very pixels of drawing straight
// away, for a figure with every kind of stroke and text crossing the bands'
// edges, in both modes and at both pixel ratios.
TEST(QtSurfaceThreads, BandsGiveTheSamePixels) {
  FigureHandle h = CREATEFIG(300, 200);
  // The order counts, as the later lines refer to objects that the earlier ones define.
  for (const char *line :
       {"A = POINT(-12,7)", "B = POINT(11,-6)", "C = POINT(3,8.5)", "S = SEGMENT(A,B)", "D = DROITE(B,C)",
        "R = DEMIDROITE(C,A)", "K = CERCLE(C,A)", "L = CERCLE(B,2.2)", "M = MILIEU(A,B)", "EPAIS(S)", "POINTILLE(D)",
        "MIXTE(L)", "MESURER(A,B)", "MESURER(A,C,B)", "COULEURFOND = JAUNE", "FIXER(B)", "CHOISIR(C)"})
    tramix::Exec(h, line);
  for (QtSurface::Drawing drawing : {QtSurface::Crisp, QtSurface::Smooth})
    for (int ratio : {1, 2}) {
      QImage pictures[2];
      for (int threads : {1, 6}) {
        QImage image(QSize(300, 200) * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(White);
        QPainter painter(&image);
        {
          // The block ends the surface before painter.end(), as it needs an active painter to the
          // last.
          QtSurface surface(painter, drawing, threads);
          // Two frames on one surface, as the editor's pane makes them.
          DRAWFIG(h, &surface);
          // Completes the first frame explicitly; the second is left to the surface's destructor,
          // so both ways of finishing are compared.
          surface.Finish();
          DRAWFIG(h, &surface);
        }
        painter.end();
        // Index 0 holds the picture drawn with one thread and index 1 the one drawn with six.
        pictures[threads > 1] = image;
      }
      // Two blank pictures would be equal as well, so the comparison only counts once there is
      // plenty of ink.
      EXPECT_GT(InkCount(pictures[0]), 1000);
      EXPECT_TRUE(pictures[0] == pictures[1]) << "mode " << drawing << " ratio " << ratio;
    }
  DESTROYFIG(&h);
}

}  // namespace
}  // namespace tramix
