// Every message box and dialog of the editor goes through TDialogs, so that a
// test can answer them without a person at the screen.
#ifndef TRAMIXW_DIALOGS_H
#define TRAMIXW_DIALOGS_H

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace tramixw {

// Escape, and closing the box, give the answer that loses nothing: Cancel
// where there is one, else No; a Yes/No question is put so that No keeps
// what the user has.
enum class TButtons { Ok, YesNo, YesNoCancel };
enum class TAnswer { Ok, Yes, No, Cancel };
enum class TMessageKind { Information, Question, Error };

struct TMessage {
  QString text;
  QString caption;
  TButtons buttons = TButtons::Ok;
  TMessageKind kind = TMessageKind::Information;
};

// The state a file dialog keeps between uses: the filters as "description|pattern"
// pairs, the one selected (0-based), the extension added to a bare name, the
// name proposed, and the folder the dialog opens in when no name is proposed.
struct TFileDialogState {
  QStringList filters;
  int filterIndex = 0;
  QString defaultSuffix;
  QString fileName;
  QString folder;
};

// Why a name chosen in a save dialog, with the filter then selected, cannot
// be taken; empty when it can. A refused name keeps the dialog open with
// the reason shown over it.
using TRefusal = std::function<QString(const QString &path, int filter)>;

struct TOpenChoice {
  QString path;
  bool readOnly = false;
};

class TDialogs {
 public:
  virtual ~TDialogs() = default;
  virtual TAnswer Message(QWidget *parent, const TMessage &message) = 0;
  // Nothing when the dialog is cancelled.
  virtual std::optional<TOpenChoice> OpenFile(QWidget *parent, const TFileDialogState &state) = 0;
  // An empty path when the dialog is cancelled. chosenFilter, when given,
  // receives the filter the user left selected (0-based).
  virtual QString SaveFile(QWidget *parent, const TFileDialogState &state, int *chosenFilter = nullptr,
                           const TRefusal &refusal = {}) = 0;
  // Shows a dialog the editor made (options, about box, print and printer
  // setup) modally and gives its result, QDialog::Accepted or Rejected.
  virtual int Exec(QDialog &dialog) = 0;
};

// Centres a dialog over the window it belongs to, so that it opens where the
// user is looking; a dialog without one is centred on its screen. Either way
// it is kept whole on that screen.
void CentreOverParent(QWidget &dialog);

// The real dialogs of the desktop.
class TQtDialogs final : public TDialogs {
 public:
  TAnswer Message(QWidget *parent, const TMessage &message) override;
  std::optional<TOpenChoice> OpenFile(QWidget *parent, const TFileDialogState &state) override;
  QString SaveFile(QWidget *parent, const TFileDialogState &state, int *chosenFilter,
                   const TRefusal &refusal) override;
  int Exec(QDialog &dialog) override;
};

}  // namespace tramixw

#endif  // TRAMIXW_DIALOGS_H
