/*
 * Checks the code page conversions, the UTF-8 decoding beneath them, the line reader and the file
 * stamps. The conversion tests work on strings in memory, mostly as tables of input and expected
 * output. The others write raw bytes into a temporary directory of their own and read them back
 * through TTextReader or StampOf, so line ends, Ctrl-Z and NUL reach the code exactly as spelled
 * in the test.
 */
#include "lang/textfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "testing/support.h"

namespace tramix {
namespace {

using testing::Bytes;
using testing::TTempDir;
using testing::WriteBytes;

std::string Byte(int b) { return std::string(1, static_cast<char>(b)); }

TEST(CodePages, Cp850AndWindows1252Agree) {
  struct Pair {
    int cp850;
    int windows1252;
  };
  // é, É, ç, à, £, ß, ƒ, no-break space
  for (const Pair p : {Pair{0x82, 0xE9}, Pair{0x90, 0xC9}, Pair{0x87, 0xE7}, Pair{0x85, 0xE0},
                       Pair{0x9C, 0xA3}, Pair{0xE1, 0xDF}, Pair{0x9F, 0x83}, Pair{0xFF, 0xA0}}) {
    // Each pair is tried in both directions, so a table entry wrong on one side only still shows.
    EXPECT_EQ(Cp850ToWindows1252(Byte(p.cp850)), Byte(p.windows1252)) << p.cp850;
    EXPECT_EQ(Windows1252ToCp850(Byte(p.windows1252)), Byte(p.cp850)) << p.windows1252;
  }
  // Box drawing and the dotless i have no Windows-1252 form; €, Œ and the
  // undefined 0x81 have no code page 850 form.
  EXPECT_EQ(Cp850ToWindows1252(Byte(0xB0) + Byte(0xD5)), "??");
  EXPECT_EQ(Windows1252ToCp850(Byte(0x80) + Byte(0x8C) + Byte(0x81)), "???");
  // Bytes keeps the embedded NUL, so this shows that NUL and Ctrl-Z pass through the conversions
  // like other ASCII; ending the text at a Ctrl-Z is left to the reader.
  const std::string ascii = Bytes("A = POINT(1 , 2)\0\x1A");
  EXPECT_EQ(Cp850ToWindows1252(ascii), ascii);
  EXPECT_EQ(Windows1252ToCp850(ascii), ascii);
  // The upper half must be reversible wherever a counterpart exists. Starting at 128 keeps the
  // real '?' (63) out, so a '?' here can only mean that there is none.
  for (int b = 128; b < 256; ++b) {
    const std::string converted = Cp850ToWindows1252(Byte(b));
    if (converted != "?") {
      EXPECT_EQ(Windows1252ToCp850(converted), Byte(b)) << b;
    }
  }
}

TEST(CodePages, Utf8) {
  // All 256 bytes survive the round trip, even those Windows-1252 leaves undefined: 0x81 travels
  // as U+0081, the bytes C2 81, as the next check spells out.
  std::string all;
  for (int b = 0; b < 256; ++b) all += Byte(b);
  EXPECT_EQ(Utf8ToWindows1252(Windows1252ToUtf8(all)), all);
  EXPECT_EQ(Windows1252ToUtf8("\x80\x81\xE9"), "\xE2\x82\xAC\xC2\x81\xC3\xA9");

  struct Case {
    const char *utf8;
    const char *windows1252;
  };
  for (const Case c : {
           Case{"\xE4\xB8\xAD", "?"},              // a character Windows-1252 lacks
           Case{"\xF0\x9F\x98\x80", "?"},          // beyond the basic plane
           Case{"\xC2\x80", "?"},                  // the C1 control 0x80 is € in Windows-1252
           Case{"a\xC3(", "a?("},                  // cut short
           Case{"\xE9t\xE9", "?t?"},               // Latin-1 bytes
           Case{"\xC0\xAF", "??"},                 // overlong
           Case{"\xED\xA0\x80", "???"},            // surrogate
           Case{"\xF4\x90\x80\x80", "????"},       // beyond U+10FFFF
       }) {
    EXPECT_EQ(Utf8ToWindows1252(c.utf8), c.windows1252) << c.utf8;
  }

  // Both conditions must hold: plain ASCII and the empty text fail for want of a non-ASCII
  // character, and one stray 0xFF spoils an otherwise good text.
  EXPECT_TRUE(IsUtf8WithNonAscii("P\xC3\xA9"));
  EXPECT_TRUE(IsUtf8WithNonAscii("\xF0\x9F\x98\x80"));
  for (const char *text : {"plain", "", "\xE9", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                           "\xC3\xA9\xFF"})
    EXPECT_FALSE(IsUtf8WithNonAscii(text)) << text;
}

// The one reading and writing of a code point every layer shares.
TEST(CodePages, Utf8Characters) {
  // Also proves that the decoder can be used in constant expressions.
  static_assert(text::Utf8CharAt("\xC3\xA9", 0).Value == 0xE9);
  struct Case {
    std::string_view utf8;
    std::size_t at;
    char32_t value;
    std::size_t length;  // bytes read
  };
  // Stands for a failed decoding; the loop derives the expected Valid from it, so a genuine U+FFFD
  // in the input cannot be a row of this table.
  constexpr char32_t Bad = 0xFFFD;
  for (const Case c : {
           Case{"A", 0, 'A', 1},
           Case{"a\xC3\xA9", 1, 0xE9, 2},
           Case{"\xE2\x82\xAC", 0, 0x20AC, 3},
           Case{"\xF0\x9F\x98\x80", 0, 0x1F600, 4},
           Case{"\xF4\x8F\xBF\xBF", 0, 0x10FFFF, 4},
           Case{"\xC0\xAF", 0, Bad, 1},                   // overlong, two bytes
           Case{"\xE0\x80\xAF", 0, Bad, 1},              // overlong, three bytes
           Case{"\xF0\x8F\xBF\xBF", 0, Bad, 1},         // overlong, four bytes
           Case{"\xED\xA0\x80", 0, Bad, 1},              // surrogate
           Case{"\xF4\x90\x80\x80", 0, Bad, 1},         // beyond U+10FFFF
           Case{"\xF5\x80\x80\x80", 0, Bad, 1},         // a lead of nothing
           Case{"\x80", 0, Bad, 1},                        // a stray continuation byte
           Case{"ab\xE2\x82", 2, Bad, 2},                 // cut short by the end
           Case{"\xF0\x9F\x98(", 0, Bad, 3},             // cut short by the next character
       }) {
    const text::TUtf8Char got = text::Utf8CharAt(c.utf8, c.at);
    EXPECT_EQ(got.Value, c.value) << c.utf8;
    EXPECT_EQ(got.Length, c.length) << c.utf8;
    EXPECT_EQ(got.Valid, c.value != Bad) << c.utf8;
    // Encoding the value again must give back the bytes from the starting position to the end, so
    // a valid row may have nothing after its character.
    if (got.Valid) {
      std::string written;
      text::AppendUtf8(written, c.value);
      EXPECT_EQ(written, c.utf8.substr(c.at)) << c.utf8;
    }
  }
}

struct LineCase {
  const char *name;
  std::string bytes;
  std::vector<std::string> lines;
  // Makes a failure report show the case's name instead of its raw bytes.
  friend void PrintTo(const LineCase &c, std::ostream *os) { *os << c.name; }
};

class ReaderLines : public ::testing::TestWithParam<LineCase> {};

// The count of 100 ends the loop should the reader ever fail to reach the end of a file.
TEST_P(ReaderLines, SplitsAsExpected) {
  TTempDir dir;
  ASSERT_TRUE(dir.Made());
  WriteBytes(dir.Path("f.txt"), GetParam().bytes);
  TTextReader reader;
  ASSERT_TRUE(reader.Open(dir.Path("f.txt")));
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadLine(line) && lines.size() < 100) lines.push_back(line);
  EXPECT_EQ(lines, GetParam().lines);
}

const std::string X300(300, 'x');
// As long as a line may be by default, so it must come through whole where X300 loses its last 45
// bytes.
const std::string X255(255, 'x');

// Literals are split after \x1A where a hex digit follows, since the escape would otherwise
// swallow it. In "A\n\rB" the LF ends A and the CR ends an empty line, because only a CR looks
// ahead for a partner. A Ctrl-Z counts even in the part of a long line that is thrown away, so the
// B after it is not read.
INSTANTIATE_TEST_SUITE_P(
    TextFile, ReaderLines,
    ::testing::Values(
        LineCase{"CrLf", "A\r\nB\r\n", {"A", "B"}},
        LineCase{"CrAlone", "A\rB\r", {"A", "B"}},
        LineCase{"LfAlone", "A\nB", {"A", "B"}},
        LineCase{"LfThenCrAreTwoEnds", "A\n\rB", {"A", "", "B"}},
        LineCase{"CrCrLf", "A\r\r\nB", {"A", "", "B"}},
        LineCase{"EmptyLinesKept", "\r\n\r\nA", {"", "", "A"}},
        LineCase{"EmptyFile", "", {}},
        LineCase{"CtrlZEndsMidLine", "AB\x1A" "CD\r\nEF", {"AB"}},
        LineCase{"CtrlZAfterCr", "A\r\x1A" "B", {"A"}},
        LineCase{"CtrlZFirst", "\x1A" "A", {}},
        LineCase{"NulInsideLine", Bytes("A\0B\r\nC"), {Bytes("A\0B"), "C"}},
        LineCase{"LongLineCut", X300 + "\r\nB", {X255, "B"}},
        LineCase{"CtrlZInSkippedRest", X300 + "\x1A\r\nB", {X255}},
        LineCase{"Exactly255", X255 + "\r\n", {X255}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TextReader, LongerLimitRewindAndBytes) {
  TTempDir dir;
  ASSERT_TRUE(dir.Made());
  WriteBytes(dir.Path("f.txt"), X300 + "\r\nAB\x1A" "C");
  TTextReader reader;
  ASSERT_TRUE(reader.Open(dir.Path("f.txt")));
  std::string line;
  ASSERT_TRUE(reader.ReadLine(line, 1000));
  EXPECT_EQ(line, X300);
  ASSERT_TRUE(reader.Rewind());
  int count = 0;
  while (reader.ReadByte() >= 0) ++count;
  // 300 letters, CR, LF, A and B make 304; the C behind the Ctrl-Z is not counted, and ReadLine
  // then finds the end already reached.
  EXPECT_EQ(count, 304);  // up to the Ctrl-Z
  EXPECT_FALSE(reader.ReadLine(line));
}

TEST(TextReader, OpensRegularFilesOnly) {
  TTempDir dir;
  ASSERT_TRUE(dir.Made());
  WriteBytes(dir.Path("a"), "A\r\n");
  ASSERT_EQ(::mkfifo(dir.Path("fifo").c_str(), 0600), 0);
  TTextReader reader;
  EXPECT_TRUE(reader.Open(dir.Path("a")));
  // The names are a directory, a FIFO without a writer, which must not block, a device, a missing
  // file, an empty name, and one that would open the existing file a if it were cut at its NUL.
  for (const std::string &name : {dir.Path(""), dir.Path("fifo"), std::string("/dev/null"),
                                  dir.Path("missing"), std::string(), dir.Path("a") + std::string("\0b", 2)})
    EXPECT_FALSE(reader.Open(name)) << name;
  std::string line;
  // The first Open succeeded, yet the failed ones after it leave the reader closed, not on the
  // earlier file.
  EXPECT_FALSE(reader.ReadLine(line));
  EXPECT_FALSE(reader.Rewind());
}

TEST(FileStamps, NameRegularFiles) {
  TTempDir dir;
  ASSERT_TRUE(dir.Made());
  const std::string path = dir.Path("f.txt");
  TFileStamp stamp;
  EXPECT_FALSE(StampOf(path, stamp));
  EXPECT_FALSE(StampOf(dir.Root().string(), stamp)) << "a directory";
  WriteBytes(path, "abc");
  ASSERT_TRUE(StampOf(path, stamp));
  EXPECT_EQ(stamp.Size, 3);
  TTextReader reader;
  TFileStamp opened;
  ASSERT_TRUE(reader.Open(path));
  ASSERT_TRUE(reader.Stamp(opened));
  // The stamp taken by name and the one from the open file must match in every field, so a caller
  // can compare the two to tell whether the name still leads to the file it read.
  EXPECT_EQ(opened, stamp);
}

TEST(TextReader, NamesAreWindows1252) {
  TTempDir dir;
  ASSERT_TRUE(dir.Made());
  WriteBytes(dir.Path("\xC3\xA9t\xC3\xA9.fig"), "A\r\n");
  TTextReader reader;
  // The file was created under its UTF-8 name; the same name in Windows-1252, with é as the single
  // byte 0xE9, has to find it.
  EXPECT_TRUE(reader.Open(dir.Path("\xE9t\xE9.fig")));
}

}  // namespace
}  // namespace tramix
