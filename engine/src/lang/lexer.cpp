#include "lang/lexer.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace tramix {

namespace {

bool IsSeparator(unsigned char c) { return c == '(' || c == ')' || c == '=' || c == ',' || c == ';'; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Number conversion must not follow the caller's locale: a French desktop would
// otherwise expect a decimal comma.
locale_t CLocale() {
  static locale_t locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

}  // namespace

unsigned char FoldChar(unsigned char c) {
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
  if (at(i) == '+' || at(i) == '-') ++i;
  std::size_t digits = 0;
  while (IsDigit(at(i))) ++i, ++digits;
  if (at(i) == '.') {
    ++i;
    while (IsDigit(at(i))) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (at(i) == 'E' || at(i) == 'e') {
    ++i;
    if (at(i) == '+' || at(i) == '-') ++i;
    std::size_t exponentDigits = 0;
    while (IsDigit(at(i))) ++i, ++exponentDigits;
    if (exponentDigits == 0) return std::nullopt;
  }
  if (i != n) return std::nullopt;
  const std::string text(token);
  const double value = strtod_l(text.c_str(), nullptr, CLocale());
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

TLineReader::TLineReader(std::string_view line, bool fold) : text_(line), fold_(fold) {}

unsigned char TLineReader::CurrentChar() const {
  if (position_ < 1 || position_ > static_cast<int>(text_.size())) return 0;
  const unsigned char c = static_cast<unsigned char>(text_[static_cast<std::size_t>(position_ - 1)]);
  return fold_ ? FoldChar(c) : c;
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
  std::string token;
  for (;;) {
    const unsigned char c = NextNonBlank();
    if (c == 0 || IsSeparator(c)) return token;
    if (token.size() < 255) token.push_back(static_cast<char>(c));
  }
}

}  // namespace tramix
