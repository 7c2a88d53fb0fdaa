// Finding and replacing text in a page, and going to one of its lines.
#ifndef TRAMIXW_FINDREPLACE_H
#define TRAMIXW_FINDREPLACE_H

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tramixw {

struct TFindOptions {
  bool caseSensitive = false;
  bool wholeWords = false;
};

// Selects the next occurrence of text after the selection (before it when
// backward), going round the end of the page once. False when the page holds
// none; the selection then stays.
bool FindText(QPlainTextEdit &memo, const QString &text, TFindOptions options, bool backward);
// Replaces the selection when it is an occurrence of text, then selects the
// next one. False when no occurrence is left.
bool ReplaceNext(QPlainTextEdit &memo, const QString &text, const QString &by, TFindOptions options);
// Replaces every occurrence in one step, which one undo takes back; the count
// replaced. A read-only page is left alone.
int ReplaceAll(QPlainTextEdit &memo, const QString &text, const QString &by, TFindOptions options);
// Puts the caret at the start of a line (counted from 1, held within the page)
// and brings it into view.
void GoToLine(QPlainTextEdit &memo, int line);

// The find and replace window: it stays open beside the page while the user
// types, and acts on whichever page is current.
class TFindDialog final : public QDialog {
  Q_OBJECT

 public:
  TFindDialog(std::function<QPlainTextEdit *()> currentPage, QWidget *parent);

  // Shows the window with the replace line or without, seeded with the page's
  // selection when it holds one line.
  void Open(bool withReplace);
  // The next (or previous) occurrence of the last text sought; false when
  // none was sought yet or none is found.
  bool FindAgain(bool backward);
  const QString &Status() const { return status_; }
  QString Sought() const;

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  TFindOptions Options() const;
  void Report(const QString &status);
  void Find(bool backward);
  void Replace();
  void ReplaceEverywhere();

  std::function<QPlainTextEdit *()> currentPage_;
  QString status_;
  QLineEdit *FindEdit = nullptr;
  QLabel *ReplaceLabel = nullptr;
  QLineEdit *ReplaceEdit = nullptr;
  QCheckBox *CaseBox = nullptr;
  QCheckBox *WordsBox = nullptr;
  QPushButton *NextButton = nullptr;
  QPushButton *PreviousButton = nullptr;
  QPushButton *ReplaceButton = nullptr;
  QPushButton *ReplaceAllButton = nullptr;
  QLabel *StatusLabel = nullptr;
};

}  // namespace tramixw

#endif  // TRAMIXW_FINDREPLACE_H
