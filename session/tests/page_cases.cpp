/*
 * Turns the table of page cases into steps grouped by case, in one pass over the file. A "case"
 * line opens a case and the steps after it go to the last one opened, so a step before the first
 * case throws. Text blocks are read inside the same pass, which keeps the line numbers right for
 * the steps behind them.
 */
#include "page_cases.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tramix::session::testing {

std::vector<TPageCase> ReadPageCases(const std::string &path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<TPageCase> cases;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    TStep step;
    step.Line = number;
    words >> step.Word;
    for (std::string w; words >> w;) step.Words.push_back(w);
    const std::size_t rest = line.find(step.Word) + step.Word.size() + 1;
    if (rest < line.size()) step.Rest = line.substr(rest);
    if (step.Word == "case") {
      cases.push_back({step.Words.empty() ? std::string() : step.Words[0], {}});
      continue;
    }
    if (cases.empty()) throw std::runtime_error(path + ":" + std::to_string(number) + ": step before any case");
    // A block runs to its "end" line, each line as written.
    if (step.Word == "text" || step.Word == "expect-text") {
      bool first = true;
      for (;;) {
        if (!std::getline(in, line)) throw std::runtime_error(path + ": block without end");
        ++number;
        if (line == "end") break;
        // A line feed goes between lines only: "a", "b", "end" gives "a\nb".
        if (!first) step.Block += '\n';
        first = false;
        step.Block += line;
      }
    }
    cases.back().Steps.push_back(std::move(step));
  }
  return cases;
}

}  // namespace tramix::session::testing
