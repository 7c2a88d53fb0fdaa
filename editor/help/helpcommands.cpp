/*
 * Turns help commands into viewer requests built on one shared file name, so the order of commands
 * matters: the language commands leave that name different from how they found it.
 */
#include "helpcommands.h"

namespace tramix {

HelpCommands::HelpCommands(HelpRequests &viewer) : viewer_(viewer), helpFile_(QStringLiteral("tramixw.hlp")) {}

void HelpCommands::ShowIndex() {
  viewer_.ShowContents(helpFile_);
  viewer_.ShowTopic(helpFile_, QString::fromLatin1(MainIndexTopic));
}

void HelpCommands::ShowLanguage() {
  helpFile_ = QStringLiteral("Tramix.hlp");
  // ShowIndex reads helpFile_, so the language file must be in place before this call.
  ShowIndex();
  helpFile_ = QStringLiteral("WTramix.hlp");
}

void HelpCommands::ShowKeyword(const QString &word) {
  helpFile_ = QStringLiteral("tramix.hlp");
  viewer_.ShowKeyword(helpFile_, word);
  helpFile_ = QStringLiteral("wtramix.hlp");
}

void HelpCommands::ShowContext(int context) { viewer_.ShowContext(helpFile_, context); }

void HelpCommands::ProgramEnds() { viewer_.Quit(); }

}  // namespace tramix
