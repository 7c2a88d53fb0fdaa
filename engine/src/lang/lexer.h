// Turning a statement line into tokens, with the French folding of letters.
#ifndef TRAMIX_LANG_LEXER_H
#define TRAMIX_LANG_LEXER_H

#include <string>
#include <string_view>

#include "objects/geoobject.h"
#include "tramix_text.hpp"

namespace tramix {

using text::MaxKeywordLength;
using text::MaxLineBytes;

class TLineReader {
 public:
  TLineReader(std::string_view line, bool fold);
  TLineReader(const TLineReader &) = delete;
  TLineReader &operator=(const TLineReader &) = delete;

  // The character last read (folded when folding is on), or 0 outside the text.
  unsigned char CurrentChar() const;
  unsigned char NextNonBlank();
  // The next token: every non-blank character up to a separator "()=,;" or the
  // end; CurrentChar is then that separator, or 0.
  std::string NextToken();
  // Bytes read so far: where the next token starts reading.
  int Position() const { return position_; }
  // The line as given, unfolded.
  std::string_view Text() const { return text_; }

 private:
  // The reader's own copy of the line, unfolded: in place for the lines
  // statements are made of, so that reading one allocates nothing; a longer
  // text goes to the heap.
  static constexpr std::size_t InPlace = MaxLineBytes;
  char inPlace_[InPlace];
  std::string onHeap_;
  std::string_view text_;
  int position_ = 0;
  bool fold_;
};

}  // namespace tramix

#endif
