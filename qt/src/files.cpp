#include "tramix_qt_files.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "png.h"
#include "tramix_qt.h"

namespace tramix {

FileResult SaveWholeFile(const QString &path, QByteArrayView bytes) {
  const QByteArray native = QFile::encodeName(path);
  struct stat old {};
  const bool existing = ::stat(native.constData(), &old) == 0;
  // A loop of links has no file at its end; the save would put a plain file
  // in the place of the link.
  if (!existing && errno == ELOOP) return FileResult::Failure(QString::fromLocal8Bit(std::strerror(ELOOP)));
  const QFileInfo target(path);
  if (target.exists() && !target.isFile()) return FileResult::Failure(QStringLiteral("not a file"));
  QSaveFile file(path);
  // Unbuffered, every write reaches the file system at once and a full disk is
  // seen there; a buffered write would claim the whole count, the flush inside
  // commit() would fail, and an empty file would still replace the old one.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return FileResult::Failure(file.errorString());
  qsizetype done = 0;
  while (done < bytes.size()) {
    const qint64 written = file.write(bytes.data() + done, bytes.size() - done);
    if (written <= 0) {
      return FileResult::Failure(file.error() != QFileDevice::NoError ? file.errorString()
                                                                     : QStringLiteral("short write"));
    }
    done += written;
  }
  // The new file is the old one's still, for its owner and group as for its
  // permissions; only an owner or root may hand it over, anyone else keeps it.
  if (existing && ::fchown(file.handle(), old.st_uid, old.st_gid) != 0 && errno != EPERM) {
    return FileResult::Failure(QString::fromLocal8Bit(std::strerror(errno)));
  }
  // Some file systems (quotas, network shares) only refuse the blocks when they
  // are flushed; the old file goes only once the new one is known to be on disk.
  if (::fsync(file.handle()) != 0 && errno != EINVAL && errno != ENOTSUP) {
    return FileResult::Failure(QString::fromLocal8Bit(std::strerror(errno)));
  }
  if (!file.commit()) return FileResult::Failure(file.errorString());
  return {};
}

namespace {

// Pictures drawn with lines and text keep the pixels of the drawing area as
// their own.
constexpr int VectorDpi = 96;

void PaintFigure(QPainter &painter, const Picture &picture, bool crisp) {
  if (picture.prepare) picture.prepare(painter);
  QtSurface surface(painter, crisp ? QtSurface::Crisp : QtSurface::Smooth, picture.threads);
  if (picture.draw) picture.draw(surface);
}

std::optional<QByteArray> EncodeRaster(const Picture &picture, const char *format, bool crisp, QString &reason) {
  QImage image(picture.size, QImage::Format_RGB32);
  // An empty size, such as 0 by 100, also gives a null image and ends here.
  if (image.isNull()) {
    reason = QStringLiteral("not enough memory for a picture of that size");
    return std::nullopt;
  }
  image.fill(Qt::white);
  {
    // The inner block ends the painter before the image is read for encoding.
    QPainter painter(&image);
    PaintFigure(painter, picture, crisp);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The string_view compares the characters; == on two char pointers would compare addresses.
  if (!(std::string_view(format) == "PNG" ? WritePng(image, buffer) : image.save(&buffer, format))) {
    reason = QStringLiteral("encoding failed");
    return std::nullopt;
  }
  return bytes;
}

// Draws the picture on a vector device; its painter's end tells whether the
// whole picture was written.
bool PaintVector(QPaintDevice &device, const Picture &picture, const QString &cannotStart, QString &reason) {
  QPainter painter;
  if (!painter.begin(&device)) {
    reason = cannotStart;
    return false;
  }
  PaintFigure(painter, picture, picture.crisp);
  if (!painter.end()) {
    reason = QStringLiteral("the picture could not be finished");
    return false;
  }
  return true;
}

std::optional<QByteArray> EncodeSvg(const Picture &picture, QString &reason) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(picture.size);
  svg.setViewBox(QRect(QPoint(0, 0), picture.size));
  svg.setResolution(VectorDpi);
  svg.setTitle(picture.title);
  if (!picture.description.isEmpty()) svg.setDescription(picture.description);
  if (!PaintVector(svg, picture, QStringLiteral("cannot start the SVG picture"), reason)) return std::nullopt;
  return bytes;
}

std::optional<QByteArray> EncodePdf(const Picture &picture, QString &reason) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter pdf(&buffer);
  pdf.setResolution(VectorDpi);
  // A point is 1/72 inch, so 960 pixels at 96 dpi make a page 720 points wide, which the writer's
  // resolution maps back to 960 units. ExactMatch keeps Qt from snapping to a standard paper size
  // close by.
  pdf.setPageSize(
      QPageSize(QSizeF(picture.size) * 72.0 / VectorDpi, QPageSize::Point, QString(), QPageSize::ExactMatch));
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  pdf.setTitle(picture.title);
  if (!picture.creator.isEmpty()) pdf.setCreator(picture.creator);
  if (!PaintVector(pdf, picture, QStringLiteral("cannot start the PDF document"), reason)) return std::nullopt;
  return bytes;
}

// Built on the first call, so formats can be added even during static initialisation.
std::vector<PictureFormat> &Formats() {
  static std::vector<PictureFormat> formats{
      {QStringLiteral("png"), [](const Picture &p, QString &reason) { return EncodeRaster(p, "PNG", p.crisp, reason); }},
      // A bitmap has the pane's very pixels.
      {QStringLiteral("bmp"), [](const Picture &p, QString &reason) { return EncodeRaster(p, "BMP", true, reason); }},
      {QStringLiteral("svg"), EncodeSvg},
      {QStringLiteral("pdf"), EncodePdf},
  };
  return formats;
}

}  // namespace

// The pointer leads into the list: adding a new format may move the entries and leave it dangling,
// so look the format up again afterwards.
const PictureFormat *PictureFormatNamed(const QString &suffix) {
  for (const PictureFormat &format : Formats()) {
    if (format.suffix.compare(suffix, Qt::CaseInsensitive) == 0) return &format;
  }
  return nullptr;
}

const PictureFormat *PictureFormatFor(const QString &path) {
  // Only what follows the last dot counts: "a.b.PNG" gives "PNG", which matches "png".
  const QString suffix = QFileInfo(path).suffix();
  return suffix.isEmpty() ? nullptr : PictureFormatNamed(suffix);
}

void AddPictureFormat(PictureFormat format) {
  for (PictureFormat &known : Formats()) {
    if (known.suffix.compare(format.suffix, Qt::CaseInsensitive) == 0) {
      // Replacing in place keeps the format's position in the list.
      known = std::move(format);
      return;
    }
  }
  Formats().push_back(std::move(format));
}

const std::vector<PictureFormat> &PictureFormats() { return Formats(); }

FileResult WritePicture(const QString &path, const PictureFormat &format, const Picture &picture) {
  QString reason;
  // The format must hold an encode function; calling an empty one throws std::bad_function_call.
  const std::optional<QByteArray> bytes = format.encode(picture, reason);
  if (!bytes) return FileResult::Failure(reason);
  return SaveWholeFile(path, *bytes);
}

QString MacroFileLocation(const QString &programDir, const QString &dataDir) {
  const QString name = QStringLiteral("tramix.mac");
  const QString beside = QDir(programDir).filePath(name);
  // An empty dataDir stops here, since QDir would take it for the current directory.
  if (QFileInfo::exists(beside) || dataDir.isEmpty()) return beside;
  const QString installed = QDir(dataDir).filePath(name);
  return QFileInfo::exists(installed) ? installed : beside;
}

}  // namespace tramix
