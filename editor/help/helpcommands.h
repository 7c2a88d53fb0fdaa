// The help commands of the main window and the application's help file they
// share: which help file and which topic each request names.
#ifndef TRAMIX_HELP_HELPCOMMANDS_H
#define TRAMIX_HELP_HELPCOMMANDS_H

#include <QString>

#include "helpwindow.h"

namespace tramix {

// The topic that opens both help files.
inline constexpr char MainIndexTopic[] = "Main_Index";

class HelpCommands {
 public:
  // The application's help file is "tramixw.hlp" from the start.
  explicit HelpCommands(HelpRequests &viewer);

  // The help file that the index command and F1 use: "tramixw.hlp" until a
  // language help command has run, "WTramix.hlp" (or "wtramix.hlp", as the
  // keyword command writes it) from then on.
  const QString &HelpFile() const { return helpFile_; }

  // "&Index de l'aide" and the "Aide Tramix" button: the application's help
  // file at its contents, then its topic "Main_Index".
  void ShowIndex();
  // "Langage Tramix": the same in the language help.
  void ShowLanguage();
  // "Aide sur un mot clé": word, as KeywordForRequest finds it, looked up in
  // the language help's keyword index, also when it is empty. The caller does
  // nothing when there is no text page.
  void ShowKeyword(const QString &word);
  // F1: the topic of a help context in the application's help file.
  void ShowContext(int context);
  // The close sequence of the main window: the viewer lets its files go.
  void ProgramEnds();

 private:
  HelpRequests &viewer_;
  QString helpFile_;
};

}  // namespace tramix

#endif  // TRAMIX_HELP_HELPCOMMANDS_H
