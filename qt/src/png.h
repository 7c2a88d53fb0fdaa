// A PNG writer for the renderer's pictures, several times quicker than the
// general one, which tries every row filter and searches deflate matches at
// length: here one filter and the quickest deflate that suits the picture.
// The pixels are the same; the files are smaller for pictures of a few
// colours and up to about half as large again for busy ones.
#pragma once

class QImage;
class QIODevice;

namespace tramix {

// Writes `image` as an 8-bit PNG, with a palette when it holds at most 256
// colours and RGB otherwise, and with its resolution, as the general writer
// keeps it; an alpha channel is dropped. Returns false when the device fails
// or memory runs out.
bool WritePng(const QImage &image, QIODevice &device);

}  // namespace tramix
