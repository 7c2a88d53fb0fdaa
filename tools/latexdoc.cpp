/*
 * Finds a LaTeX document's figures in one pass over its lines and splits option texts into names
 * and values. The state that passes from line to line is whether an environment is open: if so,
 * lines are added untouched to the last figure, otherwise the comment is dropped and the rest
 * searched for either command. Group reads the brackets and braces behind a command and moves the
 * position on, so options must be read before the file name. OptionItems works apart from that
 * scan, on an options text alone.
 */
#include "latexdoc.h"

#include "files.h"

namespace tramix::render {
namespace {

constexpr std::string_view Begin = "\\begin{tramix}";
constexpr std::string_view End = "\\end{tramix}";
constexpr std::string_view File = "\\tramixfile";

// The line without its comment.
std::string_view Uncommented(std::string_view line) {
  // The character after a backslash is skipped, so "\%" stays text, while in "\\%" the second
  // backslash is used up and the % starts a comment.
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\\') {
      ++i;
    } else if (line[i] == '%') {
      return line.substr(0, i);
    }
  }
  return line;
}

// A letter of Latin-1, as a byte after a command's name reads: such a byte
// would make the name another one.
bool IsLatin1Letter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == 0xAA || c == 0xB5 || c == 0xBA ||
         (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

// The group that opens at position (a '[' or '{'), up to its matching close
// on the same line, without the delimiters; position moves past it. Empty
// when no such group starts there.
std::string Group(std::string_view line, std::size_t &position, char open, char close) {
  std::size_t i = position;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (i >= line.size() || line[i] != open) return {};
  int depth = 0;
  for (std::size_t j = i + 1; j < line.size(); ++j) {
    // Only braces nest, so a bracket inside them does not close the options: "[a={]},b]" gives
    // "a={]},b". The opening delimiter itself is not counted.
    if (line[j] == '{') ++depth;
    if (line[j] == '}' && depth > 0) {
      --depth;
      continue;
    }
    if (line[j] == close && depth == 0) {
      position = j + 1;
      return std::string(line.substr(i + 1, j - i - 1));
    }
  }
  return {};
}

}  // namespace

std::vector<DocumentFigure> DocumentFigures(std::string_view document) {
  std::vector<DocumentFigure> figures;
  bool open = false;
  int number = 0;
  std::size_t start = 0;
  while (start <= document.size()) {
    std::size_t end = document.find('\n', start);
    if (end == std::string_view::npos) end = document.size();
    std::string_view line = document.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    ++number;
    start = end + 1;
    if (open) {
      // The whole closing line is left out of the body, along with anything before the command on
      // it.
      if (line.find(End) != std::string_view::npos) {
        open = false;
      } else {
        figures.back().text += line;
        figures.back().text += '\n';
      }
      continue;
    }
    const std::string_view text = Uncommented(line);
    // One line may hold several \tramixfile commands, but an environment's start ends the search,
    // and what follows its options is dropped.
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t begin = text.find(Begin, at);
      const std::size_t file = text.find(File, at);
      if (begin == std::string_view::npos && file == std::string_view::npos) break;
      DocumentFigure figure;
      figure.line = number;
      if (begin != std::string_view::npos && (file == std::string_view::npos || begin < file)) {
        at = begin + Begin.size();
        figure.options = Group(text, at, '[', ']');
        figures.push_back(std::move(figure));
        open = true;
        break;
      }
      at = file + File.size();
      // \tramixfiles or the like is another command.
      if (at < text.size() && IsLatin1Letter(static_cast<unsigned char>(text[at]))) continue;
      figure.options = Group(text, at, '[', ']');
      figure.file = Trimmed(Group(text, at, '{', '}'));
      figures.push_back(std::move(figure));
    }
  }
  return figures;
}

std::vector<std::pair<std::string, std::string>> OptionItems(std::string_view options) {
  std::vector<std::pair<std::string, std::string>> items;
  int depth = 0;
  std::size_t from = 0;
  // The step past the end acts as a last comma and closes the final item. "a=1, b={x,y},c" gives a
  // with "1", b with "x,y" and c with an empty value.
  for (std::size_t i = 0; i <= options.size(); ++i) {
    if (i < options.size()) {
      if (options[i] == '{') ++depth;
      if (options[i] == '}' && depth > 0) --depth;
      if (options[i] != ',' || depth > 0) continue;
    }
    const std::string item = Trimmed(options.substr(from, i - from));
    from = i + 1;
    if (item.empty()) continue;
    // The first = divides, so "k=a=b" has the value "a=b".
    const std::size_t equals = item.find('=');
    std::string value = equals == std::string::npos ? std::string() : Trimmed(std::string_view(item).substr(equals + 1));
    if (value.starts_with('{') && value.ends_with('}')) value = Trimmed(std::string_view(value).substr(1, value.size() - 2));
    items.emplace_back(equals == std::string::npos ? item : Trimmed(std::string_view(item).substr(0, equals)), value);
  }
  return items;
}

}  // namespace tramix::render
