/*
 * Turns the outcome of one statement line into a problem code, a byte range and a French message,
 * and stores such outcomes for later reading. The blame functions read the faulty token again from
 * the line text, choose a problem and end in SetProblem, whose Placed flag stops PlaceOnKeyword
 * from moving the range. A line that worked goes through FinishLine instead, at once or later.
 * TDiagnosisLog then holds either one full TDiagnosis or packed records with a side table of
 * messages, and Expand rebuilds the public layout from whichever is in use.
 */
#include "lang/diagnosis.h"

#include <algorithm>
#include <cstring>

namespace tramix {

namespace {

// Bounds the copy into TRecord::Name, an array of 8 bytes, so raising the name length means
// widening that array too.
constexpr std::size_t MaxStoredName = text::MaxNameLength;
// Messages are stored behind a one-byte count in a 256-byte buffer, so this must not exceed 255.
constexpr std::size_t MaxMessage = text::MaxLineBytes;
// Words quoted in a message are cut here, so that the message keeps its end.
constexpr std::size_t MaxQuoted = 40;

// What each place accepts, as the end of "... est attendu ici", and the kinds
// it accepts.
struct TExpectation {
  std::string_view Phrase;
  uint8_t Mask;
};

TExpectation ExpectationOf(TExpect expect) {
  switch (expect) {
    case TExpect::Point: return {"un point est attendu ici", MaskPoints};
    case TExpect::Line: return {"une droite est attendue ici", MaskLineLike};
    case TExpect::Circle: return {"un cercle est attendu ici", MaskCircles};
    case TExpect::Segment: return {"un segment est attendu ici", MaskSegments};
    case TExpect::Number: return {"un nombre est attendu ici", 0};
    case TExpect::Choice: return {"1 ou 2 est attendu ici", 0};
    case TExpect::PointOrSegment: return {"un point ou un segment est attendu ici", MaskPoints | MaskSegments};
    case TExpect::PointOrLine: return {"un point ou une droite est attendu ici", MaskPoints | MaskLineLike};
    case TExpect::LineOrCircle: return {"une droite ou un cercle est attendu ici", MaskLineLike | MaskCircles};
    case TExpect::Radius: return {"un nombre, un point ou un segment est attendu ici", MaskPoints | MaskSegments};
    default: return {"un objet est attendu ici", MaskAnyButMeasures};
  }
}

std::string Quoted(std::string_view word) {
  // Messages are Windows-1252 text, so the guillemets are the single bytes AB and BB.
  std::string text = "\xAB ";
  text.append(word.substr(0, MaxQuoted));
  text += " \xBB";
  return text;
}

std::string Shown(std::string_view word) { return std::string(word.substr(0, MaxQuoted)); }

// Equal words return false, since a suggestion must differ from what was typed. CERLCE against
// CERCLE first differs at index 3; the tails CE and LE differ, but the two letters are crossed and
// the rest, E, agrees, so it counts as one swap.
bool OneEdit(std::string_view a, std::string_view b) {
  if (a.size() == b.size()) {
    std::size_t i = 0;
    while (i < a.size() && a[i] == b[i]) ++i;
    if (i == a.size()) return false;
    if (a.substr(i + 1) == b.substr(i + 1)) return true;
    return i + 1 < a.size() && a[i] == b[i + 1] && a[i + 1] == b[i] && a.substr(i + 2) == b.substr(i + 2);
  }
  // From here a is the longer word. For CERLE and CERCLE the scan stops at index 3, and dropping
  // that letter from CERCLE leaves LE on both sides.
  if (a.size() + 1 == b.size()) std::swap(a, b);
  if (b.size() + 1 != a.size()) return false;
  std::size_t i = 0;
  while (i < b.size() && a[i] == b[i]) ++i;
  return a.substr(i + 1) == b.substr(i);
}

}  // namespace

TSpan SpanAt(std::string_view line, int position) {
  TSpan span;
  bool any = false;
  const std::size_t start = position < 0 ? 0 : static_cast<std::size_t>(position);
  const std::size_t end = text::ReadToken(line, start, [&](std::size_t index, unsigned char c) {
    if (!any) span.First = static_cast<int>(index);
    any = true;
    span.Last = static_cast<int>(index + 1);
    span.Folded.push_back(static_cast<char>(text::Fold(c)));
  });
  if (!any) {
    // Where the token would have stood: on the separator that ended it, or at
    // the end of the line.
    const std::size_t at = std::min(end == 0 ? 0 : end - 1, line.size());
    // If ReadToken passes no byte and returns 12 on a line of 20 bytes, the span is the empty
    // range at 11.
    span.First = span.Last = static_cast<int>(at);
  }
  return span;
}

void SetProblem(TDiagnosis &d, int16_t problem, int16_t severity, const TSpan &span, std::string message) {
  d.Problem = problem;
  d.Severity = severity;
  d.First = static_cast<int16_t>(span.First);
  d.Last = static_cast<int16_t>(span.Last);
  // Outcome is left alone, so a line can keep what it did and still carry a warning. An earlier
  // problem is overwritten; callers that want the first fault must test Problem beforehand.
  d.Placed = true;
  d.Message = std::move(message);
}

std::string_view KindNoun(uint8_t kind) {
  switch (kind) {
    case KindFreePoint: case KindDependentPoint: return "un point";
    case KindCircle: return "un cercle";
    case KindLine: return "une droite";
    case KindSegment: return "un segment";
    case KindRay: return "une demi-droite";
    default: return "une mesure";
  }
}

// position must be the reader's position before it took the argument, because the token is read
// again from there.
void BlameArgument(TDiagnosis &d, const TConstruction &construction, std::string_view line, int position,
                   TExpect expect) {
  const TSpan span = SpanAt(line, position);
  const TExpectation expectation = ExpectationOf(expect);
  if (span.Folded.empty()) {
    SetProblem(d, TRAMIX_PROBLEM_TOO_FEW_ARGUMENTS, TRAMIX_SEVERITY_ERROR, span,
               "argument manquant : " + std::string(expectation.Phrase));
    return;
  }
  // Tested before the name lookup, so an object's name typed where a number belongs is told as a
  // bad number, not as a wrong kind.
  if (expect == TExpect::Number || expect == TExpect::Choice) {
    SetProblem(d, TRAMIX_PROBLEM_NUMBER, TRAMIX_SEVERITY_ERROR, span,
               Quoted(span.Folded) + " : " + std::string(expectation.Phrase));
    return;
  }
  // The mask lets every kind through: the name exists, so the fault told is its kind.
  if (const TGeoObject *found = construction.FindByName(span.Folded, 0xFF)) {
    SetProblem(d, TRAMIX_PROBLEM_WRONG_KIND, TRAMIX_SEVERITY_ERROR, span,
               std::string(found->Name.View()) + " est " + std::string(KindNoun(found->Kind)) + " ; " +
                   std::string(expectation.Phrase));
    return;
  }
  // A radius may also be a name, so only a token that starts like a number yet does not scan as
  // one is told as a bad number; other tokens fall through to the unknown name.
  if (expect == TExpect::Radius && text::ScanNumber(span.Folded) == false && span.Folded.size() > 0 &&
      ((span.Folded[0] >= '0' && span.Folded[0] <= '9') || span.Folded[0] == '.' || span.Folded[0] == '-' ||
       span.Folded[0] == '+')) {
    SetProblem(d, TRAMIX_PROBLEM_NUMBER, TRAMIX_SEVERITY_ERROR, span,
               Quoted(span.Folded) + " : " + std::string(expectation.Phrase));
    return;
  }
  SetProblem(d, TRAMIX_PROBLEM_UNKNOWN_NAME, TRAMIX_SEVERITY_ERROR, span,
             Shown(span.Folded) + " : aucun objet de ce nom");
}

void TakeCreated(TDiagnosis &d, const TConstruction &construction) {
  // Returning early keeps the Outcome already set, such as that of a macro whose body only carried
  // out a command.
  if (!d.CreatedAny || d.Created >= construction.Objects().size()) return;
  const TGeoObject &last = *construction.Objects()[d.Created];
  d.Outcome = TRAMIX_OUTCOME_CREATED;
  d.Kind = last.Kind;
  d.Name = last.Name;
}

void PlaceOnKeyword(TDiagnosis &d, std::string_view line) {
  if (d.Placed) return;
  // The keyword's ends, found without reading it again.
  int first = std::max(d.KeywordAt, 0);
  // KeywordEnd counts the separator after the keyword, hence the minus one; the cap keeps last
  // within the line. For "M = MILIEU(A,B)" with KeywordAt 3 and KeywordEnd 11, last is 10, first
  // skips the space to 4, and the range is [4, 10).
  int last = std::min(d.KeywordEnd, static_cast<int>(line.size()) + 1) - 1;
  while (first < last && line[static_cast<std::size_t>(first)] == ' ') ++first;
  while (last > first && line[static_cast<std::size_t>(last - 1)] == ' ') --last;
  d.First = static_cast<int16_t>(first);
  d.Last = static_cast<int16_t>(std::max(first, last));
}

void FinishLine(TDiagnosis &d, std::string_view line, const TConstruction &construction) {
  d.Pending = false;
  TakeCreated(d, construction);
  PlaceOnKeyword(d, line);
  // Only one problem fits in a record, so a cut name takes precedence over a missing parenthesis.
  // SetProblem replaces the keyword range set just above.
  if (d.NameCut) {
    const TSpan name = SpanAt(line, 0);
    SetProblem(d, TRAMIX_PROBLEM_NAME_CUT, TRAMIX_SEVERITY_WARNING, name,
               "nom coup\xE9 \xE0 8 caract\xE8res : " + name.Folded.substr(0, MaxNameLength));
    return;
  }
  if (line.ends_with(')')) return;
  const std::size_t open = line.find('(');
  // Only a line with no closing parenthesis at all after its first opening one is warned about:
  // "CERCLE(A,3" gets an empty range at 10, its end.
  if (open != std::string_view::npos && line.find(')', open) == std::string_view::npos) {
    TSpan end;
    end.First = end.Last = static_cast<int>(line.size());
    SetProblem(d, TRAMIX_PROBLEM_PARENTHESIS, TRAMIX_SEVERITY_WARNING, end, "parenth\xE8se fermante manquante");
  }
}

void WriteMessage(unsigned char (&counted)[256], std::string_view message) {
  const std::string shown = text::ShownWindows1252(message, MaxMessage);
  counted[0] = static_cast<unsigned char>(shown.size());
  if (!shown.empty()) std::memcpy(counted + 1, shown.data(), shown.size());
}

void MarkLineCut(TDiagnosis &d) {
  TSpan end;
  end.First = end.Last = static_cast<int>(text::MaxLineBytes);
  SetProblem(d, TRAMIX_PROBLEM_LINE_CUT, TRAMIX_SEVERITY_WARNING, end, std::string(text::LineCutMessage));
}

std::string_view OneEditAway(std::string_view word, const std::vector<std::string_view> &candidates) {
  // Letters beyond the keyword limit play no part in the comparison.
  if (word.size() > text::MaxKeywordLength) word = word.substr(0, text::MaxKeywordLength);
  for (std::string_view candidate : candidates) {
    if (OneEdit(word, candidate)) return candidate;
  }
  return std::string_view();
}

void BlameUnknownWord(TDiagnosis &d, const TSpan &span, const std::vector<std::string_view> &candidates) {
  std::string message = Shown(span.Folded) + " : mot inconnu";
  // The result views the candidates' own storage and is copied into the message before returning,
  // so candidates may refer to temporaries that last only for the call.
  const std::string_view near = OneEditAway(span.Folded, candidates);
  if (!near.empty()) {
    message += " \x97 ";
    message += near;
    message += " ?";
  }
  SetProblem(d, TRAMIX_PROBLEM_UNKNOWN_WORD, TRAMIX_SEVERITY_ERROR, span, std::move(message));
}

void TDiagnosisLog::Clear(uint32_t generation) {
  single_ = false;
  generation_ = generation;
  records_ = {};
  details_ = {};
  messages_ = {};
}

void TDiagnosisLog::SetLine(TDiagnosis &&diagnosis, uint32_t generation) {
  // After another single line the vectors are already empty, so clearing is needed only when
  // leaving file mode.
  if (!single_) Clear(generation);
  single_ = true;
  generation_ = generation;
  line_ = std::move(diagnosis);
}

bool TDiagnosisLog::CreatedAt(std::size_t index, std::size_t &object) const {
  if (single_) {
    // object is written even when the result is false, so callers must test the result first.
    object = line_.Created;
    return index == 0 && line_.CreatedAny;
  }
  if (index >= records_.size() || records_[index].Created == NoObject) return false;
  object = records_[index].Created;
  return true;
}

void TDiagnosisLog::Add(const TDiagnosis &d) {
  TRecord r{};
  const std::size_t nameLength = std::min(d.Name.View().size(), MaxStoredName);
  if (nameLength != 0) std::memcpy(r.Name, d.Name.View().data(), nameLength);
  r.NameLength = static_cast<uint8_t>(nameLength);
  // The field is two bits wide, so outcome and severity values must stay within 0 to 3.
  r.Outcome = static_cast<uint8_t>(d.Outcome & 3);
  r.Severity = static_cast<uint8_t>(d.Severity & 3);
  r.OwnLine = d.OwnLine && d.CreatedAny ? 1 : 0;
  r.Kind = static_cast<uint8_t>(d.Kind);
  r.Problem = static_cast<uint8_t>(d.Problem);
  r.InnerProblem = static_cast<uint8_t>(d.InnerProblem);
  r.First = static_cast<uint8_t>(std::clamp<int>(d.First, 0, text::MaxLineBytes));
  r.Last = static_cast<uint8_t>(std::clamp<int>(d.Last, 0, text::MaxLineBytes));
  r.Created = d.CreatedAny && d.Created < NoObject ? static_cast<uint32_t>(d.Created) : NoObject;
  if (d.Problem != TRAMIX_PROBLEM_NONE || d.MacroLine != 0) {
    const std::string_view message = std::string_view(d.Message).substr(0, MaxMessage);
    // Offsets are kept rather than pointers, because messages_ may move when it grows.
    const auto begin = static_cast<uint32_t>(messages_.size());
    messages_.append(message);
    // The index is taken before the record is pushed below, so it is this record's own place;
    // pushing first would shift every detail by one.
    details_.push_back({static_cast<uint32_t>(records_.size()), d.MacroLine, begin,
                        static_cast<uint32_t>(messages_.size())});
  }
  records_.push_back(r);
}

void TDiagnosisLog::Expand(std::size_t index, TramixDiagnostic &out) const {
  out = TramixDiagnostic{};
  if (single_) {
    out.Outcome = line_.Outcome;
    out.Severity = line_.Severity;
    out.Problem = line_.Problem;
    out.InnerProblem = line_.InnerProblem;
    out.Kind = line_.Kind;
    out.First = line_.First;
    out.Last = line_.Last;
    out.MacroLine = static_cast<int16_t>(std::clamp<int32_t>(line_.MacroLine, 0, INT16_MAX));
    const std::string_view name = line_.Name.View();
    out.Name[0] = static_cast<unsigned char>(name.size());
    if (!name.empty()) std::memcpy(out.Name + 1, name.data(), name.size());
    WriteMessage(out.Message, line_.Message);
    return;
  }
  const TRecord &r = records_[index];
  out.Outcome = r.Outcome;
  out.Severity = r.Severity;
  out.Problem = r.Problem;
  out.InnerProblem = r.InnerProblem;
  out.Kind = r.Kind;
  out.First = r.First;
  out.Last = r.Last;
  out.Line = static_cast<int32_t>(std::min<std::size_t>(index + 1, INT32_MAX));
  out.Name[0] = r.NameLength;
  if (r.NameLength != 0) std::memcpy(out.Name + 1, r.Name, r.NameLength);
  const auto detail = std::lower_bound(details_.begin(), details_.end(), index,
                                       [](const TDetail &d, std::size_t i) { return d.Index < i; });
  // lower_bound gives the first detail at or after index. With details for 4 and 9, asking for 6
  // lands on 9, so the record has no detail and its message stays empty.
  if (detail == details_.end() || detail->Index != index) return;
  out.MacroLine = static_cast<int16_t>(std::clamp<int32_t>(detail->MacroLine, 0, INT16_MAX));
  WriteMessage(out.Message, std::string_view(messages_).substr(detail->MessageBegin,
                                                                detail->MessageEnd - detail->MessageBegin));
}

}  // namespace tramix
