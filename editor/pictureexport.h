// TPictureExport: the figure of a page as the pane shows it, written as a
// picture file, copied to the clipboard, printed and previewed.
#ifndef TRAMIXW_PICTUREEXPORT_H
#define TRAMIXW_PICTUREEXPORT_H

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>

#include <tramix_qt_files.h>

#include "dialogs.h"

class QPrinter;
class QWidget;

namespace tramixw {

class TDrawingPane;
class TPageDocument;

// The page a picture is made of.
struct TExportedPage {
  // None: the pane's background alone.
  TPageDocument *document = nullptr;
  QString title;
  // Its file; empty when it has none.
  QString path;
};

class TPictureExport final : public QObject {
  Q_OBJECT

 public:
  // The dialogs open over window; failures go to showError.
  TPictureExport(QWidget *window, TDialogs &dialogs, const TDrawingPane &pane, QPrinter &printer,
                 std::function<void(const QString &)> showError);

  // The proposed name, filters and chosen filter of the export dialog.
  const TFileDialogState &Dialog() const { return dialog_; }
  // "Sauver BMP...": asks for the file, whose extension gives the kind of picture.
  void Save(const TExportedPage &page);
  // "Copier BMP".
  void Copy(const TExportedPage &page);
  // "Imprimer..." after the print dialog, and the preview of the same page.
  void Print(TPageDocument &document);
  void Preview(TPageDocument &document);

 private:
  // The figure as the pane shows it, on the pane's background and in its font.
  tramix::Picture PaneFigure(const TExportedPage &page) const;
  // The pane's picture of the figure, drawn afresh off the screen.
  QImage PanePicture(const TExportedPage &page) const;
  // The pane's picture as a PNG, SVG or PDF file by the path's extension, else as a BMP.
  tramix::FileResult Write(const QString &path, const TExportedPage &page);
  void PrintOn(QPrinter &printer, TPageDocument &document);
  // Where the export proposes to write: the page's name with the picture's
  // extension, never the page's own file.
  QString ProposedName(const QString &suffix, const TExportedPage &page) const;
  // The path to write a picture at, the extension of the chosen filter added
  // to a bare name.
  static QString PicturePath(const QString &typed, int filter);
  // Why the export dialog keeps a name it cannot take: a kind of file no
  // picture format writes; empty for a name it takes.
  static QString Refusal(const QString &typed);

  QWidget *window_;
  TDialogs &dialogs_;
  const TDrawingPane &pane_;
  QPrinter &printer_;
  std::function<void(const QString &)> showError_;
  TFileDialogState dialog_;
  // Where the last picture went; pictures go beside the page until then.
  QString folder_;
};

}  // namespace tramixw

#endif  // TRAMIXW_PICTUREEXPORT_H
