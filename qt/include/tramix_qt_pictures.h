// tramix_qt_pictures.h - the vector pictures of tramix_pictures.h in the
// shared picture writer (tramix_qt_files.h), with label extents measured by
// Qt's fonts.
#ifndef TRAMIX_QT_PICTURES_H
#define TRAMIX_QT_PICTURES_H

namespace tramix {

class TextMetrics;

// Makes "svg" write WriteSvgPicture's picture (labels as text, objects as
// groups by name) and adds "tex" for WriteTikzPicture's, for every Picture
// that names its figure; a Picture without one is still drawn as SVG by Qt.
// Label extents come from metrics when given (it must outlive the pictures),
// else from Qt's fonts, which must then be usable where the pictures are
// written. Once is enough; later calls change nothing. Call it before the
// first picture is written.
void AddVectorPictureFormats(TextMetrics *metrics = nullptr);

}  // namespace tramix

#endif
