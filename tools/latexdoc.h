// The figures a LaTeX document holds for tramix.sty: the bodies of its tramix
// environments and the files of its \tramixfile commands, in the order the
// package numbers them.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tramix::render {

struct DocumentFigure {
  // The document's line of \begin{tramix} or \tramixfile, from 1.
  int line = 0;
  // The text between the square brackets, without them.
  std::string options;
  // An environment's body, as the document's bytes have it; its first line
  // is the document's line + 1.
  std::string text;
  // \tramixfile's file, empty for an environment.
  std::string file;
};

// Reads the document as TeX reads it for the package: comments (a % not
// escaped by a backslash, up to the line's end) hide what they hold outside
// the environments, whose bodies are taken as they are up to the line that
// holds \end{tramix}. Options and file names end on their own line.
std::vector<DocumentFigure> DocumentFigures(std::string_view document);

// The name=value items of an options text, split at the commas outside
// braces, each trimmed; an item without = has an empty value.
std::vector<std::pair<std::string, std::string>> OptionItems(std::string_view options);

}  // namespace tramix::render
