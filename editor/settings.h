// The editor's settings record and the profile file it lives in.
#ifndef TRAMIXW_SETTINGS_H
#define TRAMIXW_SETTINGS_H

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QStringList>
#include <QString>

#include <cstdint>
#include <optional>

#include <tramix_qt_files.h>

#include "tramix_text.hpp"

namespace tramixw {

// A Windows profile file held as its lines of Windows-1252 bytes. Sections and
// keys match without regard to case; writing a value touches only the line of
// that key (or adds one), so comments, unknown sections and the order of the
// file survive a save byte for byte.
class TProfileFile {
 public:
  // Reads the file; a missing or unreadable file gives an empty profile.
  void Load(const QString &path);
  void Parse(QByteArrayView bytes);

  // The value of key in section with surrounding blanks and one pair of matching
  // quotes removed, or nothing when the key is absent.
  std::optional<QByteArray> Value(QByteArrayView section, QByteArrayView key) const;
  void SetValue(QByteArrayView section, QByteArrayView key, QByteArrayView value);

  QByteArray Bytes() const;
  // Replaces the file only once the new one is whole on disk; a failure leaves
  // the old file as it was.
  tramix::FileResult Save(const QString &path) const;

 private:
  qsizetype FindSection(QByteArrayView section) const;
  qsizetype SectionEnd(qsizetype header) const;

  QList<QByteArray> lines_;
  QByteArray lineEnd_ = "\r\n";
};

// A whole number as the editor reads one anywhere: leading spaces, an optional
// sign, then decimal digits or "$" and hexadecimal digits, and nothing else.
// The value is kept in 16 bits the way the settings record stores it.
std::optional<int16_t> ReadWholeNumber(QByteArrayView text);

struct TEditorSettings {
  QString TextFontName = QStringLiteral("Times New Roman");
  int16_t TextFontSize = 8;
  int16_t WindowLeft = 20;
  int16_t WindowTop = 20;
  int16_t WindowWidth = 600;
  int16_t WindowHeight = 400;
  bool PrintInColour = false;
  int16_t PrintUnitMm = 5;
  // The page runs again by itself shortly after typing stops.
  bool LiveFigure = true;
  // The pane, PNG, SVG and PDF pictures with exact pixels instead of smooth lines.
  bool CrispDrawing = false;
  // Files last opened or saved, the latest first; kept in a section of their own.
  QStringList RecentFiles;
  // The folder the file dialogs last went to, where they open for a page
  // without a file.
  QString LastFolder;
  // The window was maximised at close; the place and size above are then
  // those it takes when it is restored.
  bool WindowMaximised = false;
  // The pages with a file that were open at close, in order, and which of
  // them was current; they come back at the next start unless the user
  // turned that off.
  bool RestoreSession = true;
  QStringList SessionFiles;
  int16_t SessionCurrent = 0;
};

constexpr int MaxFontNameLength = static_cast<int>(tramix::text::MaxFontName);
// The files the "Fichiers récents" menu offers and the settings keep.
constexpr int MaxRecentFiles = 8;

// The one settings record of the program.
TEditorSettings &EditorSettings();

// The program's path with its extension replaced by ".ini".
QString SettingsFileName(const QString &programPath);
// Where the settings are kept: beside the program when that file can be written,
// else in the user's configuration folder.
QString SettingsLocation(const QString &programPath);

void LoadSettings(const QString &path);
// Fails with "Ne peut écrire dans" and the path when the file cannot be
// written; the old file then stays whole.
tramix::FileResult SaveSettings(const QString &path);

}  // namespace tramixw

#endif  // TRAMIXW_SETTINGS_H
