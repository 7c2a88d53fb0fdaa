// The page session through its C interface: the table of page cases, the
// figure file codec and the random values' seeds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "figure_file_cases.h"
#include "page_cases.h"
#include "tramix_session.h"

namespace {

using tramix::session::testing::TPageCase;
using tramix::session::testing::TStep;

const std::vector<TPageCase> &Cases() {
  static const std::vector<TPageCase> cases = tramix::session::testing::ReadPageCases(TRAMIX_PAGE_CASES);
  return cases;
}

const std::map<std::string, int> Styles = {
    {"name", TRAMIX_STYLE_NAME},         {"construction", TRAMIX_STYLE_CONSTRUCTION},
    {"command", TRAMIX_STYLE_COMMAND},   {"macro", TRAMIX_STYLE_MACRO},
    {"colour-role", TRAMIX_STYLE_COLOUR_ROLE}, {"colour", TRAMIX_STYLE_COLOUR},
    {"number", TRAMIX_STYLE_NUMBER},     {"comment", TRAMIX_STYLE_COMMENT},
};
const std::map<std::string, int> Kinds = {
    {"mouse", TRAMIX_POINTER_MOUSE}, {"pen", TRAMIX_POINTER_PEN}, {"touch", TRAMIX_POINTER_TOUCH}};
const std::map<std::string, int> Buttons = {
    {"primary", TRAMIX_BUTTON_PRIMARY}, {"middle", TRAMIX_BUTTON_MIDDLE}, {"secondary", TRAMIX_BUTTON_SECONDARY}};
const std::map<std::string, int> Cursors = {
    {"default", TRAMIX_CURSOR_DEFAULT}, {"open", TRAMIX_CURSOR_OPEN_HAND}, {"closed", TRAMIX_CURSOR_CLOSED_HAND}};

// "B-E" as two numbers.
std::pair<int, int> Range(const std::string &text) {
  // The first dash splits, so B cannot be negative: "4-9" gives 4 and 9. Without a dash both ends
  // are the same number, since npos + 1 is 0 and both substrings are then the whole text.
  const std::size_t dash = text.find('-');
  return {std::stoi(text.substr(0, dash)), std::stoi(text.substr(dash + 1))};
}

// The words from index from on, joined by spaces; "none" reads as the empty text.
std::string Joined(const std::vector<std::string> &words, std::size_t from) {
  std::string out;
  for (std::size_t i = from; i < words.size(); ++i) out += (out.empty() ? "" : " ") + words[i];
  return out == "none" ? std::string() : out;
}

std::string TextOf(const TramixSession *session) {
  size_t length = 0;
  const char *text = tramix_session_text(session, &length);
  return std::string(text, length);
}

std::string LineOf(const TramixSession *session, int line) {
  const std::string text = TextOf(session);
  std::size_t begin = 0;
  for (int i = 0; i < line; ++i) begin = text.find('\n', begin) + 1;
  return text.substr(begin, text.find('\n', begin) - begin);
}

// A clock that moves only when it is read, so that timing in a case does not depend on the
// machine. It steps before it answers: the first readings are 1000, 2000, 3000. A step of 0, set
// by clock-step, holds the time still.
struct TClock {
  int64_t now = 0;
  int64_t step = 1000;
  static int64_t Tick(void *context) {
    auto *clock = static_cast<TClock *>(context);
    return clock->now += clock->step;
  }
};

class PageCase : public ::testing::TestWithParam<TPageCase> {};

// Plays one case in a session of its own, in the table's order. Actions go through take, which
// records the result; the expect steps then look at that result, at the session or at the figure.
// A failed EXPECT lets the later steps run, while a failed ASSERT leaves the function.
void RunCase(const TPageCase &page) {
  TramixSession *session = tramix_session_create(400, 300);
  ASSERT_NE(session, nullptr);
  TClock clock;
  tramix_session_set_clock(session, &TClock::Tick, &clock);
  const FigureHandle figure = tramix_session_figure(session);
  // The result of the latest step that went through take, which expect-ran and expect-menu read.
  // Steps such as text, size or keep leave it as it was.
  int last = 0;
  // Set at the first edit taken and never cleared, so expect-no-edit speaks of the whole case up
  // to its line.
  bool edited = false;
  std::map<std::string, std::pair<double, double>> kept;
  // A failed lookup is reported here, and a NAN left in place then fails a comparison by
  // EXPECT_NEAR too, where a zero could pass for a point at the origin.
  auto point = [&](const std::string &name) {
    std::pair<double, double> at{NAN, NAN};
    EXPECT_TRUE(tramix_session_point(session, name.data(), name.size(), &at.first, &at.second)) << name;
    return at;
  };
  // As a host: a redraw asked for is made, an edit goes into the text as one
  // step.
  auto take = [&](int result) {
    last = result;
    if (result & TRAMIX_SESSION_REDRAW) DRAWFIG(figure, nullptr);
    TramixEdit edit;
    if ((result & TRAMIX_SESSION_EDIT) && tramix_session_take_edit(session, &edit)) {
      tramix_session_replace(session, static_cast<size_t>(edit.Begin), static_cast<size_t>(edit.End), edit.Text,
                             static_cast<size_t>(edit.Length));
      edited = true;
    }
  };
  for (const TStep &step : page.Steps) {
    SCOPED_TRACE("page_cases.txt:" + std::to_string(step.Line));
    const std::vector<std::string> &w = step.Words;
    auto number = [&](std::size_t i) { return std::stod(w.at(i)); };
    auto integer = [&](std::size_t i) { return std::stoi(w.at(i)); };
    if (step.Word == "size") {
      tramix_session_set_size(session, static_cast<int16_t>(integer(0)), static_cast<int16_t>(integer(1)));
    } else if (step.Word == "scale") {
      ECHELLE(figure, number(0));
    } else if (step.Word == "clock-step") {
      clock.step = std::stoll(w.at(0));
    } else if (step.Word == "text") {
      tramix_session_set_text(session, step.Block.data(), step.Block.size());
    } else if (step.Word == "replace-line") {
      const std::string text = TextOf(session);
      std::size_t begin = 0;
      for (int i = 0; i < integer(0); ++i) begin = text.find('\n', begin) + 1;
      const std::size_t end = std::min(text.find('\n', begin), text.size());
      // Rest still begins with the line number; what follows the first space is taken as written,
      // inner spacing included. For "1 B = POINT(3 , 4)" the new line is "B = POINT(3 , 4)".
      const std::string with = step.Rest.substr(step.Rest.find(' ') + 1);
      tramix_session_replace(session, begin, end, with.data(), with.size());
    } else if (step.Word == "run") {
      take(tramix_session_run(session, TRAMIX_RUN_NOW));
    } else if (step.Word == "live") {
      take(tramix_session_run(session, TRAMIX_RUN_LIVE));
    } else if (step.Word == "redraw") {
      take(tramix_session_run(session, TRAMIX_RUN_NOW | TRAMIX_RUN_NEW_SEED));
    } else if (step.Word == "down") {
      take(tramix_session_pointer_down(session, integer(0), Kinds.at(w.at(1)), Buttons.at(w.at(2)), integer(3),
                                       integer(4)));
    } else if (step.Word == "move") {
      take(tramix_session_pointer_move(session, integer(0), integer(1), integer(2)));
    } else if (step.Word == "up") {
      take(tramix_session_pointer_up(session, integer(0), integer(1), integer(2)));
    } else if (step.Word == "longpress") {
      take(tramix_session_long_press(session, integer(0), integer(1), integer(2)));
    } else if (step.Word == "wheel") {
      take(tramix_session_wheel(session, number(0), integer(1), integer(2)));
    } else if (step.Word == "zoom") {
      take(tramix_session_zoom(session, integer(0)));
    } else if (step.Word == "pan") {
      take(tramix_session_pan(session, number(0), number(1)));
    } else if (step.Word == "fit") {
      take(tramix_session_fit(session));
    } else if (step.Word == "keep") {
      kept[w.at(0)] = point(w.at(0));
    } else if (step.Word == "expect-ran") {
      EXPECT_EQ((last & TRAMIX_SESSION_REDRAW) != 0, w.at(0) == "yes");
    } else if (step.Word == "expect-text") {
      EXPECT_EQ(TextOf(session), step.Block);
    } else if (step.Word == "expect-no-edit") {
      EXPECT_FALSE(edited);
    } else if (step.Word == "expect-styles") {
      const std::string line = LineOf(session, integer(0));
      std::vector<TramixTokenStyle> styles(line.size() + 1);
      styles.resize(static_cast<std::size_t>(
          tramix_session_styles(line.data(), line.size(), styles.data(), static_cast<int32_t>(styles.size()))));
      std::string got;
      for (const TramixTokenStyle &s : styles) {
        for (const auto &[word, code] : Styles)
          if (code == s.Style) got += (got.empty() ? "" : " ") + word;
        got += ":" + std::to_string(s.Begin) + "-" + std::to_string(s.End);
      }
      EXPECT_EQ(got, Joined(w, 1));
    } else if (step.Word == "expect-marks") {
      EXPECT_EQ(tramix_session_mark(session, 0, nullptr), integer(0));
    } else if (step.Word == "expect-mark") {
      TramixMark mark{};
      // The count has to be greater than the index for the mark to exist. ASSERT leaves the case
      // here, so the checks below do not go on with a mark that was not filled.
      ASSERT_GT(tramix_session_mark(session, integer(0), &mark), integer(0));
      EXPECT_EQ(mark.Line, integer(1));
      EXPECT_EQ(mark.Severity, w.at(2) == "erreur" ? TRAMIX_SEVERITY_ERROR : TRAMIX_SEVERITY_WARNING);
      EXPECT_EQ(std::make_pair(mark.Begin, mark.End), Range(w.at(3)));
      EXPECT_EQ(std::string(mark.Message), Joined(w, 4));
    } else if (step.Word == "expect-find") {
      EXPECT_EQ(tramix_session_find_mark(session, integer(0), integer(1)), integer(2));
    } else if (step.Word == "expect-count") {
      char text[128];
      tramix_session_problem_count(session, text, sizeof text);
      EXPECT_EQ(std::string(text), Joined(w, 0));
    } else if (step.Word == "expect-status") {
      char text[128];
      tramix_session_status(session, text, sizeof text);
      EXPECT_EQ(std::string(text), Joined(w, 0));
    } else if (step.Word == "expect-view") {
      double cx = 0, cy = 0;
      GETCENTRE(figure, &cx, &cy);
      // The unit is compared relative to its size, the centre absolutely: for a unit of 40 the
      // bound is 0.00004, for the centre it stays 0.000001.
      EXPECT_NEAR(GETUNIT(figure), number(0), 1e-6 * number(0));
      EXPECT_NEAR(cx, number(1), 1e-6);
      EXPECT_NEAR(cy, number(2), 1e-6);
    } else if (step.Word == "expect-point") {
      const auto at = point(w.at(0));
      EXPECT_NEAR(at.first, number(1), 1e-6);
      EXPECT_NEAR(at.second, number(2), 1e-6);
    } else if (step.Word == "expect-kept" || step.Word == "expect-moved") {
      const auto at = point(w.at(0));
      const auto before = kept.at(w.at(0));
      // Both coordinates must agree within 1e-9 to count as the same place, so a move along one
      // axis is enough for expect-moved. A name without an earlier keep throws at kept.at.
      const bool same = std::fabs(at.first - before.first) < 1e-9 && std::fabs(at.second - before.second) < 1e-9;
      EXPECT_EQ(same, step.Word == "expect-kept") << at.first << ", " << at.second;
    } else if (step.Word == "expect-hover") {
      TramixHover hover;
      tramix_session_hover(session, Kinds.at(w.at(0)), integer(1), integer(2), &hover);
      EXPECT_EQ(hover.Cursor, Cursors.at(w.at(3)));
      EXPECT_EQ(std::string(hover.Name), Joined(w, 4));
    } else if (step.Word == "expect-menu") {
      EXPECT_TRUE(last & TRAMIX_SESSION_MENU);
      TramixHover menu;
      tramix_session_menu(session, &menu);
      EXPECT_EQ(std::string(menu.Name), Joined(w, 0));
    } else {
      ADD_FAILURE() << "unknown step " << step.Word;
    }
  }
  // The session was given a pointer to the local clock, so it has to go before this function's
  // variables do.
  tramix_session_destroy(session);
}

TEST_P(PageCase, ShowsWhatTheTableSays) { RunCase(GetParam()); }

// The case names become test names, so they must be unique and made of letters, digits and
// underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Table, PageCase, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<TPageCase> &info) { return info.param.Name; });

}  // namespace

namespace {

struct TFileCase {
  const char *name;
  std::string bytes;
  std::string text;  // UTF-8
  int encoding;
  int unusual;
};

// The session allocates the text and tramix_session_free releases it, so it is copied first, by
// length because it may hold NULs. The form is filled on the way and is what Encode needs to
// rebuild the file.
std::string Decode(const std::string &bytes, TramixFileForm &form) {
  size_t length = 0;
  char *text = tramix_session_decode_file(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), &form,
                                          &length);
  std::string out(text, length);
  tramix_session_free(text);
  return out;
}

std::string Encode(const std::string &text, TramixFileForm *form) {
  size_t size = 0;
  unsigned char *bytes = tramix_session_encode_file(text.data(), text.size(), form, &size);
  std::string out(reinterpret_cast<const char *>(bytes), size);
  tramix_session_free(bytes);
  return out;
}

using namespace std::string_literals;

// Every file comes back byte for byte from its text and form.
TEST(FigureFile, KeepsEveryByte) {
  // Literals holding a NUL carry the s suffix, or the string would end there. Some are split in
  // two because a hex escape takes every hex digit that follows: "\x1AB" would be one escape, not
  // Ctrl-Z and B. The final line end is left out of the text, so two empty lines decode to a
  // single line feed.
  const TFileCase cases[] = {
      {"code page 850", "A = POINT(1 , 2)\r\n; \x82t\x82\r\n", "A = POINT(1 , 2)\n; \xC3\xA9t\xC3\xA9", TRAMIX_FILE_CP850,
       0},
      {"UTF-8", "; \xC3\xA9t\xC3\xA9\n", "; \xC3\xA9t\xC3\xA9", TRAMIX_FILE_UTF8, 0},
      {"UTF-8 with its mark", "\xEF\xBB\xBF; \xC3\xA9\r\n", "; \xC3\xA9", TRAMIX_FILE_UTF8_BOM, 0},
      {"no final line end", "A\r\nB", "A\nB", TRAMIX_FILE_CP850, 0},
      {"an empty file", "", "", TRAMIX_FILE_CP850, 0},
      {"empty lines", "\r\n\r\n", "\n", TRAMIX_FILE_CP850, 0},
      {"Ctrl-Z and what follows", "A\r\n\x1A" "B\r\n", "A\n\x1A" "B", TRAMIX_FILE_CP850, TRAMIX_FILE_HAS_CTRL_Z},
      {"NUL", "A\0B\r\n"s, "A\0B"s, TRAMIX_FILE_CP850, TRAMIX_FILE_HAS_NUL},
      {"UTF-16LE", "\xFF\xFE" "A\0\xE9\0\r\0\n\0"s, "A\xC3\xA9", TRAMIX_FILE_UTF16LE, 0},
      {"UTF-16BE beyond the BMP", "\xFE\xFF\xD8\x3D\xDE\x00\0\n"s, "\xF0\x9F\x98\x80", TRAMIX_FILE_UTF16BE, 0},
      {"UTF-32LE", "\xFF\xFE\0\0A\0\0\0\n\0\0\0"s, "A", TRAMIX_FILE_UTF32LE, 0},
      {"UTF-32BE", "\0\0\xFE\xFF\0\0\0A"s, "A", TRAMIX_FILE_UTF32BE, 0},
      {"LF ends", "A\nB\n", "A\nB", TRAMIX_FILE_CP850, 0},
      {"CR ends", "A\rB\r", "A\nB", TRAMIX_FILE_CP850, 0},
  };
  for (const TFileCase &c : cases) {
    SCOPED_TRACE(c.name);
    TramixFileForm form{};
    EXPECT_EQ(Decode(c.bytes, form), c.text);
    EXPECT_EQ(form.Encoding, c.encoding);
    EXPECT_EQ(form.Unusual, c.unusual);
    EXPECT_EQ(Encode(c.text, &form), c.bytes);
  }
}

TEST(FigureFile, SaysWhatItCouldNotKeep) {
  TramixFileForm form{};
  // Mixed line ends are saved with the first; a lone surrogate is kept.
  EXPECT_EQ(Decode("A\r\nB\nC"s, form), "A\nB\nC");
  EXPECT_EQ(form.Unusual, TRAMIX_FILE_MIXED_ENDS);
  EXPECT_EQ(Encode("A\nB\nC", &form), "A\r\nB\r\nC");
  // The unit D800 stands alone before the A and is kept as U+F0000 + D800 = U+FD800, in UTF-8 F3
  // BD A0 80. The form is filled afresh, so the mixed line ends of the file before leave no flag
  // behind.
  EXPECT_EQ(Decode("\xFF\xFE\x00\xD8" "A\0"s, form), "\xF3\xBD\xA0\x80" "A");
  EXPECT_EQ(form.Unusual, TRAMIX_FILE_KEPT_BYTES);
}

std::string Utf8(const std::u32string &text) {
  std::string out;
  for (char32_t c : text) {
    // A stray value v becomes U+F0000 + v, the session's mark for what is no character: the byte
    // 82 is Stray + 82 in a case's text, then U+F0082, in UTF-8 F3 B0 82 82. This must come before
    // the length tests, since Stray lies above the last code point.
    if (c >= tramix::filecases::Stray) c = 0xF0000 + (c - tramix::filecases::Stray);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
    } else if (c < 0x10000) {
      out += {static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3F)),
              static_cast<char>(0x80 | (c & 0x3F))};
    } else {
      out += {static_cast<char>(0xF0 | c >> 18), static_cast<char>(0x80 | (c >> 12 & 0x3F)),
              static_cast<char>(0x80 | (c >> 6 & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    }
  }
  return out;
}

// The table the editor's codec reads too.
TEST(FigureFile, ReadsTheSharedTable) {
  const std::map<std::string, int> encodings = {
      {"cp850", TRAMIX_FILE_CP850},     {"utf8", TRAMIX_FILE_UTF8},       {"utf8bom", TRAMIX_FILE_UTF8_BOM},
      {"utf16le", TRAMIX_FILE_UTF16LE}, {"utf16be", TRAMIX_FILE_UTF16BE}, {"utf32le", TRAMIX_FILE_UTF32LE},
      {"utf32be", TRAMIX_FILE_UTF32BE}};
  const std::map<std::string, unsigned> flags = {
      {"nul", TRAMIX_FILE_HAS_NUL},        {"ctrlz", TRAMIX_FILE_HAS_CTRL_Z},  {"mixed", TRAMIX_FILE_MIXED_ENDS},
      {"badunits", TRAMIX_FILE_BAD_UNITS}, {"kept", TRAMIX_FILE_KEPT_BYTES}};
  for (const tramix::filecases::TCase &c : tramix::filecases::Cases(TRAMIX_FILE_CASES)) {
    SCOPED_TRACE("figure_file_cases.txt line " + std::to_string(c.Line));
    TramixFileForm form{};
    const std::string text = Decode(c.Bytes, form);
    EXPECT_EQ(text, Utf8(c.Text));
    EXPECT_EQ(form.Encoding, encodings.at(c.Encoding));
    EXPECT_EQ(static_cast<unsigned>(form.Unusual), tramix::filecases::FlagsOf(c.SessionFlags, flags));
    // A copy goes to Encode because it may change the form; the original still has the encoding
    // found in the file for the check at the end.
    TramixFileForm written = form;
    const std::string bytes = Encode(text, &written);
    if (c.SameBytes) {
      EXPECT_EQ(bytes, c.Bytes);
    }
    TramixFileForm again{};
    EXPECT_EQ(Decode(bytes, again), text);
    EXPECT_EQ(again.Encoding, form.Encoding);
  }
}

// What a page cannot hold as text stays where it belongs once the page is
// edited: a UTF-16 file's odd byte past every unit, a byte that is no UTF-8
// after the Ctrl-Z, never before it.
TEST(FigureFile, EditsKeepTheBytesThatAreNoCharacters) {
  TramixFileForm form{};
  // After the byte order mark come A, CR and LF as whole units, then the single byte 42, which
  // becomes U+F0042. The mark stands behind the line feed, so that line end is not the file's
  // final one and stays in the text.
  const std::string text = Decode("\xFF\xFE" "A\0\r\0\n\0\x42"s, form);
  ASSERT_EQ(text, "A\n\xF3\xB0\x81\x82");
  // C is added behind the mark, yet the byte 42 is written last: in front of C it would shift
  // every later unit by one byte. The line it stood on stays as an empty one, hence the two line
  // ends in a row.
  EXPECT_EQ(Encode(text + "\nC", &form), "\xFF\xFE" "A\0\r\0\n\0\r\0\n\0" "C\0\x42"s);

  const std::string tail = Decode("\xC3\xA9\x1A\x82"s, form);
  ASSERT_EQ(tail, "\xC3\xA9\x1A\xF3\xB0\x82\x82");
  // In a file of single bytes the 82 can stay where it is. The new line end is CR LF although the
  // file had none to copy.
  EXPECT_EQ(Encode(tail + "\n\xC3\xA9", &form), "\xC3\xA9\x1A\x82\r\n\xC3\xA9"s);
  // With the Ctrl-Z gone the mark is a character, and the file stays UTF-8.
  EXPECT_EQ(Encode("\xC3\xA9\xF3\xB0\x82\x82", &form), "\xC3\xA9\xF3\xB0\x82\x82"s);
  // Without the form's word for them, marks are the characters they look like.
  TramixFileForm plain{TRAMIX_FILE_UTF16LE, 0, 0, 0};
  // In hex, F0042 less 10000 is E0042; its upper ten bits give DB80 and its lower ten DC42, each
  // written low byte first.
  EXPECT_EQ(Encode("\xF3\xB0\x81\x82", &plain), "\xFF\xFE\x80\xDB\x42\xDC"s);
}

// A file holding a mark's character itself has it read as that character;
// what is no character is then reported and saved as U+FFFD.
TEST(FigureFile, AFileWithMarksOfItsOwnKeepsThem) {
  TramixFileForm form{};
  // DB80 DC42 is a proper surrogate pair for U+F0042, the very character that would mark a stray
  // byte 42, and D800 has no partner. Were D800 kept as a mark too, saving could not tell which of
  // the two stands for a character.
  const std::string file = "\xFF\xFE\x80\xDB\x42\xDC\x00\xD8"s;
  EXPECT_EQ(Decode(file, form), "\xF3\xB0\x81\x82\xEF\xBF\xBD");
  EXPECT_EQ(form.Unusual, TRAMIX_FILE_BAD_UNITS);
  EXPECT_EQ(Encode("\xF3\xB0\x81\x82\xEF\xBF\xBD", &form), "\xFF\xFE\x80\xDB\x42\xDC\xFD\xFF"s);
}

TEST(FigureFile, TextBeyondTheCodePageIsSavedInUtf8) {
  TramixFileForm form{TRAMIX_FILE_CP850, 0, 1, 0};
  EXPECT_EQ(Encode("; \xE2\x82\xAC", &form), "; \xE2\x82\xAC\r\n");
  EXPECT_EQ(form.Encoding, TRAMIX_FILE_UTF8);
  // The defaults: code page 850, CR LF, a final line end unless empty.
  EXPECT_EQ(Encode("; \xC3\xA9", nullptr), "; \x82\r\n");
  EXPECT_EQ(Encode("", nullptr), "");
}

// The same state before the same statement places a random point alike, in
// any figure; the session seeds every line so.
TEST(RandomState, SameStateSamePlace) {
  double place[2][2] = {};
  // Two sessions, each with its own figure, get the same seed before the same text is run. The
  // places are compared exactly, because the same draws through the same arithmetic leave no
  // rounding to allow for.
  for (auto &at : place) {
    TramixSession *session = tramix_session_create(400, 300);
    tramix_session_set_seed(session, 42);
    tramix_session_set_text(session, "A = POINT", 9);
    tramix_session_run(session, TRAMIX_RUN_NOW);
    ASSERT_TRUE(tramix_session_point(session, "a", 1, &at[0], &at[1]));
    tramix_session_destroy(session);
  }
  EXPECT_EQ(place[0][0], place[1][0]);
  EXPECT_EQ(place[0][1], place[1][1]);
  EXPECT_LT(std::fabs(place[0][0]), 8);
}

TEST(Version, FromTheProject) { EXPECT_STREQ(tramix_version(), TRAMIX_VERSION_STRING); }

}  // namespace

namespace {

// What a figure file keeps and the page shows, the engine does not read: the
// lines after a Ctrl-Z, and a NUL, which it reads as a space.
TEST(Run, ReadsTheTextAsAFigureFileIsRead) {
  TramixSession *session = tramix_session_create(400, 300);
  // The s suffix keeps the NUL, which sits inside the first statement, and the Ctrl-Z ends the
  // second. A's y of 2 shows that the statement was read beyond the NUL. The third line should not
  // be read at all, so no mark may come from it.
  const std::string text = "A = POINT(1 ,\0 2)\nB = POINT(3 , 4)\x1A\nI = MILEU(A, B)"s;
  tramix_session_set_text(session, text.data(), text.size());
  tramix_session_run(session, TRAMIX_RUN_NOW);
  double x = 0, y = 0;
  EXPECT_TRUE(tramix_session_point(session, "A", 1, &x, &y));
  EXPECT_EQ(y, 2);
  EXPECT_TRUE(tramix_session_point(session, "B", 1, &x, &y));
  EXPECT_EQ(tramix_session_mark(session, 0, nullptr), 0);
  tramix_session_destroy(session);
}

}  // namespace

namespace {

// Any bytes come back from their text, unless the form says it could not
// keep them; made of the bytes that decide a file's form.
TEST(FigureFile, AnyBytesComeBack) {
  // Line ends, NUL, Ctrl-Z and the bytes of the UTF-8 and UTF-16 byte order marks, mixed with
  // bytes that are text; the s suffix keeps the NUL in the middle.
  const std::string alphabet = "A=(,)\r\n\0\x1A\x82\xC3\xA9\xFF\xFE\xEF\xBB\xBF"s;
  // The seed is fixed and the remainder is taken directly, since mt19937 gives the same numbers
  // everywhere while the standard distributions may differ between libraries. A round named in a
  // failure therefore repeats exactly.
  std::mt19937 random(7);
  for (int round = 0; round < 3000; ++round) {
    std::string bytes(random() % 12, ' ');
    for (char &b : bytes) b = alphabet[random() % alphabet.size()];
    TramixFileForm form{};
    const std::string text = Decode(bytes, form);
    // A host gets well-formed UTF-8, which colours without trouble.
    std::vector<TramixTokenStyle> styles(text.size() + 1);
    tramix_session_styles(text.data(), text.size(), styles.data(), static_cast<int32_t>(styles.size()));
    // These two are the losses the form owns up to: mixed line ends are saved as the first kind
    // and bad units as U+FFFD, so the bytes may differ. Kept bytes, NULs and Ctrl-Z are no excuse.
    if (form.Unusual & (TRAMIX_FILE_MIXED_ENDS | TRAMIX_FILE_BAD_UNITS)) continue;
    ASSERT_EQ(Encode(text, &form), bytes) << "round " << round;
  }
}

}  // namespace

namespace {

// A move by program leaves the edit a drag would: only the numbers of the
// point's line, a random point's included; it waits for a held point and for
// an edit the host has not taken, and a point with no line of its own moves
// without an edit.
TEST(MovePoint, WritesTheNumbersBackAsADrag) {
  TramixSession *session = tramix_session_create(400, 300);
  const std::string text = "a = point(1 , 2) ; gauche\nO = POINT(0 , 0)\nK = CERCLE(O, 2)\nM = POINTSUR(K)\n"
                           "S = SEGMENT(P, Q)\nFIXER(O)";
  tramix_session_set_text(session, text.data(), text.size());
  tramix_session_run(session, TRAMIX_RUN_NOW);
  TramixEdit edit{};
  // A is asked for in another case than the page writes it. M lies on the circle of radius 2
  // around the origin, so of (0, 5) only the direction counts: straight up, written as A=90.
  const struct {
    const char *name;
    double x, y;
    int line;
    const char *written;
  } cases[] = {{"A", -1.5, 3.25, 0, "a = point(-1.5 , 3.25) ; gauche"}, {"m", 0, 5, 3, "M = POINTSUR(K,A=90)"}};
  for (const auto &c : cases) {
    EXPECT_EQ(tramix_session_move_point(session, c.name, std::strlen(c.name), c.x, c.y),
              TRAMIX_SESSION_REDRAW | TRAMIX_SESSION_EDIT);
    // The first move's edit has not been taken, so a second move is refused with 0, and the edit
    // taken below must still hold the first numbers.
    EXPECT_EQ(tramix_session_move_point(session, c.name, std::strlen(c.name), 0, 0), 0) << "an edit waits";
    ASSERT_TRUE(tramix_session_take_edit(session, &edit));
    EXPECT_EQ(edit.Line, c.line);
    tramix_session_replace(session, static_cast<size_t>(edit.Begin), static_cast<size_t>(edit.End), edit.Text,
                           static_cast<size_t>(edit.Length));
    EXPECT_EQ(LineOf(session, c.line), c.written);
  }
  // P was made on the way by SEGMENT, at random: it moves, its line stays.
  EXPECT_EQ(tramix_session_move_point(session, "P", 1, 7, 7), TRAMIX_SESSION_REDRAW);
  double x = 0, y = 0;
  ASSERT_TRUE(tramix_session_point(session, "P", 1, &x, &y));
  EXPECT_EQ(x, 7);
  for (const char *refused : {"O", "K", "Z", ""})
    EXPECT_EQ(tramix_session_move_point(session, refused, std::strlen(refused), 1, 1), 0) << refused;
  // A was moved to (-1.5, 3.25) above. At ten pixels a unit from the centre (200, 150), with y
  // upwards, that is (185, 117.5), so the press at (185, 118) takes hold of it and the next move
  // is refused.
  EXPECT_EQ(tramix_session_pointer_down(session, 1, TRAMIX_POINTER_MOUSE, TRAMIX_BUTTON_PRIMARY, 185, 118),
            TRAMIX_SESSION_REDRAW);
  EXPECT_EQ(tramix_session_move_point(session, "A", 1, 2, 2), 0) << "a point is held";
  EXPECT_EQ(tramix_session_move_point(nullptr, "A", 1, 2, 2), 0);
  tramix_session_destroy(session);
}

}  // namespace

namespace {

// What GETINFO says of an object by its folded name, its reals read, and the
// statement of its line; measures and unknown names give nothing.
TEST(Object, ByFoldedName) {
  TramixSession *session = tramix_session_create(400, 300);
  const std::string text = "\xC3\xA9t\xC3\xA9 = POINT(1.5 , -2)\nK = CERCLE(ETE, 3)\nM = MESURER(ETE, K)";
  tramix_session_set_text(session, text.data(), text.size());
  tramix_session_run(session, TRAMIX_RUN_NOW);
  DRAWFIG(tramix_session_figure(session), nullptr);
  TramixObject object{};
  ASSERT_TRUE(tramix_session_object(session, "\xC3\xA9t\xC3\xA9", 5, &object));
  EXPECT_STREQ(object.Name, "ETE");
  EXPECT_EQ(object.Kind, TRAMIX_KIND_FREE_POINT);
  EXPECT_EQ(object.Values[0], 1.5);
  EXPECT_EQ(object.Values[1], -2);
  ASSERT_TRUE(tramix_session_object(session, "k", 1, &object));
  EXPECT_EQ(object.Kind, TRAMIX_KIND_CIRCLE);
  EXPECT_EQ(object.Values[2], 3);
  EXPECT_NE(object.Flags & TRAMIX_FLAG_DEFINED, 0);
  EXPECT_FALSE(tramix_session_object(session, "M", 1, &object));
  EXPECT_FALSE(tramix_session_object(session, "K", 1, nullptr));
  char statement[64];
  // The result is the length without the closing NUL: "ETE = POINT(1.5 , -2)" has 21 characters.
  // The name comes back folded, unlike in the page text.
  EXPECT_EQ(tramix_session_statement(session, "ete", 3, statement, sizeof statement), 21u);
  EXPECT_STREQ(statement, "ETE = POINT(1.5 , -2)");
  EXPECT_EQ(tramix_session_statement(session, "Z", 1, statement, sizeof statement), 0u);
  tramix_session_destroy(session);
}

}  // namespace

namespace {

// The colour of each named object's pens, as a drawing gives them.
class PenSurface : public TramixSurface {
 public:
  // Filled by name between BeginObject and EndObject. The last selection wins, a brush's or a
  // font's as much as a pen's, and an object drawn without any selection has no entry.
  std::map<std::string, uint32_t> ink;
  Object CreatePen(PenStyle, int, uint32_t colour) override { return Keep(colour); }
  Object CreateSolidBrush(uint32_t colour) override { return Keep(colour); }
  Object CreateFont(const char *, int) override { return Keep(0); }
  // Handles run from 1, so the colour of a handle is one place lower in made_. The 0 returned as
  // the earlier object is outside that range: putting it back after drawing leaves the recorded
  // colour alone. Selections outside a named object are ignored too.
  Object Select(Object object) override {
    if (object > 0 && static_cast<std::size_t>(object) <= made_.size() && drawing_) ink[name_] = made_[object - 1];
    return 0;
  }
  void Delete(Object) override {}
  void Rectangle(int, int, int, int) override {}
  void MoveTo(int, int) override {}
  void LineTo(int, int) override {}
  void Ellipse(int, int, int, int) override {}
  void SetPixel(int, int, uint32_t) override {}
  void TextExtent(const char *, int length, int *width, int *height) override { *width = 8 * length, *height = 16; }
  void TextOut(int, int, const char *, int) override {}
  void SetTextColour(uint32_t) override {}
  void SetTextBackground(uint32_t) override {}
  void SetTransparentBackground() override {}
  void SetTextAlign(TextAlign) override {}
  void BeginObject(const char *name, int length) override { name_.assign(name, length), drawing_ = true; }
  void EndObject() override { drawing_ = false; }

 private:
  Object Keep(uint32_t colour) {
    made_.push_back(colour);
    return static_cast<Object>(made_.size());
  }
  std::vector<uint32_t> made_;
  std::string name_;
  bool drawing_ = false;
};

// Draws on a fresh surface each time, so colours of an earlier drawing cannot linger. at() on the
// result throws for a name that was not drawn.
std::map<std::string, uint32_t> Inks(TramixSession *session) {
  PenSurface surface;
  DRAWFIG(tramix_session_figure(session), &surface);
  return surface.ink;
}

// A highlight outlives the runs that rebuild the figure, finds names as the
// engine folds them, and never chooses what it shows.
TEST(Highlight, SurvivesRunsWithoutChoosing) {
  constexpr uint32_t Chosen = 0x800000;  // the default COULEURCHOISI
  TramixSession *session = tramix_session_create(400, 300);
  std::string text = "A = POINT(1 , 2)\nB = POINT(5 , 2)\nS = SEGMENT(A, B)\nT = SEGMENT(B, A)";
  tramix_session_set_text(session, text.data(), text.size());
  tramix_session_run(session, TRAMIX_RUN_NOW);
  const auto plain = Inks(session);
  ASSERT_NE(plain.at("S"), Chosen);
  // Comma, spaces and line feed all separate names. The second name has no object yet; the loop
  // adds it, and the highlight must find it after the next run.
  const std::string names = "s,\xC3\xA9t\xC3\xA9  a\n";
  EXPECT_EQ(tramix_session_highlight(session, names.data(), names.size()), TRAMIX_SESSION_REDRAW);
  for (int run = 0; run < 2; ++run) {
    const auto shown = Inks(session);
    EXPECT_EQ(shown.at("S"), Chosen) << run;
    EXPECT_EQ(shown.at("A"), Chosen) << run;
    EXPECT_EQ(shown.at("T"), plain.at("T")) << run;
    if (run == 1) {
      EXPECT_EQ(shown.at("ETE"), Chosen);
    }
    TramixObject object{};
    ASSERT_TRUE(tramix_session_object(session, "S", 1, &object));
    EXPECT_EQ(object.Flags & TRAMIX_FLAG_CHOSEN, 0);
    const std::string added = "\n\xC3\xA9t\xC3\xA9 = POINT(0 , 0)";
    // Inserted at the end, where begin and end are both the old length. text is extended in step
    // with the page, so its size stays the right offset for the next round.
    tramix_session_replace(session, text.size(), text.size(), added.data(), added.size());
    text += added;
    tramix_session_run(session, TRAMIX_RUN_NOW);
  }
  tramix_session_highlight(session, "", 0);
  tramix_session_run(session, TRAMIX_RUN_NOW);
  EXPECT_EQ(Inks(session).at("S"), plain.at("S"));
  EXPECT_EQ(tramix_session_highlight(nullptr, "A", 1), 0);
  tramix_session_destroy(session);
}

// The caret's line: the objects it makes now, after every run, replacing the
// names a host gave; a redraw only when what is shown changes.
TEST(Highlight, TheCaretsLineAcrossRuns) {
  constexpr uint32_t Chosen = 0x800000;
  TramixSession *session = tramix_session_create(400, 300);
  const std::string text = "A = POINT(1 , 2)\n' a comment\nB = POINT(5 , 2)\nS = SEGMENT(A, B)\n";
  tramix_session_set_text(session, text.data(), text.size());
  tramix_session_run(session, TRAMIX_RUN_NOW);
  const auto plain = Inks(session);
  tramix_session_highlight(session, "A", 1);
  EXPECT_EQ(tramix_session_highlight_line(session, 3), TRAMIX_SESSION_REDRAW);
  EXPECT_EQ(Inks(session).at("S"), Chosen);
  EXPECT_EQ(Inks(session).at("A"), plain.at("A"));
  EXPECT_EQ(tramix_session_highlight_line(session, 3), 0);
  // The line now makes another object: the run finds it.
  const std::size_t at = text.find("S = ");
  tramix_session_replace(session, at, at + 1, "T", 1);
  tramix_session_run(session, TRAMIX_RUN_NOW);
  EXPECT_EQ(Inks(session).at("T"), Chosen);
  EXPECT_EQ(tramix_session_highlight_line(session, 0), TRAMIX_SESSION_REDRAW);
  EXPECT_EQ(Inks(session).at("A"), Chosen);
  EXPECT_EQ(Inks(session).at("T"), plain.at("S"));
  // A negative line ends the highlight. That changes the drawing, so a redraw is asked for, while
  // the two calls after it go from nothing to nothing and return 0.
  EXPECT_EQ(tramix_session_highlight_line(session, -1), TRAMIX_SESSION_REDRAW);
  // A line that makes nothing shows nothing, as no line does.
  EXPECT_EQ(tramix_session_highlight_line(session, 1), 0);
  EXPECT_EQ(tramix_session_highlight_line(session, 99), 0);
  EXPECT_EQ(Inks(session).at("A"), plain.at("A"));
  EXPECT_EQ(tramix_session_highlight_line(nullptr, 0), 0);
  tramix_session_destroy(session);
}


// The grab chooses a point only while it is held: after a click, a drag or a
// long press, the point CHOISIR chose is chosen again, in the figure and in
// its menu, and the other stays plain; the page text is not touched.
TEST(Release, KeepsTheChosenStateThePageGives) {
  constexpr uint32_t Chosen = 0x800000;
  const std::string text = "A = POINT(1 , 2)\nB = POINT(5 , 2)\nCHOISIR(A)";
  const struct {
    const char *gesture;
    int kind;
    bool drag, longPress;
  } gestures[] = {{"click", TRAMIX_POINTER_MOUSE, false, false},
                  {"drag", TRAMIX_POINTER_MOUSE, true, false},
                  {"long press", TRAMIX_POINTER_TOUCH, false, true}};
  // Each gesture is tried on both points in a new session: A checks that the chosen state comes
  // back, B that it does not stick after the grab.
  for (const auto &g : gestures) {
    for (const char *name : {"A", "B"}) {
      SCOPED_TRACE(std::string(g.gesture) + " on " + name);
      TramixSession *session = tramix_session_create(400, 300);
      tramix_session_set_text(session, text.data(), text.size());
      tramix_session_run(session, TRAMIX_RUN_NOW);
      const bool chosen = name[0] == 'A';
      // Ten pixels a unit from the centre (200, 150), with y upwards, puts (1, 2) at (210, 130)
      // and (5, 2) at (250, 130).
      const int x = chosen ? 210 : 250, y = 130;
      ASSERT_EQ(tramix_session_pointer_down(session, 1, g.kind, TRAMIX_BUTTON_PRIMARY, x, y), TRAMIX_SESSION_REDRAW);
      if (g.drag) tramix_session_pointer_move(session, 1, x + 10, y);
      if (g.longPress) {
        EXPECT_NE(tramix_session_long_press(session, 1, x, y) & TRAMIX_SESSION_MENU, 0);
      }
      tramix_session_pointer_up(session, 1, g.drag ? x + 10 : x, y);
      TramixObject object{};
      ASSERT_TRUE(tramix_session_object(session, name, 1, &object));
      EXPECT_EQ((object.Flags & TRAMIX_FLAG_CHOSEN) != 0, chosen);
      TramixMenuItem item{};
      tramix_session_object_menu(session, name, 1, 1, &item);
      ASSERT_EQ(item.Command, TRAMIX_MENU_CHOISIR);
      EXPECT_EQ(item.Checked != 0, chosen);
      EXPECT_EQ(Inks(session).at(name) == Chosen, chosen);
      TramixEdit edit{};
      // Only a drag leaves an edit. It is taken here but not put back with tramix_session_replace,
      // so the page text compared below is still the one set at the start.
      EXPECT_EQ(tramix_session_take_edit(session, &edit), g.drag);
      if (g.drag) {
        EXPECT_EQ(edit.Line, chosen ? 0 : 1) << "only the numbers of the dragged point";
      }
      EXPECT_EQ(TextOf(session), text);
      tramix_session_destroy(session);
    }
  }
}

}  // namespace
