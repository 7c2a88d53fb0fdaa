#include "lang/lexer.h"

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace tramix {

namespace {

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Number conversion must not follow the caller's locale: a French desktop would
// otherwise expect a decimal comma.
locale_t CLocale() {
  static locale_t locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

constexpr unsigned char FoldOne(unsigned char c) {
  switch (c) {
    case 224: return 'A';
    case 232: case 233: case 234: case 235: return 'E';
    case 238: case 239: return 'I';
    case 244: case 246: return 'O';
    case 249: case 251: case 252: return 'U';
    case 231: return 'C';
    default: break;
  }
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
  return c;
}

struct TFoldTable {
  unsigned char Of[256];
};

constexpr TFoldTable MakeFoldTable() {
  TFoldTable table{};
  for (int c = 0; c < 256; ++c) table.Of[c] = FoldOne(static_cast<unsigned char>(c));
  return table;
}

constexpr TFoldTable FoldTable = MakeFoldTable();

constexpr TFoldTable MakeIdentityTable() {
  TFoldTable table{};
  for (int c = 0; c < 256; ++c) table.Of[c] = static_cast<unsigned char>(c);
  return table;
}

constexpr TFoldTable IdentityTable = MakeIdentityTable();

// What a character does to a token: nothing (a space), ends it (a separator or
// the end character), or belongs to it.
enum : unsigned char { CharOrdinary = 0, CharBlank, CharEnd };

struct TClassTable {
  unsigned char Of[256];
};

constexpr TClassTable MakeClassTable() {
  TClassTable table{};
  table.Of[static_cast<unsigned char>(' ')] = CharBlank;
  for (unsigned char c : {'(', ')', '=', ',', ';', '\0'}) table.Of[c] = CharEnd;
  return table;
}

constexpr TClassTable CharClass = MakeClassTable();

// Doubles whose every digit string of up to 15 digits is exact, and the powers
// of ten up to 10^22, which are exact doubles too: one multiplication or
// division of two exact values rounds once, exactly as the full conversion
// rounds.
constexpr int MaxExactDigits = 15;
constexpr double ExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int MaxExactPower = 22;

}  // namespace

unsigned char FoldChar(unsigned char c) { return FoldTable.Of[c]; }

std::string FoldText(std::string_view text) {
  std::string folded(text);
  for (char &c : folded) c = static_cast<char>(FoldChar(static_cast<unsigned char>(c)));
  return folded;
}

int LookupWord(std::string_view word, const std::string_view *table, int count) {
  if (word.size() > MaxKeywordLength) word = word.substr(0, MaxKeywordLength);
  for (int i = 0; i < count; ++i) {
    if (table[i] == word) return i + 1;
  }
  return 0;
}

std::optional<double> ParseNumber(std::string_view token) {
  std::size_t i = 0;
  const std::size_t n = token.size();
  auto at = [&](std::size_t k) -> unsigned char { return k < n ? static_cast<unsigned char>(token[k]) : 0; };
  const bool negative = at(i) == '-';
  if (at(i) == '+' || at(i) == '-') ++i;
  // The digits as an integer while they fit the exact range, and how many
  // digits stand after the point.
  uint64_t mantissa = 0;
  int significant = 0;
  int fractionDigits = 0;
  auto digit = [&](unsigned char c) {
    if (significant == 0 && c == '0') return;
    ++significant;
    if (significant <= MaxExactDigits) mantissa = mantissa * 10 + (c - '0');
  };
  std::size_t digits = 0;
  while (IsDigit(at(i))) digit(at(i)), ++i, ++digits;
  if (at(i) == '.') {
    ++i;
    while (IsDigit(at(i))) digit(at(i)), ++i, ++digits, ++fractionDigits;
  }
  if (digits == 0) return std::nullopt;
  int exponent = 0;
  if (at(i) == 'E' || at(i) == 'e') {
    ++i;
    const bool negativeExponent = at(i) == '-';
    if (at(i) == '+' || at(i) == '-') ++i;
    std::size_t exponentDigits = 0;
    while (IsDigit(at(i))) {
      if (exponent < 100000) exponent = exponent * 10 + (at(i) - '0');
      ++i, ++exponentDigits;
    }
    if (exponentDigits == 0) return std::nullopt;
    if (negativeExponent) exponent = -exponent;
  }
  if (i != n) return std::nullopt;
  // Figures are written with short numbers: those convert exactly here, every
  // other form is left to the C library.
  const int power = exponent - (fractionDigits < 100000 ? fractionDigits : 100000);
  if (significant <= MaxExactDigits && power >= -MaxExactPower && power <= MaxExactPower) {
    double value = static_cast<double>(mantissa);
    value = power < 0 ? value / ExactPowersOfTen[-power] : value * ExactPowersOfTen[power];
    return negative ? -value : value;
  }
  const std::string text(token);
  const double value = strtod_l(text.c_str(), nullptr, CLocale());
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

// Folding is a map of single bytes that leaves separators, spaces and the end
// character alone, so the reader keeps the line as given and folds each
// character as it is read.
TLineReader::TLineReader(std::string_view line, bool fold) : fold_(fold) {
  char *copy = inPlace_;
  if (line.size() > InPlace) {
    onHeap_.resize(line.size());
    copy = onHeap_.data();
  }
  if (!line.empty()) std::memcpy(copy, line.data(), line.size());
  text_ = std::string_view(copy, line.size());
}

unsigned char TLineReader::CurrentChar() const {
  if (position_ < 1 || position_ > static_cast<int>(text_.size())) return 0;
  const auto c = static_cast<unsigned char>(text_[static_cast<std::size_t>(position_ - 1)]);
  return fold_ ? FoldTable.Of[c] : c;
}

unsigned char TLineReader::NextNonBlank() {
  unsigned char c;
  do {
    // Past the end every read gives the end character; stop counting there.
    if (position_ <= static_cast<int>(text_.size())) ++position_;
    c = CurrentChar();
  } while (c == ' ');
  return c;
}

std::string TLineReader::NextToken() {
  char token[255];
  std::size_t length = 0;
  const auto *text = reinterpret_cast<const unsigned char *>(text_.data());
  const int size = static_cast<int>(text_.size());
  const unsigned char *fold = fold_ ? FoldTable.Of : IdentityTable.Of;
  // position_ counts the characters read; the next one is text[position].
  int position = position_;
  for (;;) {
    if (position >= size) {
      // The end of the line, read as the end character.
      position = size + 1;
      break;
    }
    const unsigned char c = text[position++];
    const unsigned char kind = CharClass.Of[c];
    if (kind == CharOrdinary) {
      if (length < sizeof token) token[length++] = static_cast<char>(fold[c]);
    } else if (kind == CharEnd) {
      break;
    }
  }
  position_ = position;
  return std::string(token, length);
}

}  // namespace tramix
