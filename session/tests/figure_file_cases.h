// The table of figure files both codecs' tests read (figure_file_cases.txt),
// so that the page session and the editor cannot come to read a file apart.
#ifndef TRAMIX_FIGURE_FILE_CASES_H
#define TRAMIX_FIGURE_FILE_CASES_H

#include <cstddef>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tramix::filecases {

// What is no character of the file's encoding, \[v] in the table, is
// Stray + v in a case's text.
inline constexpr char32_t Stray = 0x110000;

struct TCase {
  int Line = 0;
  std::string Bytes;
  std::string Encoding;  // cp850, utf8, utf8bom, utf16le, utf16be, utf32le, utf32be
  std::u32string Text;
  std::string SessionFlags;  // words: nul ctrlz mixed badunits kept
  std::string EditorFlags;   // words: nul tail mixed badunits
  bool SameBytes = false;    // else the text alone comes back
};

inline std::string Trimmed(const std::string &s) {
  const std::size_t b = s.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(' ') - b + 1);
}

inline std::u32string Unescaped(const std::string &text, int line) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += static_cast<char32_t>(static_cast<unsigned char>(text[i]));
      continue;
    }
    const char kind = i + 1 < text.size() ? text[i + 1] : 0;
    if (kind == 'n') {
      out += U'\n';
      ++i;
      continue;
    }
    const std::size_t close = text.find(kind == '{' ? '}' : ']', i);
    if ((kind != '{' && kind != '[') || close == std::string::npos)
      throw std::runtime_error("bad escape on line " + std::to_string(line));
    const auto value = static_cast<char32_t>(std::stoul(text.substr(i + 2, close - i - 2), nullptr, 16));
    out += kind == '{' ? value : Stray + value;
    i = close;
  }
  return out;
}

inline std::vector<TCase> Cases(const char *path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(std::string("cannot read ") + path);
  std::vector<TCase> cases;
  std::string row;
  for (int line = 1; std::getline(in, row); ++line) {
    if (Trimmed(row).empty() || Trimmed(row)[0] == '#') continue;
    std::vector<std::string> fields;
    std::stringstream split(row);
    for (std::string field; std::getline(split, field, '|');) fields.push_back(Trimmed(field));
    if (fields.size() != 6) throw std::runtime_error("not six fields on line " + std::to_string(line));
    TCase c;
    c.Line = line;
    std::stringstream hex(fields[0]);
    for (std::string byte; hex >> byte;) c.Bytes += static_cast<char>(std::stoi(byte, nullptr, 16));
    c.Encoding = fields[1];
    c.Text = Unescaped(fields[2], line);
    c.SessionFlags = fields[3];
    c.EditorFlags = fields[4];
    if (fields[5] != "same" && fields[5] != "text") throw std::runtime_error("bad round trip on line " + std::to_string(line));
    c.SameBytes = fields[5] == "same";
    cases.push_back(std::move(c));
  }
  return cases;
}

// The flag bits named by the words of a flags field ("-" for none).
template <typename Names>
unsigned FlagsOf(const std::string &words, const Names &names) {
  unsigned flags = 0;
  std::stringstream split(words);
  for (std::string word; split >> word;) {
    if (word == "-") continue;
    bool known = false;
    for (const auto &[name, bit] : names) {
      if (word == name) {
        flags |= bit;
        known = true;
      }
    }
    if (!known) throw std::runtime_error("unknown flag " + word);
  }
  return flags;
}

}  // namespace tramix::filecases

#endif
