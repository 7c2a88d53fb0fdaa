// libtramix-render-qt: the pictures of tramix-render that Qt's painter draws.
#include "qtwriter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "tramix.hpp"
#include "tramix_qt.h"
#include "tramix_qt_files.h"

namespace {

std::unique_ptr<QGuiApplication> application;

// Qt's own chatter (font and platform notes) would break the renderer's
// promise of a single line per failure; only fatal messages get through.
void QuietMessages(QtMsgType type, const QMessageLogContext &, const QString &message) {
  if (type == QtFatalMsg) std::fprintf(stderr, "tramix-render: %s\n", message.toLocal8Bit().constData());
}

// Drawing a labelled point finds and opens the label font, once for every
// picture (and every process forked after). No random number is drawn, so a
// figure still starts the engine's sequence.
void LoadLabelFont() {
  FigureHandle handle = CREATEFIG(16, 16);
  if (handle == 0) return;
  tramix::Exec(handle, "A = POINT(0 , 0)");
  QImage image(16, 16, QImage::Format_RGB32);
  QPainter painter(&image);
  {
    tramix::QtSurface surface(painter, tramix::QtSurface::Crisp);
    DRAWFIG(handle, &surface);
  }
  painter.end();
  DESTROYFIG(&handle);
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void tramix_painted_start(void) {
  if (application) return;
  // Every band thread of a picture would otherwise reserve a malloc arena of
  // its own, 64 MB of address space each for the few pens and glyphs it
  // allocates; near an address-space limit that reservation fails inside
  // Qt's font library, which does not survive it. Two arenas are plenty.
  mallopt(M_ARENA_MAX, 2);
  // The picture never goes to a screen, and a screen's settings must not change it.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(QuietMessages);
  static int argc = 1;
  static char name[] = "tramix-render";
  static char *argv[] = {name, nullptr};
  application = std::make_unique<QGuiApplication>(argc, argv);
  // With the platform loaded no more plugins are wanted: PNG and BMP are built
  // in, yet writing one would first load every image plugin to ask it.
  QCoreApplication::setLibraryPaths({});
  LoadLabelFont();
}

__attribute__((visibility("default"))) unsigned char *tramix_painted_encode(const TramixPaintedPicture *in, size_t *size,
                                                                             char *reason, size_t capacity) {
  tramix_painted_start();
  QString why = QStringLiteral("no such picture type");
  std::optional<QByteArray> bytes;
  if (const tramix::PictureFormat *format = tramix::PictureFormatNamed(QString::fromUtf8(in->Format))) {
    tramix::Picture picture;
    picture.size = QSize(in->Width, in->Height);
    picture.title = QString::fromUtf8(in->Title);
    picture.creator = QString::fromUtf8(in->Creator);
    const FigureHandle handle = in->Figure;
    picture.draw = [handle](TramixSurface &surface) { DRAWFIG(handle, &surface); };
    picture.crisp = in->Crisp != 0;
    picture.threads = in->Threads;
    bytes = format->encode(picture, why);
  }
  if (!bytes) {
    if (reason && capacity > 0) std::snprintf(reason, capacity, "%s", why.toUtf8().constData());
    return nullptr;
  }
  auto *out = static_cast<unsigned char *>(std::malloc(static_cast<std::size_t>(bytes->size()) + 1));
  if (!out) {
    if (reason && capacity > 0) std::snprintf(reason, capacity, "out of memory");
    return nullptr;
  }
  std::memcpy(out, bytes->constData(), static_cast<std::size_t>(bytes->size()));
  *size = static_cast<std::size_t>(bytes->size());
  return out;
}

__attribute__((visibility("default"))) void tramix_painted_stop(void) { application.reset(); }

}  // extern "C"
