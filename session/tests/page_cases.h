// The table of page cases (page_cases.txt), read into steps.
#ifndef TRAMIX_SESSION_PAGE_CASES_H
#define TRAMIX_SESSION_PAGE_CASES_H

#include <ostream>
#include <string>
#include <vector>

namespace tramix::session::testing {

// One line of a case: its word and the words after it; a text block's lines
// are in Block.
struct TStep {
  int Line = 0;  // in the file, from 1
  std::string Word;
  std::vector<std::string> Words;
  // The line after the word and the one space behind it, as written.
  std::string Rest;
  std::string Block;
};

struct TPageCase {
  std::string Name;
  std::vector<TStep> Steps;
};

std::vector<TPageCase> ReadPageCases(const std::string &path);

// Failures name the case rather than dump its bytes.
inline void PrintTo(const TPageCase &page, std::ostream *out) { *out << page.Name; }

}  // namespace tramix::session::testing

#endif
