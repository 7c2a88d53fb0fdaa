#include "png.h"

#include <QIODevice>
#include <QImage>

#include <zlib.h>

#include <array>
#include <cstdint>
#include <vector>

namespace tramix::render {

namespace {

// Deflate output gathered into one data chunk at a time.
constexpr std::size_t ChunkBytes = 256 * 1024;

void PutU32(unsigned char *at, uint32_t value) {
  at[0] = static_cast<unsigned char>(value >> 24);
  at[1] = static_cast<unsigned char>(value >> 16);
  at[2] = static_cast<unsigned char>(value >> 8);
  at[3] = static_cast<unsigned char>(value);
}

bool WriteBytes(QIODevice &device, const unsigned char *data, std::size_t size) {
  return device.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size)) == static_cast<qint64>(size);
}

bool WriteChunk(QIODevice &device, const char (&type)[5], const unsigned char *data, std::size_t size) {
  unsigned char head[8];
  PutU32(head, static_cast<uint32_t>(size));
  for (int k = 0; k < 4; ++k) head[4 + k] = static_cast<unsigned char>(type[k]);
  uLong crc = crc32(0L, head + 4, 4);
  if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));
  unsigned char tail[4];
  PutU32(tail, static_cast<uint32_t>(crc));
  return WriteBytes(device, head, sizeof head) && (size == 0 || WriteBytes(device, data, size)) &&
         WriteBytes(device, tail, sizeof tail);
}

// The deflate stream, ended however the writing ends.
struct Deflater {
  z_stream stream{};
  bool open = false;
  ~Deflater() {
    if (open) deflateEnd(&stream);
  }
};

}  // namespace

bool WritePng(const QImage &source, QIODevice &device) {
  const QImage image = source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
  if (image.isNull()) return false;
  const auto width = static_cast<std::size_t>(image.width());

  static constexpr unsigned char Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!WriteBytes(device, Signature, sizeof Signature)) return false;
  std::array<unsigned char, 13> header{};
  PutU32(&header[0], static_cast<uint32_t>(image.width()));
  PutU32(&header[4], static_cast<uint32_t>(image.height()));
  header[8] = 8;  // bits per sample
  header[9] = 2;  // RGB; compression, filter method and interlace stay 0
  if (!WriteChunk(device, "IHDR", header.data(), header.size())) return false;
  if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0) {
    std::array<unsigned char, 9> resolution{};
    PutU32(&resolution[0], static_cast<uint32_t>(image.dotsPerMeterX()));
    PutU32(&resolution[4], static_cast<uint32_t>(image.dotsPerMeterY()));
    resolution[8] = 1;  // per metre
    if (!WriteChunk(device, "pHYs", resolution.data(), resolution.size())) return false;
  }

  Deflater deflater;
  z_stream &z = deflater.stream;
  // Once filtered, a figure is mostly long runs of zeros: run-length matching
  // finds nearly all a full search would, at a fraction of its time.
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) return false;
  deflater.open = true;
  // Each row goes out as its difference from the row above (filter type 2),
  // so that an area of one colour, whatever the colour, becomes runs of zeros.
  std::vector<unsigned char> above(3 * width), current(3 * width);
  std::vector<unsigned char> row(1 + 3 * width);
  row[0] = 2;
  std::vector<unsigned char> out(ChunkBytes);
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());

  auto pump = [&](int flush) {
    for (;;) {
      const int result = deflate(&z, flush);
      if (result == Z_STREAM_ERROR) return false;
      if (z.avail_out == 0) {
        if (!WriteChunk(device, "IDAT", out.data(), out.size())) return false;
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        continue;
      }
      if (flush == Z_FINISH ? result == Z_STREAM_END : z.avail_in == 0) return true;
    }
  };
  for (int y = 0; y < image.height(); ++y) {
    const auto *pixels = reinterpret_cast<const QRgb *>(image.constScanLine(y));
    unsigned char *at = current.data();
    for (std::size_t x = 0; x < width; ++x) {
      *at++ = static_cast<unsigned char>(qRed(pixels[x]));
      *at++ = static_cast<unsigned char>(qGreen(pixels[x]));
      *at++ = static_cast<unsigned char>(qBlue(pixels[x]));
    }
    for (std::size_t i = 0; i < current.size(); ++i) row[1 + i] = static_cast<unsigned char>(current[i] - above[i]);
    current.swap(above);
    z.next_in = row.data();
    z.avail_in = static_cast<uInt>(row.size());
    if (!pump(Z_NO_FLUSH)) return false;
  }
  if (!pump(Z_FINISH)) return false;
  const std::size_t rest = out.size() - z.avail_out;
  return (rest == 0 || WriteChunk(device, "IDAT", out.data(), rest)) && WriteChunk(device, "IEND", nullptr, 0);
}

}  // namespace tramix::render
