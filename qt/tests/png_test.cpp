#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include "png.h"

namespace {

// Pictures that the general reader must give back pixel for pixel: a figure's
// kind of picture (one colour with thin lines and text, few enough colours for
// a palette), an odd width, and noise, far too many colours for a palette,
// whose deflate output spans several data chunks.
QImage Figure() {
  QImage image(201, 75, QImage::Format_RGB32);
  image.fill(QColor(255, 255, 0));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.drawEllipse(QPointF(100, 37), 30, 30);
  painter.drawLine(0, 74, 200, 0);
  painter.drawText(20, 20, QStringLiteral("AB"));
  return image;
}

QImage Noise() {
  QImage image(700, 500, QImage::Format_RGB32);
  QRandomGenerator random(7);
  for (int y = 0; y < image.height(); ++y) {
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) line[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
  }
  return image;
}

TEST(WritePng, ReadsBackTheSamePixelsAndResolution) {
  QImage one(1, 1, QImage::Format_ARGB32);
  one.fill(QColor(10, 20, 30, 40));
  const struct {
    QImage image;
    bool palette;
  } cases[] = {{Figure(), true}, {Noise(), false}, {one, true}};
  for (auto [image, palette] : cases) {
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(2000);
    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(tramix::WritePng(image, buffer));
    QImage back;
    ASSERT_TRUE(back.loadFromData(buffer.data(), "PNG")) << image.width();
    EXPECT_EQ(back.format() == QImage::Format_Indexed8, palette) << image.width();
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), image.convertToFormat(QImage::Format_RGB32)) << image.width();
    EXPECT_EQ(back.dotsPerMeterX(), 3780);
    EXPECT_EQ(back.dotsPerMeterY(), 2000);
  }
}

TEST(WritePng, ReportsADeviceThatRefuses) {
  QBuffer buffer;
  ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
  EXPECT_FALSE(tramix::WritePng(Figure(), buffer));
}

}  // namespace
