// What a statement line did, or why it did nothing: one record per line, kept
// compactly for whole files and expanded into the public record on request.
#ifndef TRAMIX_LANG_DIAGNOSIS_H
#define TRAMIX_LANG_DIAGNOSIS_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/construction.h"
#include "tramix.h"

namespace tramix {

// One line's diagnosis as the interpreter fills it.
struct TDiagnosis {
  int16_t Outcome = TRAMIX_OUTCOME_NOTHING;
  int16_t Severity = TRAMIX_SEVERITY_NONE;
  int16_t Problem = TRAMIX_PROBLEM_NONE;
  int16_t InnerProblem = TRAMIX_PROBLEM_NONE;
  int16_t Kind = 0;
  int16_t First = 0;
  int16_t Last = 0;
  int32_t MacroLine = 0;
  TName Name;
  std::string Message;
  // The place in the construction of the last object the line created, when
  // CreatedAny; whether it is undefined at once is judged on request.
  std::size_t Created = 0;
  bool CreatedAny = false;
  // That object is the one the line's own statement made, not one made inside
  // a macro body or on the way (an implicit point).
  bool OwnLine = false;
  // The line called a macro the macro file holds, and its body ran.
  bool MacroRan = false;
  // First and Last were set for the problem.
  bool Placed = false;
  // Where the keyword starts and the reader stood after it, and whether the
  // name was cut: what finishing a line that worked needs.
  int KeywordAt = 0;
  int KeywordEnd = 0;
  bool NameCut = false;
  // The caller keeps the line and the construction as they are until it calls
  // FinishLine, so a line that worked may leave the rest to it.
  bool MayDefer = false;
  bool Pending = false;
};

// The name and kind of the last object the line created.
void TakeCreated(TDiagnosis &d, const TConstruction &construction);
// The range of a problem told on the keyword, unless the problem placed itself.
void PlaceOnKeyword(TDiagnosis &d, std::string_view line);
// The rest of a line without a problem: what it created, where its keyword
// stands, and the warnings of a name or a parenthesis; line is the line as it
// ran and the construction has not changed since.
void FinishLine(TDiagnosis &d, std::string_view line, const TConstruction &construction);

// What an argument's place accepts, as the messages name it.
enum class TExpect : uint8_t {
  Point,
  Line,
  Circle,
  Segment,
  Number,
  Choice,
  PointOrSegment,
  PointOrLine,
  LineOrCircle,
  Radius,
  Object,
};

// One token as the reader cut it: bytes [First, Last) of the line from its
// first to its last byte, and its folded text. An empty token stands where
// the reader stopped, with First == Last.
struct TSpan {
  int First = 0;
  int Last = 0;
  std::string Folded;
};

// The token the reader reads from position (bytes already read) of line.
TSpan SpanAt(std::string_view line, int position);

// Sets the problem, severity, range and message of d.
void SetProblem(TDiagnosis &d, int16_t problem, int16_t severity, const TSpan &span, std::string message);

// The argument read at position did not fit a place that accepts expect: it
// is missing, names no object, names one of another kind or is no number.
void BlameArgument(TDiagnosis &d, const TConstruction &construction, std::string_view line, int position,
                   TExpect expect);

// A word that is no keyword of the place; the suggestion is the first of the
// candidates one edit away, if any.
void BlameUnknownWord(TDiagnosis &d, const TSpan &span, const std::vector<std::string_view> &candidates);

// The candidate one edit (a letter added, removed, changed or two neighbours
// swapped) away from word, the first in order; empty when there is none.
std::string_view OneEditAway(std::string_view word, const std::vector<std::string_view> &candidates);

// Writes a message as the public record holds it: a counted text with the
// controls a figure's text may bring escaped, so that no caller shows them raw.
void WriteMessage(unsigned char (&counted)[256], std::string_view message);

// A line that did its work but lost its end at 255 bytes.
void MarkLineCut(TDiagnosis &d);

// How a message names an object of that kind: "un point", "une droite"...
std::string_view KindNoun(uint8_t kind);

// The diagnoses of the last run of lines: one for EXECSTR, one per file line
// for a whole file. A line without a problem takes a fixed small record; the
// message and macro line of a line with a problem sit apart, so a file of a
// million good lines costs a few bytes a line.
class TDiagnosisLog {
 public:
  // Empties the log for the lines of a file (numbered from 1), against the
  // construction in its generation (the number of times the figure was
  // emptied).
  void Clear(uint32_t generation);
  void Add(const TDiagnosis &diagnosis);
  // Makes the log hold the one line given alone (numbered 0); this runs for
  // every EXECSTR, so the record is kept as it is.
  void SetLine(TDiagnosis &&diagnosis, uint32_t generation);
  std::size_t Count() const { return single_ ? 1 : records_.size(); }
  // The single line's record, when the log holds one, for finishing it.
  TDiagnosis *Line() { return single_ ? &line_ : nullptr; }
  uint32_t Generation() const { return generation_; }
  // Where the last object diagnosis number index created stands in the
  // construction; false when it created none.
  bool CreatedAt(std::size_t index, std::size_t &object) const;
  // Whether that object is the one the line's own statement made.
  bool OwnLine(std::size_t index) const {
    if (single_) return index == 0 && line_.OwnLine && line_.CreatedAny;
    return index < records_.size() && records_[index].OwnLine;
  }
  // Diagnosis number index (from 0, below Count) in the public layout.
  void Expand(std::size_t index, TramixDiagnostic &out) const;

 private:
  struct TRecord {
    char Name[8];
    uint8_t NameLength;
    uint8_t Outcome : 2;
    uint8_t Severity : 2;
    uint8_t OwnLine : 1;
    uint8_t Kind;
    uint8_t Problem;
    uint8_t InnerProblem;
    uint8_t First;
    uint8_t Last;
    uint32_t Created;  // NoObject when none
  };
  static constexpr uint32_t NoObject = UINT32_MAX;
  struct TDetail {
    uint32_t Index;
    int32_t MacroLine;
    uint32_t MessageBegin;
    uint32_t MessageEnd;
  };
  std::vector<TRecord> records_;
  // Sorted by Index, as lines come in order.
  std::vector<TDetail> details_;
  std::string messages_;
  bool single_ = false;
  TDiagnosis line_;
  uint32_t generation_ = 0;
};

}  // namespace tramix

#endif
