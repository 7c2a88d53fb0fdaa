#include "view/info.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "objects/circles.h"
#include "objects/lines.h"

namespace tramix {

namespace {

constexpr std::size_t NameOffset = 0;
constexpr std::size_t KindOffset = 9;
constexpr std::size_t FlagsOffset = 11;
constexpr std::size_t ValueOffset = 13;
constexpr std::size_t ValueSize = 6;

void PutWord(unsigned char *at, uint16_t v) {
  at[0] = static_cast<unsigned char>(v & 0xFF);
  at[1] = static_cast<unsigned char>(v >> 8);
}

}  // namespace

// The 6-byte real of the record: exponent biased by 129 in byte 0 (0 for the
// value 0), then a 39-bit fraction below an implicit leading 1, least
// significant byte first, with the sign in the top bit of byte 5.
void EncodeReal6(double v, unsigned char *out) {
  constexpr uint64_t FractionOne = uint64_t{1} << 39;
  std::memset(out, 0, ValueSize);
  if (std::isnan(v) || v == 0) return;
  const bool negative = std::signbit(v);
  int biased;
  uint64_t fraction;
  if (std::isinf(v)) {
    biased = 256;
    fraction = 0;
  } else {
    int e = 0;
    const double m = std::frexp(std::fabs(v), &e);  // |v| = m * 2^e, m in [0.5, 1)
    // 2m - 1 scaled by 2^39 is exact in a double; rounding leaves an integer.
    fraction = static_cast<uint64_t>(std::nearbyint((2 * m - 1) * static_cast<double>(FractionOne)));
    biased = e - 1 + 129;
    if (fraction == FractionOne) {
      fraction = 0;
      ++biased;
    }
  }
  if (biased < 1) return;
  if (biased > 255) {
    biased = 255;
    fraction = FractionOne - 1;
  }
  out[0] = static_cast<unsigned char>(biased);
  for (int i = 0; i < 5; ++i) out[1 + i] = static_cast<unsigned char>((fraction >> (8 * i)) & 0xFF);
  out[5] = static_cast<unsigned char>((out[5] & 0x7F) | (negative ? 0x80 : 0));
}

bool GetObjectInfo(const TView &figure, std::string_view name, unsigned char *record) {
  const TGeoObject *object = figure.Construction->FindByName(name, MaskAnyButMeasures);
  if (object == nullptr) return false;
  if (record == nullptr) return true;

  const std::string_view own = object->Name.View();
  const std::size_t length = own.size() < MaxNameLength ? own.size() : MaxNameLength;
  record[NameOffset] = static_cast<unsigned char>(length);
  if (length != 0) std::memcpy(record + NameOffset + 1, own.data(), length);
  PutWord(record + KindOffset, object->Kind);
  PutWord(record + FlagsOffset, object->Flags);

  double values[4] = {0, 0, 0, 0};
  if ((object->Kind & MaskPoints) != 0) {
    const auto *point = static_cast<const TGeoPoint *>(object);
    values[0] = point->X;
    values[1] = point->Y;
  } else if (object->Kind == KindCircle) {
    const auto *circle = static_cast<const TCircle *>(object);
    values[0] = circle->CentreX;
    values[1] = circle->CentreY;
    values[2] = circle->Radius;
  } else if (object->Kind == KindLine) {
    const auto *line = static_cast<const TLine *>(object);
    values[0] = line->CoefA;
    values[1] = line->CoefB;
    values[2] = line->CoefC;
  } else if (object->Kind == KindSegment || object->Kind == KindRay) {
    // The ends are read now, so a dragged end shows before the next drawing.
    const auto *line = static_cast<const TLine *>(object);
    if (line->Ref1 != nullptr) {
      values[0] = line->Ref1->X;
      values[1] = line->Ref1->Y;
    }
    if (line->Ref2 != nullptr && (line->Ref2->Kind & MaskPoints) != 0) {
      values[2] = line->Point2()->X;
      values[3] = line->Point2()->Y;
    }
  }
  for (std::size_t i = 0; i < std::size(values); ++i) EncodeReal6(values[i], record + ValueOffset + i * ValueSize);
  return true;
}

}  // namespace tramix
