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
#include "helpwindow.h"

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

// The help viewer's part: every request recorded as a line of text.
class TRecordedHelp final : public tramix::HelpRequests {
 public:
  void ShowContents(const QString &file) override { requests << QStringLiteral("contents ") + file; }
  void ShowTopic(const QString &file, const QString &topic) override {
    requests << QStringLiteral("topic %1 %2").arg(file, topic);
  }
  void ShowKeyword(const QString &file, const QString &word) override {
    requests << QStringLiteral("keyword %1 [%2]").arg(file, word);
  }
  void ShowContext(const QString &file, int context) override {
    requests << QStringLiteral("context %1 %2").arg(file).arg(context);
  }
  void Quit() override { requests << QStringLiteral("quit"); }

  QStringList requests;
};

}  // namespace tramixw

#endif  // TRAMIXW_SCRIPTED_DIALOGS_H
