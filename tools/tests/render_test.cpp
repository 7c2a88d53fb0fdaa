#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include "testing/amplifying.h"

#include <unistd.h>

#include "fulldisk.h"

namespace {

// The figure every pixel test draws: on a 200 x 100 area at 10 pixels per unit
// the point A lands on pixel (120, 40), and the circle about it through B has
// a radius of 30 pixels.
const char *const Figure =
    "COULEURFOND = JAUNE\r\n"
    "A = POINT(2 , 1)\r\n"
    "B = POINT(5 , 1)\r\n"
    "C = CERCLE(A , B)\r\n";

constexpr QRgb Yellow = 0xFFFFFF00;
constexpr QRgb Green = 0xFF008000;
constexpr QRgb Black = 0xFF000000;
constexpr QRgb White = 0xFFFFFFFF;

struct Result {
  int status = -1;
  QString out;
  QString err;
};

class Render : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    figure_ = Write("figure.fig", Figure);
  }

  QString Path(const QString &name) const { return dir_.filePath(name); }

  QString Write(const QString &name, const QByteArray &bytes) const {
    QFile file(Path(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
  }

  static Result Run(const QStringList &arguments) {
    QProcess process;
    process.start(QStringLiteral(TRAMIX_RENDER), arguments);
    Result result;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) return result;
    result.status = process.exitCode();
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
  }

  // Renders the test figure to a PNG with exact pixels and loads it.
  QImage Picture(const QStringList &extra = {}, const QString &size = "200x100") {
    const QString out = Path("out.png");
    const Result result = Run(QStringList{figure_, "-o", out, "--size", size, "--crisp"} + extra);
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    return QImage(out);
  }

  QTemporaryDir dir_;
  QString figure_;
};

// A pixel of colour within a pixel of (x, y) along both axes: the outline of a
// circle may fall on either side of its ideal radius.
bool NearPixel(const QImage &image, int x, int y, QRgb colour) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (image.pixel(x + dx, y + dy) == colour) return true;
  return false;
}

TEST_F(Render, DrawsBackgroundPointAndCircle) {
  const QImage image = Picture();
  ASSERT_EQ(image.size(), QSize(200, 100));
  EXPECT_EQ(image.pixel(5, 50), Yellow);
  EXPECT_EQ(image.pixel(120, 25), Yellow);
  // A's cross: two pixels left and one right of its pixel, the same up and down.
  for (int k = -2; k <= 1; ++k) {
    EXPECT_EQ(image.pixel(120 + k, 40), Green) << k;
    EXPECT_EQ(image.pixel(120, 40 + k), Green) << k;
  }
  EXPECT_EQ(image.pixel(122, 40), Yellow);
  EXPECT_EQ(image.pixel(120, 42), Yellow);
  // The circle: 30 pixels to the left of A, 30 above and 30 below.
  EXPECT_TRUE(NearPixel(image, 90, 40, Black));
  EXPECT_TRUE(NearPixel(image, 120, 10, Black));
  EXPECT_TRUE(NearPixel(image, 120, 70, Black));
  EXPECT_EQ(image.pixel(100, 40), Yellow);
}

TEST_F(Render, ScaleSizeAndBlackAndWhite) {
  const QImage image = Picture({"--scale", "20", "--bw"}, "300x200");
  ASSERT_EQ(image.size(), QSize(300, 200));
  // A at 20 pixels per unit: (20 * (2 + 7.5), 20 * (5 - 1)).
  EXPECT_EQ(image.pixel(190, 80), Black);
  EXPECT_EQ(image.pixel(188, 80), Black);
  EXPECT_EQ(image.pixel(192, 80), White);
  EXPECT_EQ(image.pixel(10, 100), White);
  EXPECT_TRUE(NearPixel(image, 130, 80, Black));
}

// PNG pictures are smooth unless --crisp asks for exact pixels; a BMP always
// has them. Only the circle is drawn, so exact pixels are background or ink.
TEST_F(Render, SmoothUnlessCrispAndBmpAlwaysExact) {
  const QString circle = Write("circle.fig", QByteArray(Figure) + "CACHER(A, B)\r\n");
  auto colours = [&](const QString &name, const QStringList &extra) {
    const QString out = Path(name);
    const Result result = Run(QStringList{circle, "-o", out, "--size", "200x100"} + extra);
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    const QImage image = QImage(out).convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) seen.insert(image.pixel(x, y));
    return seen;
  };
  EXPECT_GT(colours("smooth.png", {}).size(), 2);
  EXPECT_EQ(colours("crisp.png", {"--crisp"}), (QSet<QRgb>{Yellow, Black}));
  EXPECT_EQ(colours("exact.bmp", {}), (QSet<QRgb>{Yellow, Black}));
}

TEST_F(Render, DefaultSize) {
  const QString out = Path("default.png");
  ASSERT_EQ(Run({figure_, "-o", out}).status, 0);
  EXPECT_EQ(QImage(out).size(), QSize(800, 600));
}

TEST_F(Render, MacroFile) {
  const QString macros = Write("my macros.mac",
                               "MACRO ANNEAU(A,B)\r\nDEBUT\r\nRESULT = CERCLE(P1, P2)\r\nFIN\r\n");
  const QString figure = Write("ring.fig", "A = POINT(2 , 1)\r\nB = POINT(5 , 1)\r\nC = ANNEAU(A , B)\r\n");
  const QString out = Path("ring.png");
  ASSERT_EQ(Run({figure, "-o", out, "--size", "200x100", "--crisp", "--macros", macros}).status, 0);
  EXPECT_TRUE(NearPixel(QImage(out), 90, 40, Black));
  // Without the macro file nothing but the points is drawn.
  ASSERT_EQ(Run({figure, "-o", out, "--size", "200x100", "--crisp", "--macros", Write("empty.mac", "")}).status, 0);
  EXPECT_FALSE(NearPixel(QImage(out), 90, 40, Black));
}

TEST_F(Render, VectorOutputs) {
  for (const char *name : {"out.svg", "out.pdf", "out.BMP", "out.tex"}) {
    const QString out = Path(name);
    const Result result = Run({figure_, "-o", out});
    EXPECT_EQ(result.status, 0) << name << ": " << result.err.toStdString();
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    const QByteArray head = file.read(4096);
    if (out.endsWith(".svg"))
      EXPECT_TRUE(head.contains("<svg")) << name;
    else if (out.endsWith(".tex"))
      EXPECT_TRUE(head.startsWith("\\begin{tikzpicture}") || head.contains("\n\\begin{tikzpicture}")) << name;
    else if (out.endsWith(".pdf"))
      EXPECT_TRUE(head.startsWith("%PDF-")) << name;
    else
      EXPECT_TRUE(head.startsWith("BM")) << name;
  }
}

// SVG, TikZ, --check and --relations load no Qt library at all: the painted
// pictures' writer library, and with it Qt, its platform plugin and its
// fonts, is loaded only for the pictures Qt's painter draws. No run loads
// the engine or the session as a library: the program carries them, and the
// writer draws with the program's engine rather than a copy of its own.
TEST_F(Render, OnlyPaintedPicturesLoadQt) {
  struct Case {
    QStringList arguments;
    bool gui;
  } cases[] = {{{"-o", Path("a.svg")}, false}, {{"-o", Path("a.tex"), "--width", "8cm"}, false},
               {{"--check"}, false}, {{"--output=" + Path("b.SVG")}, false}, {{"-o", Path("a.png")}, true},
               {{"-o", Path("a.pdf")}, true}, {{"-o", Path("") + "/", "--format", "svg"}, false},
               {{"--relations"}, false}, {{"-o", Path("") + "/", "--format", "bmp"}, true}};
  for (const Case &c : cases) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TRAMIX_RENDER), QStringList{figure_} + c.arguments);
    ASSERT_TRUE(process.waitForFinished(60000));
    const QByteArray loaded = process.readAllStandardError();
    EXPECT_EQ(loaded.contains("plugins/platforms/"), c.gui) << c.arguments.join(u' ').toStdString();
    EXPECT_EQ(loaded.contains("libQt6"), c.gui) << c.arguments.join(u' ').toStdString();
    EXPECT_EQ(loaded.contains("libtramix-render-qt"), c.gui) << c.arguments.join(u' ').toStdString();
    EXPECT_FALSE(loaded.contains("libtramix.so") || loaded.contains("libtramix_session"))
        << c.arguments.join(u' ').toStdString();
    EXPECT_EQ(process.exitCode(), c.arguments.contains("--check") ? process.exitCode() : 0);
  }
}

// A renderer without its painted pictures' library still draws the vector
// ones, and says for the others what it lacks, in one line.
TEST_F(Render, MissingPaintedWriterIsOneLine) {
  const QString alone = Path("alone");
  ASSERT_TRUE(QDir().mkpath(alone));
  const QString program = alone + "/tramix-render";
  ASSERT_TRUE(QFile::copy(QStringLiteral(TRAMIX_RENDER), program));
  for (const char *type : {"png", "pdf"}) {
    QProcess process;
    process.start(program, {figure_, "-o", Path(QStringLiteral("lost.") + type)});
    ASSERT_TRUE(process.waitForFinished(60000));
    const QByteArray err = process.readAllStandardError();
    EXPECT_EQ(process.exitCode(), 1) << type;
    EXPECT_TRUE(err.startsWith("tramix-render: cannot draw PNG, BMP or PDF pictures: ")) << err.toStdString();
    EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("lost.") + type)));
  }
  QProcess vector;
  vector.start(program, {figure_, "-o", Path("kept.svg")});
  ASSERT_TRUE(vector.waitForFinished(60000));
  EXPECT_EQ(vector.exitCode(), 0) << vector.readAllStandardError().toStdString();
  EXPECT_GT(QFileInfo(Path("kept.svg")).size(), 0);
}

// Labels are text a drawing program can edit, each object a group by its name.
TEST_F(Render, SvgLabelsAreTextInNamedGroups) {
  const QString out = Path("labels.svg");
  const Result result = Run({figure_, "-o", out, "--size", "200x100"});
  ASSERT_EQ(result.status, 0) << result.err.toStdString();
  QFile file(out);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray svg = file.readAll();
  for (const char *id : {"A", "B", "C"}) EXPECT_TRUE(svg.contains(QByteArray("<g id=\"") + id + '"')) << id;
  EXPECT_TRUE(svg.contains(">A</text>"));
  EXPECT_TRUE(svg.contains(">B</text>"));
}

// A .tex is a picture to \input, with --standalone a document of its own that
// pdflatex makes into one page.
TEST_F(Render, TikzPictureAndStandaloneDocument) {
  const QString picture = Path("figure.tex");
  ASSERT_EQ(Run({figure_, "-o", picture, "--size", "200x100"}).status, 0);
  QFile file(picture);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray tikz = file.readAll();
  EXPECT_TRUE(tikz.contains("\\begin{tikzpicture}"));
  EXPECT_FALSE(tikz.contains("\\documentclass"));
  // The circle about A (2, 1) through B, in figure units.
  EXPECT_TRUE(tikz.contains("circle")) << tikz.toStdString();
  EXPECT_TRUE(tikz.contains("(2,1)")) << tikz.toStdString();

  const QString document = Path("document.tex");
  const Result result = Run({figure_, "-o", document, "--size", "200x100", "--standalone"});
  ASSERT_EQ(result.status, 0) << result.err.toStdString();
  QFile whole(document);
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  const QByteArray text = whole.readAll();
  EXPECT_TRUE(text.contains("\\documentclass"));
  EXPECT_TRUE(text.contains("\\end{document}"));
#ifdef TRAMIX_PDFLATEX
  QProcess latex;
  latex.setWorkingDirectory(dir_.path());
  latex.start(QStringLiteral(TRAMIX_PDFLATEX), {"-interaction=nonstopmode", "-halt-on-error", "document.tex"});
  ASSERT_TRUE(latex.waitForFinished(120000));
  EXPECT_EQ(latex.exitCode(), 0) << latex.readAllStandardOutput().toStdString();
  EXPECT_TRUE(QFileInfo(Path("document.pdf")).size() > 0);
#endif
}

TEST_F(Render, Help) {
  const Result result = Run({"--help"});
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(result.out.startsWith("Usage: tramix-render FIGURE.fig -o OUT."));
  EXPECT_TRUE(result.out.contains("--macros FILE"));
  EXPECT_TRUE(result.out.contains("--standalone"));
  EXPECT_TRUE(result.out.contains("--crisp"));
  EXPECT_TRUE(result.out.contains("|tex)"));
}

struct ErrorCase {
  const char *name;
  QStringList arguments;  // FIG: the test figure; OUT: the output asked for.
  const char *output;     // relative to the test directory, or absolute
  int status;
  const char *message;    // the start of the error line after the program name
};

void PrintTo(const ErrorCase &c, std::ostream *os) { *os << c.name; }

class RenderError : public Render, public testing::WithParamInterface<ErrorCase> {};

// Each failure is one line on the error output, nothing on the standard output,
// and no output file, nor any left-over temporary, in its directory.
TEST_P(RenderError, OneLineAndNoFile) {
  const ErrorCase &c = GetParam();
  ASSERT_TRUE(QDir().mkpath(Path("existing.png")));
  const QString output = QDir::isAbsolutePath(c.output) ? QString(c.output) : Path(c.output);
  QStringList arguments;
  for (const QString &a : c.arguments) arguments << (a == "FIG" ? figure_ : a == "OUT" ? output : a);
  const QStringList before = QDir(dir_.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
  const Result result = Run(arguments);
  EXPECT_EQ(result.status, c.status);
  EXPECT_TRUE(result.out.isEmpty());
  EXPECT_TRUE(result.err.startsWith(QStringLiteral("tramix-render: ") + c.message)) << result.err.toStdString();
  EXPECT_TRUE(result.err.endsWith('\n'));
  EXPECT_EQ(result.err.count('\n'), 1) << result.err.toStdString();
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenderError,
    testing::Values(
        ErrorCase{"missing_figure", {"missing.fig", "-o", "OUT"}, "out.png", 1, "cannot read"},
        ErrorCase{"figure_is_a_directory", {"/", "-o", "OUT"}, "out.png", 1, "cannot read"},
        ErrorCase{"unknown_type", {"FIG", "-o", "OUT"}, "out.gif", 2, "unknown output type"},
        ErrorCase{"no_extension", {"FIG", "-o", "OUT"}, "out", 2, "unknown output type"},
        ErrorCase{"standalone_not_tex", {"FIG", "-o", "OUT", "--standalone"}, "out.png", 2, "--standalone is for a .tex"},
        ErrorCase{"standalone_page_too_big", {"FIG", "-o", "OUT", "--standalone", "--size", "22000x10"}, "big.tex", 1,
                  "cannot write"},
        ErrorCase{"unknown_option", {"FIG", "-o", "OUT", "--frobnicate"}, "out.png", 2, "Unknown option"},
        ErrorCase{"no_output", {"FIG"}, "out.png", 2, "no output file"},
        ErrorCase{"no_figure", {"-o", "OUT"}, "out.png", 2, "no figure file"},
        ErrorCase{"two_figures", {"FIG", "FIG", "-o", "OUT"}, "out.png", 2, "only one figure file"},
        ErrorCase{"size_zero", {"FIG", "-o", "OUT", "--size", "0x10"}, "out.png", 2, "bad --size"},
        ErrorCase{"size_too_big", {"FIG", "-o", "OUT", "--size", "40000x10"}, "out.png", 2, "bad --size"},
        ErrorCase{"size_one_number", {"FIG", "-o", "OUT", "--size", "640"}, "out.png", 2, "bad --size"},
        ErrorCase{"size_missing_value", {"FIG", "-o", "OUT", "--size"}, "out.png", 2, "Missing value"},
        ErrorCase{"scale_negative", {"FIG", "-o", "OUT", "--scale", "-3"}, "out.png", 2, "bad --scale"},
        ErrorCase{"scale_zero", {"FIG", "-o", "OUT", "--scale", "0"}, "out.png", 2, "bad --scale"},
        ErrorCase{"scale_text", {"FIG", "-o", "OUT", "--scale", "big"}, "out.png", 2, "bad --scale"},
        ErrorCase{"scale_infinite", {"FIG", "-o", "OUT", "--scale", "inf"}, "out.png", 2, "bad --scale"},
        ErrorCase{"missing_macros", {"FIG", "-o", "OUT", "--macros", "none.mac"}, "out.png", 1, "cannot read macro file"},
        ErrorCase{"output_directory_missing", {"FIG", "-o", "OUT"}, "no/such/dir/out.png", 1, "cannot write"},
        ErrorCase{"output_is_a_directory", {"FIG", "-o", "OUT"}, "existing.png", 1, "cannot write"},
        ErrorCase{"svg_output_directory_missing", {"FIG", "-o", "OUT"}, "no/out.svg", 1, "cannot write"},
        ErrorCase{"pdf_output_directory_missing", {"FIG", "-o", "OUT"}, "no/out.pdf", 1, "cannot write"}),
    [](const testing::TestParamInfo<ErrorCase> &info) { return std::string(info.param.name); });

TEST_F(Render, FailureKeepsAnEarlierPicture) {
  const QString out = Write("keep.png", "earlier picture");
  EXPECT_EQ(Run({Path("missing.fig"), "-o", out}).status, 1);
  QFile file(out);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("earlier picture"));
}

// No picture is written over what the run reads, whatever name reaches it: the
// figure itself, another figure of a batch, the macro file, through a
// symbolic or a hard link. The other figures of a batch are still drawn.
TEST_F(Render, NeverWritesOverAnInput) {
  const QString keep = Write("keep.png", Figure);
  const QString macros = Write("macros.svg", "MACRO M(A)\r\nDEBUT\r\nRESULT = MILIEU(P1, P1)\r\nFIN\r\n");
  ASSERT_TRUE(QFile::link(figure_, Path("link.svg")));
  ASSERT_EQ(::link(QFile::encodeName(figure_).constData(), QFile::encodeName(Path("hard.pdf")).constData()), 0);
  Write("other.fig", Figure);
  const struct {
    QStringList arguments;
    QString kept;
  } cases[] = {
      {{keep, "-o", keep}, keep},
      {{figure_, "-o", Path("link.svg")}, figure_},
      {{figure_, "-o", Path("hard.pdf")}, figure_},
      {{figure_, "--macros", macros, "-o", macros}, macros},
      {{Path("keep.fig"), keep, Path("other.fig"), "-o", dir_.path() + u'/'}, keep},
  };
  Write("keep.fig", Figure);
  for (const auto &c : cases) {
    const Result result = Run(c.arguments);
    EXPECT_EQ(result.status, 1) << c.arguments.join(u' ').toStdString();
    EXPECT_TRUE(result.err.contains("it is the input")) << result.err.toStdString();
    QFile file(c.kept);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith(c.kept == macros ? "MACRO" : "COULEURFOND")) << c.kept.toStdString();
  }
  EXPECT_TRUE(QFileInfo(Path("link.svg")).isSymLink());
  EXPECT_FALSE(QImage(Path("other.png")).isNull());
}

// On a disk with no room left, whatever the picture's kind and size, the run
// fails and the older picture stays whole.
class RenderFullDisk : public Render, public testing::WithParamInterface<const char *> {};

TEST_P(RenderFullDisk, FailsAndKeepsTheOlderPicture) {
  const tramix_tests::TFullDisk disk;
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why().toStdString();
  const QString out = disk.Path(QStringLiteral("old.") + GetParam());
  const QByteArray old = "an older picture";
  {
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(old), old.size());
  }
  disk.Fill();
  const Result result = Run({figure_, "-o", out, "--size", "200x100"});
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(result.err.startsWith(QStringLiteral("tramix-render: cannot write"))) << result.err.toStdString();
  QFile file(out);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), old);
  EXPECT_EQ(disk.Entries(), QStringList{QFileInfo(out).fileName()});
}

INSTANTIATE_TEST_SUITE_P(Kinds, RenderFullDisk, testing::Values("png", "pdf", "svg", "bmp"));

// A figure whose two end points are random: drawn after another such figure
// by the same engine, it would come out different from a run of its own.
const char *const RandomFigure = "S = SEGMENT(P , Q)\r\n";

struct BatchCase {
  const char *name;
  QStringList figures;   // in the test directory; missing.fig is never written
  QStringList options;   // after -o FOLDER
  const char *folder;    // the -o value, relative to the test directory
  int status;
  QStringList pictures;  // what the folder out/ holds afterwards
  QStringList messages;  // the start of each error line, in order
};

void PrintTo(const BatchCase &c, std::ostream *os) { *os << c.name; }

class RenderBatch : public Render, public testing::WithParamInterface<BatchCase> {};

// Each figure's picture is the one a run of its own makes, whatever else the
// batch holds; failures are one line per file and stop only their own file.
TEST_P(RenderBatch, PicturesAndFailures) {
  const BatchCase &c = GetParam();
  ASSERT_TRUE(QDir().mkpath(Path("out")));
  ASSERT_TRUE(QDir().mkpath(Path("sub")));
  Write("a.fig", Figure);
  Write("b.fig", RandomFigure);
  Write("c.fig", RandomFigure);
  Write("sub/a.fig", RandomFigure);
  QStringList arguments;
  for (const QString &figure : c.figures) arguments << Path(figure);
  arguments << "-o" << Path(c.folder) << c.options;
  const Result result = Run(arguments);
  EXPECT_EQ(result.status, c.status) << result.err.toStdString();
  EXPECT_TRUE(result.out.isEmpty());

  QStringList lines = result.err.split('\n');
  EXPECT_EQ(lines.takeLast(), QString());
  ASSERT_EQ(lines.size(), c.messages.size()) << result.err.toStdString();
  for (qsizetype i = 0; i < lines.size(); ++i)
    EXPECT_TRUE(lines[i].startsWith("tramix-render: " + c.messages[i])) << lines[i].toStdString();

  const QDir out(Path("out"));
  EXPECT_EQ(out.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name), c.pictures);
  for (const QString &picture : c.pictures) {
    const QString alone = Path("alone." + QFileInfo(picture).suffix());
    const QString figure = Path(QFileInfo(picture).completeBaseName() + ".fig");
    QStringList options = c.options;
    if (const qsizetype format = options.indexOf("--format"); format >= 0) options.remove(format, 2);
    ASSERT_EQ(Run(QStringList{figure, "-o", alone} + options).status, 0);
    QFile batch(out.filePath(picture)), single(alone);
    ASSERT_TRUE(batch.open(QIODevice::ReadOnly) && single.open(QIODevice::ReadOnly));
    if (picture.endsWith(".png") || picture.endsWith(".bmp"))
      EXPECT_EQ(batch.readAll(), single.readAll()) << picture.toStdString();
    else  // vector files carry their own name
      EXPECT_FALSE(batch.readAll().isEmpty()) << picture.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenderBatch,
    testing::Values(
        BatchCase{"all_good", {"a.fig", "b.fig", "c.fig"}, {"--size", "200x100"}, "out/", 0, {"a.png", "b.png", "c.png"}, {}},
        BatchCase{"one_missing", {"a.fig", "missing.fig", "b.fig"}, {"--size", "200x100"}, "out/", 1, {"a.png", "b.png"}, {"cannot read"}},
        BatchCase{"format_decides_the_extension", {"a.fig", "b.fig"}, {"--format", "BMP", "--size", "200x100"}, "out", 0, {"a.bmp", "b.bmp"}, {}},
        BatchCase{"one_figure_vector_format", {"a.fig"}, {"--format", "svg"}, "out/", 0, {"a.svg"}, {}},
        BatchCase{"folder_missing", {"a.fig", "b.fig"}, {}, "none/", 1, {}, {"cannot write into"}},
        BatchCase{"same_name_twice", {"a.fig", "sub/a.fig", "b.fig"}, {"--size", "200x100"}, "out/", 1, {"a.png", "b.png"}, {"cannot write"}},
        BatchCase{"bad_format", {"a.fig"}, {"--format", "gif"}, "out/", 2, {}, {"bad --format"}}),
    [](const testing::TestParamInfo<BatchCase> &info) { return std::string(info.param.name); });

// A single file keeps its extension's type; --format may only repeat it.
TEST_F(Render, FormatMustAgreeWithTheFile) {
  EXPECT_EQ(Run({figure_, "-o", Path("one.png"), "--format", "png"}).status, 0);
  const Result result = Run({figure_, "-o", Path("two.png"), "--format", "svg"});
  EXPECT_EQ(result.status, 2);
  EXPECT_TRUE(result.err.startsWith("tramix-render: --format svg does not agree")) << result.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(Path("two.png")));
}

// Every example figure renders, with its macros from the macro file beside the
// program, to a picture that shows more than its background.
TEST_F(Render, EveryExample) {
  const QDir examples(QStringLiteral(TRAMIX_EXAMPLES));
  const QStringList figures = examples.entryList({"*.fig"}, QDir::Files, QDir::Name);
  if (figures.isEmpty()) GTEST_SKIP() << "no example figures";
  for (const QString &name : figures) {
    for (const char *type : {"png", "svg"}) {
      const QString out = Path(name + "." + type);
      const Result result = Run({examples.filePath(name), "-o", out});
      EXPECT_EQ(result.status, 0) << name.toStdString() << ": " << result.err.toStdString();
      EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
    }
    const QImage image(Path(name + ".png"));
    // Just inside the frame the background rectangle's outline draws.
    const QRgb background = image.pixel(1, 1);
    int ink = 0;
    for (int y = 1; y < image.height() - 1; ++y)
      for (int x = 1; x < image.width() - 1; ++x) ink += image.pixel(x, y) != background;
    EXPECT_GT(ink, 100) << name.toStdString();
  }
}

// A megabyte of figure and a macro file that multiply every byte into many
// segments: every picture is drawn within an address space of 512 MB, the
// calls past the figure's work bound cut with a message.
TEST_F(Render, AmplifyingMacrosStayWithinTheMemoryBound) {
  const QString macros = Write("q.mac", QByteArray::fromStdString(tramix::testing::AmplifyingMacro(16)));
  const QString figure = Write("big.fig", QByteArray::fromStdString(tramix::testing::AmplifyingFigure(1 << 20)));
  for (const char *type : {"svg", "pdf", "png", "tex"}) {
    const QString out = Path(QStringLiteral("big.") + type);
    QProcess process;
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // The sanitizers reserve terabytes of address space for themselves.
    process.setChildProcessModifier([] {
      const struct rlimit limit = {rlim_t{512} << 20, rlim_t{512} << 20};
      ::setrlimit(RLIMIT_AS, &limit);
    });
#endif
    process.start(QStringLiteral(TRAMIX_RENDER), {figure, "--macros", macros, "-o", out});
    // A megabyte of work takes long on a loaded machine or under the
    // sanitizers: the test waits for the end, and ctest's timeout bounds it.
    ASSERT_TRUE(process.waitForFinished(-1)) << type;
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << type;
    EXPECT_EQ(process.exitCode(), 0) << type << ": " << err.right(400).toStdString();
    EXPECT_GT(QFileInfo(out).size(), 0) << type;
    EXPECT_TRUE(err.contains(QString::fromUtf8("travail permis aux macros de la figure \u00e9puis\u00e9"))) << type;
  }
}

}  // namespace

int main(int argc, char **argv) {
  tramix_tests::EnterOwnNamespaceUnlessRoot();
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
