// The figure language as text: the limits of its lines and names, the folding
// of French letters, the keyword tables, the number grammar, a tokenizer that
// cuts a line exactly where the engine cuts it, the code page 850 and
// Windows-1252 tables, the UTF-8 check and the reading and writing of one
// UTF-8 character. Header-only and standard C++ only, so that the engine and
// every program around it (an editor colouring a page, a codec converting a
// file) read a statement alike, byte for byte.
//
// Texts here are Windows-1252 bytes, the engine's own text; a caller holding
// Unicode converts each character with UnicodeToWindows1252 first.
#ifndef TRAMIX_TEXT_HPP
#define TRAMIX_TEXT_HPP

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "tramix.h"

namespace tramix::text {

// ---- Limits -----------------------------------------------------------------

// The bounds of tramix_limits.h, typed.
inline constexpr std::size_t MaxLineBytes = TRAMIX_MAX_LINE_BYTES;
inline constexpr std::size_t MaxNameLength = TRAMIX_MAX_NAME_LENGTH;
inline constexpr std::size_t MaxKeywordLength = TRAMIX_MAX_KEYWORD_LENGTH;
inline constexpr std::size_t MaxMacroPath = TRAMIX_MAX_MACRO_PATH;
inline constexpr std::size_t MaxFontName = TRAMIX_MAX_FONT_NAME;
inline constexpr int MaxFigures = TRAMIX_MAX_FIGURES;
// What a diagnosis says of a line that lost its end (Windows-1252): the engine
// for the lines of a file, and every program that cuts lines before handing
// them over.
#define TRAMIX_TEXT_DIGITS(bound) #bound
#define TRAMIX_TEXT_NUMBER(bound) TRAMIX_TEXT_DIGITS(bound)
inline constexpr std::string_view LineCutMessage =
    "ligne coup\xE9" "e \xE0 " TRAMIX_TEXT_NUMBER(TRAMIX_MAX_LINE_BYTES) " octets, la suite est ignor\xE9" "e";
#undef TRAMIX_TEXT_NUMBER
#undef TRAMIX_TEXT_DIGITS
// Whether a line that lost its end says so rather than what its diagnosis
// (TRAMIX_SEVERITY_..., TRAMIX_PROBLEM_...) says of what was left: when that
// is nothing, or a closing parenthesis missing, which went with the rest.
inline constexpr bool LineCutTold(int severity, int problem) {
  return severity == TRAMIX_SEVERITY_NONE || problem == TRAMIX_PROBLEM_PARENTHESIS;
}

// ---- Folding ----------------------------------------------------------------

// A map of single bytes.
struct TByteTable {
  unsigned char Of[256];
};

namespace detail {

constexpr unsigned char FoldOne(unsigned char c) {
  switch (c) {
    case 0xE0: return 'A';                                   // à
    case 0xE8: case 0xE9: case 0xEA: case 0xEB: return 'E';  // è é ê ë
    case 0xEE: case 0xEF: return 'I';                        // î ï
    case 0xF4: case 0xF6: return 'O';                        // ô ö
    case 0xF9: case 0xFB: case 0xFC: return 'U';             // ù û ü
    case 0xE7: return 'C';                                   // ç
    default: break;
  }
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
  return c;
}

constexpr TByteTable MakeFoldTable() {
  TByteTable table{};
  for (int c = 0; c < 256; ++c) table.Of[c] = FoldOne(static_cast<unsigned char>(c));
  return table;
}

}  // namespace detail

// Each byte folded: lower-case letters and the French accented lower-case
// letters (à è é ê ë î ï ô ö ù û ü ç) to capitals without accent, every other
// byte kept, upper-case accented letters included. The accented letters have
// the same codes in Windows-1252 and in Unicode.
inline constexpr TByteTable FoldTable = detail::MakeFoldTable();

constexpr unsigned char Fold(unsigned char c) { return FoldTable.Of[c]; }

// A Unicode character folded alike; characters beyond Latin-1 are kept.
constexpr char32_t FoldUnicode(char32_t c) { return c < 256 ? char32_t{Fold(static_cast<unsigned char>(c))} : c; }

// ---- Characters of a statement line --------------------------------------

// What a byte does to a token: nothing (a space), ends it (a separator of
// "()=,;" or a NUL byte), or belongs to it.
enum TCharClass : unsigned char { CharOrdinary = 0, CharBlank, CharEnd };

namespace detail {
constexpr TByteTable MakeClassTable() {
  TByteTable table{};
  table.Of[static_cast<unsigned char>(' ')] = CharBlank;
  for (unsigned char c : {'(', ')', '=', ',', ';', '\0'}) table.Of[c] = CharEnd;
  return table;
}
}  // namespace detail

inline constexpr TByteTable CharClassTable = detail::MakeClassTable();

constexpr TCharClass CharClassOf(unsigned char c) { return static_cast<TCharClass>(CharClassTable.Of[c]); }

// A line whose first byte is one of these is a comment.
constexpr bool IsCommentLine(std::string_view line) {
  return !line.empty() && (line.front() == '\'' || line.front() == ';');
}

// Reads one token of line, starting after the first position bytes: every byte
// up to a separator or the end of the line, where spaces count for nothing, so
// "MI LIEU" is one token. Calls keep(index, byte) for each byte that belongs to
// the token, unfolded, and returns the count of bytes read: just past the
// separator, or the size of the line plus one when the end ended the token
// (the end of a line reads as one more separator).
template <typename Keep>
constexpr std::size_t ReadToken(std::string_view line, std::size_t position, Keep &&keep) {
  const std::size_t size = line.size();
  while (position < size) {
    const auto c = static_cast<unsigned char>(line[position++]);
    const TCharClass kind = CharClassOf(c);
    if (kind == CharOrdinary) {
      keep(position - 1, c);
    } else if (kind == CharEnd) {
      return position;
    }
  }
  return size + 1;
}

// ---- Keyword tables ---------------------------------------------------------

// The construction keywords, by number from 1 in the table's order.
enum TConstructionKeyword : int {
  KwNone = 0, KwPoint, KwMilieu, KwSymetrique, KwIntersection, KwSegment, KwDroite, KwParallele,
  KwPerpendiculaire, KwCercle, KwPointSur, KwRotation, KwTranslation, KwHomothetie, KwProjection, KwDemiDroite,
};
inline constexpr std::string_view ConstructionKeywords[] = {
    "POINT",    "MILIEU",   "SYMETRIQUE", "INTERSECTION", "SEGMENT",     "DROITE",     "PARALLELE",  "PERPENDICULAIRE",
    "CERCLE",   "POINTSUR", "ROTATION",   "TRANSLATION",  "HOMOTHETIE",  "PROJECTION", "DEMIDROITE",
};
static_assert(std::size(ConstructionKeywords) == KwDemiDroite);

// The commands, by number from 1 in the table's order.
enum TCommand : int {
  CmdNone = 0, CmdCacher, CmdPolygone, CmdFixer, CmdTrace, CmdChoisir, CmdPointille, CmdEpais, CmdMixte, CmdMesurer,
};
inline constexpr std::string_view CommandKeywords[] = {
    "CACHER", "POLYGONE", "FIXER", "TRACE", "CHOISIR", "POINTILLE", "EPAIS", "MIXTE", "MESURER",
};
static_assert(std::size(CommandKeywords) == CmdMesurer);

// The words of the colours, by colour index from 0.
inline constexpr std::string_view ColourWords[] = {
    "NOIR",   "BLEU",      "VERT",       "CYAN",       "ROUGE",      "MAGENTA",      "BRUN",  "GRISCLAIR",
    "GRIS",   "BLEUCLAIR", "VERTCLAIR",  "CYANCLAIR",  "ROUGECLAIR", "MAGENTACLAIR", "JAUNE", "BLANC",
};
inline constexpr int ColourCount = static_cast<int>(std::size(ColourWords));

// The figure-wide colour settings, «COULEURFOND = JAUNE», by number from 1.
enum TColourRole : int { RoleNone = 0, RoleFond, RoleDessin, RoleTexte, RoleChoisi, RoleMobile };
inline constexpr std::string_view ColourRoles[] = {"COULEURFOND", "COULEURDESSIN", "COULEURTEXTE", "COULEURCHOISI",
                                                   "COULEURMOBILE"};
static_assert(std::size(ColourRoles) == RoleMobile);
constexpr std::string_view ColourRoleWord(TColourRole role) { return ColourRoles[role - 1]; }
// What a first token before "=" starts with to be read as a colour setting.
inline constexpr std::string_view ColourRolePrefix = "COULEUR";

// The words of a construction keyword and of a command, as statements are
// written back.
constexpr std::string_view KeywordOf(TConstructionKeyword keyword) { return ConstructionKeywords[keyword - 1]; }
constexpr std::string_view KeywordOf(TCommand command) { return CommandKeywords[command - 1]; }

// Number from 1 of the folded word, cut to MaxKeywordLength bytes, in the
// table; 0 when absent.
template <std::size_t N>
constexpr int LookupWord(std::string_view word, const std::string_view (&table)[N]) {
  if (word.size() > MaxKeywordLength) word = word.substr(0, MaxKeywordLength);
  for (std::size_t i = 0; i < N; ++i) {
    if (table[i] == word) return static_cast<int>(i + 1);
  }
  return 0;
}

// ---- Number grammar ---------------------------------------------------------

// The parts of a number token: an optional sign, digits with at most one point
// among them (at least one digit), then perhaps an exponent, E or e, an
// optional sign and digits. Leading zeros do not count as significant; the
// first 15 significant digits are gathered as an integer.
struct TNumberParts {
  bool Negative = false;
  uint64_t Mantissa = 0;
  int Significant = 0;
  int FractionDigits = 0;
  int Exponent = 0;  // stops growing past 100000
};

inline constexpr int MaxGatheredDigits = 15;

// Whether the whole token follows the number grammar; fills parts when given.
constexpr bool ScanNumber(std::string_view token, TNumberParts *parts = nullptr) {
  TNumberParts p;
  std::size_t i = 0;
  const std::size_t n = token.size();
  auto at = [&](std::size_t k) -> unsigned char { return k < n ? static_cast<unsigned char>(token[k]) : 0; };
  auto isDigit = [](unsigned char c) { return c >= '0' && c <= '9'; };
  p.Negative = at(i) == '-';
  if (at(i) == '+' || at(i) == '-') ++i;
  auto digit = [&](unsigned char c) {
    if (p.Significant == 0 && c == '0') return;
    ++p.Significant;
    if (p.Significant <= MaxGatheredDigits) p.Mantissa = p.Mantissa * 10 + (c - '0');
  };
  std::size_t digits = 0;
  while (isDigit(at(i))) digit(at(i)), ++i, ++digits;
  if (at(i) == '.') {
    ++i;
    while (isDigit(at(i))) digit(at(i)), ++i, ++digits, ++p.FractionDigits;
  }
  if (digits == 0) return false;
  if (at(i) == 'E' || at(i) == 'e') {
    ++i;
    const bool negativeExponent = at(i) == '-';
    if (at(i) == '+' || at(i) == '-') ++i;
    std::size_t exponentDigits = 0;
    while (isDigit(at(i))) {
      if (p.Exponent < 100000) p.Exponent = p.Exponent * 10 + (at(i) - '0');
      ++i, ++exponentDigits;
    }
    if (exponentDigits == 0) return false;
    if (negativeExponent) p.Exponent = -p.Exponent;
  }
  if (i != n) return false;
  if (parts) *parts = p;
  return true;
}

// ---- Tokenizer --------------------------------------------------------------

// How the engine may take a token on its own. A Word is anything else: a name,
// a macro, or a token nothing accepts.
enum class TTokenKind { ConstructionKeyword, CommandKeyword, ColourRole, ColourWord, Number, Word };

// The kind of a folded token.
constexpr TTokenKind ClassifyToken(std::string_view folded) {
  if (LookupWord(folded, ConstructionKeywords)) return TTokenKind::ConstructionKeyword;
  if (LookupWord(folded, CommandKeywords)) return TTokenKind::CommandKeyword;
  if (LookupWord(folded, ColourRoles)) return TTokenKind::ColourRole;
  if (LookupWord(folded, ColourWords)) return TTokenKind::ColourWord;
  if (ScanNumber(folded)) return TTokenKind::Number;
  return TTokenKind::Word;
}

// One token of a line: bytes Begin to End (End excluded) run from its first to
// its last byte, spaces inside included; Folded is its text as the engine
// reads it, without the spaces, cut to MaxLineBytes bytes.
struct TToken {
  std::size_t Begin = 0;
  std::size_t End = 0;
  TTokenKind Kind = TTokenKind::Word;
  std::array<char, MaxLineBytes> Text{};
  std::size_t Length = 0;
  std::string_view Folded() const { return std::string_view(Text.data(), Length); }
};

// The non-empty tokens of a statement line, in order, as the engine's reader
// cuts and folds them; a comment line has none.
class TTokenizer {
 public:
  constexpr explicit TTokenizer(std::string_view line)
      : line_(line), position_(IsCommentLine(line) ? line.size() + 1 : 0) {}

  // The next token, or false at the end of the line.
  constexpr bool Next(TToken &token) {
    while (position_ <= line_.size()) {
      token.Length = 0;
      bool any = false;
      position_ = ReadToken(line_, position_, [&](std::size_t index, unsigned char c) {
        if (!any) token.Begin = index;
        any = true;
        token.End = index + 1;
        if (token.Length < token.Text.size()) token.Text[token.Length++] = static_cast<char>(Fold(c));
      });
      if (any) {
        token.Kind = ClassifyToken(token.Folded());
        return true;
      }
    }
    return false;
  }

 private:
  std::string_view line_;
  std::size_t position_;
};

// ---- UTF-8 ------------------------------------------------------------------

// Judges UTF-8 one byte at a time, so that a whole file can be checked without
// holding it in memory. Overlong forms, surrogates and code points beyond
// U+10FFFF are malformed.
class TUtf8Check {
 public:
  // Continuation bytes a lead byte asks for, and the range its first
  // continuation byte must fall in to rule out overlong forms, surrogates and
  // values past U+10FFFF; an invalid lead for a byte that cannot lead.
  struct TLead {
    bool Valid;
    int Continuations;
    unsigned char Low;
    unsigned char High;
  };
  static constexpr TLead LeadOf(unsigned char b) {
    if (b < 0x80) return {true, 0, 0x80, 0xBF};
    if (b >= 0xC2 && b <= 0xDF) return {true, 1, 0x80, 0xBF};
    if (b == 0xE0) return {true, 2, 0xA0, 0xBF};
    if (b == 0xED) return {true, 2, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF) return {true, 2, 0x80, 0xBF};
    if (b == 0xF0) return {true, 3, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3) return {true, 3, 0x80, 0xBF};
    if (b == 0xF4) return {true, 3, 0x80, 0x8F};
    return {false, 0, 0, 0};
  }

  constexpr void Feed(unsigned char byte) {
    if (pending_ > 0) {
      if (byte < low_ || byte > high_) {
        broken_ = true;
        pending_ = 0;
        return;
      }
      low_ = 0x80;
      high_ = 0xBF;
      --pending_;
      return;
    }
    if (byte < 0x80) return;
    nonAscii_ = true;
    const TLead shape = LeadOf(byte);
    if (!shape.Valid) {
      broken_ = true;
      return;
    }
    pending_ = shape.Continuations;
    low_ = shape.Low;
    high_ = shape.High;
  }
  // No malformed byte so far and no sequence left open.
  constexpr bool WellFormed() const { return !broken_ && pending_ == 0; }
  constexpr bool SawNonAscii() const { return nonAscii_; }

 private:
  int pending_ = 0;
  unsigned char low_ = 0x80;
  unsigned char high_ = 0xBF;
  bool broken_ = false;
  bool nonAscii_ = false;
};

// True when the text is well-formed UTF-8 and holds at least one non-ASCII
// byte: what tells a UTF-8 figure file from a code page one.
constexpr bool IsUtf8WithNonAscii(std::string_view text) {
  TUtf8Check check;
  for (char c : text) check.Feed(static_cast<unsigned char>(c));
  return check.WellFormed() && check.SawNonAscii();
}

// One character read from UTF-8, by the rules of TUtf8Check.
struct TUtf8Char {
  // U+FFFD where the bytes are no character.
  char32_t Value;
  // The bytes read: a character's own; for bytes that are none, the lead byte
  // and the continuation bytes that fitted it before the sequence broke or the
  // text ended, so at least one. A reader that replaces each bad byte on its
  // own steps one byte instead.
  std::size_t Length;
  bool Valid;
};

// The character that starts at text[at], at < text.size().
constexpr TUtf8Char Utf8CharAt(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1, true};
  const TUtf8Check::TLead shape = TUtf8Check::LeadOf(lead);
  if (!shape.Valid) return {0xFFFD, 1, false};
  char32_t c = lead & (0x3F >> shape.Continuations);
  unsigned char low = shape.Low;
  unsigned char high = shape.High;
  std::size_t length = 1;
  for (int k = 0; k < shape.Continuations; ++k, ++length) {
    if (text.size() - at <= length) return {0xFFFD, length, false};
    const auto b = static_cast<unsigned char>(text[at + length]);
    if (b < low || b > high) return {0xFFFD, length, false};
    c = c << 6 | (b & 0x3F);
    low = 0x80;
    high = 0xBF;
  }
  return {c, length, true};
}

// The UTF-8 form of a value below U+110000 into bytes, and how many it took.
// Every value is written, a surrogate too: a caller that must not write one
// replaces it first.
constexpr std::size_t EncodeUtf8(char32_t c, char (&bytes)[4]) {
  const auto put = [&](std::size_t at, char32_t bits) { bytes[at] = static_cast<char>(bits); };
  if (c < 0x80) {
    put(0, c);
    return 1;
  }
  if (c < 0x800) {
    put(0, 0xC0 | c >> 6);
    put(1, 0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    put(0, 0xE0 | c >> 12);
    put(1, 0x80 | (c >> 6 & 0x3F));
    put(2, 0x80 | (c & 0x3F));
    return 3;
  }
  put(0, 0xF0 | c >> 18);
  put(1, 0x80 | (c >> 12 & 0x3F));
  put(2, 0x80 | (c >> 6 & 0x3F));
  put(3, 0x80 | (c & 0x3F));
  return 4;
}

inline void AppendUtf8(std::string &out, char32_t c) {
  char bytes[4]{};
  out.append(bytes, EncodeUtf8(c, bytes));
}

}  // namespace tramix::text

namespace tramix::codepage {

// Code page 850 (the DOS code page figure files are stored in) and
// Windows-1252 (the engine's own text) as Unicode.

// Unicode code points of code page 850 bytes 128 to 255; bytes below 128 are ASCII.
inline constexpr std::array<char16_t, 128> Cp850High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0};

// Unicode code points of Windows-1252 bytes 128 to 159; bytes 160 to 255 are
// Latin-1 and bytes below 128 ASCII. The five bytes Windows leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 controls of the same number,
// so every byte survives a trip through Unicode.
inline constexpr std::array<char16_t, 32> Windows1252C1 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// What a character without a counterpart in the target code page becomes.
inline constexpr unsigned char Replacement = '?';

constexpr char32_t Cp850ToUnicode(unsigned char byte) {
  return byte < 128 ? char32_t{byte} : char32_t{Cp850High[byte - 128]};
}

constexpr char32_t Windows1252ToUnicode(unsigned char byte) {
  return byte >= 128 && byte < 160 ? char32_t{Windows1252C1[byte - 128]} : char32_t{byte};
}

// The code page 850 byte of a code point, or -1 when it has none.
constexpr int UnicodeToCp850(char32_t c) {
  if (c < 128) return static_cast<int>(c);
  for (std::size_t i = 0; i < Cp850High.size(); ++i)
    if (Cp850High[i] == c) return static_cast<int>(128 + i);
  return -1;
}

// The Windows-1252 byte of a code point, or -1 when it has none.
constexpr int UnicodeToWindows1252(char32_t c) {
  if (c < 128 || (c >= 160 && c < 256)) return static_cast<int>(c);
  for (std::size_t i = 0; i < Windows1252C1.size(); ++i)
    if (Windows1252C1[i] == c) return static_cast<int>(128 + i);
  return -1;
}

namespace detail {
constexpr std::array<unsigned char, 128> Cp850To1252() {
  std::array<unsigned char, 128> table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    const int b = UnicodeToWindows1252(Cp850High[i]);
    table[i] = b < 0 ? Replacement : static_cast<unsigned char>(b);
  }
  return table;
}
constexpr std::array<unsigned char, 128> Windows1252To850() {
  std::array<unsigned char, 128> table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    const int b = UnicodeToCp850(Windows1252ToUnicode(static_cast<unsigned char>(128 + i)));
    table[i] = b < 0 ? Replacement : static_cast<unsigned char>(b);
  }
  return table;
}
}  // namespace detail

// Direct byte translations of bytes 128 to 255 (index byte - 128); bytes below
// 128 are the same in both code pages.
inline constexpr std::array<unsigned char, 128> Cp850ToWindows1252Table = detail::Cp850To1252();
inline constexpr std::array<unsigned char, 128> Windows1252ToCp850Table = detail::Windows1252To850();

constexpr unsigned char Cp850ToWindows1252(unsigned char byte) {
  return byte < 128 ? byte : Cp850ToWindows1252Table[byte - 128];
}

constexpr unsigned char Windows1252ToCp850(unsigned char byte) {
  return byte < 128 ? byte : Windows1252ToCp850Table[byte - 128];
}

}  // namespace tramix::codepage

namespace tramix::text {

// ---- Messages ---------------------------------------------------------------

// Characters a terminal or a text view may act on instead of showing them (the
// C0 controls, DEL and the C1 range): a figure's text quoted in a message must
// not clear a screen or move a cursor.
constexpr bool IsControlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The form a message shows such a character in: \x and two hexadecimal digits.
inline std::string EscapedCharacter(unsigned char c) {
  constexpr char Digits[] = "0123456789ABCDEF";
  return std::string{'\\', 'x', Digits[c >> 4], Digits[c & 15]};
}

// Windows-1252 text as a message shows it: every control byte, and every byte
// that reads as one (the five Windows-1252 leaves undefined), escaped; the
// text is cut at limit bytes, never inside an escape.
inline std::string ShownWindows1252(std::string_view text, std::size_t limit = MaxLineBytes) {
  std::string shown;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const std::string piece =
        IsControlCharacter(codepage::Windows1252ToUnicode(byte)) ? EscapedCharacter(byte) : std::string(1, c);
    if (shown.size() + piece.size() > limit) break;
    shown += piece;
  }
  return shown;
}

}  // namespace tramix::text

#endif
