// A page's file: read whole within what a page opens, told of what it holds
// that the page cannot show, and the bytes a page's text is written back as.
#ifndef TRAMIXW_PAGEFILE_H
#define TRAMIXW_PAGEFILE_H

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <tramix_qt.h>
#include <tramix_qt_files.h>

namespace tramixw {

class TPageDocument;

struct TPageFileRead {
  QByteArray bytes;
  tramix::FigureFileText decoded;
};

// The failure names the file and says why on a line of its own.
tramix::FileResult ReadPageFile(const QString &path, TPageFileRead &read);

// Tells what a file holds that its page cannot show as it is.
QString OdditiesMessage(const QString &path, const tramix::FigureFileText &decoded);

struct TPageFileBytes {
  QByteArray bytes;
  // False when some of the text could not be written, which keeps the page
  // marked as modified.
  bool whole = true;
  // What the user is to be told of the writing, in order.
  QStringList notes;
};

// The page's text as the bytes of its file: the bytes it was read from when
// it is unchanged, else the text in the file's form; a text that does not
// fit code page 850 makes a UTF-8 page, whose form the document keeps.
TPageFileBytes PageFileBytes(TPageDocument &document);

}  // namespace tramixw

#endif  // TRAMIXW_PAGEFILE_H
