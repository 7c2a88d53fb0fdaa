/*
 * Checks how figure file bytes become page text and go back, and how a page line becomes the bytes
 * the engine is given. Most checks are tables: a case struct holds input and expected result, and
 * one parameterised test body runs for each row. Decoding yields the text together with a form,
 * and the encoder needs both, since the form carries what the text leaves out, such as the kind of
 * line end. Later tests chain the two directions, once with an edit between them. The last suite
 * holds the line reader that works straight from bytes to the result of decoding, splitting and
 * converting.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figure_file_cases.h"
#include "tramix_qt.h"

namespace tramix {
namespace {

using namespace std::literals;

// Reads up to the terminating zero, so a text that holds U+0000 cannot come from one literal. Such
// cases add QString(QChar(0)) by hand.
QString S(const char16_t *text) { return QString::fromUtf16(text); }

// Without a size the bytes stop at the first NUL. A literal with a NUL inside must give its
// length, as "a\0b\r\n" does with 5.
QByteArray Bytes(const char *text, qsizetype size = -1) {
  return size < 0 ? QByteArray(text) : QByteArray(text, size);
}

using figurefile::Encoding;

// The name becomes part of the test's name, so it must be unique in its table and made of letters,
// digits and underscores. A row that leaves oddities out expects none.
struct DecodeCase {
  const char *name;
  QByteArray bytes;
  QString text;
  Encoding encoding;
  unsigned oddities = 0;
};

// GoogleTest finds this overload by the argument's type and prints the case name in messages in
// place of a raw dump of the struct.
void PrintTo(const DecodeCase &c, std::ostream *os) { *os << c.name; }

class DecodeFigureFileTest : public testing::TestWithParam<DecodeCase> {};

// Every file reads as its text, and a page left as it was read writes the very
// bytes back, the ones it cannot show included.
TEST_P(DecodeFigureFileTest, GivesTextAndFormAndWritesTheBytesBack) {
  const FigureFileText decoded = DecodeFigureFile(GetParam().bytes);
  EXPECT_EQ(decoded.text, GetParam().text);
  EXPECT_EQ(decoded.form.encoding, GetParam().encoding);
  EXPECT_EQ(decoded.oddities, GetParam().oddities);
  // Mixed line ends and bad code units are left out because one form cannot give them back: the
  // page keeps a single kind of line end, and U+FFFD no longer tells which unit it replaced. Empty
  // text is left out because "" and "\r\n" both decode to it, while the encoder writes empty text
  // as no bytes at all.
  if ((decoded.oddities & ~unsigned{figurefile::OddNul | figurefile::OddTail}) == 0 && !decoded.text.isEmpty()) {
    EXPECT_EQ(EncodeFigureFile(decoded.text, decoded.form), GetParam().bytes);
  }
}

// Puts the byte order mark first, then two bytes a unit: U+20AC gives AC 20 in little endian and
// 20 AC in big endian. Units are copied unchecked, so a lone surrogate can be written. A text with
// a NUL inside needs the sv suffix, or the view ends at the NUL.
QByteArray Utf16(std::u16string_view text, bool bigEndian) {
  QByteArray bytes = bigEndian ? Bytes("\xfe\xff") : Bytes("\xff\xfe");
  for (const char16_t c : text) {
    const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xff);
    bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
  }
  return bytes;
}

QByteArray Utf32LE(std::u32string_view text) {
  // The length is given because the mark FF FE 00 00 itself ends in two NULs.
  QByteArray bytes("\xff\xfe\0\0", 4);
  // Lowest byte first: U+1F600 becomes 00 F6 01 00. Values past U+10FFFF go through as they are,
  // which the case with 0x110000 relies on.
  for (const char32_t c : text)
    for (int k = 0; k < 4; ++k) bytes.append(static_cast<char>(c >> (8 * k) & 0xff));
  return bytes;
}

constexpr unsigned Nul = figurefile::OddNul, Tail = figurefile::OddTail, Ends = figurefile::OddLineEnds,
                   Units = figurefile::OddCodeUnits;

// The last line end belongs to the form, not the text: "A\nB\n\n" reads as "A\nB\n". CR LF is one
// end but LF CR is two, hence the blank line between d and e in mixed_line_ends. Bytes after
// Ctrl-Z have no say in the encoding: C3 A9 there still leaves the file code page 850. One bad
// sequence turns the whole file to 850, so C3 A9 C3 reads as three characters. Literals are split
// after some hex escapes, since "\x1a" followed directly by B would be read as one longer number.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeFigureFileTest,
    testing::Values(
        DecodeCase{"empty", Bytes(""), S(u""), Encoding::Cp850},
        DecodeCase{"crlf_lines", Bytes("A = POINT(1,2)\r\nB = POINT(3,4)\r\n"), S(u"A = POINT(1,2)\nB = POINT(3,4)"),
                   Encoding::Cp850},
        DecodeCase{"last_line_without_end", Bytes("A\r\nB"), S(u"A\nB"), Encoding::Cp850},
        DecodeCase{"lf_lines", Bytes("A\nB\n\n"), S(u"A\nB\n"), Encoding::Cp850},
        DecodeCase{"mixed_line_ends", Bytes("a\rb\nc\r\nd\n\re"), S(u"a\nb\nc\nd\n\ne"), Encoding::Cp850, Ends},
        DecodeCase{"empty_lines_kept", Bytes("a\r\n\r\n"), S(u"a\n"), Encoding::Cp850},
        DecodeCase{"one_empty_line", Bytes("\r\n"), S(u""), Encoding::Cp850},
        DecodeCase{"ctrl_z_ends_text", Bytes("a\r\n\x1a\xc3\xa9 never read"), S(u"a"), Encoding::Cp850, Tail},
        DecodeCase{"nul_is_shown", Bytes("a\0b\r\n", 5), S(u"a\u2400b"), Encoding::Cp850, Nul},
        DecodeCase{"nul_beside_its_mark", Bytes("\0\xe2\x90\x80\r\n", 6), QString(QChar(0)) + S(u"\u2400"),
                   Encoding::Utf8, Nul},
        DecodeCase{"code_page_850", Bytes("\x82t\x82 \x85 \x87"), S(u"\u00e9t\u00e9 \u00e0 \u00e7"), Encoding::Cp850},
        DecodeCase{"utf8", Bytes("\xc3\xa9t\xc3\xa9 \xe2\x82\xac"), S(u"\u00e9t\u00e9 \u20ac"), Encoding::Utf8},
        DecodeCase{"utf8_bom", Bytes("\xef\xbb\xbf" "A\xc3\xa9\r\n"), S(u"A\u00e9"), Encoding::Utf8},
        DecodeCase{"utf16le", Utf16(u"A = POINT(1,2)\r\n\u00e9\u20ac\r\n", false), S(u"A = POINT(1,2)\n\u00e9\u20ac"),
                   Encoding::Utf16LE},
        DecodeCase{"utf16be_lone_surrogate", Utf16(u"' \xd800x\n", true), S(u"' \xd800x"), Encoding::Utf16BE},
        DecodeCase{"utf16_ctrl_z_and_odd_byte", Utf16(u"A\r\n\x1a" "B", false) + "\x41", S(u"A"), Encoding::Utf16LE,
                   Tail},
        DecodeCase{"utf32le", Utf32LE(U"\U0001F600 = 1\r\n"), S(u"\U0001F600 = 1"), Encoding::Utf32LE},
        DecodeCase{"utf32le_not_a_character", Utf32LE(U"a\x110000" "b"), S(u"a\ufffdb"), Encoding::Utf32LE, Units},
        // Malformed UTF-8 is taken byte by byte as code page 850.
        DecodeCase{"cut_sequence", Bytes("\xc3\xa9\xc3"), S(u"\u251c\u00ae\u251c"), Encoding::Cp850},
        DecodeCase{"overlong", Bytes("\xc0\x80"), S(u"\u2514\u00c7"), Encoding::Cp850},
        DecodeCase{"surrogate", Bytes("\xed\xa0\x80"), S(u"\u00dd\u00e1\u00c7"), Encoding::Cp850},
        DecodeCase{"past_10ffff", Bytes("\xf4\x90\x80\x80"), S(u"\u00b6\u00c9\u00c7\u00c7"), Encoding::Cp850}),
    [](const testing::TestParamInfo<DecodeCase> &info) { return std::string(info.param.name); });

// The page the editor shows of a file of the shared table: the text up to the
// Ctrl-Z or the odd byte (the rest kept aside), without the last line's end,
// NUL shown as its mark unless the text holds the mark.
QString EditorText(const std::u32string &characters) {
  QString text;
  bool cut = false;
  for (const char32_t c : characters) {
    // Values from Stray to Stray + 0xFF stand for single odd bytes and end the page as Ctrl-Z
    // does. Testing c >= Stray first keeps the unsigned subtraction from wrapping round.
    cut = c == 0x1A || (c >= filecases::Stray && c - filecases::Stray < 0x100);
    if (cut) break;
    // What is left above Stray is a lone 16-bit unit, put back as itself: Stray + 0xD800 gives the
    // unit 0xD800. This must come before the plain ranges, which would split the value into a
    // surrogate pair.
    if (c >= filecases::Stray) text += QChar(static_cast<char16_t>(c - filecases::Stray));
    // Not fromUcs4, which would take a U+FEFF for a byte order mark.
    else if (c < 0x10000) text += QChar(static_cast<char16_t>(c));
    else text.append(QChar(QChar::highSurrogate(c))).append(QChar(QChar::lowSurrogate(c)));
  }
  // The line end just before the cut is the last line's own, so "a\n" followed by Ctrl-Z shows as
  // "a". A page that was not cut stays as the table gives it.
  if (cut && text.endsWith(u'\n')) text.chop(1);
  // When the text already holds the mark, the NULs stay raw. Otherwise a real mark and a shown NUL
  // would look alike and could not be written back apart.
  if (!text.contains(figurefile::NulMark)) text.replace(QChar(0), figurefile::NulMark);
  return text;
}

// The table the page session's codec reads too.
TEST(FigureFileTable, ReadsAsTheSessionDoes) {
  // Both UTF-8 names give the same Encoding, and the check of form.bom below tells them apart. The
  // lookup uses at(), so a name in the table that is missing here throws and fails the test.
  const std::map<std::string, Encoding> encodings = {
      {"cp850", Encoding::Cp850},     {"utf8", Encoding::Utf8},       {"utf8bom", Encoding::Utf8},
      {"utf16le", Encoding::Utf16LE}, {"utf16be", Encoding::Utf16BE}, {"utf32le", Encoding::Utf32LE},
      {"utf32be", Encoding::Utf32BE}};
  const std::map<std::string, unsigned> oddities = {
      {"nul", Nul}, {"tail", Tail}, {"mixed", Ends}, {"badunits", Units}};
  for (const filecases::TCase &c : filecases::Cases(TRAMIX_FILE_CASES)) {
    // Adds the table's line number to any failure in this round of the loop, since all cases share
    // one test.
    SCOPED_TRACE("figure_file_cases.txt line " + std::to_string(c.Line));
    // The size is passed on because the bytes of a case may hold NULs.
    const QByteArray bytes(c.Bytes.data(), static_cast<qsizetype>(c.Bytes.size()));
    const FigureFileText decoded = DecodeFigureFile(bytes);
    EXPECT_EQ(decoded.text, EditorText(c.Text));
    EXPECT_EQ(decoded.form.encoding, encodings.at(c.Encoding));
    // The UTF-16 and UTF-32 names all expect a byte order mark; of the others, just utf8bom does.
    EXPECT_EQ(decoded.form.bom, c.Encoding != "cp850" && c.Encoding != "utf8");
    EXPECT_EQ(decoded.oddities, filecases::FlagsOf(c.EditorFlags, oddities));
    // Written back as an edited page is, not from the bytes it was read from.
    const QByteArray written = EncodeFigureFile(decoded.text, decoded.form);
    // Some files cannot come back byte for byte. For those the check that follows still requires
    // the rewritten file to read as the same text.
    if (c.SameBytes) {
      EXPECT_EQ(written, bytes);
    }
    EXPECT_EQ(DecodeFigureFile(written).text, decoded.text);
  }
}

// Fields not set here keep their defaults. The utf16be encode case shows one effect: its expected
// bytes start with the first character, with no byte order mark.
figurefile::Form FormOf(Encoding encoding, const char *lineEnd = "\r\n", bool finalLineEnd = true) {
  figurefile::Form form;
  form.encoding = encoding;
  form.lineEnd = lineEnd;
  form.finalLineEnd = finalLineEnd;
  return form;
}

struct EncodeCase {
  const char *name;
  QString text;
  figurefile::Form form;
  QByteArray bytes;
};

void PrintTo(const EncodeCase &c, std::ostream *os) { *os << c.name; }

class EncodeFigureFileTest : public testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeFigureFileTest, WritesTheLinesInTheForm) {
  EXPECT_EQ(EncodeFigureFile(GetParam().text, GetParam().form), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EncodeFigureFileTest,
    testing::Values(EncodeCase{"empty", S(u""), FormOf(Encoding::Cp850), Bytes("")},
                    EncodeCase{"lines", S(u"A\nB"), FormOf(Encoding::Cp850), Bytes("A\r\nB\r\n")},
                    EncodeCase{"empty_last_line", S(u"A\nB\n"), FormOf(Encoding::Cp850), Bytes("A\r\nB\r\n\r\n")},
                    EncodeCase{"lf_without_final_end", S(u"A\nB"), FormOf(Encoding::Cp850, "\n", false), Bytes("A\nB")},
                    EncodeCase{"crlf_in_text", S(u"a\r\nb\rc"), FormOf(Encoding::Cp850), Bytes("a\r\nb\r\nc\r\n")},
                    EncodeCase{"code_page_850", S(u"\u00e9t\u00e9"), FormOf(Encoding::Cp850), Bytes("\x82t\x82\r\n")},
                    EncodeCase{"missing_in_850", S(u"\u20ac\U0001F600x"), FormOf(Encoding::Cp850), Bytes("??x\r\n")},
                    EncodeCase{"utf8", S(u"\u00e9t\u00e9 \u20ac"), FormOf(Encoding::Utf8),
                               Bytes("\xc3\xa9t\xc3\xa9 \xe2\x82\xac\r\n")},
                    EncodeCase{"utf16be", S(u"\u00e9\nB"), FormOf(Encoding::Utf16BE, "\n", false),
                               Bytes("\0\xe9\0\n\0B", 6)}),
    [](const testing::TestParamInfo<EncodeCase> &info) { return std::string(info.param.name); });

// An edited page keeps what it was not shown: the mark, the tail, the NULs.
TEST(FigureFileRoundTrip, AnEditedPageKeepsWhatItCouldNotShow) {
  // The sv suffix keeps the text going past its NUL, and the split literal stops the hex escape
  // from taking in the "a" of "after".
  const QByteArray bytes = Utf16(u"A\0B\r\n\x1a" "after"sv, false);
  FigureFileText decoded = DecodeFigureFile(bytes);
  ASSERT_EQ(decoded.text, S(u"A\u2400B"));
  // The new line is added to the visible text, yet must land before the Ctrl-Z, because the tail
  // travels in the form. The form's final line end closes C, and the shown mark turns back into a
  // NUL.
  const QByteArray written = EncodeFigureFile(decoded.text + S(u"\nC"), decoded.form);
  EXPECT_EQ(written, Utf16(u"A\0B\r\nC\r\n\x1a" "after"sv, false));
  EXPECT_EQ(DecodeFigureFile(written).text, S(u"A\u2400B\nC"));
}

TEST(FigureFileRoundTrip, EveryCodePage850ByteSurvives) {
  QByteArray bytes;
  // 0x80 first: a continuation byte cannot start UTF-8, so the file reads as 850.
  for (int b = 128; b < 256; ++b) bytes.append(static_cast<char>(b));
  // Control characters are left out: among them CR, LF and Ctrl-Z would be taken as line ends or
  // the end of the text.
  for (int b = 32; b < 127; ++b) bytes.append(static_cast<char>(b));
  bytes.append("\r\n");
  const FigureFileText decoded = DecodeFigureFile(bytes);
  ASSERT_EQ(decoded.form.encoding, Encoding::Cp850);
  // One character a byte, 128 high ones and 95 printable ASCII ones. The closing CR LF is not in
  // the text.
  EXPECT_EQ(decoded.text.size(), 128 + 95);
  EXPECT_EQ(EncodeFigureFile(decoded.text, decoded.form), bytes);
}

TEST(FigureFileRoundTrip, Utf8TextSurvives) {
  // The accented letter and its neighbours are needed: the form writes no byte order mark, and a
  // pure ASCII file would read back as code page 850.
  const QString text = S(u"A = POINT(1,2) ' \u00e9\u20ac\U0001F600\n\nC = CERCLE(A,B)");
  const FigureFileText decoded = DecodeFigureFile(EncodeFigureFile(text, FormOf(Encoding::Utf8)));
  EXPECT_EQ(decoded.form.encoding, Encoding::Utf8);
  EXPECT_EQ(decoded.text, text);
}

TEST(Windows1252, EveryByteSurvivesUnicode) {
  QByteArray bytes;
  // Covers all 256 values, including the five that Windows-1252 assigns no character, such as
  // 0x81. These too must come back as the same byte.
  for (int b = 0; b < 256; ++b) bytes.append(static_cast<char>(b));
  const QString text = FromWindows1252(bytes);
  // In the range 0x80 to 0x9F Windows-1252 differs from Latin-1, which would give U+0080 here.
  // 0xE9 is the same in both.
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

// The limit counts characters, not UTF-16 units: 300 emoji are 600 units and give 255 question
// marks. A NUL and its mark U+2400 both become a space, so a line runs the same whether its NUL is
// shown or raw. U+2514 exists in code page 850 but not in Windows-1252, so it becomes "?".
INSTANTIATE_TEST_SUITE_P(
    Cases, EngineLineTest,
    testing::Values(EngineLineCase{"ascii", S(u"A = MILIEU(B,C)"), Bytes("A = MILIEU(B,C)")},
                    EngineLineCase{"latin", S(u"\u00c9 = POINT(1,2)"), Bytes("\xc9 = POINT(1,2)")},
                    EngineLineCase{"windows_extras", S(u"\u20ac\u0152\u2019"), Bytes("\x80\x8c\x92")},
                    EngineLineCase{"no_counterpart", S(u"\u0101\u2514\U0001F600"), Bytes("???")},
                    EngineLineCase{"long_line", QString(300, u'x'), QByteArray(255, 'x')},
                    EngineLineCase{"long_line_of_pairs", QString(S(u"\U0001F600")).repeated(300), QByteArray(255, '?')},
                    EngineLineCase{"exactly_255", QString(255, u'y'), QByteArray(255, 'y')},
                    EngineLineCase{"nul_and_its_mark", QString(QChar(0)) + S(u"😀␀x"), Bytes(" ? x")}),
    [](const testing::TestParamInfo<EngineLineCase> &info) { return std::string(info.param.name); });

// The renderer reads lines straight from the bytes, and must run exactly the
// lines the editor would run after opening the same file.
class EngineLinesTest : public testing::TestWithParam<QByteArray> {};

TEST_P(EngineLinesTest, AreTheEditorsLines) {
  std::vector<QByteArray> expected;
  const FigureFileText text = DecodeFigureFile(GetParam());
  // Empty parts are kept, so blank lines count and the two lists must agree line by line.
  for (QStringView line : QStringView(text.text).tokenize(u'\n')) expected.push_back(EngineLine(line));
  std::vector<QByteArray> got;
  EngineLines lines(GetParam());
  // An empty line is a value of size 0 and does not stop the loop; an empty optional does. Each
  // view is copied before the next call, so the test does not depend on how long it stays valid.
  while (const std::optional<std::string_view> line = lines.Next())
    got.emplace_back(line->data(), static_cast<qsizetype>(line->size()));
  EXPECT_EQ(got, expected);
}

// Measures text up to its first NUL, so the UTF-32 row builds its repeated unit with an explicit
// length instead.
QByteArray Repeated(const char *text, int times) { return QByteArray(text).repeated(times); }

// The rows have no names, so the tests are numbered by position and a row put in the middle shifts
// the later ones. The long rows pass 255 characters in one, two and four byte sequences: 300 times
// C3 A9 is 600 bytes but must be cut after 255 characters, not 255 bytes.
INSTANTIATE_TEST_SUITE_P(
    Files, EngineLinesTest,
    testing::Values(Bytes(""), Bytes("\r\n"), Bytes("\n\r"), Bytes("A = POINT(1,2)\r\nB = POINT(3,4)\r\n"),
                    Bytes("a\rb\nc\r\nd\n\re"), Bytes("a\r\n\r\n"), Bytes("a\r"), Bytes("a\r\n\x1a\xc3\xa9 never read"),
                    Bytes("\x1a"), Bytes("a\0b\r\n\0", 7), Bytes("\x82t\x82 \x85 \x87\xb0\xdb\x9e"),
                    Bytes("\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xc5\x92 \xc4\x81 \xf0\x9f\x98\x80\r\n\xef\xbb\xbfx"),
                    Bytes("\xef\xbb\xbf"), Bytes("\xef\xbb\xbf" "A\xc3\xa9\r\n"), Bytes("\xef\xbb\xbf\xef\xbb\xbfT"), Bytes("\xc3\xa9\xc3"), Bytes("\xc0\x80"),
                    Bytes("\xed\xa0\x80"), Bytes("\xf4\x90\x80\x80"), Repeated("x", 300) + "\r\n" + Repeated("y", 255),
                    Repeated("\xc3\xa9", 300) + "\n" + Repeated("\xf0\x9f\x98\x80", 300) + "\rz",
                    Repeated("\x82", 400), Bytes("\0\xe2\x90\x80\r\n", 6), Utf16(u"A\0\r\n\xd800\r\x1a" "B"sv, true),
                    Utf32LE(U"x\r\n\U0001F600\x110000\n") + QByteArray("\0\0\0y", 4).repeated(300)));

}  // namespace
}  // namespace tramix
