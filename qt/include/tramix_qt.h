// tramix_qt.h - the engine's drawing surface over a QPainter, and the text
// conversions between the engine's Windows-1252, the figure files on disk (in
// the forms of tramix_figure_file.hpp) and Qt's Unicode.
#ifndef TRAMIX_QT_H
#define TRAMIX_QT_H

#include <QBrush>
#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QTransform>
#include <QList>
#include <QPen>
#include <QPoint>
#include <QPointF>
#include <QRawFont>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tramix.h"
#include "tramix_figure_file.hpp"
#include "tramix_surface.hpp"
#include "tramix_text.hpp"

namespace tramix {

// The drawing surface over a QPainter that is active for the surface's whole
// life: the same code paints on a QWidget, QImage, QPixmap, QPrinter,
// QSvgGenerator or QPdfWriter. One surface serves any number of engine calls.
//
// Ownership. The caller owns the painter and must keep it active while the
// surface lives; the surface saves the painter's state when it is made and
// restores it when it is destroyed. The surface owns every pen, brush and font it
// hands out, its stock objects included; objects still alive when it is
// destroyed are freed with it.
//
// Stock objects. The surface starts with the pen, the brush and the font the
// painter holds when the surface is made (a fresh QPainter: a black one-pixel
// pen, no brush, the device's default font). They can be selected back but are
// never deleted: Delete ignores them.
//
// Drawing. Smooth (the default) antialiases lines, circles and text, with
// strokes centred on pixel centres so that level and upright lines stay sharp.
// Crisp draws without antialiasing, so that a one-pixel pen sets whole pixels
// as the engine expects: LineTo leaves its end pixel unset whatever the
// direction, and Rectangle and Ellipse cover their box with its right and
// bottom edges excluded; text keeps the painter's text antialiasing hint. Both
// cover the same pixels, up to the partly covered ones at the edges.
// Pens wider than one pixel get round ends, so that joined strokes meet
// without notches; dotted and dash-dot pens scale their pattern with the width.
//
// Device scale. Coordinates are the painter's: on a device with a pixel ratio
// (a high-density screen, a QImage with a devicePixelRatio) the figure keeps
// its size in logical pixels, wider pens grow with the ratio and one-pixel
// pens stay one device pixel thin. The exact pixel rule of the crisp mode only
// holds on a device without a ratio.
//
// Threads. With more than one thread, on a painter that draws on a QImage
// without clipping, the surface records what it is asked to draw and puts it
// on the image in horizontal bands, one thread per band, at Finish (and when it
// is destroyed): the same pixels in a fraction of the time. Until then the
// image is unchanged, so the caller finishes before drawing on the painter
// itself or reading the image; each frame in bands makes a few small
// allocations for the threads, which are made once and kept (a thread the
// system refuses only means fewer bands). Any other painter is drawn on straight away.
//
// Text. A positive font height is the height of the character cell (ascent
// plus descent), a negative one the size of the characters, 0 the default size
// of the device (so a printer page gets text of its own resolution). Text starts
// black on an opaque white background, aligned left/top.
//
// Cost. The object table (SurfaceBase) gives back a freed entry of the same
// values, with the Qt objects made for them, and the painter is only
// told of a pen or font when something is drawn with it, so a repaint that
// makes the same drawing objects as the last one allocates nothing here. The
// caller may draw on the painter between engine calls; the surface sets its
// pen, font and brush again where it needs them.
// Text extents add up the advances of single characters, kept per font, so
// fonts made here do without kerning, which would make a text narrower than
// the sum of its characters.
class QtSurface final : public SurfaceBase {
 public:
  enum Drawing { Smooth, Crisp };

  explicit QtSurface(QPainter &painter, Drawing drawing = Smooth, int threads = 1);
  ~QtSurface() override;
  QtSurface(const QtSurface &) = delete;
  QtSurface &operator=(const QtSurface &) = delete;

  void Rectangle(int left, int top, int right, int bottom) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Ellipse(int left, int top, int right, int bottom) override;
  void SetPixel(int x, int y, uint32_t colour) override;
  void TextExtent(const char *text, int length, int *width, int *height) override;
  void TextOut(int x, int y, const char *text, int length) override;
  void SetTextColour(uint32_t colour) override;
  void SetTextBackground(uint32_t colour) override;
  void SetTransparentBackground() override;
  void SetTextAlign(TextAlign align) override;

  // Draws what was recorded since the last call; nothing to do for a surface
  // that draws straight away.
  void Finish();

 private:
  // What draws the entries of the object table, by entry.
  struct PenSlot {
    QPen pen;
    // Where strokes of this pen are drawn from, relative to the coordinates
    // given: a pixel centre when the pen is an odd number of device pixels wide.
    QPointF offset;
    // Its place in opPens_, valid in the frame recorded as opFrame.
    int opIndex = 0;
    uint32_t opFrame = 0;
  };
  struct BrushSlot {
    uint32_t colour = 0;
    QBrush brush;
  };
  struct FontSlot {
    QFont font;
    std::optional<QFontMetrics> metrics;
    // Advance of each Windows-1252 character, measured when first needed; -1
    // until then.
    std::array<qreal, 256> advances;
    // The font's own glyphs, drawn without shaping, once the painter has
    // resolved the font; none when the font has no raw form.
    std::optional<QRawFont> raw;
    // Glyph of each Windows-1252 character: -1 until looked up, 0 when the
    // character needs shaping or a fallback font.
    std::array<int64_t, 256> glyphs;
    // Bumped whenever the entry takes new values, so that what the painter was
    // last given is known to be stale.
    uint32_t generation = 0;
  };
  struct Applied {
    int slot = 0;
    uint32_t generation = 0;
  };
  // A drawing kept for the bands.
  struct Op {
    enum Kind : uint8_t { FillColour, FillBrush, Outline, Ellipse, PixelLine, Line, Glyphs, Text };
    Kind kind = FillColour;
    // Beyond these nothing of the drawing shows; null where that is not known.
    QRectF bounds;
    QRectF box;
    QPointF a, b;
    // In opPens_, and in opFonts_ for texts: a drawing holds no Qt object of
    // its own, so that recording one costs no reference counting.
    int pen = 0;
    int font = 0;
    QColor colour;
    // Glyphs: the run's place in the glyph and position lists; Text: the
    // place of the text in opTexts_; FillBrush: the brush's in opBrushes_.
    int first = 0;
    int count = 0;
  };
  struct Band {
    uchar *bits;
    int width;
    int height;
    qsizetype bytesPerLine;
    QImage::Format format;
    QTransform transform;
    QPainter::RenderHints hints;
  };
  void DrawBand(const Band &band, int top, int bottom) const;
  void PaintFill(const QRect &box, const QColor &colour);
  void PaintFill(const QRect &box, const QBrush &brush);
  void PaintOutline(Op::Kind kind, const QRectF &box);
  Op &StrokedOp(Op::Kind kind, const QRectF &extent);
  void PaintLine(QPoint from, QPoint to);
  void PaintLine(QPointF from, QPointF to);
  int OpPen(const QPen &pen, int &opIndex, uint32_t &opFrame);
  int OpFont(const QFont &font);

  struct TextPen {
    uint32_t colour = 0;
    QPen pen;
    bool valid = false;
    int opIndex = 0;
    uint32_t opFrame = 0;
  };

  void Made(Type type, int entry) override;

  void ApplyPen();
  QPointF StrokeOffset(const QPen &pen) const;
  TextPen &ApplyTextPen();
  void ApplyFont();
  const QFontMetrics &Metrics();
  int Advance(const char *text, int length);
  const QString &Text(const char *text, int length);
  bool DrawGlyphs(QPointF origin, const char *text, int length, TextPen &textPen);

  QPainter &painter_;
  // The image drawn on in bands, or null when drawing straight away.
  QImage *bands_ = nullptr;
  int threads_ = 1;
  std::vector<Op> ops_;
  // The pens of the recorded drawings, each once.
  std::vector<QPen> opPens_;
  // Counts the frames recorded; 0 is never one.
  uint32_t opFrame_ = 1;
  std::vector<QFont> opFonts_;
  std::vector<QBrush> opBrushes_;
  std::vector<quint32> opGlyphs_;
  std::vector<QPointF> opPositions_;
  std::vector<QString> opTexts_;
  const bool smooth_;
  // Device pixels per painter unit.
  const qreal deviceScale_;
  // The painter's units are the device's pixels and the crisp mode is on.
  const bool exactPixels_;
  std::vector<PenSlot> pens_;
  std::vector<BrushSlot> brushes_;
  std::vector<FontSlot> fonts_;
  Applied appliedFont_;
  QFont appliedFontValue_;
  QPoint position_;
  std::array<TextPen, 4> textPens_;
  std::size_t nextTextPen_ = 0;
  uint32_t textColour_ = 0;
  QColor textBackground_ = Qt::white;
  bool transparent_ = false;
  TextAlign align_ = AlignLeftTop;
  QString text_;
  // Kept between texts so that drawing one allocates nothing.
  QGlyphRun run_;
  QList<quint32> runGlyphs_;
  QList<QPointF> runPositions_;
};

// The font the surface makes for an engine font of that face and height (see
// "Text" above), for other writers that must measure labels as it does.
QFont SurfaceFont(const QString &face, int height);

// Windows-1252 bytes as Unicode; every byte has a character.
QString FromWindows1252(QByteArrayView bytes);
// Unicode as Windows-1252; characters without a counterpart become '?'.
QByteArray ToWindows1252(QStringView text);

struct FigureFileText {
  QString text;
  // How the file was laid out, for writing the text back the same way.
  figurefile::Form form;
  // What the file holds that the page cannot show as it is (figurefile::Oddity).
  unsigned oddities = 0;
};

// The text of a page or figure file, as figurefile::Decode reads it: UTF-16 or
// UTF-32 after their byte order mark; else UTF-8 when the bytes before the
// first Ctrl-Z are well-formed UTF-8 holding at least one non-ASCII byte,
// code page 850 otherwise. The text ends at a Ctrl-Z; every line end becomes
// '\n', except that the last line's end is not kept; a NUL shows as
// figurefile::NulMark.
FigureFileText DecodeFigureFile(QByteArrayView bytes);
// The lines of text ('\n' between them) in the bytes of the form.
QByteArray EncodeFigureFile(QStringView text, const figurefile::Form &form);
// One page line as the engine takes it: Windows-1252, cut to 255 bytes; a NUL
// (or the mark that shows one) is a space.
QByteArray EngineLine(QStringView line);

// The lines of a figure file as the engine takes them, read straight from the
// file's bytes: the same lines DecodeFigureFile and EngineLine give, without
// holding the whole text as Unicode, for programs that only run a file.
class EngineLines {
 public:
  // The bytes must outlive the reader.
  explicit EngineLines(QByteArrayView bytes);
  // The next line, valid until the next call; nullopt once every line was given.
  std::optional<std::string_view> Next();
  // The line Next gave last lost characters beyond the 255 bytes it holds.
  bool Cut() const { return cut_; }

 private:
  QByteArrayView data_;
  qsizetype position_ = 0;
  bool utf8_ = false;
  // A file in UTF-16 or UTF-32 is decoded whole, its lines taken from the text.
  std::optional<QString> wide_;
  bool done_ = false;
  bool cut_ = false;
  std::array<char, text::MaxLineBytes> line_;
};

}  // namespace tramix

#endif
