// The C interface of tramix_pictures_c.h over the writers.
#include <cstdlib>
#include <cstring>
#include <string>

#include "tramix_pictures.h"
#include "tramix_pictures_c.h"

namespace {

// Cuts a reason that does not fit and ends it with a NUL: with a capacity of 8, "unknown picture
// kind" arrives as "unknown". A null buffer or a capacity of 0 takes nothing.
void Explain(const std::string &why, char *error, size_t capacity) {
  if (!error || capacity == 0) return;
  const size_t n = why.size() < capacity - 1 ? why.size() : capacity - 1;
  std::memcpy(error, why.data(), n);
  error[n] = '\0';
}

}  // namespace

extern "C" {

char *tramix_picture(FigureHandle figure, int kind, int width, int height, const char *title, const char *fitWidth,
                     const char *fitHeight, size_t *length, char *error, size_t capacity) {
  try {
    tramix::PictureOptions options;
    options.width = width;
    options.height = height;
    if (title) options.title = title;
    if (fitWidth) options.fitWidth = fitWidth;
    if (fitHeight) options.fitHeight = fitHeight;
    options.standalone = kind == TRAMIX_PICTURE_TIKZ_DOCUMENT;
    tramix::PictureResult result;
    if (kind == TRAMIX_PICTURE_SVG) {
      result = tramix::WriteSvgPicture(figure, options);
    } else if (kind == TRAMIX_PICTURE_TIKZ || kind == TRAMIX_PICTURE_TIKZ_DOCUMENT) {
      result = tramix::WriteTikzPicture(figure, options);
    } else {
      result.error = "unknown picture kind";
    }
    if (!result.ok) {
      Explain(result.error, error, capacity);
      return nullptr;
    }
    // Allocated with malloc because tramix_picture_free hands the text to free; the extra byte is
    // for the NUL, which size() does not count.
    char *out = static_cast<char *>(std::malloc(result.bytes.size() + 1));
    if (!out) {
      Explain("out of memory", error, capacity);
      return nullptr;
    }
    // A std::string keeps a NUL after its last byte, so copying size() + 1 bytes brings the
    // terminator along.
    std::memcpy(out, result.bytes.data(), result.bytes.size() + 1);
    if (length) *length = result.bytes.size();
    return out;
  } catch (...) {
    // No C++ exception may pass into a C caller, so any that is thrown ends here as a null return.
    Explain("out of memory", error, capacity);
    return nullptr;
  }
}

void tramix_picture_free(char *picture) { std::free(picture); }

}  // extern "C"
