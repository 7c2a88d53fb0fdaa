/*
 * Searches a page's document and moves the caret or edits the text, with a modeless dialog on top
 * that turns its fields and boxes into calls to the free functions and shows the outcome in its
 * status line. Stepping searches start from the page's own selection, so the selection is the only
 * record of where the last search stopped. The dialog asks currentPage_ for the page at each
 * action and keeps no pointer to it; a null answer means there is nothing to act on.
 */
#include "findreplace.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

#include "dialogs.h"

namespace tramixw {

namespace {

QTextDocument::FindFlags Flags(TFindOptions options, bool backward) {
  QTextDocument::FindFlags flags;
  if (options.caseSensitive) flags |= QTextDocument::FindCaseSensitively;
  if (options.wholeWords) flags |= QTextDocument::FindWholeWords;
  if (backward) flags |= QTextDocument::FindBackward;
  return flags;
}

// Runs the search again from the start of the selection and accepts only an exact match of both
// ends, so case and whole words are judged by the same rules as in FindText. With whole words on,
// "art" selected inside "party" is refused. A failed search gives a null cursor, whose ends are
// both 0 and never match a non-empty selection.
bool IsOccurrence(const QTextCursor &selection, const QString &text, TFindOptions options) {
  if (!selection.hasSelection()) return false;
  QTextCursor from(selection.document());
  from.setPosition(selection.selectionStart());
  const QTextCursor found = selection.document()->find(text, from, Flags(options, false));
  return found.selectionStart() == selection.selectionStart() && found.selectionEnd() == selection.selectionEnd();
}

}  // namespace

bool FindText(QPlainTextEdit &memo, const QString &text, TFindOptions options, bool backward) {
  if (text.isEmpty()) return false;
  QTextDocument *document = memo.document();
  const QTextCursor caret = memo.textCursor();
  // With a selection, find starts from its end, or from its start when going backward, so repeated
  // calls step on instead of finding the same text.
  QTextCursor found = document->find(text, caret, Flags(options, backward));
  if (found.isNull()) {
    QTextCursor edge(document);
    // The second search covers the whole page from the far edge, so a single occurrence that is
    // already selected is found again and the result is still true.
    edge.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
    found = document->find(text, edge, Flags(options, backward));
  }
  if (found.isNull()) return false;
  memo.setTextCursor(found);
  memo.ensureCursorVisible();
  return true;
}

bool ReplaceNext(QPlainTextEdit &memo, const QString &text, const QString &by, TFindOptions options) {
  if (memo.isReadOnly()) return false;
  QTextCursor selection = memo.textCursor();
  if (IsOccurrence(selection, text, options)) {
    // insertText leaves the cursor just behind the new text; handing it back to the page makes the
    // search below go on from there.
    selection.insertText(by);
    memo.setTextCursor(selection);
  }
  return FindText(memo, text, options, false);
}

int ReplaceAll(QPlainTextEdit &memo, const QString &text, const QString &by, TFindOptions options) {
  if (memo.isReadOnly() || text.isEmpty()) return 0;
  QTextDocument *document = memo.document();
  QTextCursor edit(document);
  // The block gathers the edits made through the other cursors of this document as well, and must
  // be closed on the way out.
  edit.beginEditBlock();
  int count = 0;
  // This search stops at the end of the document without going round, so the loop ends even when
  // by contains text: replacing "a" by "aa" in "aba" gives "aabaa" and a count of 2.
  QTextCursor found = document->find(text, 0, Flags(options, false));
  while (!found.isNull()) {
    found.insertText(by);
    ++count;
    // Searching on after the inserted text never finds what it just put there.
    found = document->find(text, found, Flags(options, false));
  }
  edit.endEditBlock();
  return count;
}

void GoToLine(QPlainTextEdit &memo, int line) {
  QTextDocument *document = memo.document();
  // Blocks count from 0 and lines from 1: in a page of 10 lines, 0 goes to block 0 and 99 to block
  // 9.
  const int block = std::clamp(line, 1, std::max(1, document->blockCount())) - 1;
  QTextCursor caret(document->findBlockByNumber(block));
  memo.setTextCursor(caret);
  memo.centerCursor();
}

TFindDialog::TFindDialog(std::function<QPlainTextEdit *()> currentPage, QWidget *parent)
    : QDialog(parent), currentPage_(std::move(currentPage)) {
  setObjectName(QStringLiteral("FindDialog"));
  setWindowTitle(QStringLiteral("Rechercher"));
  setModal(false);

  auto *grid = new QGridLayout(this);
  auto *findLabel = new QLabel(QStringLiteral("&Rechercher :"), this);
  FindEdit = new QLineEdit(this);
  FindEdit->setObjectName(QStringLiteral("FindEdit"));
  findLabel->setBuddy(FindEdit);
  ReplaceLabel = new QLabel(QStringLiteral("Rem&placer par :"), this);
  ReplaceEdit = new QLineEdit(this);
  ReplaceEdit->setObjectName(QStringLiteral("ReplaceEdit"));
  ReplaceLabel->setBuddy(ReplaceEdit);
  CaseBox = new QCheckBox(QStringLiteral("Respecter la &casse"), this);
  CaseBox->setObjectName(QStringLiteral("CaseBox"));
  WordsBox = new QCheckBox(QStringLiteral("&Mots entiers"), this);
  WordsBox->setObjectName(QStringLiteral("WordsBox"));
  StatusLabel = new QLabel(this);
  StatusLabel->setObjectName(QStringLiteral("FindStatus"));

  NextButton = new QPushButton(QStringLiteral("&Suivant"), this);
  NextButton->setObjectName(QStringLiteral("NextButton"));
  NextButton->setDefault(true);
  PreviousButton = new QPushButton(QStringLiteral("P&r\u00e9c\u00e9dent"), this);
  PreviousButton->setObjectName(QStringLiteral("PreviousButton"));
  ReplaceButton = new QPushButton(QStringLiteral("R&emplacer"), this);
  ReplaceButton->setObjectName(QStringLiteral("ReplaceButton"));
  ReplaceAllButton = new QPushButton(QStringLiteral("&Tout remplacer"), this);
  ReplaceAllButton->setObjectName(QStringLiteral("ReplaceAllButton"));
  auto *closeButton = new QPushButton(QStringLiteral("Fermer"), this);

  grid->addWidget(findLabel, 0, 0);
  grid->addWidget(FindEdit, 0, 1);
  grid->addWidget(NextButton, 0, 2);
  grid->addWidget(ReplaceLabel, 1, 0);
  grid->addWidget(ReplaceEdit, 1, 1);
  grid->addWidget(PreviousButton, 1, 2);
  grid->addWidget(CaseBox, 2, 1);
  grid->addWidget(ReplaceButton, 2, 2);
  grid->addWidget(WordsBox, 3, 1);
  grid->addWidget(ReplaceAllButton, 3, 2);
  grid->addWidget(StatusLabel, 4, 0, 1, 2);
  grid->addWidget(closeButton, 4, 2);

  connect(NextButton, &QPushButton::clicked, this, [this] { Find(false); });
  connect(PreviousButton, &QPushButton::clicked, this, [this] { Find(true); });
  connect(ReplaceButton, &QPushButton::clicked, this, &TFindDialog::Replace);
  connect(ReplaceAllButton, &QPushButton::clicked, this, &TFindDialog::ReplaceEverywhere);
  connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
}

void TFindDialog::Open(bool withReplace) {
  setWindowTitle(withReplace ? QStringLiteral("Remplacer") : QStringLiteral("Rechercher"));
  for (QWidget *part : {static_cast<QWidget *>(ReplaceLabel), static_cast<QWidget *>(ReplaceEdit),
                        static_cast<QWidget *>(ReplaceButton), static_cast<QWidget *>(ReplaceAllButton)}) {
    part->setVisible(withReplace);
  }
  if (QPlainTextEdit *memo = currentPage_()) {
    const QString selected = memo->textCursor().selectedText();
    // selectedText marks a line break with the paragraph separator, not with a newline. A
    // selection over several lines leaves the last text sought in place.
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator)) FindEdit->setText(selected);
  }
  Report(QString());
  show();
  raise();
  activateWindow();
  FindEdit->setFocus();
  FindEdit->selectAll();
}

bool TFindDialog::FindAgain(bool backward) {
  QPlainTextEdit *memo = currentPage_();
  // Uses the text still in the field, so it works while the window is closed; an empty field
  // leaves the status as it was.
  if (!memo || FindEdit->text().isEmpty()) return false;
  const bool found = FindText(*memo, FindEdit->text(), Options(), backward);
  Report(found ? QString() : QStringLiteral("Texte introuvable : \u00ab %1 \u00bb").arg(FindEdit->text()));
  return found;
}

// Runs when the window goes from hidden to shown, so calling Open while it is visible does not
// move it.
void TFindDialog::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  CentreOverParent(*this);
}

QString TFindDialog::Sought() const { return FindEdit->text(); }

TFindOptions TFindDialog::Options() const { return {CaseBox->isChecked(), WordsBox->isChecked()}; }

void TFindDialog::Report(const QString &status) {
  status_ = status;
  StatusLabel->setText(status);
}

void TFindDialog::Find(bool backward) { FindAgain(backward); }

void TFindDialog::Replace() {
  QPlainTextEdit *memo = currentPage_();
  if (!memo || FindEdit->text().isEmpty()) return;
  // ReplaceNext would also give false here, which would read as text not found.
  if (memo->isReadOnly()) {
    Report(QStringLiteral("Page en lecture seule : rien n'est remplac\u00e9."));
    return;
  }
  const bool more = ReplaceNext(*memo, FindEdit->text(), ReplaceEdit->text(), Options());
  Report(more ? QString() : QStringLiteral("Texte introuvable : \u00ab %1 \u00bb").arg(FindEdit->text()));
}

void TFindDialog::ReplaceEverywhere() {
  QPlainTextEdit *memo = currentPage_();
  if (!memo || FindEdit->text().isEmpty()) return;
  if (memo->isReadOnly()) {
    Report(QStringLiteral("Page en lecture seule : rien n'est remplac\u00e9."));
    return;
  }
  const int count = ReplaceAll(*memo, FindEdit->text(), ReplaceEdit->text(), Options());
  Report(count == 0 ? QStringLiteral("Texte introuvable : \u00ab %1 \u00bb").arg(FindEdit->text())
                    : count == 1 ? QStringLiteral("1 remplacement")
                               : QStringLiteral("%1 remplacements").arg(count));
}

}  // namespace tramixw
