#include "lang/lexer.h"

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace tramix {

namespace {

// Number conversion must not follow the caller's locale: a French desktop would
// otherwise expect a decimal comma.
locale_t CLocale() {
  static locale_t locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

constexpr text::TByteTable MakeIdentityTable() {
  text::TByteTable table{};
  for (int c = 0; c < 256; ++c) table.Of[c] = static_cast<unsigned char>(c);
  return table;
}

constexpr text::TByteTable IdentityTable = MakeIdentityTable();

// Doubles whose every digit string of up to 15 digits is exact, and the powers
// of ten up to 10^22, which are exact doubles too: one multiplication or
// division of two exact values rounds once, exactly as the full conversion
// rounds.
static_assert(text::MaxGatheredDigits == 15);
constexpr double ExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int MaxExactPower = static_cast<int>(std::size(ExactPowersOfTen)) - 1;

}  // namespace

std::optional<double> ParseNumber(std::string_view token) {
  text::TNumberParts parts;
  if (!text::ScanNumber(token, &parts)) return std::nullopt;
  // Figures are written with short numbers: those convert exactly here, every
  // other form is left to the C library.
  const int power = parts.Exponent - (parts.FractionDigits < 100000 ? parts.FractionDigits : 100000);
  if (parts.Significant <= text::MaxGatheredDigits && power >= -MaxExactPower && power <= MaxExactPower) {
    double value = static_cast<double>(parts.Mantissa);
    value = power < 0 ? value / ExactPowersOfTen[-power] : value * ExactPowersOfTen[power];
    return parts.Negative ? -value : value;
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
  return fold_ ? text::Fold(c) : c;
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
  char token[MaxLineBytes];
  std::size_t length = 0;
  const unsigned char *fold = fold_ ? text::FoldTable.Of : IdentityTable.Of;
  const auto keep = [&](std::size_t, unsigned char c) {
    if (length < sizeof token) token[length++] = static_cast<char>(fold[c]);
  };
  position_ = static_cast<int>(text::ReadToken(text_, static_cast<std::size_t>(position_), keep));
  return std::string(token, length);
}

}  // namespace tramix
