// Dialogs answered by the test: each question is recorded, and answered from
// the queue the test filled (or cancelled when the queue is empty). A dialog
// the editor made is handed to the next of the test's handlers, which plays
// the user and gives the dialog's result.
#ifndef TRAMIXW_SCRIPTED_DIALOGS_H
#define TRAMIXW_SCRIPTED_DIALOGS_H

#include <QDialog>
#include <QList>
#include <QStringList>

#include <functional>

#include "dialogs.h"

namespace tramixw {

class TScriptedDialogs final : public TDialogs {
 public:
  TAnswer Message(QWidget *, const TMessage &message) override {
    messages.append(message);
    if (!answers.isEmpty()) return answers.takeFirst();
    return message.buttons == TButtons::Ok ? TAnswer::Ok : TAnswer::Cancel;
  }

  std::optional<TOpenChoice> OpenFile(QWidget *, const TFileDialogState &state) override {
    openStates.append(state);
    if (opens.isEmpty()) return std::nullopt;
    return opens.takeFirst();
  }

  QString SaveFile(QWidget *, const TFileDialogState &state) override {
    saveStates.append(state);
    return saves.isEmpty() ? QString() : saves.takeFirst();
  }

  int Exec(QDialog &dialog) override {
    shown.append(dialog.objectName());
    if (handlers.isEmpty()) return QDialog::Rejected;
    return handlers.takeFirst()(dialog);
  }

  QStringList MessageTexts() const {
    QStringList texts;
    for (const TMessage &message : messages) texts.append(message.text);
    return texts;
  }

  QList<TAnswer> answers;
  QList<TOpenChoice> opens;
  QStringList saves;  // an empty path cancels the dialog
  QList<std::function<int(QDialog &)>> handlers;

  QList<TMessage> messages;
  QList<TFileDialogState> openStates;
  QList<TFileDialogState> saveStates;
  QStringList shown;  // the object names of the dialogs shown
};

}  // namespace tramixw

#endif  // TRAMIXW_SCRIPTED_DIALOGS_H
