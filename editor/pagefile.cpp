/*
 * Moves a page's text between disk and editor. Reading goes through checks on the path, a
 * size-limited read, the decoder and a line limit; the decoder's flags then become a French notice
 * for the user. Writing prefers the bytes first read and otherwise encodes the text anew. Each
 * encoding is decoded again and compared with the page, so the decoder judges both directions. The
 * bytes to save are only returned here, not put on disk.
 */
#include "pagefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <tramix_text.hpp>

#include "pagedocument.h"
#include "pagememo.h"

namespace tramixw {

// read is filled step by step, so after a failure it may already hold bytes or decoded text; use
// it only when the result is a success.
tramix::FileResult ReadPageFile(const QString &path, TPageFileRead &read) {
  auto failure = [&path](const QString &reason) {
    // Both values go in through one arg call, so a path that contains "%2" is not mistaken for the
    // place of the reason.
    return tramix::FileResult::Failure(QStringLiteral("Ouverture du fichier impossible.\n%1 : %2")
                                           .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), reason));
  };
  const QFileInfo info(path);
  if (!info.exists()) return failure(QStringLiteral("le fichier n'existe pas."));
  if (info.isDir()) return failure(QStringLiteral("c'est un dossier."));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return failure(info.isReadable() ? file.errorString() : QStringLiteral("la lecture n'est pas permise."));
  }
  // A page costs memory by the line (about 150 bytes each, empty or not) and
  // its text by the character: past the limits the user is told, not made to
  // wait for gigabytes. One byte more than the limit tells a larger file.
  read.bytes = file.read(TPageMemo::MaxFileBytes + 1);
  // A failed read and an empty file can both give no bytes; only the error state tells them apart.
  if (file.error() != QFileDevice::NoError) return failure(file.errorString());
  if (read.bytes.size() > TPageMemo::MaxFileBytes) {
    return failure(QStringLiteral("il d\u00e9passe %1 Mo, la taille la plus grande qu'une page ouvre.")
                       .arg(TPageMemo::MaxFileBytes >> 20));
  }
  read.decoded = tramix::DecodeFigureFile(read.bytes);
  // Lines are one more than line breaks: 1,999,999 breaks make 2,000,000 lines and pass, one more
  // break is refused.
  if (read.decoded.text.count(u'\n') >= TPageMemo::MaxLines) {
    return failure(QStringLiteral("il a plus de %1 lignes, le plus qu'une page ouvre.")
                       .arg(QLocale(QLocale::French).toString(TPageMemo::MaxLines)));
  }
  return {};
}

QString OdditiesMessage(const QString &path, const tramix::FigureFileText &decoded) {
  namespace ff = tramix::figurefile;
  // Each flag adds its own item, so one file can bring several. With no flag set the list would be
  // a single empty item: call this only for a file with oddities.
  QStringList what;
  if (decoded.oddities & ff::OddNul) {
    what << QStringLiteral("des caract\u00e8res NUL, montr\u00e9s \u00ab %1 \u00bb").arg(QChar(ff::NulMark));
  }
  if (decoded.oddities & ff::OddTail) {
    what << QStringLiteral("%1 octets apr\u00e8s la fin du texte (Ctrl-Z), que la page ne montre pas")
                .arg(decoded.form.tail.size());
  }
  if (decoded.oddities & ff::OddLineEnds) {
    what << QStringLiteral("des fins de ligne de plusieurs sortes ; modifi\u00e9e, la page les \u00e9crit toutes "
                           "comme la premi\u00e8re");
  }
  if (decoded.oddities & ff::OddCodeUnits) {
    what << QStringLiteral("des unit\u00e9s UTF-32 qui ne sont pas des caract\u00e8res, montr\u00e9es \u00ab %1 \u00bb")
                .arg(QChar(0xFFFD));
  }
  return QStringLiteral("Le fichier %1 contient ce que la page ne peut pas montrer tel quel :\n- %2.\n"
                        "L'enregistrement de la page le garde.")
      .arg(QDir::toNativeSeparators(path), what.join(QStringLiteral(" ;\n- ")));
}

TPageFileBytes PageFileBytes(TPageDocument &document) {
  // What reading the file back gives, which must be the page as it stands.
  const QString page = document.Lines().join(u'\n');
  // A page as its file was read goes back byte for byte, with whatever the
  // file held that the page could not show.
  if (!document.FileBytes.isNull() && tramix::DecodeFigureFile(document.FileBytes).text == page) {
    return {document.FileBytes, true, {}};
  }
  TPageFileBytes written;
  // A reference, not a copy: the change of encoding below stays with the document, and later calls
  // then skip the code page 850 attempt.
  tramix::figurefile::Form &form = document.FileForm;
  if (form.encoding == tramix::figurefile::Encoding::Cp850) {
    written.bytes = tramix::EncodeFigureFile(page, form);
    if (tramix::DecodeFigureFile(written.bytes).text == page) return written;
    QString example;
    // Goes by whole code points, so a character outside the 16-bit range is shown entire and not
    // as half a surrogate pair. The first one without a place in the code page is enough; if none
    // is found, the note goes without an example.
    for (const char32_t c : page.toUcs4()) {
      if (tramix::codepage::UnicodeToCp850(c) < 0) {
        example = QString::fromUcs4(&c, 1);
        break;
      }
    }
    written.notes << QStringLiteral("La page tient des caract\u00e8res que l'ancien format des fichiers ne sait pas "
                                    "garder%1.\nElle est enregistr\u00e9e en UTF-8, que Tramix relit sans rien perdre.")
                         .arg(example.isEmpty() ? QString() : QStringLiteral(" (comme \u00ab %1 \u00bb)").arg(example));
    form.encoding = tramix::figurefile::Encoding::Utf8;
  }
  // Reached by pages of other encodings and by those just moved to UTF-8. The bytes are returned
  // even when they lose something; whole is what tells the caller.
  written.bytes = tramix::EncodeFigureFile(page, form);
  written.whole = tramix::DecodeFigureFile(written.bytes).text == page;
  if (!written.whole) {
    written.notes << QStringLiteral("Certains caract\u00e8res de la page ne peuvent pas \u00eatre enregistr\u00e9s : "
                                    "la page reste marqu\u00e9e comme modifi\u00e9e.");
  }
  return written;
}

}  // namespace tramixw
