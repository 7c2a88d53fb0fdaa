// TMemoFig: a text page of the editor, owning the engine figure its text builds.
#ifndef TRAMIXW_OMEMO_H
#define TRAMIXW_OMEMO_H

#include <QPlainTextEdit>
#include <QString>
#include <QStringList>

#include <string_view>

#include <tramix.hpp>

namespace tramixw {

// A counted text for the engine from Windows-1252 bytes, cut to 255 bytes.
inline tramix::CountedText Counted(const QByteArray &bytes) {
  return tramix::CountedText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// The lines of a text as a memo shows them: none for an empty text, and an
// empty last line after a final line break.
QStringList SplitLines(const QString &text);

class TMemoFig : public QPlainTextEdit {
  Q_OBJECT

 public:
  // Creates the figure and hands it the macro file and the text font's name.
  TMemoFig(QWidget *owner, const QString &macroFile);
  ~TMemoFig() override;

  QStringList Lines() const;
  // Replaces the text, leaving the memo unmodified with nothing to undo.
  void SetLines(const QStringList &lines);
  bool Modified() const;
  void SetModified(bool modified);
  // Takes the text font of the settings, which the options may have changed.
  void ApplyTextFont();

  FigureHandle FigHandle = 0;
  // A page read as UTF-8 is written back as UTF-8, every other page in code page 850.
  bool Utf8File = false;

 protected:
  // Files dropped on a page are opened by the main window, not pasted as text.
  bool canInsertFromMimeData(const QMimeData *source) const override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dropEvent(QDropEvent *event) override;
};

}  // namespace tramixw

#endif  // TRAMIXW_OMEMO_H
