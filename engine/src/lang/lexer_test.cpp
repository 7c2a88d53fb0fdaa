/*
 * Checks how a line is cut into folded tokens and how number tokens become doubles. TLineReader
 * hands out empty tokens without end once the line is used up, so the tests bound their loops by a
 * count, while text::TTokenizer skips empty tokens and reports the end itself. Both run over the
 * same lines and must give the same words. ParseNumber is compared with known values, then bit for
 * bit with strtod, and finally under a French locale, which the test must put back because it
 * belongs to the whole process.
 */
#include "lang/lexer.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace tramix {
namespace {

// Asking for one token more than the line holds shows that reading past the end gives an empty
// token.
std::vector<std::string> Tokens(std::string_view line, int count) {
  TLineReader reader(line, true);
  std::vector<std::string> tokens;
  for (int i = 0; i < count; ++i) tokens.push_back(reader.NextToken());
  return tokens;
}

TEST(Lexer, SpacesVanishSeparatorsEndTokens) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Tokens("a = point(1.5, -2)", 5), (V{"A", "POINT", "1.5", "-2", ""}));
  EXPECT_EQ(Tokens("A=POINT(1.5,-2)", 5), (V{"A", "POINT", "1.5", "-2", ""}));
  // Blanks inside a token are dropped, so "MI LIEU" is one word, and two commas in a row enclose
  // an empty token that keeps its place.
  EXPECT_EQ(Tokens("MI LIEU(A B,,C", 5), (V{"MILIEU", "AB", "", "C", ""}));
  EXPECT_EQ(Tokens("P(1;2)", 4), (V{"P", "1", "2", ""}));
  // A NUL byte reads as the end of the line, and reading goes on after it.
  EXPECT_EQ(Tokens(std::string_view("A\0B", 3), 3), (V{"A", "B", ""}));
  EXPECT_EQ(Tokens("sym\xE9trique \xC9t\xE9", 2), (V{"SYMETRIQUE\xC9TE", ""}));
}

// The public tokenizer, which the editor colours with, must cut and fold every
// line exactly as the statement reader does.
TEST(Lexer, PublicTokenizerReadsAsTheReader) {
  // The 300 digits alone exceed the 255 bytes of a statement line, so both must also agree on
  // overlong text.
  const std::string longLine = "A = POINT(" + std::string(300, '7') + ", 1)";
  const std::string_view lines[] = {"a = point(1.5, -2)", "MI LIEU(A B,,C", "P(1;2)", std::string_view("A\0B", 3),
                                    "sym\xE9trique \xC9t\xE9", "  ", "", "=(,)", " ; X", longLine};
  for (std::string_view line : lines) {
    std::vector<std::string> read;
    TLineReader reader(line, true);
    // Each call passes at least one byte until the end, so size() + 1 calls are enough to read
    // everything.
    for (std::size_t i = 0; i <= line.size(); ++i)
      if (std::string token = reader.NextToken(); !token.empty()) read.push_back(token);
    std::vector<std::string> cut;
    text::TTokenizer tokens(line);
    for (text::TToken token; tokens.Next(token);) cut.emplace_back(token.Folded());
    EXPECT_EQ(cut, read) << line;
  }
  text::TTokenizer tokens(" MI LIEU (A B, 1 e5");
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  std::vector<text::TTokenKind> kinds;
  for (text::TToken token; tokens.Next(token);) ranges.emplace_back(token.Begin, token.End), kinds.push_back(token.Kind);
  // Ranges are half-open byte offsets into the line as given: "MI LIEU" covers 1 to 8 with its
  // inner blank, but not the blanks around it.
  EXPECT_EQ(ranges, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 8}, {10, 13}, {15, 19}}));
  EXPECT_EQ(kinds, (std::vector{text::TTokenKind::ConstructionKeyword, text::TTokenKind::Word,
                                text::TTokenKind::Number}));
  kinds.clear();
  text::TTokenizer colours("couleurfond = vert clair, cacher");
  for (text::TToken token; colours.Next(token);) kinds.push_back(token.Kind);
  // "vert clair" counts as a single colour word, because its blank vanishes like any other.
  EXPECT_EQ(kinds, (std::vector{text::TTokenKind::ColourRole, text::TTokenKind::ColourWord,
                                text::TTokenKind::CommandKeyword}));
  text::TToken token;
  // A line that begins with ; or ' gives no token at all.
  EXPECT_FALSE(text::TTokenizer("; POINT").Next(token));
  EXPECT_FALSE(text::TTokenizer("'POINT").Next(token));
}

TEST(Lexer, CurrentCharIsTheSeparatorThatEndedTheToken) {
  TLineReader reader("AB = X(", true);
  EXPECT_EQ(reader.CurrentChar(), 0);
  reader.NextToken();
  EXPECT_EQ(reader.CurrentChar(), '=');
  reader.NextToken();
  EXPECT_EQ(reader.CurrentChar(), '(');
  reader.NextToken();
  EXPECT_EQ(reader.CurrentChar(), 0);
  // The position must stay at the end however often the reader is called.
  for (int i = 0; i < 100000; ++i) EXPECT_EQ(reader.NextToken(), "");
  EXPECT_EQ(reader.CurrentChar(), 0);
}

// Folding is selective: 0xE0 becomes 'A' but 0xE2 stays, and the capital 0xC9 keeps its accent.
TEST(Lexer, FoldsFrenchLowerCaseOnly) {
  const std::pair<unsigned char, unsigned char> cases[] = {
      {'a', 'A'}, {0xE0, 'A'}, {0xE8, 'E'}, {0xE9, 'E'}, {0xEA, 'E'}, {0xEB, 'E'}, {0xEE, 'I'}, {0xEF, 'I'},
      {0xF4, 'O'}, {0xF6, 'O'}, {0xF9, 'U'}, {0xFB, 'U'}, {0xFC, 'U'}, {0xE7, 'C'}, {'z', 'Z'}, {0xE2, 0xE2},
      {0xE1, 0xE1}, {0xF1, 0xF1}, {0xC9, 0xC9}, {'\t', '\t'}, {'1', '1'}, {'Q', 'Q'}};
  for (auto [in, out] : cases) EXPECT_EQ(text::Fold(in), out) << int(in);
}

// The result is a position counted from 1, with 0 for no match. PERPENDICULAIRE has exactly 15
// characters, so an X after it is not compared, whereas POINTSUR followed by X differs within the
// first 15.
TEST(Lexer, LookupComparesFifteenCharacters) {
  const std::string_view table[] = {"POINT", "POINTSUR", "PERPENDICULAIRE"};
  EXPECT_EQ(text::LookupWord("POINTSUR", table), 2);
  EXPECT_EQ(text::LookupWord("POINTSURXXXXXXXXX", table), 0);
  EXPECT_EQ(text::LookupWord("PERPENDICULAIREX", table), 3);
  EXPECT_EQ(text::LookupWord("PO\tINT", table), 0);
  EXPECT_EQ(text::LookupWord("", table), 0);
}

TEST(Lexer, Numbers) {
  // 1E-400 is too small for a double and gives 0, while 1e400 below is refused as too large.
  const std::pair<const char *, double> numbers[] = {
      {"1.5", 1.5}, {"-2", -2}, {"2E1", 20}, {".5", 0.5}, {"5.", 5}, {"+3", 3}, {"1.5E-3", 0.0015},
      {"-0.5E+2", -50}, {"1E-400", 0}, {"1e5", 1e5}};
  for (auto [text, value] : numbers) {
    const auto parsed = ParseNumber(text);
    ASSERT_TRUE(parsed.has_value()) << text;
    EXPECT_DOUBLE_EQ(*parsed, value) << text;
  }
  // strtod would accept 0x10, INF and NAN, so they must be rejected before it is called.
  for (const char *text : {"-", "1E", "", ".", "E5", "1.5.2", "1E+", "0x10", "INF", "NAN", "1e400", "12A", "--1",
                           "1,5", "+"})
    EXPECT_FALSE(ParseNumber(text).has_value()) << text;
}

// Short numbers take a shortcut past the C library; they must come out as the
// same doubles, bit for bit, as the library makes of them.
TEST(Lexer, NumbersConvertAsTheCLibraryDoes) {
  // A fixed seed gives the same tokens on every run, so a failure can be repeated.
  std::mt19937_64 rng(2024);
  auto digits = [&](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text.push_back(static_cast<char>('0' + rng() % 10));
    return text;
  };
  // These sit on both sides of the shortcut's limits, such as 15 against 16 digits and 1e22
  // against 1e23.
  std::vector<std::string> tokens = {"0.1", "0.3", "-0", "-0.0", "9007199254740993", "123456789012345",
                                     "1234567890123456", "1e22", "1e23", "4.35", "0.000000000000000000001",
                                     "999999999999999.9", "1.7976931348623157e308", "2.2250738585072014e-308",
                                     "5e-324", "00000000000000000000012.5", "12.50000000000000000000"};
  for (int i = 0; i < 20000; ++i) {
    std::string token = rng() % 4 == 0 ? "-" : "";
    token += digits(static_cast<int>(rng() % 12));
    if (rng() % 2) token += "." + digits(static_cast<int>(rng() % 12));
    if (rng() % 4 == 0) token += "E" + std::string(rng() % 2 ? "-" : "") + digits(1 + static_cast<int>(rng() % 2));
    tokens.push_back(token);
  }
  for (const std::string &token : tokens) {
    const auto parsed = ParseNumber(token);
    // A random token may have no digits at all, such as "-" or ".", and is then no number.
    if (!parsed) continue;
    const double expected = std::strtod(token.c_str(), nullptr);
    // Comparing bytes tells -0 from 0, which == would not.
    EXPECT_EQ(std::memcmp(&*parsed, &expected, sizeof expected), 0) << token;
  }
}

TEST(Lexer, NumbersIgnoreTheCallersLocale) {
  if (!std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) GTEST_SKIP() << "no French locale here";
  const auto parsed = ParseNumber("1.5");
  // Restored before the assertions, since a failing ASSERT leaves the test at once.
  std::setlocale(LC_NUMERIC, "C");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(*parsed, 1.5);
}

}  // namespace
}  // namespace tramix
