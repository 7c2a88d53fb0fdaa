/*
 * Keeps one page's text together with the engine figure drawn from it, and turns typing, pointer
 * gestures and view commands into engine calls. Text changes only re-split the lines; the figure
 * follows when Run feeds the lines to the engine one by one, recording marks, made objects and run
 * times. Pointer events move a small state machine (drag, pan, pinch, done), and a finished drag
 * becomes a pending edit, which the host collects with TakeEdit and applies to the text itself.
 * Many methods return result flags that tell the host what to refresh, 0 meaning nothing.
 */
#include "pagesession.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <utility>

#include "statements.h"
#include "tramix.hpp"

namespace tramix::session {

namespace {

// The seed of a new page, so that a figure opened anywhere comes out alike.
constexpr uint64_t FirstSeed = 0x5EED0F7A3D1F2BULL;

// Each step can be undone (xor with a right shift, multiplication by an odd number), so distinct
// inputs give distinct outputs. Seeds that differ by one bit or by 1 thus spread over the whole
// word without colliding here.
uint64_t Mix(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// The cast to unsigned matters: where char is signed, a byte of 0x80 or more would be
// sign-extended and flip the upper bits of h, and the same line would then draw other random
// values on another platform.
uint64_t HashOf(std::string_view bytes) {
  uint64_t h = 0xCBF29CE484222325ULL;  // FNV-1a
  for (char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
  return h;
}

// Clamps before rounding, so that the narrowing cannot wrap: 40000 gives 32767. The negated test
// also catches NaN, which compares false with everything and comes out as -32768. Halves round
// away from zero, 2.5 to 3.
int16_t ToInt16(double v) {
  constexpr double Least = std::numeric_limits<int16_t>::min();
  constexpr double Most = std::numeric_limits<int16_t>::max();
  if (!(v > Least)) return static_cast<int16_t>(Least);
  if (v > Most) return static_cast<int16_t>(Most);
  return static_cast<int16_t>(std::lround(v));
}

constexpr std::string_view F9Text = "F9 pour redessiner";

}  // namespace

// The session takes ownership of the figure, which the destructor destroys. Splitting the still
// empty text at once gives lineStarts_ its two entries, 0 and 1, so the line count of size() - 1
// is valid before any SetText.
TPageSession::TPageSession(FigureHandle figure, int16_t width, int16_t height)
    : figure_(figure), seed_(FirstSeed), width_(width), height_(height) {
  SplitLines();
}

TPageSession::~TPageSession() { DESTROYFIG(&figure_); }

// The clock must count nanoseconds, since Run's differences are compared with
// TRAMIX_SESSION_BUDGET_NS. The context is kept as a bare pointer and handed back at each reading,
// so it must stay valid as long as the clock is set. A null clock goes back to the steady one.
void TPageSession::SetClock(TramixSessionClock now, void *context) {
  clock_ = now;
  clockContext_ = context;
}

int64_t TPageSession::Now() const {
  if (clock_) return clock_(clockContext_);
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Stores the start of each line and then one entry past the text, as if a last line end stood
// there. "ab\nc" gives 0, 3, 5: two lines, each ending one byte before the next entry. Whatever
// changes text_ must call this, or LineText cuts at old places.
void TPageSession::SplitLines() {
  lineStarts_.clear();
  lineStarts_.push_back(0);
  for (std::size_t at = text_.find('\n'); at != std::string::npos; at = text_.find('\n', at + 1))
    lineStarts_.push_back(at + 1);
  lineStarts_.push_back(text_.size() + 1);
}

// The view points into text_ and is good only until the text next changes. A line past the last
// gives an empty view.
std::string_view TPageSession::LineText(std::size_t line) const {
  if (line + 1 >= lineStarts_.size()) return {};
  const std::size_t begin = lineStarts_[line];
  return std::string_view(text_).substr(begin, lineStarts_[line + 1] - 1 - begin);
}

// Changes the text alone. Marks, made_ and the figure still describe the last run until Run is
// called.
void TPageSession::SetText(std::string_view text) {
  text_.assign(text);
  SplitLines();
}

// Offsets are bytes and out-of-range ones are pulled in: on an 8-byte text, begin 10 and end 3
// both become 8, and the replacement is appended. begin is limited first because std::clamp needs
// its lower bound to be no greater than its upper one.
void TPageSession::Replace(std::size_t begin, std::size_t end, std::string_view replacement) {
  begin = std::min(begin, text_.size());
  end = std::clamp(end, begin, text_.size());
  text_.replace(begin, end - begin, replacement);
  SplitLines();
}

// Takes the lower median of the kept run times, at most three, so one slow run among three does
// not tip it: 5, 90, 7 sort to 5, 7, 90 and 7 is compared. With two times the smaller counts. A
// page not yet run is within budget.
bool TPageSession::OverBudget() const {
  if (durations_.empty()) return false;
  std::vector<int64_t> sorted = durations_;
  std::sort(sorted.begin(), sorted.end());
  return sorted[(sorted.size() - 1) / 2] > TRAMIX_SESSION_BUDGET_NS;
}

// Sets a list chosen by the host. Setting highlightLine_ to -1 stops later runs from replacing it
// with the objects of the caret's line; Run hands the same list to the engine again after its
// reset.
int TPageSession::Highlight(std::string list) {
  highlightLine_ = -1;
  highlight_ = std::move(list);
  tramix_highlight(figure_, highlight_.empty() ? nullptr : reinterpret_cast<const unsigned char *>(highlight_.data()));
  return TRAMIX_SESSION_REDRAW;
}

// Matches the engine's statement number against the line number. That works because RunLines
// executes each line as one statement, blank ones included, in order from the first. Unnamed
// objects are left out, since a highlight list goes by name.
std::vector<std::string> TPageSession::ObjectsOfLine(int32_t line) const {
  std::vector<std::string> names;
  std::array<unsigned char, 256> name{};
  if (line < 0) return names;
  for (int32_t i = 0, n = tramix_object_count(figure_); i < n; ++i) {
    if (tramix_object_statement(figure_, i) != line) continue;
    tramix_object_name(figure_, i, name.data());
    if (name[0] != 0) names.push_back(FromCounted(name.data()));
  }
  return names;
}

// Builds the list in the engine's form: a count byte, then each name behind its own length byte.
// Objects A and B1 give the bytes 2, 1, 'A', 2, 'B', '1'. No names give an empty string, passed on
// as null.
int TPageSession::HighlightLine(int32_t line) {
  if (line < 0) line = -1;
  std::string list;
  const std::vector<std::string> names = ObjectsOfLine(line);
  if (!names.empty()) {
    list.assign(1, '\0');
    for (const std::string &name : names) {
      // The count is a single byte, so a 256th name would wrap it to 0.
      if (static_cast<unsigned char>(list[0]) == 255) break;
      list += static_cast<char>(name.size());
      list += name;
      list[0] = static_cast<char>(static_cast<unsigned char>(list[0]) + 1);
    }
  }
  // Moving the caret between lines that make the same list, often an empty one, costs no engine
  // call and no redraw. The line is still remembered, for the next run to look up again.
  const bool same = list == highlight_;
  highlightLine_ = line;
  if (same) return 0;
  highlight_ = std::move(list);
  tramix_highlight(figure_, highlight_.empty() ? nullptr : reinterpret_cast<const unsigned char *>(highlight_.data()));
  return TRAMIX_SESSION_REDRAW;
}

// Without TRAMIX_RUN_NOW this is the run made while the text changes: it is refused during a drag,
// and over budget it shrinks to the appended lines. With the flag it ends a drag and runs the
// whole page from a reset figure. The status flag is set only when this run's time changes the
// budget verdict.
int TPageSession::Run(int how) {
  const bool wasOver = OverBudget();
  if (!(how & TRAMIX_RUN_NOW) && mode_ == TMode::Drag) return 0;
  if (!(how & TRAMIX_RUN_NOW) && wasOver) return RunAppended();
  // The run replaces the held point: its drag ends first.
  const int ended = mode_ == TMode::Drag ? EndDrag() : 0;
  // The seed changes only on request. Otherwise a rerun repeats the same random draws, and the
  // figure does not jump as the user types.
  if (how & TRAMIX_RUN_NEW_SEED) seed_ = Mix(seed_ + 0x9E3779B97F4A7C15ULL);
  const int64_t started = Now();
  RESETFIG(figure_);
  if (highlightLine_ < 0 && !highlight_.empty())
    tramix_highlight(figure_, reinterpret_cast<const unsigned char *>(highlight_.data()));
  marks_.clear();
  errors_ = warnings_ = 0;
  made_.assign(lineStarts_.size() - 1, TMade{});
  seen_.clear();
  ranLines_ = 0;
  RunLines();
  durations_.push_back(Now() - started);
  if (durations_.size() > 3) durations_.erase(durations_.begin());
  int result = ended | TRAMIX_SESSION_REDRAW | TRAMIX_SESSION_MARKS;
  if (OverBudget() != wasOver) result |= TRAMIX_SESSION_STATUS;
  return result;
}

// Continues the last run instead of starting again, so marks_, seen_ and the error counts carry
// on. It returns 0 and leaves the figure alone when the new text is not a pure extension. Its time
// is not added to durations_, so only a whole run can bring the page back within budget.
int TPageSession::RunAppended() {
  // Only lines added after the last line end the run saw, and only when the
  // lines it ran stand as they were.
  if (!ranWhole_ || edit_ || text_.size() <= ran_.size() || text_.compare(0, ran_.size(), ran_) != 0 ||
      ran_.find('\x1A') != std::string::npos)
    return 0;
  // Without a line end at the join, the last line already run has itself been changed: after
  // "A\nB", the text "A\nBC" is refused and "A\nB\nC" goes on with C.
  if (!ran_.empty() && ran_.back() != '\n' && text_[ran_.size()] != '\n') return 0;
  made_.resize(lineStarts_.size() - 1, TMade{});
  RunLines();
  return TRAMIX_SESSION_REDRAW | TRAMIX_SESSION_MARKS;
}

// Executes the lines from ranLines_ on, for both Run and RunAppended. The caller must have sized
// made_ to the line count first, as entries are written by line index.
void TPageSession::RunLines() {
  const std::size_t lines = lineStarts_.size() - 1;
  // A last line left empty runs when something is written on it, so that the
  // engine's count of statements stays each line's number.
  const std::size_t last = lines > 0 && LineText(lines - 1).empty() ? lines - 1 : lines;
  // Nothing after a Ctrl-Z is read, as in a figure file.
  const std::size_t stop = text_.find('\x1A');
  std::array<unsigned char, 256> counted;
  TramixDiagnostic d;
  ranWhole_ = !edit_;
  for (std::size_t i = ranLines_; i < last; ++i) {
    // A line that begins exactly at the Ctrl-Z still runs, shortened to nothing below; the first
    // line to start after it ends the loop.
    if (stop != std::string::npos && lineStarts_[i] > stop) break;
    std::string_view line = LineText(i);
    // An edit the host has still to make is run as made, so the figure keeps
    // what the drag wrote.
    std::string edited;
    if (edit_ && edit_->Line == static_cast<int32_t>(i)) {
      // The edit's offsets count from the start of the text, so the line's start is taken off to
      // get places within the line.
      const std::size_t begin = static_cast<std::size_t>(edit_->Begin) - lineStarts_[i];
      edited.assign(line.substr(0, begin)).append(edit_->Text, static_cast<std::size_t>(edit_->Length));
      edited.append(line.substr(static_cast<std::size_t>(edit_->End) - lineStarts_[i]));
      line = edited;
    }
    if (stop != std::string::npos && lineStarts_[i] + line.size() > stop) line = line.substr(0, stop - lineStarts_[i]);
    ToEngineLine(line, scratch_);
    const uint64_t hash = HashOf(line);
    const uint32_t occurrence = seen_[hash]++;
    // Each line gets a random state from its own bytes and from how many equal lines came before
    // it, not from its number. Inserting a line above therefore leaves the draws of the others as
    // they were, while two identical lines still draw differently.
    tramix_set_random_state(Mix(seed_ ^ Mix(hash + occurrence)));
    // The engine takes a counted string, its length in byte 0 and up to 255 bytes after it.
    counted[0] = static_cast<unsigned char>(scratch_.Length);
    std::memcpy(counted.data() + 1, scratch_.Bytes.data(), scratch_.Length);
    EXECSTR(figure_, counted.data());
    const bool gotDiagnosis = DIAGNOSTIC(figure_, 0, &d) >= 1;
    // A closing parenthesis that went with the cut is the cut's doing: the
    // line tells of its cut alone.
    const bool cutTold = scratch_.Cut && (!gotDiagnosis || text::LineCutTold(d.Severity, d.Problem));
    if (scratch_.Cut) {
      marks_.push_back({static_cast<int32_t>(i), static_cast<int32_t>(scratch_.OffsetOf(scratch_.Length)),
                        static_cast<int32_t>(line.size()), TRAMIX_SEVERITY_WARNING, TRAMIX_PROBLEM_LINE_CUT,
                        FromWindows1252(text::LineCutMessage)});
      ++warnings_;
    }
    if (!gotDiagnosis) continue;
    if (d.Outcome == TRAMIX_OUTCOME_CREATED && d.Name[0] > 0) {
      TMade &made = made_[i];
      made.length = std::min<uint8_t>(d.Name[0], 8);
      std::memcpy(made.name.data(), d.Name + 1, made.length);
      made.measure = d.Kind == TRAMIX_KIND_MEASURE;
    }
    if (d.Severity == TRAMIX_SEVERITY_NONE || cutTold) continue;
    const auto first = static_cast<std::size_t>(std::max<int16_t>(d.First, 0));
    const auto lastByte = static_cast<std::size_t>(std::max<int16_t>(d.Last, d.First));
    // The diagnosis counts bytes of the converted line, so OffsetOf carries its places back to the
    // line as the page holds it.
    marks_.push_back({static_cast<int32_t>(i), static_cast<int32_t>(scratch_.OffsetOf(first)),
                      static_cast<int32_t>(scratch_.OffsetOf(lastByte)), d.Severity, d.Problem,
                      FromWindows1252(std::string_view(reinterpret_cast<const char *>(d.Message + 1), d.Message[0]))});
    ++(d.Severity == TRAMIX_SEVERITY_ERROR ? errors_ : warnings_);
  }
  ranLines_ = last;
  ran_ = text_;
  // The caret's line may make other objects now.
  if (highlightLine_ >= 0) {
    // Emptied first, or HighlightLine would find the list unchanged and not give it to the engine
    // again after a reset.
    highlight_.clear();
    HighlightLine(highlightLine_);
  }
}

int32_t TPageSession::FindMark(int32_t line, int direction) const {
  if (marks_.empty()) return -1;
  if (direction == 0) {
    for (std::size_t i = 0; i < marks_.size(); ++i)
      if (marks_[i].line == line) return static_cast<int32_t>(i);
    return -1;
  }
  if (direction > 0) {
    for (std::size_t i = 0; i < marks_.size(); ++i)
      if (marks_[i].line > line) return static_cast<int32_t>(i);
    return 0;
  }
  // The first mark of the nearest line above.
  for (std::size_t i = marks_.size(); i-- > 0;) {
    if (marks_[i].line < line) {
      while (i > 0 && marks_[i - 1].line == marks_[i].line) --i;
      return static_cast<int32_t>(i);
    }
  }
  std::size_t i = marks_.size() - 1;
  while (i > 0 && marks_[i - 1].line == marks_[i].line) --i;
  return static_cast<int32_t>(i);
}

// Gives for instance "2 erreurs, 1 avertissement"; a count of zero is left out, and no problems at
// all give an empty string.
std::string TPageSession::ProblemCount() const {
  std::string text;
  auto part = [&](int n, std::string_view one) {
    if (n <= 0) return;
    if (!text.empty()) text += ", ";
    text += std::to_string(n);
    text += ' ';
    text += one;
    if (n > 1) text += 's';
  };
  part(errors_, "erreur");
  part(warnings_, "avertissement");
  return text;
}

std::string TPageSession::Status() const { return OverBudget() ? std::string(F9Text) : std::string(); }

// Returns the first line that made an object of this name in the last run, or -1. Measures are
// passed over, so one cannot be taken for the object sought.
int32_t TPageSession::LineOf(std::string_view engineName) const {
  for (std::size_t i = 0; i < made_.size(); ++i) {
    const TMade &made = made_[i];
    if (!made.measure && std::string_view(made.name.data(), made.length) == engineName) return static_cast<int32_t>(i);
  }
  return -1;
}

namespace {

// GETINFO's 6-byte real: the exponent biased by 129 in byte 0 (0 for the value
// 0), a 39-bit fraction below an implicit leading 1, least significant byte
// first, the sign in the top bit of byte 5.
double Real6(const unsigned char *at) {
  if (at[0] == 0) return 0;
  uint64_t fraction = 0;
  // Byte 5 comes first and loses its sign bit. With byte 0 at 130, byte 5 at 0x40 and the rest 0,
  // the fraction is 2^38, which scales to 0.5, and 1.5 times 2^1 gives 3.
  for (int i = 4; i >= 0; --i) fraction = fraction << 8 | (i == 4 ? at[1 + i] & 0x7F : at[1 + i]);
  const double v = std::ldexp(1 + std::ldexp(static_cast<double>(fraction), -39), at[0] - 129);
  return at[5] & 0x80 ? -v : v;
}

}  // namespace

bool TPageSession::ObjectInfo(std::string_view engineName, TramixObject &out) const {
  std::array<unsigned char, TRAMIX_INFO_SIZE> info{};
  if (!GetInfo(figure_, engineName, info)) return false;
  out = TramixObject{};
  out.Kind = info[9] | info[10] << 8;
  out.Flags = info[11] | info[12] << 8;
  for (int i = 0; i < 4; ++i) out.Values[i] = Real6(info.data() + 13 + 6 * i);
  const std::string name = FromWindows1252(std::string_view(reinterpret_cast<const char *>(info.data() + 1), info[0]));
  // At least one byte of the cleared buffer is left over, so the name stays zero-terminated even
  // when cut.
  std::memcpy(out.Name, name.data(), std::min(name.size(), sizeof out.Name - 1));
  return true;
}

bool TPageSession::PointPlace(std::string_view engineName, double *x, double *y) const {
  TramixObject object;
  if (!ObjectInfo(engineName, object)) return false;
  if (object.Kind != TRAMIX_KIND_FREE_POINT && object.Kind != TRAMIX_KIND_DEPENDENT_POINT) return false;
  if (x) *x = object.Values[0];
  if (y) *y = object.Values[1];
  return true;
}

// ---- The pointer ----

std::string TPageSession::PointUnder(int kind, int32_t x, int32_t y) const {
  return PointAt(figure_, ToInt16(x), ToInt16(y), ReachOf(kind));
}

int32_t TPageSession::PlaceAt(int kind, int32_t x, int32_t y) const {
  // Every kind the engine draws; measures are never picked.
  constexpr int32_t AnyKind = TRAMIX_KIND_FREE_POINT | TRAMIX_KIND_DEPENDENT_POINT | TRAMIX_KIND_CIRCLE |
                              TRAMIX_KIND_LINE | TRAMIX_KIND_SEGMENT | TRAMIX_KIND_RAY;
  return tramix_object_at(figure_, ToInt16(x), ToInt16(y), ReachOf(kind), AnyKind);
}

// out is reset before the search, with Line at -1, so AskMenu can use it without looking at the
// result.
bool TPageSession::ObjectAt(int kind, int32_t x, int32_t y, TramixObjectAt &out) const {
  out = TramixObjectAt{};
  out.Line = -1;
  const int32_t place = PlaceAt(kind, x, y);
  if (place < 0) return false;
  std::array<unsigned char, 256> counted{};
  out.Kind = tramix_object_name(figure_, place, counted.data());
  out.Line = tramix_object_statement(figure_, place);
  const std::string name = FromCounted(counted.data());
  TramixObject info;
  if (!name.empty() && ObjectInfo(name, info)) out.Flags = info.Flags;
  // The engine picks only objects it can place now; an unnamed one has no
  // record to say otherwise.
  out.Defined = name.empty() || (out.Flags & TRAMIX_FLAG_DEFINED) != 0;
  const std::string utf8 = FromWindows1252(name);
  std::memcpy(out.Name, utf8.data(), std::min(utf8.size(), sizeof out.Name - 1));
  if (!name.empty()) {
    const std::string statement = FromWindows1252(StatementOf(figure_, name));
    // Cut, if it must be, before a character, never inside one.
    std::size_t length = std::min(statement.size(), sizeof out.Statement - 1);
    while (length < statement.size() && length > 0 && (static_cast<unsigned char>(statement[length]) & 0xC0) == 0x80)
      --length;
    std::memcpy(out.Statement, statement.data(), length);
  }
  return true;
}

void TPageSession::AskMenu(int kind, int32_t x, int32_t y) {
  TramixObjectAt object;
  ObjectAt(kind, x, y, object);
  menu_ = TramixHover{};
  menu_.Line = object.Line;
  std::memcpy(menu_.Name, object.Name, sizeof menu_.Name);
  menu_.Cursor = PointUnder(kind, x, y).empty() ? TRAMIX_CURSOR_DEFAULT : TRAMIX_CURSOR_OPEN_HAND;
}

void TPageSession::FillHover(const std::string &name, TramixHover &out) const {
  out = TramixHover{};
  const std::string utf8 = FromWindows1252(name);
  std::memcpy(out.Name, utf8.data(), std::min(utf8.size(), sizeof out.Name - 1));
  out.Line = name.empty() ? -1 : LineOf(name);
  out.Cursor = name.empty() ? TRAMIX_CURSOR_DEFAULT : TRAMIX_CURSOR_OPEN_HAND;
}

void TPageSession::Hover(int kind, int32_t x, int32_t y, TramixHover &out) const {
  if (mode_ == TMode::Drag) {
    FillHover(drag_.name, out);
    out.Cursor = TRAMIX_CURSOR_CLOSED_HAND;
    return;
  }
  FillHover(PointUnder(kind, x, y), out);
  if (mode_ == TMode::Pan || mode_ == TMode::Pinch) out.Cursor = TRAMIX_CURSOR_CLOSED_HAND;
}

// The pointer returned leads into pointers_, so adding or erasing an entry can invalidate it.
TPageSession::TPointer *TPageSession::PointerOf(int32_t id) {
  for (TPointer &p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}

// Needs two entries in pointers_. Fingers on the same pixel count as 1 apart, because PointerMove
// divides by the previous distance.
TPageSession::TPinch TPageSession::PinchOf() const {
  const TPointer &a = pointers_[0], &b = pointers_[1];
  const double distance = std::hypot(a.x - b.x, a.y - b.y);
  return {(a.x + b.x) / 2, (a.y + b.y) / 2, distance > 0 ? distance : 1};
}

int TPageSession::PointerDown(int32_t id, int kind, int button, int32_t x, int32_t y) {
  if (PointerOf(id)) return 0;
  // There is one mouse and one pen: a press of either means any pointer the
  // host never saw go up is gone.
  int ended = 0;
  if (kind != TRAMIX_POINTER_TOUCH && !pointers_.empty()) {
    ended = mode_ == TMode::Drag ? EndDrag() : 0;
    pointers_.clear();
    mode_ = TMode::None;
  }
  return ended | Press(id, kind, button, x, y);
}

// Decides what the gesture will be. A secondary press asks for the menu, a primary one near a
// point grabs it, and anything else pans. A further pointer that does not start a pinch is
// recorded but changes no mode.
int TPageSession::Press(int32_t id, int kind, int button, int32_t x, int32_t y) {
  pointers_.push_back({id, kind, static_cast<double>(x), static_cast<double>(y)});
  if (pointers_.size() == 2 && kind == TRAMIX_POINTER_TOUCH && pointers_[0].kind == TRAMIX_POINTER_TOUCH) {
    // A second finger: what the first one held goes, and the two pinch.
    const int result = mode_ == TMode::Drag ? EndDrag() : 0;
    mode_ = TMode::Pinch;
    pinch_ = PinchOf();
    return result;
  }
  if (pointers_.size() > 1) return 0;
  if (button == TRAMIX_BUTTON_SECONDARY) {
    mode_ = TMode::Done;
    AskMenu(kind, x, y);
    return TRAMIX_SESSION_MENU;
  }
  if (button == TRAMIX_BUTTON_PRIMARY) {
    std::array<unsigned char, 256> name{};
    SELECTIONPROCHE(figure_, ToInt16(x), ToInt16(y), ReachOf(kind), nullptr, name.data());
    double px = 0, py = 0;
    if (name[0] > 0 && tramix_held_pixel(figure_, &px, &py)) {
      mode_ = TMode::Drag;
      // Keeps the gap between the point and the press, so the point does not jump to the pointer.
      // A point at 103.4 pressed at 100 keeps 3.4, and a move to 110 puts it at 113.
      drag_ = TDrag{id, FromCounted(name.data()), px - x, py - y, false};
      return TRAMIX_SESSION_REDRAW;
    }
  }
  mode_ = TMode::Pan;
  return 0;
}

int TPageSession::PointerMove(int32_t id, int32_t x, int32_t y) {
  TPointer *pointer = PointerOf(id);
  if (!pointer) return 0;
  const double dx = x - pointer->x, dy = y - pointer->y;
  pointer->x = x;
  pointer->y = y;
  switch (mode_) {
    case TMode::Drag: {
      if (id != drag_.pointer || (dx == 0 && dy == 0)) return 0;
      drag_.moved = true;
      MOVESELECT(figure_, ToInt16(x + drag_.offsetX), ToInt16(y + drag_.offsetY));
      return TRAMIX_SESSION_REDRAW;
    }
    case TMode::Pan:
      return Pan(dx, dy);
    case TMode::Pinch: {
      if (pointers_.size() < 2) return 0;
      const TPinch now = PinchOf();
      // Panning first brings what lay between the fingers to their new midpoint, and the zoom then
      // holds it there. pinch_ is renewed after each move, so the factor is only the change since
      // the last one: 100 to 150 pixels gives 1.5.
      Pan(now.x - pinch_.x, now.y - pinch_.y);
      ZoomAt(now.distance / pinch_.distance, now.x, now.y);
      pinch_ = now;
      return TRAMIX_SESSION_REDRAW;
    }
    default:
      return 0;
  }
}

int TPageSession::EndDrag() {
  // The grab chose the point for as long as it is held; a point its text
  // chooses stays chosen after, as the menu and the figure should show it.
  tramix_release_point(figure_, nullptr);
  // Done leaves the pointer idle until it goes up, whether the drag ended by release, by a second
  // finger or by a run. A grab that did not move the point writes no edit.
  mode_ = TMode::Done;
  if (!drag_.moved) return TRAMIX_SESSION_REDRAW;
  return WriteBack(drag_.name);
}

int TPageSession::MovePoint(std::string_view engineName, double x, double y) {
  // The drag's point and its edit belong to the pointer until the host has them.
  if (mode_ == TMode::Drag || edit_) return 0;
  if (!tramix_move_point(figure_, CountedText(engineName).data(), x, y)) return 0;
  return WriteBack(std::string(engineName));
}

// Turns the engine's present statement for the point into an edit of the line that made it. When
// no line made it, the text would not change or the new text does not fit, the result asks only
// for a redraw. The edit waits in edit_, where RunLines applies it to the line it executes.
int TPageSession::WriteBack(const std::string &name) {
  int result = TRAMIX_SESSION_REDRAW;
  const int32_t line = LineOf(name);
  const std::string statement = StatementOf(figure_, name);
  if (line < 0 || statement.empty()) return result;
  const std::string_view lineText = LineText(static_cast<std::size_t>(line));
  const std::optional<TLineEdit> written = LineEditOf(lineText, statement);
  if (!written || written->Text == lineText.substr(written->Begin, written->End - written->Begin) ||
      written->Text.size() >= sizeof(TramixEdit::Text))
    return result;
  TramixEdit edit{};
  const std::size_t lineStart = lineStarts_[static_cast<std::size_t>(line)];
  edit.Begin = static_cast<int64_t>(lineStart + written->Begin);
  edit.End = static_cast<int64_t>(lineStart + written->End);
  edit.Line = line;
  edit.Length = static_cast<int32_t>(written->Text.size());
  std::memcpy(edit.Text, written->Text.data(), written->Text.size());
  edit_ = edit;
  return result | TRAMIX_SESSION_EDIT;
}

int TPageSession::PointerUp(int32_t id) {
  TPointer *pointer = PointerOf(id);
  if (!pointer) return 0;
  int result = 0;
  if (mode_ == TMode::Drag && id == drag_.pointer) result = EndDrag();
  pointers_.erase(pointers_.begin() + (pointer - pointers_.data()));
  // A pinch that lost a finger leaves the other one idle until it goes up.
  if (mode_ == TMode::Pinch) mode_ = TMode::Done;
  if (pointers_.empty()) mode_ = TMode::None;
  return result;
}

// Opens the menu for a pointer that is down alone. A point grabbed but not moved is let go without
// an edit; once it has moved, the drag goes on and the press is ignored.
int TPageSession::LongPress(int32_t id, int32_t x, int32_t y) {
  const TPointer *pointer = PointerOf(id);
  if (!pointer || pointers_.size() > 1 || (mode_ == TMode::Drag && drag_.moved)) return 0;
  int result = 0;
  if (mode_ == TMode::Drag) {
    tramix_release_point(figure_, nullptr);
    result = TRAMIX_SESSION_REDRAW;
  }
  mode_ = TMode::Done;
  AskMenu(pointer->kind, x, y);
  return result | TRAMIX_SESSION_MENU;
}

// Hands the edit over once. Until then MovePoint refuses to move anything.
bool TPageSession::TakeEdit(TramixEdit &out) {
  if (!edit_) return false;
  out = *edit_;
  edit_.reset();
  return true;
}

// ---- The view ----

int TPageSession::ShowHidden(bool show) {
  hiddenShown_ = show;
  tramix_show_hidden(figure_, show);
  return TRAMIX_SESSION_REDRAW;
}

int TPageSession::SetSize(int16_t width, int16_t height) {
  width_ = width;
  height_ = height;
  SETDIM(figure_, width, height);
  return TRAMIX_SESSION_REDRAW;
}

int TPageSession::Zoom(int steps) {
  if (steps == 0) return 0;
  // Divided, not multiplied by the inverse, so "Zoom +" then "Zoom -" gives
  // the scale back.
  double scale = GETUNIT(figure_);
  for (int i = 0; i < std::abs(steps) && i < 1000; ++i)
    scale = steps > 0 ? scale * TRAMIX_SESSION_ZOOM_STEP : scale / TRAMIX_SESSION_ZOOM_STEP;
  ECHELLE(figure_, scale);
  return TRAMIX_SESSION_REDRAW;
}

int TPageSession::ZoomAt(double factor, double x, double y) {
  // Written this way round the test also refuses NaN, which a plain factor <= 0 would let through.
  if (!(factor > 0) || !std::isfinite(factor)) return 0;
  ECHELLEAUTOUR(figure_, GETUNIT(figure_) * factor, ToInt16(x), ToInt16(y));
  return TRAMIX_SESSION_REDRAW;
}

int TPageSession::Wheel(double notches, int32_t x, int32_t y) {
  if (mode_ == TMode::Drag || mode_ == TMode::Pinch || notches == 0) return 0;
  // Fractions of a notch zoom in proportion, and negative ones zoom out.
  return ZoomAt(std::pow(TRAMIX_SESSION_ZOOM_STEP, notches), x, y);
}

int TPageSession::Pan(double dx, double dy) {
  const double scale = GETUNIT(figure_);
  if ((dx == 0 && dy == 0) || !(scale > 0)) return 0;
  double cx = 0, cy = 0;
  GETCENTRE(figure_, &cx, &cy);
  // The picture follows the hand: the centre moves the other way, y up.
  CENTREVUE(figure_, cx - dx / scale, cy + dy / scale);
  return TRAMIX_SESSION_REDRAW;
}

int TPageSession::Fit() {
  double left = 0, bottom = 0, right = 0, top = 0;
  if (!LIMITESFIG(figure_, &left, &bottom, &right, &top)) return 0;
  // A pane too small for the margin gets the figure edge to edge.
  const int margin = std::max(0, std::min({TRAMIX_SESSION_FIT_MARGIN, (width_ - 1) / 4, (height_ - 1) / 4}));
  const double roomX = width_ - 2.0 * margin;
  const double roomY = height_ - 2.0 * margin;
  const double spanX = right - left;
  const double spanY = top - bottom;
  double scale = 0;
  if (spanX > 0) scale = roomX / spanX;
  // The tighter direction decides, so that both spans fit: room of 400 by 300 for spans of 10 by 5
  // offers 40 and 60, and 40 is taken. A flat span is skipped, as it would divide by zero.
  if (spanY > 0) scale = scale > 0 ? std::min(scale, roomY / spanY) : roomY / spanY;
  // A single point keeps the scale and is only brought to the centre.
  if (scale > 0 && std::isfinite(scale)) ECHELLE(figure_, scale);
  CENTREVUE(figure_, left + spanX / 2, bottom + spanY / 2);
  return TRAMIX_SESSION_REDRAW;
}

}  // namespace tramix::session
