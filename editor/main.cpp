/*
 * Starts the application: sets its names, icon and French locale, gathers what the window needs to
 * be built, shows it and runs the event loop until it ends.
 */
#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "mainwindow.h"
#include "settings.h"
#include "tramix_qt_files.h"

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tramixw"));
  QApplication::setApplicationVersion(QStringLiteral(TRAMIX_VERSION));
  QApplication::setDesktopFileName(QStringLiteral("tramixw"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/tramixw.svg")));

  // The editor speaks French, so the toolkit's own buttons and dialogs do too.
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  // installTranslator takes no ownership, so the translator lives on main's stack for as long as
  // the event loop runs.
  QTranslator toolkitFrench;
  if (toolkitFrench.load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(&toolkitFrench);
  }

  const QString program = QCoreApplication::applicationFilePath();
  // Declared before the window, which goes on using it, so that it is destroyed after the window.
  tramixw::TQtDialogs dialogs;
  const tramixw::TMainWindowSetup setup{QApplication::arguments().mid(1), tramixw::SettingsLocation(program),
                                  tramix::MacroFileLocation(QFileInfo(program).path(), QStringLiteral(TRAMIX_DATADIR)), &dialogs};
  tramixw::TMainWindow form(setup);
  form.show();
  return QApplication::exec();
}
