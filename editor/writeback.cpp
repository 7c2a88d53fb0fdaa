#include "writeback.h"

#include <string_view>
#include <vector>

#include <tramix_qt.h>

#include "enginetext.h"
#include "tramix_text.hpp"

namespace tramixw {

namespace {

namespace text = tramix::text;

// One token as the engine's reader takes it, empty ones included (a statement
// with an empty first argument is a point at random): its bytes, folded, and
// the separator that ended it (0 at the end of the line).
struct TRawToken {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::string folded;
  char separator = 0;
  std::size_t next = 0;  // just past the separator
};

// The line's tokens up to and including the first one ended by the line's end.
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

// Where a statement's keyword is among its tokens: after "NAME =", or first.
std::size_t KeywordIndex(const std::vector<TRawToken> &tokens) {
  return !tokens.empty() && tokens[0].separator == '=' && tokens.size() > 1 ? 1 : 0;
}

// The first ")" of line from position on, or npos.
std::size_t CloseAfter(std::string_view line, std::size_t position) { return line.find(')', position); }

// What the writer gave for the point: the place's numbers and the text of its
// arguments from anchor on, to insert where the line has none.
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

struct TByteEdit {
  std::size_t begin;
  std::size_t end;
  std::string text;
};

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
  if (k == 1 && tokens[0].folded.starts_with(text::ColourRolePrefix)) return std::nullopt;
  auto token = [&](std::size_t i) -> const TRawToken * { return i < tokens.size() ? &tokens[i] : nullptr; };
  if (written.keyword == text::KwPoint) {
    const TRawToken *x = token(k + 1);
    const TRawToken *y = token(k + 2);
    if (!x || x->folded.empty()) return std::vector{CoordinatesAt(line, tokens[k], written.arguments)};
    // Numbers the engine would not read made no point: not this point's line.
    if (!y || !IsNumber(*x) || !IsNumber(*y)) return std::nullopt;
    return std::vector<TByteEdit>{{y->begin, y->end, written.numbers[1]}, {x->begin, x->end, written.numbers[0]}};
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

std::optional<QList<TLineEdit>> NumbersWrittenBack(QStringView line, QStringView statement) {
  const QByteArray statementBytes = tramix::EngineLine(statement);
  const std::optional<TWritten> written =
      ReadStatement(std::string_view(statementBytes.constData(), static_cast<std::size_t>(statementBytes.size())));
  if (!written) return std::nullopt;
  const QByteArray bytes = tramix::EngineLine(line);
  const std::string_view engineLine(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  const std::optional<std::vector<TByteEdit>> edits = ByteEdits(engineLine, *written);
  if (!edits) return std::nullopt;
  // The engine reads a line's first bytes only: what it must read of the new
  // line has to stay among them.
  qsizetype grown = 0;
  for (const TByteEdit &edit : *edits) grown += static_cast<qsizetype>(edit.text.size() - (edit.end - edit.begin));
  if (static_cast<qsizetype>(edits->front().end) + grown > static_cast<qsizetype>(text::MaxLineBytes)) {
    return std::nullopt;
  }
  QList<TLineEdit> result;
  for (const TByteEdit &edit : *edits) {
    result.append({CharOfByte(line, static_cast<qsizetype>(edit.begin)), CharOfByte(line, static_cast<qsizetype>(edit.end)),
                   QString::fromLatin1(edit.text)});
  }
  return result;
}

bool PlacesAPoint(QStringView line) {
  const QByteArray bytes = tramix::EngineLine(line);
  const std::vector<TRawToken> tokens =
      RawTokens(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  const std::size_t k = KeywordIndex(tokens);
  if (k >= tokens.size()) return false;
  const int keyword = text::LookupWord(tokens[k].folded, text::ConstructionKeywords);
  return keyword == text::KwPoint || keyword == text::KwPointSur;
}

QString WithEdits(QString line, const QList<TLineEdit> &edits) {
  for (const TLineEdit &edit : edits) line.replace(edit.begin, edit.end - edit.begin, edit.text);
  return line;
}

}  // namespace tramixw
