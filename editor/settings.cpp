/*
 * Loads and saves the editor's settings in an INI file. TProfileFile holds the file as a list of
 * lines and edits single lines in place, so comments and unknown keys survive a save. LoadSettings
 * fills the one object that EditorSettings returns, with a default for what is absent or
 * unreadable; SaveSettings reads the file again, sets its keys and writes the whole file back.
 * Section and key names are compared as Windows-1252 bytes without regard to case, while paths are
 * stored as UTF-8.
 */
#include "settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

#include <tramix_qt.h>

namespace tramixw {

namespace {

// Upper case in Windows-1252, as the system folds profile names.
unsigned char FoldByte(unsigned char c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  // The accented letters also lie 32 above their capitals, 0xE9 giving 0xC9. 0xF7 is the division
  // sign, which has no capital and must not turn into 0xD7, the multiplication sign.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  // These four letters have capitals at other distances, so the subtraction above would give wrong
  // ones.
  switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return c;
  }
}

bool SameName(QByteArrayView a, QByteArrayView b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    if (FoldByte(static_cast<unsigned char>(a[i])) != FoldByte(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

QByteArrayView Trimmed(QByteArrayView text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  // The result is a view into the caller's bytes and lasts as long as they do. A CR is not a blank
  // here, which SetValue has to allow for.
  return text.sliced(begin, end - begin);
}

// The name of a "[section]" line, or nothing for any other line.
std::optional<QByteArrayView> SectionName(QByteArrayView line) {
  const QByteArrayView text = Trimmed(line);
  if (!text.startsWith('[')) return std::nullopt;
  const qsizetype close = text.indexOf(']');
  // Text after the bracket is ignored, and without a closing bracket the name runs to the end of
  // the line: "[ TEXTE ] x" and "[TEXTE" both give "TEXTE".
  return Trimmed(text.sliced(1, (close < 0 ? text.size() : close) - 1));
}

// The key of a "key=value" line, or nothing for comments and other lines.
std::optional<QByteArrayView> KeyOf(QByteArrayView line) {
  const QByteArrayView text = Trimmed(line);
  if (text.startsWith(';')) return std::nullopt;
  // The first equals sign ends the key, so a value may contain others. "=5" has an empty key,
  // which differs from having none.
  const qsizetype equals = text.indexOf('=');
  if (equals < 0) return std::nullopt;
  return Trimmed(text.first(equals));
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr qsizetype MaxTextValue = 255;

}  // namespace

void TProfileFile::Load(const QString &path) {
  QFile file(path);
  // A file that cannot be opened counts as an empty one, so each lookup finds nothing and the
  // caller's defaults apply.
  Parse(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
}

void TProfileFile::Parse(QByteArrayView bytes) {
  lines_.clear();
  const qsizetype firstBreak = bytes.indexOf('\n');
  // The first line break decides the line ends for the whole file when it is written again; a text
  // without a break gets CR LF.
  lineEnd_ = (firstBreak > 0 && bytes[firstBreak - 1] == '\r') || firstBreak < 0 ? "\r\n" : "\n";
  qsizetype start = 0;
  while (start < bytes.size()) {
    qsizetype end = bytes.indexOf('\n', start);
    // A last line without a break still counts, while a break at the very end adds no empty line:
    // "a\nb" and "a\nb\n" both give two lines.
    if (end < 0) end = bytes.size();
    QByteArrayView line = bytes.sliced(start, end - start);
    if (line.endsWith('\r')) line.chop(1);
    lines_.append(line.toByteArray());
    start = end + 1;
  }
}

qsizetype TProfileFile::FindSection(QByteArrayView section) const {
  for (qsizetype i = 0; i < lines_.size(); ++i) {
    const auto name = SectionName(lines_[i]);
    // With two sections of the same name the first is used, for reading and writing alike.
    if (name && SameName(*name, section)) return i;
  }
  return -1;
}

qsizetype TProfileFile::SectionEnd(qsizetype header) const {
  qsizetype i = header + 1;
  while (i < lines_.size() && !SectionName(lines_[i])) ++i;
  // The index just past the section: the next header, or the number of lines for the last section.
  return i;
}

// A key that is absent gives nothing, while "key=" gives an empty value; LoadSettings depends on
// the difference to find the end of the session's pages.
std::optional<QByteArray> TProfileFile::Value(QByteArrayView section, QByteArrayView key) const {
  const qsizetype header = FindSection(section);
  if (header < 0) return std::nullopt;
  const qsizetype end = SectionEnd(header);
  for (qsizetype i = header + 1; i < end; ++i) {
    const auto name = KeyOf(lines_[i]);
    if (!name || !SameName(*name, key)) continue;
    const QByteArrayView line = lines_[i];
    QByteArrayView value = Trimmed(line.sliced(line.indexOf('=') + 1));
    // The length test keeps a single quote character from counting as both ends of a pair. "Arial"
    // loses its quotes, but a value opening with " and closing with ' stays whole.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
      value = value.sliced(1, value.size() - 2);
    }
    return value.toByteArray();
  }
  return std::nullopt;
}

void TProfileFile::SetValue(QByteArrayView section, QByteArrayView key, QByteArrayView value) {
  // Value() takes off surrounding blanks and one pair of quotes, and reading
  // the file a CR before the line end: a value that would lose some goes
  // between quotes of its own.
  const bool quoted = !value.isEmpty() && (Trimmed(value).size() != value.size() || value.back() == '\r' ||
                                           (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                                            value.back() == value.front()));
  // A value that is itself "x" in quotes is written as ""x"", from which Value takes one pair and
  // returns the original.
  const QByteArray line =
      key.toByteArray() + '=' + (quoted ? '"' + value.toByteArray() + '"' : value.toByteArray());
  qsizetype header = FindSection(section);
  if (header < 0) {
    // Sets the new section off with a blank line, unless the file is empty or already ends in one.
    if (!lines_.isEmpty() && !Trimmed(lines_.back()).isEmpty()) lines_.append(QByteArray());
    lines_.append('[' + section.toByteArray() + ']');
    lines_.append(line);
    return;
  }
  const qsizetype end = SectionEnd(header);
  // Starting at the header puts the first key of an empty section right below it.
  qsizetype lastFilled = header;
  for (qsizetype i = header + 1; i < end; ++i) {
    const auto name = KeyOf(lines_[i]);
    if (name && SameName(*name, key)) {
      lines_[i] = line;
      return;
    }
    if (!Trimmed(lines_[i]).isEmpty()) lastFilled = i;
  }
  // The new key goes before the blank lines that close the section: with the header at 4, keys at
  // 5 and 6 and a blank at 7, it is inserted at 7.
  lines_.insert(lastFilled + 1, line);
}

QByteArray TProfileFile::Bytes() const {
  QByteArray bytes;
  for (const QByteArray &line : lines_) bytes += line + lineEnd_;
  return bytes;
}

tramix::FileResult TProfileFile::Save(const QString &path) const { return tramix::SaveWholeFile(path, Bytes()); }

// Takes leading spaces, one sign, then decimal digits or "$" and hexadecimal ones, up to the end
// of the text: "-$10" gives -16, while "12 " and an empty text give nothing.
std::optional<int16_t> ReadWholeNumber(QByteArrayView text) {
  qsizetype i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return std::nullopt;
  uint64_t magnitude = 0;
  if (text[i] == '$') {
    if (++i == text.size()) return std::nullopt;
    for (; i < text.size(); ++i) {
      const int digit = HexDigit(text[i]);
      if (digit < 0) return std::nullopt;
      magnitude = magnitude * 16 + digit;
      // Testing after each digit keeps the magnitude within 32 bits, so the 64-bit product cannot
      // overflow however long the text is.
      if (magnitude > 0xFFFFFFFFu) return std::nullopt;
    }
  } else {
    for (; i < text.size(); ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      magnitude = magnitude * 10 + (text[i] - '0');
      if (magnitude > 0x80000000u) return std::nullopt;
    }
    // 2147483648 fits 32 signed bits only as a negative number.
    if (magnitude == 0x80000000u && !negative) return std::nullopt;
  }
  // The number is read as 32 bits and then stored in a 16-bit field, which keeps
  // its low 16 bits.
  uint32_t value = static_cast<uint32_t>(magnitude);
  // Negating as unsigned wraps by definition, where a signed negation of the lowest value would
  // overflow.
  if (negative) value = 0u - value;
  // Large numbers wrap instead of failing: 40000 is 0x9C40, which becomes -25536.
  return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFFu));
}

TEditorSettings &EditorSettings() {
  // Built on the first call and shared by all callers, so a change made through the reference is
  // seen everywhere at once.
  static TEditorSettings settings;
  return settings;
}

QString SettingsFileName(const QString &programPath) {
  const QFileInfo program(programPath);
  QString name = program.fileName();
  const qsizetype dot = name.lastIndexOf(u'.');
  // Only the last extension goes: "a.b.exe" gives "a.b.ini", and a name without a dot just gains
  // ".ini".
  if (dot >= 0) name.truncate(dot);
  return program.dir().filePath(name + QStringLiteral(".ini"));
}

QString SettingsLocation(const QString &programPath) {
  const QString beside = SettingsFileName(programPath);
  const QFileInfo file(beside);
  // An existing file must itself be writable; without one, its folder must be, so that it can be
  // created. Otherwise the settings go to the user's configuration folder, whose "tramix"
  // subfolder SaveSettings creates when needed.
  if (file.exists() ? file.isWritable() : QFileInfo(file.path()).isWritable()) return beside;
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
      .filePath(QStringLiteral("tramix/") + file.fileName());
}

namespace {

const QByteArray SectionText = QByteArrayLiteral("TEXTE");
const QByteArray SectionPosition = QByteArrayLiteral("POSITION");
const QByteArray SectionPrinting = QByteArrayLiteral("IMPRESSION");
// The key ends in the single Windows-1252 byte for é, since names are compared byte by byte; a
// UTF-8 é would be two bytes and not match.
const QByteArray KeyUnit = QByteArrayLiteral("unit\xE9");
const QByteArray SectionDrawing = QByteArrayLiteral("DESSIN");
const QByteArray KeyLive = QByteArrayLiteral("direct");
const QByteArray KeyCrisp = QByteArrayLiteral("net");
// Paths of recent files are kept as UTF-8: they need not fit Windows-1252.
const QByteArray SectionRecent = QByteArrayLiteral("RECENTS");

// Indexes start at 0 and keys at 1: RecentKey(0) is "fichier1".
QByteArray RecentKey(int index) { return QByteArrayLiteral("fichier") + QByteArray::number(index + 1); }
const QByteArray KeyFolder = QByteArrayLiteral("dossier");
const QByteArray SectionSession = QByteArrayLiteral("SESSION");
QByteArray SessionKey(int index) { return QByteArrayLiteral("page") + QByteArray::number(index + 1); }
// More pages than anyone keeps open; it bounds the reading of a damaged file.
constexpr int MaxSessionPages = 200;

// "0x" is taken for "$" in this file only: the options dialog reads numbers
// without it.
int16_t ReadInteger(const TProfileFile &profile, QByteArrayView section, QByteArrayView key, int16_t fallback) {
  std::optional<QByteArray> value = profile.Value(section, key);
  if (!value) return fallback;
  // "0x1F" becomes "$1F" and reads as 31. A bare "0x" is too short to be changed and falls back,
  // as does "-0x10", whose sign comes first.
  if (value->size() > 2 && value->at(0) == '0' && (value->at(1) == 'x' || value->at(1) == 'X')) {
    value->replace(0, 2, "$");
  }
  return ReadWholeNumber(*value).value_or(fallback);
}

}  // namespace

void LoadSettings(const QString &path) {
  TProfileFile profile;
  profile.Load(path);
  TEditorSettings &settings = EditorSettings();
  // A fresh object supplies the defaults, because the shared one may already hold other values.
  const TEditorSettings defaults;
  const std::optional<QByteArray> font = profile.Value(SectionText, "fonte");
  settings.TextFontName =
      font ? tramix::FromWindows1252(font->first(qMin(font->size(), MaxTextValue))).left(MaxFontNameLength)
           : defaults.TextFontName;
  settings.TextFontSize = ReadInteger(profile, SectionText, "taille", defaults.TextFontSize);
  settings.WindowLeft = ReadInteger(profile, SectionPosition, "gauche", defaults.WindowLeft);
  settings.WindowTop = ReadInteger(profile, SectionPosition, "haut", defaults.WindowTop);
  settings.WindowWidth = ReadInteger(profile, SectionPosition, "largeur", defaults.WindowWidth);
  settings.WindowHeight = ReadInteger(profile, SectionPosition, "hauteur", defaults.WindowHeight);
  settings.PrintInColour = ReadInteger(profile, SectionPrinting, "couleur", 0) != 0;
  settings.PrintUnitMm = ReadInteger(profile, SectionPrinting, KeyUnit, defaults.PrintUnitMm);
  settings.LiveFigure = ReadInteger(profile, SectionDrawing, KeyLive, defaults.LiveFigure ? 1 : 0) != 0;
  settings.CrispDrawing = ReadInteger(profile, SectionDrawing, KeyCrisp, 0) != 0;
  settings.RecentFiles.clear();
  for (int i = 0; i < MaxRecentFiles; ++i) {
    const std::optional<QByteArray> path = profile.Value(SectionRecent, RecentKey(i));
    // Blank entries are skipped and the reading goes on, so gaps in the numbering close up.
    // SaveSettings blanks the entries it no longer needs.
    if (path && !path->isEmpty()) settings.RecentFiles.append(QString::fromUtf8(*path));
  }
  settings.LastFolder = QString::fromUtf8(profile.Value(SectionRecent, KeyFolder).value_or(QByteArray()));
  settings.WindowMaximised = ReadInteger(profile, SectionPosition, "maximise", 0) != 0;
  settings.RestoreSession = ReadInteger(profile, SectionSession, "reprendre", 1) != 0;
  settings.SessionCurrent = ReadInteger(profile, SectionSession, "courante", 0);
  settings.SessionFiles.clear();
  for (int i = 0; i < MaxSessionPages; ++i) {
    const std::optional<QByteArray> path = profile.Value(SectionSession, SessionKey(i));
    // Unlike the recent files, the pages end at the first key that is absent; a blank one is
    // passed over.
    if (!path) break;
    if (!path->isEmpty()) settings.SessionFiles.append(QString::fromUtf8(*path));
  }
}

tramix::FileResult SaveSettings(const QString &path) {
  TProfileFile profile;
  // Starting from the file as it is now keeps the lines this function does not set.
  profile.Load(path);
  const TEditorSettings &settings = EditorSettings();
  profile.SetValue(SectionPosition, "gauche", QByteArray::number(settings.WindowLeft));
  profile.SetValue(SectionPosition, "haut", QByteArray::number(settings.WindowTop));
  profile.SetValue(SectionPosition, "largeur", QByteArray::number(settings.WindowWidth));
  profile.SetValue(SectionPosition, "hauteur", QByteArray::number(settings.WindowHeight));
  profile.SetValue(SectionPrinting, "couleur", settings.PrintInColour ? "1" : "0");
  profile.SetValue(SectionPrinting, KeyUnit, QByteArray::number(settings.PrintUnitMm));
  // A file that never had the live figure turned off keeps the keys it had.
  if (!settings.LiveFigure || profile.Value(SectionDrawing, KeyLive)) {
    profile.SetValue(SectionDrawing, KeyLive, settings.LiveFigure ? "1" : "0");
  }
  // Smooth drawing, the default, adds nothing to a file that never chose.
  if (settings.CrispDrawing || profile.Value(SectionDrawing, KeyCrisp))
    profile.SetValue(SectionDrawing, KeyCrisp, settings.CrispDrawing ? "1" : "0");
  profile.SetValue(SectionText, "fonte", tramix::ToWindows1252(settings.TextFontName.left(MaxFontNameLength)));
  profile.SetValue(SectionText, "taille", QByteArray::number(settings.TextFontSize));
  const int recent = std::min<int>(MaxRecentFiles, settings.RecentFiles.size());
  for (int i = 0; i < recent; ++i) {
    profile.SetValue(SectionRecent, RecentKey(i), settings.RecentFiles[i].toUtf8());
  }
  // Entries past the list, which a file with gaps in its numbering leaves,
  // would otherwise come back as more recent files.
  for (int i = recent; i < MaxRecentFiles; ++i) {
    // TProfileFile has no way to remove a line, so an unused entry is emptied, which LoadSettings
    // skips.
    if (profile.Value(SectionRecent, RecentKey(i))) profile.SetValue(SectionRecent, RecentKey(i), "");
  }
  // The keys the first settings file did not have are written once they differ
  // from their defaults, so a plain run leaves the file as it always was.
  auto setExtra = [&profile](QByteArrayView section, QByteArrayView key, const QByteArray &value, bool isDefault) {
    // A key already in the file is written even at its default, or the old value would come back
    // at the next start.
    if (!isDefault || profile.Value(section, key)) profile.SetValue(section, key, value);
  };
  setExtra(SectionPosition, "maximise", settings.WindowMaximised ? "1" : "0", !settings.WindowMaximised);
  setExtra(SectionRecent, KeyFolder, settings.LastFolder.toUtf8(), settings.LastFolder.isEmpty());
  setExtra(SectionSession, "reprendre", settings.RestoreSession ? "1" : "0", settings.RestoreSession);
  // The current page's number counts as default when the session has no pages, whatever its value.
  setExtra(SectionSession, "courante", QByteArray::number(settings.SessionCurrent), settings.SessionFiles.isEmpty());
  // A shorter session than the last one leaves no page of it behind.
  for (int i = 0; i < MaxSessionPages; ++i) {
    const bool stored = profile.Value(SectionSession, SessionKey(i)).has_value();
    // After three stored pages and a new session of one, page1 is written, page2 and page3 are
    // emptied, and the loop stops at the absent page4.
    if (i >= settings.SessionFiles.size() && !stored) break;
    profile.SetValue(SectionSession, SessionKey(i),
                     i < settings.SessionFiles.size() ? settings.SessionFiles[i].toUtf8() : QByteArray());
  }
  // The folder may not exist yet at the first save. If it cannot be made, the save below fails and
  // reports it.
  QDir().mkpath(QFileInfo(path).path());
  if (!profile.Save(path)) return tramix::FileResult::Failure(QStringLiteral("Ne peut \u00e9crire dans %1").arg(path));
  return {};
}

}  // namespace tramixw
