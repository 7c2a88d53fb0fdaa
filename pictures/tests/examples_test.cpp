// The example figures as SVG, and through TikZ and pdflatex, rasterised
// again, against the PNG the Qt surface draws of the same figure: the same
// objects must stand in the same places.
#include <gtest/gtest.h>

#include <QDir>
#include <QFontInfo>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <vector>

#include "tramix.hpp"
#include "tramix_pictures.h"
#include "tramix_qt.h"
#include "tramix_qt_metrics.h"

namespace tramix {
namespace {

constexpr int Width = 640;
constexpr int Height = 480;
// Pictures are compared by blocks of this many pixels a side.
constexpr int Block = 8;
// The share of ink blocks of one picture that must have ink of the other in
// or next to them: the examples agree fully, a figure drawn upside down
// agrees on 46 to 87 percent.
constexpr double Agreement = 0.97;

// Which blocks hold anything but the picture's background, its most common
// colour. The outermost blocks are left out: the Qt surface outlines the
// background with its stock pen, a frame the vector pictures do without.
std::vector<bool> InkBlocks(const QImage &picture) {
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  QHash<QRgb, int> counts;
  for (int y = 0; y < image.height(); y += 3)
    for (int x = 0; x < image.width(); x += 3) ++counts[image.pixel(x, y)];
  QRgb background = 0;
  int most = -1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    if (it.value() > most) {
      most = it.value();
      background = it.key();
    }
  std::vector<bool> ink((Width / Block) * (Height / Block));
  for (int y = Block; y < Height - Block && y < image.height(); ++y)
    for (int x = Block; x < Width - Block && x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      const int d = std::abs(qRed(p) - qRed(background)) + std::abs(qGreen(p) - qGreen(background)) +
                    std::abs(qBlue(p) - qBlue(background));
      if (d > 120) ink[(y / Block) * (Width / Block) + x / Block] = true;
    }
  return ink;
}

// The share of a's ink blocks that have ink of b in or next to them.
double Covered(const std::vector<bool> &a, const std::vector<bool> &b) {
  const int columns = Width / Block;
  const int rows = Height / Block;
  int inked = 0;
  int covered = 0;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      if (!a[r * columns + c]) continue;
      ++inked;
      bool near = false;
      for (int dr = -1; dr <= 1 && !near; ++dr)
        for (int dc = -1; dc <= 1 && !near; ++dc) {
          const int rr = r + dr;
          const int cc = c + dc;
          near = rr >= 0 && rr < rows && cc >= 0 && cc < columns && b[rr * columns + cc];
        }
      if (near) ++covered;
    }
  return inked == 0 ? 1.0 : double(covered) / inked;
}

bool RunTool(const QString &program, const QStringList &arguments, const QString &directory, QString &output) {
  QProcess process;
  process.setWorkingDirectory(directory);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  const bool finished = process.waitForFinished(120000);
  output = QString::fromLocal8Bit(process.readAll());
  return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

class ExampleTest : public ::testing::TestWithParam<const char *> {
 protected:
  void SetUp() override {
    const QString examples = QStringLiteral(TRAMIX_EXAMPLES);
    handle = CREATEFIG(Width, Height);
    ASSERT_NE(handle, 0);
    SetMacroPath(handle, (examples + "/tramix.mac").toStdString());
    LoadFile(handle, (examples + "/" + GetParam()).toStdString());
    png = QImage(Width, Height, QImage::Format_RGB32);
    png.fill(Qt::white);
    QPainter painter(&png);
    QtSurface surface(painter);
    DRAWFIG(handle, &surface);
    options.width = Width;
    options.height = Height;
    options.metrics = &metrics;
  }
  void TearDown() override { DESTROYFIG(&handle); }

  // Compares a picture with the PNG; keeps both in the directory when they
  // differ, for a look at what went wrong.
  void ExpectLikeThePng(const QImage &picture, QTemporaryDir &directory) {
    EXPECT_NEAR(picture.width(), Width, 1);
    EXPECT_NEAR(picture.height(), Height, 1);
    const std::vector<bool> fromPng = InkBlocks(png);
    const std::vector<bool> fromPicture = InkBlocks(picture);
    const double pngInPicture = Covered(fromPng, fromPicture);
    const double pictureInPng = Covered(fromPicture, fromPng);
    EXPECT_GE(pngInPicture, Agreement) << "objects of the PNG missing from the picture";
    EXPECT_GE(pictureInPng, Agreement) << "objects of the picture that the PNG has not";
    if (pngInPicture < Agreement || pictureInPng < Agreement) {
      directory.setAutoRemove(false);
      png.save(directory.filePath("engine.png"));
      picture.save(directory.filePath("picture.png"));
      ADD_FAILURE() << "pictures kept in " << directory.path().toStdString();
    }
  }

  FigureHandle handle = 0;
  QImage png;
  QtTextMetrics metrics;
  PictureOptions options;
};

TEST_P(ExampleTest, PdfThroughTikzLooksLikeThePng) {
  options.standalone = true;
  const PictureResult tikz = WriteTikzPicture(handle, options);
  ASSERT_TRUE(tikz.ok) << tikz.error;

  QTemporaryDir directory;
  ASSERT_TRUE(directory.isValid());
  QFile source(directory.filePath("figure.tex"));
  ASSERT_TRUE(source.open(QIODevice::WriteOnly));
  source.write(tikz.bytes.data(), static_cast<qint64>(tikz.bytes.size()));
  source.close();
  QString log;
  ASSERT_TRUE(RunTool(TRAMIX_PDFLATEX, {"-interaction=nonstopmode", "-halt-on-error", "figure.tex"}, directory.path(), log))
      << log.toStdString();
  ASSERT_TRUE(log.contains("(1 page")) << "the picture fills exactly one page\n" << log.toStdString();
  ASSERT_TRUE(RunTool(TRAMIX_PDFTOPPM, {"-r", "96", "-png", "-singlefile", "figure.pdf", "raster"}, directory.path(), log))
      << log.toStdString();
  const QImage pdf(directory.filePath("raster.png"));
  ASSERT_FALSE(pdf.isNull());
  ExpectLikeThePng(pdf, directory);
}

TEST_P(ExampleTest, SvgLooksLikeThePng) {
  const PictureResult svg = WriteSvgPicture(handle, options);
  ASSERT_TRUE(svg.ok) << svg.error;
  QSvgRenderer renderer(QByteArray::fromRawData(svg.bytes.data(), static_cast<qsizetype>(svg.bytes.size())));
  ASSERT_TRUE(renderer.isValid()) << "well-formed SVG";
  QImage picture(Width, Height, QImage::Format_RGB32);
  picture.fill(Qt::white);
  {
    QPainter painter(&picture);
    renderer.render(&painter);
  }
  QTemporaryDir directory;
  ASSERT_TRUE(directory.isValid());
  ExpectLikeThePng(picture, directory);
}

// The compiled-in measures give the label sizes Qt measures with the fonts
// the set-up script installs, within a pixel.
TEST(LiberationMetricsTest, WithinAPixelOfQtsMeasures) {
  const QFontInfo arial(SurfaceFont(QStringLiteral("Arial"), 16));
  if (!arial.family().startsWith(QStringLiteral("Liberation")))
    GTEST_SKIP() << "fonts-liberation is not installed (scripts/setup-deps.sh installs it)";
  QtTextMetrics qt;
  LiberationMetrics liberation;
  for (const char *face : {"Arial", "Times New Roman", "Courier New", "Liberation Sans", "Liberation Mono"})
    for (const int height : {16, 0, 8, 12, 20, 33, 64, -14, -20}) {
      const TextMetrics::Font a = qt.FontOf(face, height);
      const TextMetrics::Font b = liberation.FontOf(face, height);
      EXPECT_NEAR(a.size, b.size, 0) << face << " " << height;
      EXPECT_NEAR(a.height, b.height, 1) << face << " " << height;
      EXPECT_NEAR(a.ascent, b.ascent, 1) << face << " " << height;
      for (const char *text : {"A", "IC", "M'", "O1", "AB", "12.35", "90\xB0", "Wxyz", "DIAMETRE"})
        EXPECT_NEAR(qt.TextWidth(face, height, text), liberation.TextWidth(face, height, text), 1)
            << face << " " << height << " " << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleTest,
                         ::testing::Values("lieu.fig", "macros.fig", "rotation.fig", "tangentes.fig", "triangle.fig"),
                         [](const auto &info) { return QFileInfo(info.param).completeBaseName().toStdString(); });

}  // namespace
}  // namespace tramix

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
