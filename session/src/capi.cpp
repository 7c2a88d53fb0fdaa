// The C interface of tramix_session.h over TPageSession.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "construction.h"
#include "filecodec.h"
#include "pagesession.h"
#include "pagetext.h"
#include "statements.h"
#include "tramix.hpp"
#include "tramix_session.h"

using tramix::session::TPageSession;

// Hosts without C headers (the WebAssembly page, Python) read the records by
// these sizes and offsets, with no padding anywhere.
static_assert(sizeof(TramixMark) == 1040 && offsetof(TramixMark, Message) == 16);
// tramix_session_styles fills an array of these, so 12 is also the stride by which a host steps
// from one record to the next.
static_assert(sizeof(TramixTokenStyle) == 12);
static_assert(sizeof(TramixHover) == 40 && offsetof(TramixHover, Name) == 8);
// Text starts at 24 of 1048 bytes, which leaves at most 1024 for it; tramix_session_write_numbers
// refuses an edit that does not fit there with its closing zero.
static_assert(sizeof(TramixEdit) == 1048 && offsetof(TramixEdit, Text) == 24);
static_assert(sizeof(TramixFileForm) == 16);
static_assert(sizeof(TramixObject) == 72 && offsetof(TramixObject, Values) == 8 && offsetof(TramixObject, Name) == 40);
static_assert(sizeof(TramixPreview) == 48 && offsetof(TramixPreview, X1) == 8);
// Five 64-bit numbers come before Text, 5 * 8 = 40. Text is a pointer into the session, not a
// buffer of the record.
static_assert(sizeof(TramixToolEdit) == 56 && offsetof(TramixToolEdit, Text) == 40);
static_assert(sizeof(TramixObjectAt) == 560 && offsetof(TramixObjectAt, Name) == 16 &&
              offsetof(TramixObjectAt, Statement) == 48);
// With Caption at 8 of 72 bytes, a caption has at most 64 bytes, its closing zero included.
static_assert(sizeof(TramixMenuItem) == 72 && offsetof(TramixMenuItem, Caption) == 8);

// What a host holds by pointer: the page, the building tools that work on it, and the last tool
// edit, whose text must outlive the call that hands it over.
struct TramixSession {
  TPageSession page;
  // Built from page, so page has to stay declared above it: members are constructed in declaration
  // order and destroyed in the reverse order.
  tramix::session::TTools tools{page};
  // The text of the edit last taken, kept for the host to read.
  tramix::session::TTextEdit taken;
  TramixSession(FigureHandle figure, int16_t width, int16_t height) : page(figure, width, height) {}
};

namespace {

// No exception reaches a C caller; the only one possible is running out of
// memory, after which the session stays usable.
template <typename Result, typename Work>
Result Guarded(Result fallback, Work work) {
  // Result is deduced from the fallback unless the caller names it. Guarded(0, ...) answers an
  // int, so the functions that return a length write Guarded<size_t>(0, ...) to keep it from
  // passing through int.
  try {
    return work();
  } catch (...) {
    // Only the answer is replaced: whatever work did before the throw, in the session or in the
    // host's buffer, stays done.
    return fallback;
  }
}

// Answers the full length of the text, without the zero, however little was copied, so a host can
// pass null to measure and then call again with that length plus one. "Bonjour" into 5 bytes
// leaves "Bonj" and a zero, and answers 7. The cut counts bytes and may fall inside a UTF-8
// character.
size_t CopyOut(const std::string &text, char *out, size_t capacity) {
  // Capacity 0 has to be kept out, since capacity - 1 would wrap round to the largest size_t and
  // the copy would run past the buffer.
  if (out && capacity > 0) {
    const size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
  }
  return text.size();
}

// Brings a host's UTF-8 name to the form in which the engine's names are compared: converted, then
// folded byte by byte, then cut. The functions here that look an object up by name pass through
// it; the new name in tramix_session_rename does not, and stays unfolded.
std::string EngineName(const char *utf8, size_t length) {
  std::string name;
  tramix::session::TEngineLine line;
  // A null pointer becomes an empty view whatever the length says, so no byte is read through it.
  // The other functions that take a pointer and a length do the same.
  tramix::session::ToEngineLine(std::string_view(utf8 ? utf8 : "", utf8 ? length : 0), line);
  for (char c : line.View()) name += static_cast<char>(tramix::text::Fold(static_cast<unsigned char>(c)));
  // The limit counts bytes of the converted name, not of the UTF-8, where an accented letter takes
  // two.
  return name.substr(0, tramix::text::MaxNameLength);
}

// Copies bytes into memory the host owns and gives back through tramix_session_free. It must come
// from malloc, because that function calls free. The length leaves the added zero out, and is not
// written when memory runs out.
template <typename T>
T *Copied(const std::string &bytes, size_t *length) {
  // The extra byte makes the request at least 1, so an empty text still gets a block of its own
  // and null means that memory ran out.
  T *out = static_cast<T *>(std::malloc(bytes.size() + 1));
  if (!out) return nullptr;
  std::memcpy(out, bytes.data(), bytes.size());
  out[bytes.size()] = 0;
  if (length) *length = bytes.size();
  return out;
}

}  // namespace

extern "C" {

// Null means that the engine gave no figure or that there was no memory for the session. Otherwise
// the caller owns the result and ends it with tramix_session_destroy.
TramixSession *tramix_session_create(int16_t width, int16_t height) {
  FigureHandle figure = CREATEFIG(width, height);
  if (figure == 0) return nullptr;
  TramixSession *session = new (std::nothrow) TramixSession(figure, width, height);
  // With no session to hold the handle, nothing else could reach this figure to destroy it.
  if (!session) DESTROYFIG(&figure);
  return session;
}

// Null is allowed, as delete ignores it. The pointers from tramix_session_text and
// tramix_session_tool_take_edit lead into the session and end with it.
void tramix_session_destroy(TramixSession *session) { delete session; }

FigureHandle tramix_session_figure(const TramixSession *session) { return session ? session->page.Figure() : 0; }

void tramix_session_set_clock(TramixSession *session, TramixSessionClock now, void *context) {
  if (session) session->page.SetClock(now, context);
}

// The length counts bytes and the text needs no closing zero; a null pointer sets an empty text.
void tramix_session_set_text(TramixSession *session, const char *utf8, size_t length) {
  if (!session) return;
  // The 0 has no meaning here: Guarded needs some result, and the function reports none, not even
  // a failure.
  Guarded(0, [&] {
    session->page.SetText(std::string_view(utf8 ? utf8 : "", utf8 ? length : 0));
    return 0;
  });
}

// A null replacement counts as empty text, which makes the call a plain deletion of the span.
void tramix_session_replace(TramixSession *session, size_t begin, size_t end, const char *replacement, size_t length) {
  if (!session) return;
  Guarded(0, [&] {
    session->page.Replace(begin, end, std::string_view(replacement ? replacement : "", replacement ? length : 0));
    return 0;
  });
}

// The pointer leads into the page's own string: the host must not free it, and must copy what it
// needs before it changes the text or destroys the session. Without a session the answer is a
// constant empty string of length 0.
const char *tramix_session_text(const TramixSession *session, size_t *length) {
  if (length) *length = session ? session->page.Text().size() : 0;
  return session ? session->page.Text().c_str() : "";
}

// 0 answers a missing session as well as a run that an exception cut short.
int tramix_session_run(TramixSession *session, int how) {
  return session ? Guarded(0, [&] { return session->page.Run(how); }) : 0;
}

bool tramix_session_over_budget(const TramixSession *session) { return session && session->page.OverBudget(); }

uint64_t tramix_session_seed(const TramixSession *session) { return session ? session->page.Seed() : 0; }

void tramix_session_set_seed(TramixSession *session, uint64_t seed) {
  if (session) session->page.SetSeed(seed);
}

// Answers the number of marks whatever the index, so a host can call once with a null out, then
// ask for 0 up to that number less one. An index outside the list leaves out untouched.
int32_t tramix_session_mark(const TramixSession *session, int32_t index, TramixMark *out) {
  if (!session) return 0;
  const auto &marks = session->page.Marks();
  if (out && index >= 0 && static_cast<size_t>(index) < marks.size()) {
    const TPageSession::TMark &mark = marks[static_cast<size_t>(index)];
    *out = TramixMark{};
    out->Line = mark.line;
    out->Begin = mark.begin;
    out->End = mark.end;
    out->Severity = mark.severity;
    out->Problem = mark.problem;
    // Message has at most 1040 - 16 = 1024 bytes, so a longer text loses its end; the full length
    // that CopyOut answers is dropped.
    CopyOut(mark.message, out->Message, sizeof out->Message);
  }
  return static_cast<int32_t>(marks.size());
}

// Without a session the answer is -1, since 0 is the index of the first mark.
int32_t tramix_session_find_mark(const TramixSession *session, int32_t line, int direction) {
  return session ? session->page.FindMark(line, direction) : -1;
}

// Answers the full length, which may be more than was copied. Without a session it is 0 and the
// buffer is not touched, unlike tramix_session_tool_status, which then writes an empty string.
size_t tramix_session_problem_count(const TramixSession *session, char *text, size_t capacity) {
  return session ? Guarded<size_t>(0, [&] { return CopyOut(session->page.ProblemCount(), text, capacity); }) : 0;
}

size_t tramix_session_status(const TramixSession *session, char *text, size_t capacity) {
  return session ? Guarded<size_t>(0, [&] { return CopyOut(session->page.Status(), text, capacity); }) : 0;
}

// -1 stands for no line, as 0 is the first line of the page; running out of memory gives -1 too.
int32_t tramix_session_line_of(const TramixSession *session, const char *name, size_t length) {
  return session ? Guarded(-1, [&] { return session->page.LineOf(EngineName(name, length)); }) : -1;
}

bool tramix_session_point(const TramixSession *session, const char *name, size_t length, double *x, double *y) {
  if (!session) return false;
  return Guarded(false, [&] { return session->page.PointPlace(EngineName(name, length), x, y); });
}

// Needs no session, as a line is coloured by its text alone. The answer counts the styles found,
// even beyond the capacity or with a null out, so a host can measure first.
int32_t tramix_session_styles(const char *line, size_t length, TramixTokenStyle *out, int32_t capacity) {
  return Guarded(0, [&] {
    tramix::session::TEngineLine engine;
    tramix::session::ToEngineLine(std::string_view(line ? line : "", line ? length : 0), engine);
    const auto styles = tramix::session::StylesOf(engine.View());
    // A negative capacity has to become 0 before the cast, which would otherwise turn it into a
    // huge number and let the loop run past the host's array.
    for (size_t i = 0; out && i < styles.size() && i < static_cast<size_t>(capacity > 0 ? capacity : 0); ++i) {
      // The styles are found in the engine's bytes and the host counts in UTF-8: after one "é", a
      // single byte for the engine and two in UTF-8, the offsets differ by one.
      out[i].Begin = static_cast<int32_t>(engine.OffsetOf(styles[i].Begin));
      // A comment is coloured to the end of the line, read by the engine or not.
      out[i].End = static_cast<int32_t>(styles[i].Style == TRAMIX_STYLE_COMMENT ? length : engine.OffsetOf(styles[i].End));
      out[i].Style = styles[i].Style;
    }
    return static_cast<int32_t>(styles.size());
  });
}

// The record is given its "nothing here" values before the session is looked at, so a null session
// still leaves the host something it can read.
void tramix_session_hover(const TramixSession *session, int kind, int32_t x, int32_t y, TramixHover *out) {
  if (!out) return;
  *out = TramixHover{};
  out->Line = -1;
  if (session) Guarded(0, [&] { session->page.Hover(kind, x, y, *out); return 0; });
}

int tramix_session_pointer_down(TramixSession *session, int32_t id, int kind, int button, int32_t x, int32_t y) {
  return session ? Guarded(0, [&] { return session->page.PointerDown(id, kind, button, x, y); }) : 0;
}

int tramix_session_pointer_move(TramixSession *session, int32_t id, int32_t x, int32_t y) {
  return session ? Guarded(0, [&] { return session->page.PointerMove(id, x, y); }) : 0;
}

// PointerUp takes no coordinates, so the release position is given as one more move. A plain |
// joins the answer bits of both; || would skip the second call when the first answered something.
int tramix_session_pointer_up(TramixSession *session, int32_t id, int32_t x, int32_t y) {
  if (!session) return 0;
  return Guarded(0, [&] { return session->page.PointerMove(id, x, y) | session->page.PointerUp(id); });
}

int tramix_session_long_press(TramixSession *session, int32_t id, int32_t x, int32_t y) {
  return session ? Guarded(0, [&] { return session->page.LongPress(id, x, y); }) : 0;
}

// The answer tells whether a point is held, not whether its name was copied: it stays true when
// the conversion runs out of memory.
bool tramix_session_held(const TramixSession *session, char *name, size_t capacity) {
  if (!session || !session->page.Holding()) return false;
  Guarded(0, [&] { return static_cast<int>(CopyOut(tramix::session::FromWindows1252(session->page.HeldName()), name, capacity)); });
  return true;
}

// This is the page's own edit. The one that the building tools prepare is kept apart and comes
// from tramix_session_tool_take_edit.
bool tramix_session_take_edit(TramixSession *session, TramixEdit *out) {
  if (!session || !out) return false;
  return session->page.TakeEdit(*out);
}

bool tramix_session_object(const TramixSession *session, const char *name, size_t length, TramixObject *out) {
  if (!session || !out) return false;
  return Guarded(false, [&] { return session->page.ObjectInfo(EngineName(name, length), *out); });
}

// The engine answers in Windows-1252, and the length returned is that of the UTF-8 made from it,
// which is longer when there are accents.
size_t tramix_session_statement(const TramixSession *session, const char *name, size_t length, char *text,
                                size_t capacity) {
  if (!session) return 0;
  return Guarded<size_t>(0, [&] {
    const std::string statement = tramix::StatementOf(session->page.Figure(), EngineName(name, length));
    return CopyOut(tramix::session::FromWindows1252(statement), text, capacity);
  });
}

int tramix_session_move_point(TramixSession *session, const char *name, size_t length, double x, double y) {
  if (!session) return 0;
  return Guarded(0, [&] { return session->page.MovePoint(EngineName(name, length), x, y); });
}

// Builds the list from names parted by commas, spaces, tabs or line ends. "A, B1" becomes the
// bytes 2, 1, 'A', 2, 'B', '1': two names, the first of one byte, the second of two.
int tramix_session_highlight(TramixSession *session, const char *names, size_t length) {
  if (!session) return 0;
  return Guarded(0, [&] {
    // The engine's counted list: a count byte, then each name counted.
    std::string list(1, '\0');
    const std::string_view text(names ? names : "", names ? length : 0);
    std::size_t at = 0;
    // The count is a single byte, so names after the 255th are dropped. Without the cast, where
    // char is signed, a count above 127 would read as negative, the test would hold forever and
    // the byte would wrap to 0.
    while (at < text.size() && static_cast<unsigned char>(list[0]) < 255) {
      // The last name has no separator after it: find_first_of answers npos, which min brings back
      // to the end of the text.
      const std::size_t end = std::min(text.find_first_of(", \t\r\n", at), text.size());
      // Two separators in a row, such as the comma and space of "A, B", leave an empty piece
      // between them, which must not count as a name.
      if (end > at) {
        const std::string name = EngineName(text.data() + at, end - at);
        list += static_cast<char>(name.size());
        list += name;
        list[0] = static_cast<char>(static_cast<unsigned char>(list[0]) + 1);
      }
      at = end + 1;
    }
    // With no name found the page gets a truly empty string, not a list whose count is zero.
    return session->page.Highlight(list[0] == 0 ? std::string() : list);
  });
}

// Without a session the record says what an empty hover says: kind 0, line -1, no name.
void tramix_session_menu(const TramixSession *session, TramixHover *out) {
  if (!out) return;
  if (session) *out = session->page.Menu();
  else *out = TramixHover{0, -1, {}};
}

int tramix_session_set_size(TramixSession *session, int16_t width, int16_t height) {
  return session ? session->page.SetSize(width, height) : 0;
}

int tramix_session_zoom(TramixSession *session, int steps) { return session ? session->page.Zoom(steps) : 0; }

int tramix_session_zoom_at(TramixSession *session, double factor, int32_t x, int32_t y) {
  return session ? session->page.ZoomAt(factor, x, y) : 0;
}

int tramix_session_wheel(TramixSession *session, double notches, int32_t x, int32_t y) {
  return session ? session->page.Wheel(notches, x, y) : 0;
}

int tramix_session_pan(TramixSession *session, double dx, double dy) { return session ? session->page.Pan(dx, dy) : 0; }

int tramix_session_fit(TramixSession *session) { return session ? session->page.Fit() : 0; }

// The text comes in a block of its own, to be given back through tramix_session_free. Null means
// out of memory, as an empty file still gets a block; form and length may both be null.
char *tramix_session_decode_file(const unsigned char *bytes, size_t size, TramixFileForm *form, size_t *length) {
  return Guarded<char *>(nullptr, [&] {
    TramixFileForm found{};
    const std::string text = tramix::session::DecodeFigureFile(
        std::string_view(reinterpret_cast<const char *>(bytes ? bytes : reinterpret_cast<const unsigned char *>("")),
                         bytes ? size : 0),
        found);
    // Written before the copy is made, so the host's record may be filled even when the answer is
    // null.
    if (form) *form = found;
    return Copied<char>(text, length);
  });
}

// The form goes both ways: it says how to write the file and receives the encoding used. The bytes
// belong to the host until tramix_session_free.
unsigned char *tramix_session_encode_file(const char *utf8, size_t length, TramixFileForm *form, size_t *size) {
  return Guarded<unsigned char *>(nullptr, [&] {
    const std::string_view text(utf8 ? utf8 : "", utf8 ? length : 0);
    TramixFileForm used = form ? *form : TramixFileForm{TRAMIX_FILE_CP850, 0, !text.empty(), 0};
    const std::string bytes = tramix::session::EncodeFigureFile(text, used);
    // The other fields of the host's record stay as they were given.
    if (form) form->Encoding = used.Encoding;
    return Copied<unsigned char>(bytes, size);
  });
}

// Makes the edit that brings a line of the page to the numbers of a statement. Out may be null
// when the host just asks whether there is such an edit. False leaves out as it was.
bool tramix_session_write_numbers(const char *line, size_t length, const char *statement, size_t statementLength,
                                  TramixEdit *out) {
  return Guarded<bool>(false, [&] {
    tramix::session::TEngineLine engine;
    tramix::session::ToEngineLine(std::string_view(statement ? statement : "", statement ? statementLength : 0), engine);
    const auto edit = tramix::session::LineEditOf(std::string_view(line ? line : "", line ? length : 0), engine.View());
    // A text as long as the field is refused too, because one byte must stay for the closing zero.
    if (!edit || edit->Text.size() >= sizeof(TramixEdit::Text)) return false;
    if (out) {
      *out = TramixEdit{};
      out->Begin = static_cast<int64_t>(edit->Begin);
      out->End = static_cast<int64_t>(edit->End);
      out->Length = static_cast<int32_t>(edit->Text.size());
      // No zero is added after the copy: the record was cleared just above and the test on the
      // size leaves at least one byte of it.
      std::memcpy(out->Text, edit->Text.data(), edit->Text.size());
    }
    return true;
  });
}

bool tramix_session_places_point(const char *line, size_t length) {
  return Guarded<bool>(false, [&] {
    tramix::session::TEngineLine engine;
    tramix::session::ToEngineLine(std::string_view(line ? line : "", line ? length : 0), engine);
    return tramix::session::PlacesAPoint(engine.View());
  });
}

// For the blocks of tramix_session_decode_file and tramix_session_encode_file. The pointers to the
// page's text and to a tool edit's text belong to the session and must not come here.
void tramix_session_free(void *memory) { std::free(memory); }


// ---- Building by pointing ----

int tramix_session_tool_select(TramixSession *session, int tool) {
  return session ? Guarded(0, [&] { return session->tools.Select(tool); }) : 0;
}

int tramix_session_tool(const TramixSession *session) { return session ? session->tools.Tool() : TRAMIX_TOOL_NONE; }

// The reason is what the status shows while the tools are locked; when it is empty, SetReadOnly
// puts a sentence of its own.
int tramix_session_tool_read_only(TramixSession *session, bool read_only, const char *reason, size_t length) {
  return session ? Guarded(0, [&] {
    return session->tools.SetReadOnly(read_only, std::string_view(reason ? reason : "", reason ? length : 0));
  })
                 : 0;
}

void tramix_session_tool_caret(TramixSession *session, int32_t line, bool focused) {
  if (session) session->tools.SetCaret(line, focused);
}

int tramix_session_tool_move(TramixSession *session, int kind, int32_t x, int32_t y) {
  return session ? Guarded(0, [&] { return session->tools.Move(kind, x, y); }) : 0;
}

int tramix_session_tool_click(TramixSession *session, int kind, int button, int32_t x, int32_t y) {
  return session ? Guarded(0, [&] { return session->tools.Click(kind, button, x, y); }) : 0;
}

int tramix_session_tool_key(TramixSession *session, int key) {
  return session ? Guarded(0, [&] { return session->tools.Key(key); }) : 0;
}

int tramix_session_tool_value(TramixSession *session, const char *utf8, size_t length) {
  return session ? Guarded(0, [&] {
    return session->tools.Value(std::string_view(utf8 ? utf8 : "", utf8 ? length : 0));
  })
                 : 0;
}

// The status is UTF-8 already and goes out as it is. Without a session the buffer receives an
// empty string.
size_t tramix_session_tool_status(const TramixSession *session, char *text, size_t capacity) {
  return session ? Guarded<size_t>(0, [&] { return CopyOut(session->tools.Status(), text, capacity); })
                 : CopyOut(std::string(), text, capacity);
}

// A candidate's name is in the engine's encoding, unlike the status, so it has to be converted
// first.
size_t tramix_session_tool_candidate(const TramixSession *session, char *text, size_t capacity) {
  return session ? Guarded<size_t>(0, [&] {
    return CopyOut(tramix::session::FromWindows1252(session->tools.Candidate()), text, capacity);
  })
                 : CopyOut(std::string(), text, capacity);
}

void tramix_session_tool_preview(const TramixSession *session, TramixPreview *out) {
  if (out) *out = session ? session->tools.Preview() : TramixPreview{};
}

// Hands over the edit that a finished construction, a deletion, a renaming or a menu command left,
// once: the next call is false until another is made. Text points into the session and holds until
// the next edit is taken or the session ends.
bool tramix_session_tool_take_edit(TramixSession *session, TramixToolEdit *out) {
  if (!session || !out) return false;
  return Guarded(false, [&] {
    // When there is none, taken is left alone, so the text of the edit handed over before can
    // still be read.
    if (!session->tools.TakeEdit(session->taken)) return false;
    const tramix::session::TTextEdit &e = session->taken;
    *out = TramixToolEdit{static_cast<int64_t>(e.Begin), static_cast<int64_t>(e.End),
                          static_cast<int64_t>(e.SelectBegin), static_cast<int64_t>(e.SelectEnd),
                          static_cast<int64_t>(e.Text.size()), e.Text.c_str(), e.Line, 0};
    return true;
  });
}

// Says what tramix_session_delete would take away, for a host to show beforehand; it prepares no
// edit. An unknown name gives an empty text.
size_t tramix_session_delete_plan(const TramixSession *session, const char *name, size_t length, char *text,
                                  size_t capacity) {
  if (!session) return CopyOut(std::string(), text, capacity);
  return Guarded<size_t>(0, [&] { return CopyOut(session->tools.DeletePlan(EngineName(name, length)), text, capacity); });
}

// The page is not changed here: true means that an edit waits for tramix_session_tool_take_edit.
// On a refusal the reason goes to the tools through Say.
bool tramix_session_delete(TramixSession *session, const char *name, size_t length) {
  if (!session) return false;
  return Guarded(false, [&] {
    std::string why;
    if (session->tools.Delete(EngineName(name, length), &why)) return true;
    session->tools.Say(why);
    return false;
  });
}

// Works like tramix_session_delete, with the edit or the reason left in the tools. The old name is
// folded to find the object; the new one goes unfolded, so that it is written as the user typed
// it.
bool tramix_session_rename(TramixSession *session, const char *name, size_t length, const char *new_name,
                           size_t new_length) {
  if (!session) return false;
  return Guarded(false, [&] {
    std::string why;
    tramix::session::TEngineLine line;
    tramix::session::ToEngineLine(std::string_view(new_name ? new_name : "", new_name ? new_length : 0), line);
    if (session->tools.Rename(EngineName(name, length), line.View(), &why)) return true;
    session->tools.Say(why);
    return false;
  });
}

int32_t tramix_session_line_at(const TramixSession *session, int kind, int32_t x, int32_t y) {
  return session ? Guarded(-1, [&] { return session->tools.LineAt(kind, x, y); }) : -1;
}

// The buffer is emptied first, so an index outside the list, or a null session, leaves an empty
// string and not the name of an earlier call. The answer counts the objects of the line whatever
// the index.
int32_t tramix_session_line_object(const TramixSession *session, int32_t line, int32_t index, char *text,
                                   size_t capacity) {
  CopyOut(std::string(), text, capacity);
  if (!session) return 0;
  return Guarded(0, [&] {
    const std::vector<std::string> names = session->page.ObjectsOfLine(line);
    if (index >= 0 && static_cast<std::size_t>(index) < names.size())
      CopyOut(tramix::session::FromWindows1252(names[static_cast<std::size_t>(index)]), text, capacity);
    return static_cast<int32_t>(names.size());
  });
}

bool tramix_session_object_at(const TramixSession *session, int kind, int32_t x, int32_t y, TramixObjectAt *out) {
  if (!out) return false;
  *out = TramixObjectAt{};
  out->Line = -1;
  return session && Guarded(false, [&] { return session->page.ObjectAt(kind, x, y, *out); });
}

int tramix_session_highlight_line(TramixSession *session, int32_t line) {
  return session ? Guarded(0, [&] { return session->page.HighlightLine(line); }) : 0;
}

// Answers the number of items whatever the index, as tramix_session_mark does, but clears the
// record first, so a wrong index leaves an empty item.
int32_t tramix_session_object_menu(const TramixSession *session, const char *name, size_t length, int32_t index,
                                   TramixMenuItem *out) {
  if (out) *out = TramixMenuItem{};
  if (!session) return 0;
  return Guarded(0, [&] {
    const std::vector<TramixMenuItem> items = session->tools.MenuOf(EngineName(name, length));
    if (out && index >= 0 && static_cast<std::size_t>(index) < items.size()) *out = items[static_cast<std::size_t>(index)];
    return static_cast<int32_t>(items.size());
  });
}

// A command that succeeds leaves its edit with the tools, to be fetched through
// tramix_session_tool_take_edit.
int tramix_session_menu_command(TramixSession *session, const char *name, size_t length, int command) {
  return session ? Guarded(0, [&] { return session->tools.MenuCommand(EngineName(name, length), command); }) : 0;
}

int tramix_session_show_hidden(TramixSession *session, bool show) {
  return session ? session->page.ShowHidden(show) : 0;
}

bool tramix_session_hidden_shown(const TramixSession *session) { return session && session->page.HiddenShown(); }

}  // extern "C"
