/*
 * Checks the conversions between the bytes of a figure file, the editor's Unicode text and the
 * Windows-1252 lines handed to the engine. Tables of named cases fix the results of decoding,
 * encoding and engine line conversion one direction at a time, and the round trips chain both
 * directions to show that nothing is lost. The last suite has no expected values of its own: it
 * compares the direct byte reader with the decode, split and convert path, so it relies on the
 * earlier tables for correctness.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

#include "tramix_qt.h"

namespace tramix {
namespace {

QString S(const char16_t *text) { return QString::fromUtf16(text); }

// A negative size measures the text up to its first NUL. Input holding a NUL must give its size,
// as "a\0b" does with 3, or it would be cut to "a".
QByteArray Bytes(const char *text, qsizetype size = -1) {
  return size < 0 ? QByteArray(text) : QByteArray(text, size);
}

struct DecodeCase {
  const char *name;
  QByteArray bytes;
  QString text;
  // Expected true just for well-formed UTF-8 beyond ASCII; plain ASCII, the same bytes in both
  // encodings, expects false.
  bool utf8;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. A failure then shows the case name, not a dump of the fields.
void PrintTo(const DecodeCase &c, std::ostream *os) { *os << c.name; }

class DecodeFigureFileTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeFigureFileTest, GivesTextAndEncoding) {
  const FigureFileText decoded = DecodeFigureFile(GetParam().bytes);
  EXPECT_EQ(decoded.text, GetParam().text);
  EXPECT_EQ(decoded.utf8, GetParam().utf8);
}

// CR, LF and CR LF each end one line, but LF CR ends two, hence the empty line between d and e.
// The last line end closes its line without opening another: "a\r\n\r\n" is "a" and an empty line,
// joined as "a\n".
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeFigureFileTest,
    testing::Values(
        DecodeCase{"empty", Bytes(""), S(u""), false},
        DecodeCase{"crlf_lines", Bytes("A = POINT(1,2)\r\nB = POINT(3,4)\r\n"), S(u"A = POINT(1,2)\nB = POINT(3,4)"),
                   false},
        DecodeCase{"last_line_without_end", Bytes("A\r\nB"), S(u"A\nB"), false},
        DecodeCase{"mixed_line_ends", Bytes("a\rb\nc\r\nd\n\re"), S(u"a\nb\nc\nd\n\ne"), false},
        DecodeCase{"empty_lines_kept", Bytes("a\r\n\r\n"), S(u"a\n"), false},
        DecodeCase{"one_empty_line", Bytes("\r\n"), S(u""), false},
        DecodeCase{"ctrl_z_ends_text", Bytes("a\r\n\x1a\xc3\xa9 never read"), S(u"a"), false},
        DecodeCase{"nul_becomes_space", Bytes("a\0b", 3), S(u"a b"), false},
        DecodeCase{"code_page_850", Bytes("\x82t\x82 \x85 \x87"), S(u"\u00e9t\u00e9 \u00e0 \u00e7"), false},
        DecodeCase{"utf8", Bytes("\xc3\xa9t\xc3\xa9 \xe2\x82\xac"), S(u"\u00e9t\u00e9 \u20ac"), true},
        DecodeCase{"utf8_bom_dropped", Bytes("\xef\xbb\xbf" "A\xc3\xa9\r\n"), S(u"A\u00e9"), true},
        // Malformed UTF-8 is taken byte by byte as code page 850.
        DecodeCase{"cut_sequence", Bytes("\xc3\xa9\xc3"), S(u"\u251c\u00ae\u251c"), false},
        DecodeCase{"overlong", Bytes("\xc0\x80"), S(u"\u2514\u00c7"), false},
        DecodeCase{"surrogate", Bytes("\xed\xa0\x80"), S(u"\u00dd\u00e1\u00c7"), false},
        DecodeCase{"past_10ffff", Bytes("\xf4\x90\x80\x80"), S(u"\u00b6\u00c9\u00c7\u00c7"), false}),
    [](const testing::TestParamInfo<DecodeCase> &info) { return std::string(info.param.name); });

struct EncodeCase {
  const char *name;
  QString text;
  bool utf8;
  QByteArray bytes;
};

void PrintTo(const EncodeCase &c, std::ostream *os) { *os << c.name; }

class EncodeFigureFileTest : public testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeFigureFileTest, WritesCrLfLines) {
  EXPECT_EQ(EncodeFigureFile(GetParam().text, GetParam().utf8), GetParam().bytes);
}

// Each line gets CR LF, the last one too, yet a final newline adds no empty line, so "A\nB" and
// "A\nB\n" give the same bytes. A character missing from code page 850 becomes one question mark,
// even when it takes two UTF-16 units.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncodeFigureFileTest,
    testing::Values(EncodeCase{"empty", S(u""), false, Bytes("")},
                    EncodeCase{"lines", S(u"A\nB"), false, Bytes("A\r\nB\r\n")},
                    EncodeCase{"final_newline_ends_last_line", S(u"A\nB\n"), false, Bytes("A\r\nB\r\n")},
                    EncodeCase{"one_empty_line", S(u"\n"), false, Bytes("\r\n")},
                    EncodeCase{"crlf_in_text", S(u"a\r\nb\rc"), false, Bytes("a\r\nb\r\nc\r\n")},
                    EncodeCase{"code_page_850", S(u"\u00e9t\u00e9"), false, Bytes("\x82t\x82\r\n")},
                    EncodeCase{"missing_in_850", S(u"\u20ac\U0001F600x"), false, Bytes("??x\r\n")},
                    EncodeCase{"utf8", S(u"\u00e9t\u00e9 \u20ac"), true, Bytes("\xc3\xa9t\xc3\xa9 \xe2\x82\xac\r\n")}),
    [](const testing::TestParamInfo<EncodeCase> &info) { return std::string(info.param.name); });

TEST(FigureFileRoundTrip, EveryCodePage850ByteSurvives) {
  QByteArray bytes;
  // 0x80 first: a continuation byte cannot start UTF-8, so the file reads as 850.
  for (int b = 128; b < 256; ++b) bytes.append(static_cast<char>(b));
  // Control codes stay out because decoding changes some of them: NUL becomes a space and 0x1A
  // ends the text.
  for (int b = 32; b < 127; ++b) bytes.append(static_cast<char>(b));
  // The encoder ends the last line with CR LF, so the input needs one to compare equal. Decoding
  // drops it, leaving 128 + 95 characters.
  bytes.append("\r\n");
  const FigureFileText decoded = DecodeFigureFile(bytes);
  ASSERT_FALSE(decoded.utf8);
  EXPECT_EQ(decoded.text.size(), 128 + 95);
  EXPECT_EQ(EncodeFigureFile(decoded.text, false), bytes);
}

TEST(FigureFileRoundTrip, Utf8TextSurvives) {
  // No newline at the end, since decoding would drop it and the texts would differ. The empty line
  // in the middle must survive.
  const QString text = S(u"A = POINT(1,2) ' \u00e9\u20ac\U0001F600\n\nC = CERCLE(A,B)");
  const FigureFileText decoded = DecodeFigureFile(EncodeFigureFile(text, true));
  EXPECT_TRUE(decoded.utf8);
  EXPECT_EQ(decoded.text, text);
}

TEST(Windows1252, EveryByteSurvivesUnicode) {
  QByteArray bytes;
  // Includes the five bytes to which Windows-1252 assigns no character; they too must come back
  // unchanged.
  for (int b = 0; b < 256; ++b) bytes.append(static_cast<char>(b));
  const QString text = FromWindows1252(bytes);
  EXPECT_EQ(text[0x80], QChar(0x20AC));
  EXPECT_EQ(text[0x9C], QChar(0x0153));
  EXPECT_EQ(text[0xE9], QChar(0x00E9));
  EXPECT_EQ(ToWindows1252(text), bytes);
}

struct EngineLineCase {
  const char *name;
  QString line;
  QByteArray bytes;
};

void PrintTo(const EngineLineCase &c, std::ostream *os) { *os << c.name; }

class EngineLineTest : public testing::TestWithParam<EngineLineCase> {};

TEST_P(EngineLineTest, IsWindows1252CutTo255) { EXPECT_EQ(EngineLine(GetParam().line), GetParam().bytes); }

// The limit counts converted bytes, not UTF-16 units: 300 surrogate pairs are 600 units, become
// 300 question marks and are cut to 255.
INSTANTIATE_TEST_SUITE_P(
    Cases, EngineLineTest,
    testing::Values(EngineLineCase{"ascii", S(u"A = MILIEU(B,C)"), Bytes("A = MILIEU(B,C)")},
                    EngineLineCase{"latin", S(u"\u00c9 = POINT(1,2)"), Bytes("\xc9 = POINT(1,2)")},
                    EngineLineCase{"windows_extras", S(u"\u20ac\u0152\u2019"), Bytes("\x80\x8c\x92")},
                    EngineLineCase{"no_counterpart", S(u"\u0101\u2514\U0001F600"), Bytes("???")},
                    EngineLineCase{"long_line", QString(300, u'x'), QByteArray(255, 'x')},
                    EngineLineCase{"long_line_of_pairs", QString(S(u"\U0001F600")).repeated(300), QByteArray(255, '?')},
                    EngineLineCase{"exactly_255", QString(255, u'y'), QByteArray(255, 'y')}),
    [](const testing::TestParamInfo<EngineLineCase> &info) { return std::string(info.param.name); });

// The renderer reads lines straight from the bytes, and must run exactly the
// lines the editor would run after opening the same file.
class EngineLinesTest : public testing::TestWithParam<QByteArray> {};

TEST_P(EngineLinesTest, AreTheEditorsLines) {
  std::vector<QByteArray> expected;
  const FigureFileText text = DecodeFigureFile(GetParam());
  // An empty text still yields one empty token, so the reader must return one empty line for an
  // empty file before it reports the end.
  for (QStringView line : QStringView(text.text).tokenize(u'\n')) expected.push_back(EngineLine(line));
  std::vector<QByteArray> got;
  EngineLines lines(GetParam());
  // Each view is copied before the next call, so the comparison does not depend on how long a view
  // stays valid.
  while (const std::optional<std::string_view> line = lines.Next())
    got.emplace_back(line->data(), static_cast<qsizetype>(line->size()));
  EXPECT_EQ(got, expected);
}

QByteArray Repeated(const char *text, int times) { return QByteArray(text).repeated(times); }

// The long lines put the cut where byte counts differ: 300 two-byte characters fill 600 bytes in
// the file but 300 once converted, so a reader cutting the raw bytes would keep too few.
INSTANTIATE_TEST_SUITE_P(
    Files, EngineLinesTest,
    testing::Values(Bytes(""), Bytes("\r\n"), Bytes("\n\r"), Bytes("A = POINT(1,2)\r\nB = POINT(3,4)\r\n"),
                    Bytes("a\rb\nc\r\nd\n\re"), Bytes("a\r\n\r\n"), Bytes("a\r"), Bytes("a\r\n\x1a\xc3\xa9 never read"),
                    Bytes("\x1a"), Bytes("a\0b\r\n\0", 7), Bytes("\x82t\x82 \x85 \x87\xb0\xdb\x9e"),
                    Bytes("\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xc5\x92 \xc4\x81 \xf0\x9f\x98\x80\r\n\xef\xbb\xbfx"),
                    Bytes("\xef\xbb\xbf"), Bytes("\xef\xbb\xbf" "A\xc3\xa9\r\n"), Bytes("\xef\xbb\xbf\xef\xbb\xbfT"), Bytes("\xc3\xa9\xc3"), Bytes("\xc0\x80"),
                    Bytes("\xed\xa0\x80"), Bytes("\xf4\x90\x80\x80"), Repeated("x", 300) + "\r\n" + Repeated("y", 255),
                    Repeated("\xc3\xa9", 300) + "\n" + Repeated("\xf0\x9f\x98\x80", 300) + "\rz",
                    Repeated("\x82", 400)));

}  // namespace
}  // namespace tramix
