// tramix_qt_files.h - writing files the editor and the renderer share: whole
// files that replace the old one only once they are safely on disk, pictures of
// a figure by the extension of their file name, and where the macro file lives.
#ifndef TRAMIX_QT_FILES_H
#define TRAMIX_QT_FILES_H

#include <QByteArray>
#include <QByteArrayView>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "tramix.h"

class QPainter;

namespace tramix {

// What a file operation gives back: success, or the reason it failed, in words
// fit to show the user (the writers here give the system's reason, which a
// caller puts after the file's name or replaces with its own message).
class [[nodiscard]] FileResult {
 public:
  FileResult() = default;
  static FileResult Failure(QString reason) {
    FileResult result;
    result.failed_ = true;
    result.reason_ = std::move(reason);
    return result;
  }
  bool Ok() const { return !failed_; }
  explicit operator bool() const { return Ok(); }
  const QString &Reason() const { return reason_; }

 private:
  bool failed_ = false;
  QString reason_;
};

// Puts bytes in the file at path, which is replaced only once the new contents
// are whole and flushed to the disk: a full disk or a quota (however small the
// file), a missing folder or any other failure leaves the old file as it was
// and no temporary file behind. A symbolic link is followed and its target
// replaced, so the link stays a link; a loop of links is refused. The file
// keeps the permissions, owner and group of the one it replaces (the owner and
// group where the caller may give them).
FileResult SaveWholeFile(const QString &path, QByteArrayView bytes);

// A figure to put in a picture file.
struct Picture {
  QSize size;
  QString title;
  // The SVG description and the PDF creator; left out when empty.
  QString description;
  QString creator;
  // Readies a Qt painter over the picture before the figure is drawn (its
  // background, its font); pixel pictures start white without it.
  std::function<void(QPainter &)> prepare;
  // Draws the figure on the picture's surface.
  std::function<void(TramixSurface &)> draw;
  // The figure itself, for the formats that have the engine draw it on a
  // surface of their own (SVG, TikZ, see tramix_qt_pictures.h): they set its
  // drawing area to the picture's size and leave it so. 0 when there is none;
  // those formats then draw as the others do.
  FigureHandle figure = 0;
  // Exact pixels (QtSurface::Crisp) instead of smooth drawing; BMP pictures
  // always have them.
  bool crisp = false;
  // Pixel pictures are drawn in bands on this many threads (see QtSurface).
  int threads = 1;
  // TikZ: a LaTeX document that compiles on its own rather than a picture to
  // \input into one; the lengths the picture fits inside, point labels in
  // math mode, the first comment line and the steps of a picture shown step
  // by step, as tramix_pictures.h's PictureOptions has them.
  bool standalone = false;
  QString fitWidth;
  QString fitHeight;
  bool mathLabels = false;
  QString comment;
  struct Step {
    int first = 0;
    QString title;
  };
  std::vector<Step> steps;
};

// One kind of picture file: the extension (lower case, without the dot) that
// picks it and how it turns a picture into the file's bytes, or into the
// reason it could not.
struct PictureFormat {
  QString suffix;
  std::function<std::optional<QByteArray>(const Picture &, QString &reason)> encode;
};

// The format the extension of path asks for (in any case), or none.
const PictureFormat *PictureFormatFor(const QString &path);
// The format of an extension such as "bmp", or none.
const PictureFormat *PictureFormatNamed(const QString &suffix);
// Adds a format, or replaces the one of the same extension.
void AddPictureFormat(PictureFormat format);
// Every known format, in the order they were added; what a save dialog offers.
const std::vector<PictureFormat> &PictureFormats();

// Draws the picture in the format and saves it whole at path.
FileResult WritePicture(const QString &path, const PictureFormat &format, const Picture &picture);

// The macro file "tramix.mac" beside the program, else the one installed in
// dataDir; beside the program when neither exists.
QString MacroFileLocation(const QString &programDir, const QString &dataDir);

}  // namespace tramix

#endif
