// Reading statement lines as the interpreter reads them, without running
// them: the colour of each token by where it stands, and the numbers of a
// dragged point's line.
#ifndef TRAMIX_SESSION_STATEMENTS_H
#define TRAMIX_SESSION_STATEMENTS_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tramix_session.h"

namespace tramix::session {

struct TEngineLine;

// The coloured tokens of an engine line, in engine bytes.
struct TStyledToken {
  std::size_t Begin;
  std::size_t End;
  int Style;
};
// In order; a comment line is one comment token
// over its whole length.
std::vector<TStyledToken> StylesOf(std::string_view line);

// Bytes [Begin, End) of an engine line replaced by Text.
struct TByteEdit {
  std::size_t Begin;
  std::size_t End;
  std::string Text;
};

// The edits, first to last in the line, that give line the numbers of the
// statement the engine writes for its point («A = POINT(x , y)»,
// «M = POINTSUR(D,T=t)» or «(K,A=a)»): a point at random gains them. Nothing
// when line is no statement of the same keyword that places the point, or
// when the new numbers would reach past the bytes the engine reads.
std::optional<std::vector<TByteEdit>> NumbersWrittenBack(std::string_view line, std::string_view statement);

// Whether an engine line is a POINT or POINTSUR statement, which a point's
// numbers can be written into.
bool PlacesAPoint(std::string_view line);

// The one edit of a UTF-8 line, in its bytes, from the first changed number
// to the last, that NumbersWrittenBack makes (statement in the engine's
// bytes); what lies between the numbers is copied as it stands.
struct TLineEdit {
  std::size_t Begin;
  std::size_t End;
  std::string Text;
};
std::optional<TLineEdit> LineEditOf(std::string_view utf8Line, std::string_view statement);

}  // namespace tramix::session

#endif
