#include "png.h"

#include <QIODevice>
#include <QImage>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace tramix {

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

// The colours of a picture that has at most 256 of them, each with its index.
class Palette {
 public:
  // Returns false once a 257th colour turns up.
  bool Build(const QImage &image) {
    for (int y = 0; y < image.height(); ++y) {
      const auto *pixels = reinterpret_cast<const QRgb *>(image.constScanLine(y));
      for (int x = 0; x < image.width(); ++x)
        if (Index(pixels[x]) < 0) return false;
    }
    return true;
  }

  // The colour's index, adding it while there is room; -1 when there is none.
  int Index(QRgb pixel) {
    const uint32_t colour = pixel & 0xFFFFFFu;
    // Runs of one colour are the rule: the last colour answers most lookups.
    if (colour == lastColour_) return lastIndex_;
    uint32_t slot = (colour * 2654435761u) >> (32 - SlotBits);
    while (keys_[slot] != Empty && keys_[slot] != colour) slot = (slot + 1) & (Slots - 1);
    if (keys_[slot] == Empty) {
      if (colours_.size() == 256) return -1;
      keys_[slot] = colour;
      indices_[slot] = static_cast<unsigned char>(colours_.size());
      colours_.push_back(colour);
    }
    lastColour_ = colour;
    lastIndex_ = indices_[slot];
    return lastIndex_;
  }

  // The PLTE chunk's data: red, green and blue of each colour in index order.
  std::vector<unsigned char> Entries() const {
    std::vector<unsigned char> entries;
    entries.reserve(3 * colours_.size());
    for (const uint32_t colour : colours_) {
      entries.push_back(static_cast<unsigned char>(colour >> 16));
      entries.push_back(static_cast<unsigned char>(colour >> 8));
      entries.push_back(static_cast<unsigned char>(colour));
    }
    return entries;
  }

 private:
  static constexpr int SlotBits = 10;  // four times the colours, so probes stay short
  static constexpr uint32_t Slots = 1u << SlotBits;
  static constexpr uint32_t Empty = 0xFFFFFFFFu;  // no colour has its top byte set
  std::array<uint32_t, Slots> keys_ = [] {
    std::array<uint32_t, Slots> keys{};
    keys.fill(Empty);
    return keys;
  }();
  std::array<unsigned char, Slots> indices_{};
  std::vector<uint32_t> colours_;
  uint32_t lastColour_ = Empty;
  int lastIndex_ = -1;
};

}  // namespace

bool WritePng(const QImage &source, QIODevice &device) {
  const QImage image = source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
  if (image.isNull()) return false;
  const auto width = static_cast<std::size_t>(image.width());
  // A figure rarely has more than a few colours: then a byte a pixel, a third
  // of the data to compress, and the same pixels read back.
  Palette palette;
  const bool indexed = palette.Build(image);
  const std::size_t sampleBytes = indexed ? 1 : 3;

  static constexpr unsigned char Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!WriteBytes(device, Signature, sizeof Signature)) return false;
  std::array<unsigned char, 13> header{};
  PutU32(&header[0], static_cast<uint32_t>(image.width()));
  PutU32(&header[4], static_cast<uint32_t>(image.height()));
  header[8] = 8;                // bits per sample
  header[9] = indexed ? 3 : 2;  // palette or RGB; compression, filter method and interlace stay 0
  if (!WriteChunk(device, "IHDR", header.data(), header.size())) return false;
  if (indexed) {
    const std::vector<unsigned char> entries = palette.Entries();
    if (!WriteChunk(device, "PLTE", entries.data(), entries.size())) return false;
  }
  if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0) {
    std::array<unsigned char, 9> resolution{};
    PutU32(&resolution[0], static_cast<uint32_t>(image.dotsPerMeterX()));
    PutU32(&resolution[4], static_cast<uint32_t>(image.dotsPerMeterY()));
    resolution[8] = 1;  // per metre
    if (!WriteChunk(device, "pHYs", resolution.data(), resolution.size())) return false;
  }

  Deflater deflater;
  z_stream &z = deflater.stream;
  // With a palette each row goes out as its difference from the row above
  // (filter 2): an area of one colour becomes runs of zeros, which run-length
  // matching finds at a fraction of a full search's time. A picture of more
  // colours is busy with text and slanted lines: there the rows go out as they
  // are (filter 0), and the quickest full search compresses best.
  const bool up = indexed;
  if (deflateInit2(&z, indexed ? Z_DEFAULT_COMPRESSION : Z_BEST_SPEED, Z_DEFLATED, 15, 8,
                   indexed ? Z_RLE : Z_DEFAULT_STRATEGY) != Z_OK)
    return false;
  deflater.open = true;
  std::vector<unsigned char> above(sampleBytes * width), current(sampleBytes * width);
  std::vector<unsigned char> row(1 + sampleBytes * width);
  row[0] = up ? 2 : 0;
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
    if (indexed) {
      for (std::size_t x = 0; x < width; ++x) *at++ = static_cast<unsigned char>(palette.Index(pixels[x]));
    } else {
      for (std::size_t x = 0; x < width; ++x) {
        *at++ = static_cast<unsigned char>(qRed(pixels[x]));
        *at++ = static_cast<unsigned char>(qGreen(pixels[x]));
        *at++ = static_cast<unsigned char>(qBlue(pixels[x]));
      }
    }
    if (up)
      for (std::size_t i = 0; i < current.size(); ++i) row[1 + i] = static_cast<unsigned char>(current[i] - above[i]);
    else
      std::copy(current.begin(), current.end(), row.begin() + 1);
    current.swap(above);
    z.next_in = row.data();
    z.avail_in = static_cast<uInt>(row.size());
    if (!pump(Z_NO_FLUSH)) return false;
  }
  if (!pump(Z_FINISH)) return false;
  const std::size_t rest = out.size() - z.avail_out;
  return (rest == 0 || WriteChunk(device, "IDAT", out.data(), rest)) && WriteChunk(device, "IEND", nullptr, 0);
}

}  // namespace tramix
