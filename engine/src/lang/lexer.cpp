#include "lang/lexer.h"

#include <cstring>

namespace tramix {

namespace {

constexpr text::TByteTable MakeIdentityTable() {
  text::TByteTable table{};
  for (int c = 0; c < 256; ++c) table.Of[c] = static_cast<unsigned char>(c);
  return table;
}

constexpr text::TByteTable IdentityTable = MakeIdentityTable();

}  // namespace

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
