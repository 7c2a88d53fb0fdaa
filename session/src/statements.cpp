#include "statements.h"

#include <algorithm>

#include "pagetext.h"
#include "tramix_text.hpp"

namespace tramix::session {

namespace {

// One token as the interpreter's reader takes it, empty ones included (a
// statement with an empty first argument is a point at random): its bytes,
// folded, and the separator that ended it (0 at the end of the line).
struct TRawToken {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::string folded;
  char separator = 0;
  std::size_t next = 0;  // just past the separator
};

std::vector<TRawToken> RawTokens(std::string_view line) {
  std::vector<TRawToken> tokens;
  if (text::IsCommentLine(line)) return tokens;
  std::size_t position = 0;
  while (position <= line.size()) {
    TRawToken token;
    token.begin = token.end = position;
    bool any = false;
    position = text::ReadToken(line, position, [&](std::size_t index, unsigned char c) {
      if (!any) token.begin = index;
      any = true;
      token.end = index + 1;
      token.folded += static_cast<char>(text::Fold(c));
    });
    token.separator = position <= line.size() ? line[position - 1] : 0;
    token.next = position;
    tokens.push_back(std::move(token));
  }
  return tokens;
}

bool IsNumber(const TRawToken &token) { return text::ScanNumber(token.folded); }

bool StartsWithDigit(std::string_view token) { return !token.empty() && token[0] >= '0' && token[0] <= '9'; }

bool IsColourSetting(const std::vector<TRawToken> &tokens) {
  return !tokens.empty() && tokens[0].separator == '=' && tokens[0].folded.starts_with(text::ColourRolePrefix);
}

// Where a statement's keyword is among its tokens: after "NAME =", or first.
std::size_t KeywordIndex(const std::vector<TRawToken> &tokens) {
  return !tokens.empty() && tokens[0].separator == '=' && tokens.size() > 1 ? 1 : 0;
}

int KeywordStyle(const TRawToken &token) {
  if (text::LookupWord(token.folded, text::ConstructionKeywords)) return TRAMIX_STYLE_CONSTRUCTION;
  if (text::LookupWord(token.folded, text::CommandKeywords)) return TRAMIX_STYLE_COMMAND;
  // Any other word there is looked for in the macro file, a number included.
  return TRAMIX_STYLE_MACRO;
}

std::size_t CloseAfter(std::string_view line, std::size_t position) { return line.find(')', position); }

struct TWritten {
  int keyword = 0;
  std::vector<std::string> numbers;  // POINT: x and y; POINTSUR: the value
  std::string labelled;              // POINTSUR: "T=t" or "A=a"
  std::string arguments;             // POINT: "(x , y)"; POINTSUR: ",T=t"
};

std::optional<TWritten> ReadStatement(std::string_view statement) {
  const std::vector<TRawToken> tokens = RawTokens(statement);
  const std::size_t k = KeywordIndex(tokens);
  if (k >= tokens.size()) return std::nullopt;
  TWritten written;
  written.keyword = text::LookupWord(tokens[k].folded, text::ConstructionKeywords);
  auto slice = [&](std::size_t from, std::size_t to) { return std::string(statement.substr(from, to - from)); };
  if (written.keyword == text::KwPoint) {
    if (tokens.size() < k + 3 || !IsNumber(tokens[k + 1]) || !IsNumber(tokens[k + 2])) return std::nullopt;
    written.numbers = {tokens[k + 1].folded, tokens[k + 2].folded};
    written.arguments = slice(tokens[k].end, statement.size());
    return written;
  }
  if (written.keyword == text::KwPointSur) {
    if (tokens.size() < k + 4 || !IsNumber(tokens[k + 3])) return std::nullopt;
    const std::size_t close = CloseAfter(statement, tokens[k + 3].end);
    written.numbers = {slice(tokens[k + 3].begin, tokens[k + 3].end)};
    written.labelled = slice(tokens[k + 2].begin, tokens[k + 3].end);
    written.arguments = slice(tokens[k + 1].end, close == std::string_view::npos ? statement.size() : close);
    return written;
  }
  return std::nullopt;
}

// The arguments of a point at random: they replace what stands from anchor on
// up to the first ")" of the line, or are inserted at anchor with a ")" of
// their own when there is none.
TByteEdit ArgumentsAt(std::string_view line, std::size_t anchor, const std::string &arguments) {
  const std::size_t close = CloseAfter(line, anchor);
  if (close == std::string_view::npos) return {anchor, anchor, arguments + ')'};
  return {anchor, close, arguments};
}

// «POINT», «POINT()», «POINT(» and the like take the writer's "(x , y)" in
// place of whatever parentheses they have.
TByteEdit CoordinatesAt(std::string_view line, const TRawToken &keyword, const std::string &arguments) {
  if (keyword.separator != '(' && keyword.separator != ')') return {keyword.end, keyword.end, arguments};
  const std::size_t close = keyword.separator == '(' ? CloseAfter(line, keyword.next) : std::string_view::npos;
  return {keyword.end, close == std::string_view::npos ? keyword.next : close + 1, arguments};
}

std::optional<std::vector<TByteEdit>> ByteEdits(std::string_view line, const TWritten &written) {
  const std::vector<TRawToken> tokens = RawTokens(line);
  const std::size_t k = KeywordIndex(tokens);
  if (k >= tokens.size() || text::LookupWord(tokens[k].folded, text::ConstructionKeywords) != written.keyword) {
    return std::nullopt;
  }
  if (IsColourSetting(tokens)) return std::nullopt;
  auto token = [&](std::size_t i) -> const TRawToken * { return i < tokens.size() ? &tokens[i] : nullptr; };
  if (written.keyword == text::KwPoint) {
    const TRawToken *x = token(k + 1);
    const TRawToken *y = token(k + 2);
    if (!x || x->folded.empty()) return std::vector{CoordinatesAt(line, tokens[k], written.arguments)};
    // Numbers the engine would not read made no point: not this point's line.
    if (!y || !IsNumber(*x) || !IsNumber(*y)) return std::nullopt;
    return std::vector<TByteEdit>{{x->begin, x->end, written.numbers[0]}, {y->begin, y->end, written.numbers[1]}};
  }
  const TRawToken *carrier = token(k + 1);
  if (!carrier || carrier->folded.empty()) return std::nullopt;
  std::size_t v = k + 2;
  const bool labelled = token(v) && !token(v)->folded.empty() && !StartsWithDigit(token(v)->folded);
  if (labelled) ++v;
  const TRawToken *value = token(v);
  if (value && IsNumber(*value)) {
    // Without a label, a value that does not begin with a digit would be read
    // as one: a negative value keeps its label.
    const bool bare = labelled || StartsWithDigit(written.numbers[0]);
    return std::vector<TByteEdit>{{value->begin, value->end, bare ? written.numbers[0] : written.labelled}};
  }
  return std::vector{ArgumentsAt(line, carrier->end, written.arguments)};
}

}  // namespace

std::vector<TStyledToken> StylesOf(std::string_view line) {
  std::vector<TStyledToken> styles;
  if (text::IsCommentLine(line)) {
    styles.push_back({0, line.size(), TRAMIX_STYLE_COMMENT});
    return styles;
  }
  const std::vector<TRawToken> tokens = RawTokens(line);
  auto add = [&](const TRawToken &token, int style) {
    if (!token.folded.empty()) styles.push_back({token.begin, token.end, style});
  };
  if (IsColourSetting(tokens)) {
    // The setting reads its role and one colour word, nothing more.
    add(tokens[0], text::LookupWord(tokens[0].folded, text::ColourRoles) ? TRAMIX_STYLE_COLOUR_ROLE : TRAMIX_STYLE_NAME);
    if (tokens.size() > 1)
      add(tokens[1], text::LookupWord(tokens[1].folded, text::ColourWords) ? TRAMIX_STYLE_COLOUR : TRAMIX_STYLE_NAME);
    return styles;
  }
  const std::size_t k = KeywordIndex(tokens);
  if (k == 1) add(tokens[0], TRAMIX_STYLE_NAME);
  if (tokens[k].folded.empty()) {
    // Without a statement's word the interpreter reads no further; a ";"
    // after nothing but spaces makes the line a blank one, as a comment.
    if (k == 0 && tokens[0].separator == ';')
      styles.push_back({tokens[0].next - 1, line.size(), TRAMIX_STYLE_COMMENT});
    return styles;
  }
  add(tokens[k], KeywordStyle(tokens[k]));
  for (std::size_t i = k + 1; i < tokens.size(); ++i)
    add(tokens[i], IsNumber(tokens[i]) ? TRAMIX_STYLE_NUMBER : TRAMIX_STYLE_NAME);
  return styles;
}

bool PlacesAPoint(std::string_view line) {
  const std::vector<TRawToken> tokens = RawTokens(line);
  const std::size_t k = KeywordIndex(tokens);
  if (k >= tokens.size()) return false;
  const int keyword = text::LookupWord(tokens[k].folded, text::ConstructionKeywords);
  return keyword == text::KwPoint || keyword == text::KwPointSur;
}

std::optional<TLineEdit> LineEditOf(std::string_view utf8Line, std::string_view statement) {
  TEngineLine engine;
  ToEngineLine(utf8Line, engine);
  const auto edits = NumbersWrittenBack(engine.View(), statement);
  if (!edits || edits->empty()) return std::nullopt;
  TLineEdit edit{engine.OffsetOf(edits->front().Begin), engine.OffsetOf(edits->back().End), {}};
  std::size_t at = edit.Begin;
  for (const TByteEdit &e : *edits) {
    const std::size_t from = engine.OffsetOf(e.Begin);
    edit.Text.append(utf8Line.substr(at, from - at));
    edit.Text += FromWindows1252(e.Text);
    at = engine.OffsetOf(e.End);
  }
  return edit;
}

std::optional<std::vector<TByteEdit>> NumbersWrittenBack(std::string_view line, std::string_view statement) {
  const std::optional<TWritten> written = ReadStatement(statement);
  if (!written) return std::nullopt;
  std::optional<std::vector<TByteEdit>> edits = ByteEdits(line, *written);
  if (!edits) return std::nullopt;
  // The engine reads a line's first bytes only: what it must read of the new
  // line has to stay among them.
  std::ptrdiff_t grown = 0;
  for (const TByteEdit &edit : *edits)
    grown += static_cast<std::ptrdiff_t>(edit.Text.size()) - static_cast<std::ptrdiff_t>(edit.End - edit.Begin);
  if (static_cast<std::ptrdiff_t>(edits->back().End) + grown > static_cast<std::ptrdiff_t>(text::MaxLineBytes))
    return std::nullopt;
  return edits;
}

}  // namespace tramix::session
