// What a statement line did, or why it did nothing: one record per line, kept
// compactly for whole files and expanded into the public record on request.
#ifndef TRAMIX_LANG_DIAGNOSIS_H
#define TRAMIX_LANG_DIAGNOSIS_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
  std::string Name;
  std::string Message;
};

// The diagnoses of the last run of lines: one for EXECSTR, one per file line
// for a whole file. A line without a problem takes a fixed small record; the
// message and macro line of a line with a problem sit apart, so a file of a
// million good lines costs a few bytes a line.
class TDiagnosisLog {
 public:
  // Empties the log for a new run: of file lines (numbered from 1) or of one
  // line given alone (numbered 0).
  void Clear(bool fileLines);
  void Add(const TDiagnosis &diagnosis);
  std::size_t Count() const { return records_.size(); }
  // Diagnosis number index (from 0, below Count) in the public layout.
  void Expand(std::size_t index, TramixDiagnostic &out) const;

 private:
  struct TRecord {
    char Name[8];
    uint8_t NameLength;
    uint8_t Outcome : 2;
    uint8_t Severity : 2;
    uint8_t Kind;
    uint8_t Problem;
    uint8_t InnerProblem;
    uint8_t First;
    uint8_t Last;
  };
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
  bool fileLines_ = false;
};

}  // namespace tramix

#endif
