// A PNG writer for the renderer's pictures, several times quicker than the
// general one, which tries every row filter and searches deflate matches at
// length: here one filter and run-length deflate, which suit figures (wide
// areas of one colour). The pixels are the same; the files are up to half as
// large again, more for pictures full of slanted lines.
#pragma once

class QImage;
class QIODevice;

namespace tramix::render {

// Writes `image` as an 8-bit RGB PNG (with its resolution, as the general
// writer keeps it); an alpha channel is dropped. Returns false when the device
// fails or memory runs out.
bool WritePng(const QImage &image, QIODevice &device);

}  // namespace tramix::render
