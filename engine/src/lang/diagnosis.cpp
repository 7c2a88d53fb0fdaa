#include "lang/diagnosis.h"

#include <algorithm>
#include <cstring>

namespace tramix {

namespace {

constexpr std::size_t MaxStoredName = 8;
constexpr std::size_t MaxMessage = 255;

}  // namespace

void TDiagnosisLog::Clear(bool fileLines) {
  fileLines_ = fileLines;
  records_.clear();
  records_.shrink_to_fit();
  details_.clear();
  details_.shrink_to_fit();
  messages_.clear();
  messages_.shrink_to_fit();
}

void TDiagnosisLog::Add(const TDiagnosis &d) {
  TRecord r{};
  const std::size_t nameLength = std::min(d.Name.size(), MaxStoredName);
  if (nameLength != 0) std::memcpy(r.Name, d.Name.data(), nameLength);
  r.NameLength = static_cast<uint8_t>(nameLength);
  r.Outcome = static_cast<uint8_t>(d.Outcome & 3);
  r.Severity = static_cast<uint8_t>(d.Severity & 3);
  r.Kind = static_cast<uint8_t>(d.Kind);
  r.Problem = static_cast<uint8_t>(d.Problem);
  r.InnerProblem = static_cast<uint8_t>(d.InnerProblem);
  r.First = static_cast<uint8_t>(std::clamp<int>(d.First, 0, 255));
  r.Last = static_cast<uint8_t>(std::clamp<int>(d.Last, 0, 255));
  if (d.Problem != TRAMIX_PROBLEM_NONE || d.MacroLine != 0) {
    const std::string_view message = std::string_view(d.Message).substr(0, MaxMessage);
    const auto begin = static_cast<uint32_t>(messages_.size());
    messages_.append(message);
    details_.push_back({static_cast<uint32_t>(records_.size()), d.MacroLine, begin,
                        static_cast<uint32_t>(messages_.size())});
  }
  records_.push_back(r);
}

void TDiagnosisLog::Expand(std::size_t index, TramixDiagnostic &out) const {
  const TRecord &r = records_[index];
  out = TramixDiagnostic{};
  out.Outcome = r.Outcome;
  out.Severity = r.Severity;
  out.Problem = r.Problem;
  out.InnerProblem = r.InnerProblem;
  out.Kind = r.Kind;
  out.First = r.First;
  out.Last = r.Last;
  out.Line = fileLines_ ? static_cast<int32_t>(std::min<std::size_t>(index + 1, INT32_MAX)) : 0;
  out.Name[0] = r.NameLength;
  if (r.NameLength != 0) std::memcpy(out.Name + 1, r.Name, r.NameLength);
  const auto detail = std::lower_bound(details_.begin(), details_.end(), index,
                                       [](const TDetail &d, std::size_t i) { return d.Index < i; });
  if (detail == details_.end() || detail->Index != index) return;
  out.MacroLine = static_cast<int16_t>(std::clamp<int32_t>(detail->MacroLine, 0, INT16_MAX));
  const std::size_t length = detail->MessageEnd - detail->MessageBegin;
  out.Message[0] = static_cast<unsigned char>(length);
  if (length != 0) std::memcpy(out.Message + 1, messages_.data() + detail->MessageBegin, length);
}

}  // namespace tramix
