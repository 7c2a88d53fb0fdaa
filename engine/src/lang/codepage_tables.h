// Code page 850 (the DOS code page figure files are stored in) and Windows-1252
// (the engine's own text) as Unicode, in one place so that the engine and the
// editor convert figure texts byte for byte alike. Standard library only.
#ifndef TRAMIX_LANG_CODEPAGE_TABLES_H
#define TRAMIX_LANG_CODEPAGE_TABLES_H

#include <array>
#include <cstddef>

namespace tramix::codepage {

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

#endif
