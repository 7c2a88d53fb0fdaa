#include "objects/geoobject.h"

#include <locale.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

namespace tramix {

void TName::Assign(std::string_view text) {
  length_ = static_cast<uint8_t>(text.size() < MaxNameLength ? text.size() : MaxNameLength);
  if (length_ != 0) std::memcpy(text_, text.data(), length_);
  std::memset(text_ + length_, 0, MaxNameLength - length_);
}

uint64_t TName::Key() const {
  uint64_t key = 0;
  std::memcpy(&key, text_, MaxNameLength);
  return key;
}

uint64_t TName::KeyOf(std::string_view text) {
  uint64_t key = 0;
  if (!text.empty()) std::memcpy(&key, text.data(), text.size() < MaxNameLength ? text.size() : MaxNameLength);
  return key;
}

namespace {

// Number conversion must not follow the caller's locale: a French desktop would
// otherwise expect a decimal comma.
locale_t CLocale() {
  static locale_t locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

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

long double TGeoObject::Distance(long double x, long double y) const {
  return IsVisible(this) ? ShapeDistance(x, y) : -1;
}

long double TGeoObject::ShapeDistance(long double, long double) const { return -1; }

std::string_view TGeoObject::UndefinedBecause(std::initializer_list<const TGeoObject *> parents,
                                              std::string_view own) {
  for (const TGeoObject *parent : parents)
    if (!IsUsable(parent)) return ParentUndefined;
  return own;
}

std::string TGeoObject::Prefix() const {
  std::string text;
  text.reserve(32);
  if (!Name.Empty()) {
    text.append(Name.View());
    text.append(" = ");
  }
  return text;
}

std::string TGeoObject::Statement(std::string_view keyword, std::initializer_list<std::string_view> args) const {
  std::string text = Prefix();
  text += keyword;
  text += '(';
  bool first = true;
  for (std::string_view arg : args) {
    if (!first) text += ',';
    text += arg;
    first = false;
  }
  text += ')';
  return text;
}

TParentWitness ParentWitness = nullptr;
void *ParentWitnessContext = nullptr;

bool TGeoObject::BeginCompute(std::initializer_list<const TGeoObject *> parents) {
  if (ParentWitness)
    for (const TGeoObject *parent : parents) ParentWitness(ParentWitnessContext, *this, parent);
  if ((Flags & FlagComplete) == 0) return false;
  Flags |= FlagDefined;
  for (const TGeoObject *parent : parents) {
    if (!IsUsable(parent)) {
      MarkUndefined(this);
      return false;
    }
  }
  return true;
}

std::string_view NameOf(const TGeoObject *o) { return o ? o->Name.View() : std::string_view(); }

long double TGeoPoint::ShapeDistance(long double x, long double y) const {
  if (!IsUsable(this)) return -1;
  return PointDistance(X, Y, x, y);
}

void TGeoPoint::Place(long double x, long double y) {
  X = static_cast<double>(x);
  Y = static_cast<double>(y);
  if (!std::isfinite(X) || !std::isfinite(Y)) MarkUndefined(this);
}

bool IsZero(long double v) { return std::fabs(v) < 1e-9L; }

long double PointDistance(long double x1, long double y1, long double x2, long double y2) {
  const long double dx = x1 - x2;
  const long double dy = y1 - y2;
  return std::sqrt(dx * dx + dy * dy);
}

long double DistanceBetween(const TGeoPoint *p, const TGeoPoint *q) {
  return PointDistance(p->X, p->Y, q->X, q->Y);
}

bool SameCoordinates(const TGeoPoint *p, const TGeoPoint *q) {
  const double dx = static_cast<long double>(p->X) - q->X;
  const double dy = static_cast<long double>(p->Y) - q->Y;
  return IsZero(dx) && IsZero(dy);
}

double DirectionAngle(const TGeoPoint *p, const TGeoPoint *q) {
  long double t;
  if (p->X == q->X) {
    t = q->Y < p->Y ? -Pi / 2 : Pi / 2;
  } else {
    t = std::atan((static_cast<long double>(p->Y) - q->Y) / (static_cast<long double>(p->X) - q->X));
  }
  if (q->X < p->X) {
    t += Pi;
  } else if (t < 0) {
    t += 2 * Pi;
  }
  return static_cast<double>(t);
}

TPosition ProjectOnLine(long double px, long double py, long double a, long double b, long double c) {
  const double n = a * a + b * b;
  return {(b * b * px - a * b * py - a * c) / n, (a * a * py - a * b * px - b * c) / n};
}

double ToDegrees(double radians) { return static_cast<double>(radians * 180.0L / Pi); }
double ToRadians(double degrees) { return static_cast<double>(degrees * Pi / 180.0L); }

namespace {

// FormatReal writes the finite values between these in fixed form, the
// others in scientific form whatever the decimals asked for: huge negative
// values would not stay readable in fixed form.
constexpr double FixedFormBelow = 1e11;
constexpr double FixedFormAbove = -1e36;

bool InFixedForm(double v) { return v < FixedFormBelow && v > FixedFormAbove; }

// Scientific form: sign or blank, one digit, the point, `digits` digits, E, the
// exponent's sign and four exponent digits.
// Digits that round up past the largest finite real would not read back, so
// such a value is cut toward zero instead.
std::string Scientific(double v, int digits) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*E", digits, std::fabs(v));
  const char *e = std::strchr(buffer, 'E');
  const int exponent = std::atoi(e + 1);
  if (exponent == 308) {
    long double written = 0;
    for (const char *c = buffer; c < e; ++c)
      if (*c >= '0' && *c <= '9') written = written * 10 + (*c - '0');
    if (written * std::pow(10.0L, 308 - digits) > static_cast<long double>(DBL_MAX)) {
      char longer[64];
      std::snprintf(longer, sizeof longer, "%.*E", digits + 8, std::fabs(v));
      std::memcpy(buffer, longer, static_cast<std::size_t>(digits) + 2);
      std::strcpy(buffer + digits + 2, "E+308");
      e = buffer + digits + 2;
    }
  }
  std::string text(1, v < 0 ? '-' : ' ');
  text.append(buffer, static_cast<std::size_t>(e - buffer));
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%04d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
  text.append(tail);
  return text;
}

// Fixed form with halves rounded away from zero. Exact decimal digits of the
// double decide the rounding, so 0.125 gives 0.13 while 1.005 (stored just below)
// gives 1.00.
std::string Fixed(double v, int decimals) {
  // Ties only occur for values with few binary fraction digits, which print
  // exactly within 80 decimals.
  constexpr int extra = 80;
  char buffer[512];
  const int n = std::snprintf(buffer, sizeof buffer, "%.*f", decimals + extra, std::fabs(v));
  if (n <= 0 || n >= static_cast<int>(sizeof buffer)) return "0";
  std::string digits(buffer, static_cast<std::size_t>(n));
  const std::size_t point = digits.find('.');
  const std::size_t keep = point + 1 + static_cast<std::size_t>(decimals);
  const bool roundUp = digits[keep] >= '5';
  digits.resize(keep);
  bool carry = roundUp;
  for (std::size_t i = digits.size(); carry && i > 0;) {
    --i;
    if (digits[i] == '.') continue;
    if (digits[i] == '9') {
      digits[i] = '0';
    } else {
      ++digits[i];
      carry = false;
    }
  }
  if (decimals == 0) digits.pop_back();
  std::string text;
  text.reserve(digits.size() + 2);
  if (v < 0) text += '-';
  if (carry) text += '1';
  text += digits;
  return text;
}

// Fixed's text, from the double's exact binary value in integer arithmetic, for
// the values figures are made of: below 1e11, and either 0 or large enough that
// Fixed's 80 extra decimals hold every digit of the value, so both round the
// same exact number. Measures are formatted at every recompute, and printing 80
// decimals was most of a recompute's cost. False outside that range.
bool FixedFromBits(double v, int decimals, std::string &text) {
  constexpr int MaxDecimals = 6;
  constexpr uint64_t PowersOfTen[MaxDecimals + 1] = {1, 10, 100, 1000, 10000, 100000, 1000000};
  const double a = std::fabs(v);
  if (decimals < 0 || decimals > MaxDecimals || !(a < 1e11) || (a != 0 && a < 0x1p-28)) return false;
  int exponent = 0;
  const double fraction = std::frexp(a, &exponent);
  // a = mantissa * 2^-shift exactly, with 16 <= shift <= 80 in this range.
  const auto mantissa = static_cast<uint64_t>(std::ldexp(fraction, 53));
  const int shift = 53 - exponent;
  const unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * PowersOfTen[decimals];
  const unsigned __int128 whole = scaled >> shift;
  const unsigned __int128 rest = scaled - (whole << shift);
  const bool roundUp = (rest << 1) >= (static_cast<unsigned __int128>(1) << shift);
  const uint64_t units = static_cast<uint64_t>(whole) + (roundUp ? 1 : 0);
  text.clear();
  if (v < 0) text += '-';
  text += std::to_string(units / PowersOfTen[decimals]);
  if (decimals > 0) {
    const std::string fractionDigits = std::to_string(units % PowersOfTen[decimals]);
    text += '.';
    text.append(static_cast<std::size_t>(decimals) - fractionDigits.size(), '0');
    text += fractionDigits;
  }
  return true;
}

}  // namespace

std::string FormatReal(double v, int decimals) {
  if (!std::isfinite(v)) return "0";
  if (v >= FixedFormBelow) return Scientific(v, 14);
  if (decimals < 0) return std::string();
  if (v <= FixedFormAbove) return Scientific(v, 17);
  std::string text;
  if (!FixedFromBits(v, decimals, text)) text = Fixed(v, decimals);
  if (text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  if (text == "-0" || text == "-" || text.empty()) return std::string(1, '0');
  return text;
}

namespace {

// The value a text of FormatReal reads back as: the blank before a positive
// scientific form is skipped, as the reader skips it.
std::optional<double> ReadBack(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return ParseNumber(text);
}

// A POINT line still holds two numbers of this many decimals; a value that
// needs more is written in scientific form.
constexpr int MaxFixedDecimals = 40;
// Seventeen significant digits read back as any double.
constexpr int ExactDigits = 16;

// The scientific text of v, with no fewer than digits digits after the point,
// that reads back as v itself.
std::string ShortestExact(double v, int digits) {
  for (; digits < ExactDigits; ++digits) {
    std::string text = Scientific(v, digits);
    if (ReadBack(text) == v) return text;
  }
  return Scientific(v, ExactDigits);
}

}  // namespace

std::string FormatKeeping(double v, int decimals, const std::function<bool(double, int)> &keeps) {
  if (!std::isfinite(v)) return FormatReal(v, decimals);
  const auto accepted = [&](const std::string &text, int d) {
    const std::optional<double> read = ReadBack(text);
    return read && (*read == v || keeps(*read, d));
  };
  if (!InFixedForm(v)) {
    std::string text = FormatReal(v, decimals);
    return accepted(text, -1) ? text : ShortestExact(v, 0);
  }
  int first = std::max(decimals, 0);
  // Every text with fewer decimals than the first significant digit needs is
  // 0: one look at it serves them all.
  const int leading = v == 0 ? 0 : static_cast<int>(std::floor(-std::log10(std::fabs(v))));
  if (leading > first) {
    std::string zero = FormatReal(v, first);
    if (accepted(zero, leading - 1)) return zero;
    first = leading;
  }
  for (int d = first; d <= MaxFixedDecimals; ++d) {
    std::string text = FormatReal(v, d);
    if (accepted(text, d)) return text;
  }
  return ShortestExact(v, 0);
}

// Every value written within a tolerance takes the same decimals, the fewest
// whose rounding can never stray further (fewer only when it is exact with
// fewer): a value written and read back is then written again as it is.
std::string FormatWithin(double v, int decimals, double tolerance) {
  // Powers of ten from the table of exact ones, so that every build of the
  // engine agrees on the decimals.
  const auto powerOfTen = [](int d) {
    double power = ExactPowersOfTen[std::min(d, MaxExactPower)];
    for (int i = MaxExactPower; i < d; ++i) power *= 10;
    return power;
  };
  int enough = std::max(decimals, 0);
  while (enough <= MaxFixedDecimals && !(0.5 / tolerance <= powerOfTen(enough))) ++enough;
  return FormatKeeping(v, decimals, [v, tolerance, enough](double read, int d) {
    return d < 0 ? std::fabs(read - v) <= tolerance : d >= enough;
  });
}

std::string FormatExact(double v, int decimals) {
  return FormatKeeping(v, decimals, [](double, int) { return false; });
}

}  // namespace tramix
