#include "dialogs.h"

#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>

namespace tramixw {

namespace {

// Each pair is split at its first bar, so "Text|*.txt" becomes "Text (*.txt)". The order is kept,
// which lets an index into the result also serve for state.filters.
QStringList NameFilters(const TFileDialogState &state) {
  QStringList filters;
  for (const QString &pair : state.filters) {
    const qsizetype bar = pair.indexOf(u'|');
    filters.append(pair.left(bar) + QStringLiteral(" (") + pair.mid(bar + 1) + u')');
  }
  return filters;
}

void Prepare(QFileDialog &dialog, const TFileDialogState &state) {
  const QStringList filters = NameFilters(state);
  dialog.setNameFilters(filters);
  if (state.filterIndex >= 0 && state.filterIndex < filters.size()) {
    dialog.selectNameFilter(filters[state.filterIndex]);
  }
  dialog.setDefaultSuffix(state.defaultSuffix);
  if (!state.folder.isEmpty()) dialog.setDirectory(state.folder);
  if (!state.fileName.isEmpty()) dialog.selectFile(state.fileName);
}

// A save dialog that stays open on a name it is told to refuse, saying why.
class TCheckedSaveDialog final : public QFileDialog {
 public:
  TCheckedSaveDialog(QWidget *parent, const QStringList &filters, const TRefusal &refusal)
      : QFileDialog(parent), filters_(filters), refusal_(refusal) {}

  void accept() override {
    const QStringList files = selectedFiles();
    // A folder typed or chosen is opened by the dialog, not taken.
    if (refusal_ && !files.isEmpty() && !QFileInfo(files.constFirst()).isDir()) {
      const QString refused = refusal_(files.constFirst(), static_cast<int>(filters_.indexOf(selectedNameFilter())));
      if (!refused.isEmpty()) {
        QMessageBox::critical(this, QStringLiteral("Erreur"), refused);
        return;
      }
    }
    QFileDialog::accept();
  }

 private:
  const QStringList &filters_;
  const TRefusal &refusal_;
};

}  // namespace

// Without a visible owner the dialog is centred on its own screen's available area.
void CentreOverParent(QWidget &dialog) {
  const QWidget *owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
  const QScreen *screen = owner && owner->isVisible() ? owner->screen() : dialog.screen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  QRect frame = dialog.frameGeometry();
  frame.moveCenter(owner && owner->isVisible() ? owner->frameGeometry().center() : area.center());
  // A window near an edge must not push its dialog off the screen.
  frame.moveLeft(std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() - frame.width() + 1)));
  // QRect's bottom is top + height - 1, hence the + 1: an area from 0 to 999 and a frame 300 high
  // allow a top of at most 700. The inner max keeps the clamp's bounds in order when the dialog is
  // taller than the area; its top edge then stays in view.
  frame.moveTop(std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() - frame.height() + 1)));
  dialog.move(frame.topLeft());
}

TAnswer TQtDialogs::Message(QWidget *parent, const TMessage &message) {
  QMessageBox box(parent);
  box.setWindowTitle(message.caption);
  box.setText(message.text);
  switch (message.kind) {
    case TMessageKind::Information: box.setIcon(QMessageBox::Information); break;
    case TMessageKind::Question: box.setIcon(QMessageBox::Question); break;
    case TMessageKind::Error: box.setIcon(QMessageBox::Critical); break;
  }
  QMessageBox::StandardButton safe = QMessageBox::Ok;
  switch (message.buttons) {
    case TButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case TButtons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      safe = QMessageBox::No;
      break;
    case TButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      safe = QMessageBox::Cancel;
      break;
  }
  // Left to itself the box would take No for Escape beside Yes alone, and
  // the toolkit's choice is not the editor's to rely on.
  box.setEscapeButton(safe);
  switch (box.exec()) {
    case QMessageBox::Yes: return TAnswer::Yes;
    case QMessageBox::No: return TAnswer::No;
    case QMessageBox::Ok: return TAnswer::Ok;
    default: return message.buttons == TButtons::YesNo ? TAnswer::No : TAnswer::Cancel;
  }
}

std::optional<TOpenChoice> TQtDialogs::OpenFile(QWidget *parent, const TFileDialogState &state) {
  // The desktop's own dialogs have no read-only box, so Qt's dialog is used with
  // one added under its fields.
  QFileDialog dialog(parent);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  Prepare(dialog, state);
  auto *readOnly = new QCheckBox(QStringLiteral("Lecture seule"), &dialog);
  if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout())) {
    // The new row spans all the grid's columns.
    grid->addWidget(readOnly, grid->rowCount(), 0, 1, grid->columnCount());
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return TOpenChoice{dialog.selectedFiles().constFirst(), readOnly->isChecked()};
}

QString TQtDialogs::SaveFile(QWidget *parent, const TFileDialogState &state, int *chosenFilter,
                            const TRefusal &refusal) {
  const QStringList filters = NameFilters(state);
  TCheckedSaveDialog dialog(parent, filters, refusal);
  // The desktop's own dialog would close before the name is looked at.
  if (refusal) dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  Prepare(dialog, state);
  // A name typed without an extension takes the one of the filter in view.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &state, &filters](const QString &filter) {
    const qsizetype i = filters.indexOf(filter);
    if (i < 0) return;
    const QString pattern = state.filters[i].mid(state.filters[i].indexOf(u'|') + 1);
    if (pattern.startsWith(QStringLiteral("*."))) dialog.setDefaultSuffix(pattern.mid(2));
  });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  if (chosenFilter) *chosenFilter = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
  return dialog.selectedFiles().constFirst();
}

int TQtDialogs::Exec(QDialog &dialog) { return dialog.exec(); }

}  // namespace tramixw
