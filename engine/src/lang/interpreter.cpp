#include "lang/interpreter.h"

#include <algorithm>
#include <iterator>
#include <random>
#include <vector>

#include "lang/lexer.h"
#include "lang/macros.h"
#include "lang/styles.h"
#include "lang/writer.h"
#include "objects/circles.h"
#include "objects/intersections.h"
#include "objects/lines.h"
#include "objects/measures.h"
#include "objects/points.h"
#include "objects/transforms.h"

namespace tramix {

namespace {

// One generator for the whole library, never reseeded, so a figure with random
// points comes out the same at every start of the program; until a caller
// sets a state of its own, and from then on a generator whose one word of
// state is cheap to set before every line.
std::mt19937_64 &Generator() {
  static std::mt19937_64 generator(0x7A3D1F2BULL);
  return generator;
}
bool StateSet = false;
uint64_t State = 0;

uint64_t NextRandom() {
  if (!StateSet) return Generator()();
  // splitmix64
  uint64_t z = (State += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

double RandomUnit() { return static_cast<double>(NextRandom() >> 11) * 0x1.0p-53; }

// A line of spaces, or one whose first byte after its spaces would make a
// comment: it does nothing, and there is nothing to tell.
bool LooksBlank(std::string_view line) {
  const std::size_t at = line.find_first_not_of(' ');
  return at == std::string_view::npos || text::IsCommentLine(line.substr(at));
}

// The words a mistyped one may have meant: the keywords, then the macros of
// the macro file.
std::vector<std::string_view> KnownWords(const std::vector<std::string> &macros) {
  // The order matters, as the first word one edit away is the one suggested. The views of macro
  // names point into macros, so the result must not be used after that vector is gone.
  std::vector<std::string_view> words(std::begin(text::ConstructionKeywords), std::end(text::ConstructionKeywords));
  words.insert(words.end(), std::begin(text::CommandKeywords), std::end(text::CommandKeywords));
  words.insert(words.end(), macros.begin(), macros.end());
  return words;
}

void DiagnoseColourSetting(TDiagnosis &d, std::string_view line, int colourAt, bool done) {
  if (done) {
    d.Outcome = TRAMIX_OUTCOME_COMMAND;
    d.KeywordAt = 0;
    d.KeywordEnd = colourAt;
    PlaceOnKeyword(d, line);
    return;
  }
  const TSpan role = SpanAt(line, 0);
  if (!text::LookupWord(role.Folded, text::ColourRoles)) {
    BlameUnknownWord(d, role, std::vector<std::string_view>(std::begin(text::ColourRoles), std::end(text::ColourRoles)));
    return;
  }
  const TSpan colour = SpanAt(line, colourAt);
  if (colour.Folded.empty()) {
    SetProblem(d, TRAMIX_PROBLEM_TOO_FEW_ARGUMENTS, TRAMIX_SEVERITY_ERROR, colour,
               "couleur manquante : NOIR, BLEU, ROUGE... est attendu ici");
    return;
  }
  BlameUnknownWord(d, colour, std::vector<std::string_view>(std::begin(text::ColourWords), std::end(text::ColourWords)));
}

void DiagnoseDisplayCommand(TDiagnosis &d, const TConstruction &c, std::string_view line, text::TCommand command,
                            const TCommandReport &report, int keywordAt, int keywordEnd) {
  d.Outcome = report.Applied > 0 ? TRAMIX_OUTCOME_COMMAND : TRAMIX_OUTCOME_NOTHING;
  const uint8_t mask = DisplayCommandMask(command);
  const TExpect expect = mask == MaskPoints ? TExpect::Point : mask == MaskLineLike ? TExpect::Line : TExpect::Object;
  if (report.Names == 0) {
    BlameArgument(d, c, line, report.ListAt, expect);
  } else if (report.SkippedAt >= 0) {
    BlameArgument(d, c, line, report.SkippedAt, expect);
    // The names that were found were handled all the same.
    if (report.Applied > 0) d.Severity = TRAMIX_SEVERITY_WARNING;
  }
  d.KeywordAt = keywordAt;
  d.KeywordEnd = keywordEnd;
  PlaceOnKeyword(d, line);
}

// One statement being executed: the reader, the construction and the name given
// before "=".
class TStatement {
 public:
  TStatement(std::string_view line, TConstruction &construction, TDiagnosis *diagnosis)
      : reader_(line, true), c_(construction), d_(diagnosis) {}
  void Run();
  // The object the line makes when read at place before of the list, with
  // lookups that see only the objects before it; nothing is created on the
  // way, appended, carried out or drawn at random.
  std::unique_ptr<TGeoObject> ReadBack(uint32_t before);

  // One builder per construction keyword: each reads its arguments and
  // returns the object, or null when they do not fit.
  std::unique_ptr<TGeoObject> Point();
  std::unique_ptr<TGeoObject> Midpoint();
  std::unique_ptr<TGeoObject> Symmetric();
  std::unique_ptr<TGeoObject> Intersection();
  std::unique_ptr<TGeoObject> Segment() { return ThroughTwoPoints(KindSegment); }
  std::unique_ptr<TGeoObject> StraightLine() { return ThroughTwoPoints(KindLine); }
  std::unique_ptr<TGeoObject> Parallel();
  std::unique_ptr<TGeoObject> Perpendicular();
  std::unique_ptr<TGeoObject> Circle();
  std::unique_ptr<TGeoObject> PointOn();
  std::unique_ptr<TGeoObject> Rotation();
  std::unique_ptr<TGeoObject> Translation();
  std::unique_ptr<TGeoObject> Homothety();
  std::unique_ptr<TGeoObject> Projection();
  std::unique_ptr<TGeoObject> Ray() { return ThroughTwoPoints(KindRay); }

 private:
  TGeoObject *Named(const std::string &token, uint8_t mask) const {
    TGeoObject *found = c_.FindByName(token, mask);
    return found && found->Sequence < before_ ? found : nullptr;
  }
  TGeoPoint *PointNamed(const std::string &token) const { return static_cast<TGeoPoint *>(Named(token, MaskPoints)); }
  TLine *LineNamed(const std::string &token) const { return static_cast<TLine *>(Named(token, MaskLineLike)); }
  TCircle *CircleNamed(const std::string &token) const { return static_cast<TCircle *>(Named(token, MaskCircles)); }
  TLine *SegmentNamed(const std::string &token) const { return static_cast<TLine *>(Named(token, MaskSegments)); }
  // A point, or a new free point at random when the name is new and not empty.
  TGeoPoint *PointOrImplicit(const std::string &token);
  std::unique_ptr<TGeoObject> ThroughTwoPoints(uint8_t kind);
  void Polygon();
  std::unique_ptr<TGeoObject> Measure();

  // The next argument; where it starts is kept for a diagnosis.
  std::string Arg(int index) {
    // The position is noted before the token is read, so that SpanAt can later cut the same token
    // again. An index of MaxArgs or more is read but not noted.
    if (index < MaxArgs) args_[index] = reader_.Position();
    return reader_.NextToken();
  }
  // Argument index read did not fit a place accepting expect; only the first
  // fault of a line is told.
  void Blame(int index, TExpect expect) {
    if (!d_ || d_->Problem != TRAMIX_PROBLEM_NONE) return;
    BlameArgument(*d_, c_, reader_.Text(), args_[index < MaxArgs ? index : MaxArgs - 1], expect);
  }
  // A point name that made no point: refused when it could not be written.
  void BlameImplicit(int index, const std::string &token) {
    if (!d_ || d_->Problem != TRAMIX_PROBLEM_NONE) return;
    // An empty or writable name goes through the usual tests for an argument. Only a name that
    // cannot be written is told as refused, on the token itself.
    if (token.empty() || IsWritableName(token)) {
      Blame(index, TExpect::Point);
      return;
    }
    SetProblem(*d_, TRAMIX_PROBLEM_NAME_REFUSED, TRAMIX_SEVERITY_ERROR, SpanAt(reader_.Text(), args_[index]),
               "nom refus\xE9 pour un point cr\xE9\xE9 d'office : il ne se relirait pas tel quel");
  }
  void Diagnose(const std::string &keyword, int keywordAt, int keywordEnd, std::size_t before, bool nameCut);

  static constexpr int MaxArgs = 4;
  TLineReader reader_;
  TConstruction &c_;
  TDiagnosis *d_;
  std::string name_;
  int args_[MaxArgs] = {};
  // Only objects before this place are found; a read back also makes nothing.
  uint32_t before_ = UINT32_MAX;
  bool readBack_ = false;
};

TGeoPoint *CreateImplicitPoint(std::string_view name, TConstruction &construction) {
  // The two draws are separate statements because the order in which call arguments are evaluated
  // is not fixed; inside the call, x and y could change places from one compiler to another.
  const double x = RandomCoordinate();
  const double y = RandomCoordinate();
  return static_cast<TGeoPoint *>(construction.Append(std::make_unique<TCoordPoint>(name, x, y)));
}

TGeoPoint *TStatement::PointOrImplicit(const std::string &token) {
  TGeoPoint *point = PointNamed(token);
  if (!point && !readBack_ && !token.empty() && IsWritableName(token)) point = CreateImplicitPoint(token, c_);
  return point;
}

// The builders in the order of the construction keywords.
using TBuilder = std::unique_ptr<TGeoObject> (TStatement::*)();
constexpr TBuilder Builders[] = {
    &TStatement::Point,         &TStatement::Midpoint,  &TStatement::Symmetric,   &TStatement::Intersection,
    &TStatement::Segment,       &TStatement::StraightLine, &TStatement::Parallel, &TStatement::Perpendicular,
    &TStatement::Circle,        &TStatement::PointOn,   &TStatement::Rotation,    &TStatement::Translation,
    &TStatement::Homothety,     &TStatement::Projection, &TStatement::Ray,
};
// Catches a keyword added without its builder, but not two builders in the wrong order.
static_assert(std::size(Builders) == std::size(text::ConstructionKeywords));

void TStatement::Run() {
  std::string token = reader_.NextToken();
  bool named = false;
  if (reader_.CurrentChar() == '=') {
    if (token.starts_with(text::ColourRolePrefix)) {
      const int colourAt = reader_.Position();
      const bool done = ExecuteColourSetting(token, reader_, c_);
      if (d_) DiagnoseColourSetting(*d_, reader_.Text(), colourAt, done);
      return;
    }
    named = true;
    name_ = token.substr(0, MaxNameLength);
    if (!IsWritableName(name_)) {
      if (d_)
        SetProblem(*d_, TRAMIX_PROBLEM_NAME_REFUSED, TRAMIX_SEVERITY_ERROR, SpanAt(reader_.Text(), 0),
                   "nom refus\xE9 : un saut de ligne ou un Ctrl-Z ne peut pas s'enregistrer dans un nom");
      return;
    }
  }
  const bool nameCut = named && token.size() > MaxNameLength;
  const int keywordAt = named ? reader_.Position() : 0;
  if (named) token = reader_.NextToken();
  const int keywordEnd = reader_.Position();
  const std::size_t before = c_.Objects().size();
  if (const int keyword = text::LookupWord(token, text::ConstructionKeywords)) {
    const bool made = c_.Append((this->*Builders[keyword - 1])()) != nullptr;
    if (d_) d_->OwnLine = made;
  } else if (const auto command = static_cast<text::TCommand>(text::LookupWord(token, text::CommandKeywords))) {
    if (command == text::CmdPolygone) {
      Polygon();
    } else if (command == text::CmdMesurer) {
      c_.Append(Measure());
    } else {
      TCommandReport report;
      ExecuteDisplayCommand(command, reader_, c_, d_ ? &report : nullptr);
      if (d_) DiagnoseDisplayCommand(*d_, c_, reader_.Text(), command, report, keywordAt, keywordEnd);
      return;
    }
  } else {
    ExecuteMacroCall(token, reader_, name_, c_, d_);
  }
  if (d_) Diagnose(token, keywordAt, keywordEnd, before, nameCut);
}

std::unique_ptr<TGeoObject> TStatement::ReadBack(uint32_t before) {
  before_ = before;
  readBack_ = true;
  std::string token = reader_.NextToken();
  if (reader_.CurrentChar() == '=') {
    if (token.starts_with(text::ColourRolePrefix)) return nullptr;
    name_ = token.substr(0, MaxNameLength);
    token = reader_.NextToken();
  }
  if (const int keyword = text::LookupWord(token, text::ConstructionKeywords)) return (this->*Builders[keyword - 1])();
  if (text::LookupWord(token, text::CommandKeywords) == text::CmdMesurer) return Measure();
  return nullptr;
}

// What the line did, once it ran: the object it created, or why it created
// none when no builder said so, then the warnings of a line that worked.
void TStatement::Diagnose(const std::string &keyword, int keywordAt, int keywordEnd, std::size_t before,
                          bool nameCut) {
  TDiagnosis &d = *d_;
  const auto &objects = c_.Objects();
  d.KeywordAt = keywordAt;
  d.KeywordEnd = keywordEnd;
  d.NameCut = nameCut;
  if (objects.size() > before) {
    d.Created = objects.size() - 1;
    d.CreatedAny = true;
    if (d.Problem == TRAMIX_PROBLEM_NONE) {
      // Most lines: the rest can wait until someone asks.
      if (d.MayDefer) {
        d.Pending = true;
        return;
      }
      FinishLine(d, reader_.Text(), c_);
      return;
    }
    TakeCreated(d, c_);
  }
  // Without a macro file, a word one edit from a keyword is far more likely
  // a typo than a macro call.
  if (d.Problem == TRAMIX_PROBLEM_MACRO_FILE) {
    const TSpan span = SpanAt(reader_.Text(), keywordAt);
    if (!OneEditAway(span.Folded, KnownWords({})).empty()) {
      BlameUnknownWord(d, span, KnownWords({}));
      return;
    }
  }
  // A result that could not take its name is told on the name.
  if (d.Problem == TRAMIX_PROBLEM_NAME_REFUSED && !d.Placed) {
    const TSpan span = SpanAt(reader_.Text(), 0);
    d.First = static_cast<int16_t>(span.First);
    d.Last = static_cast<int16_t>(span.Last);
    d.Placed = true;
  }
  if (d.Problem == TRAMIX_PROBLEM_NONE && d.Outcome == TRAMIX_OUTCOME_NOTHING && !d.MacroRan) {
    const TSpan span = SpanAt(reader_.Text(), keywordAt);
    if (keyword.empty() && keywordAt == 0 && span.Last == span.First && LooksBlank(reader_.Text())) {
      d.Outcome = TRAMIX_OUTCOME_BLANK;
      return;
    }
    if (keyword.empty()) {
      SetProblem(d, TRAMIX_PROBLEM_TOO_FEW_ARGUMENTS, TRAMIX_SEVERITY_ERROR, span,
                 "mot-cl\xE9 manquant : une construction, une commande ou une macro est attendue ici");
    } else {
      BlameUnknownWord(d, span, KnownWords(MacroNames(c_.MacroFile)));
    }
    return;
  }
  if (d.Problem != TRAMIX_PROBLEM_NONE) {
    PlaceOnKeyword(d, reader_.Text());
    // A cut that left nothing made is an error like any other; a name given
    // to an earlier RESULT was given all the same.
    if (d.Outcome == TRAMIX_OUTCOME_NOTHING && d.Problem != TRAMIX_PROBLEM_EARLIER_RESULT)
      d.Severity = TRAMIX_SEVERITY_ERROR;
    return;
  }
  // A macro call that ran and made nothing: its outcome says whether its body
  // carried out a command.
  FinishLine(d, reader_.Text(), c_);
}

std::unique_ptr<TGeoObject> TStatement::Point() {
  const std::string first = Arg(0);
  if (first.empty()) {
    if (readBack_) return nullptr;
    const double x = RandomCoordinate();
    const double y = RandomCoordinate();
    return std::make_unique<TCoordPoint>(name_, x, y);
  }
  const auto x = ParseNumber(first);
  const auto y = ParseNumber(Arg(1));
  if (x && y) return std::make_unique<TCoordPoint>(name_, *x, *y);
  Blame(x ? 1 : 0, TExpect::Number);
  return nullptr;
}

std::unique_ptr<TGeoObject> TStatement::Midpoint() {
  const std::string first = Arg(0);
  // A segment alone is enough: its two ends are used and no second argument is read. It is tried
  // before a point, so it wins if both bear the name.
  if (TLine *segment = SegmentNamed(first)) return std::make_unique<TMidPoint>(name_, segment->Ref1, segment->Point2());
  TGeoPoint *a = PointNamed(first);
  TGeoPoint *b = PointNamed(Arg(1));
  if (a && b) return std::make_unique<TMidPoint>(name_, a, b);
  if (!a) Blame(0, TExpect::PointOrSegment);
  // Has no effect if the line above has noted a fault, since Blame keeps the first one.
  Blame(1, TExpect::Point);
  return nullptr;
}

std::unique_ptr<TGeoObject> TStatement::Symmetric() {
  TGeoPoint *a = PointNamed(Arg(0));
  // Kept in a variable because the same token is looked up first as a point, then as a line.
  const std::string second = Arg(1);
  TGeoPoint *b = PointNamed(second);
  if (!a) {
    Blame(0, TExpect::Point);
    return nullptr;
  }
  if (b) return std::make_unique<TCentralSymPoint>(name_, a, b);
  if (TLine *axis = LineNamed(second)) return std::make_unique<TAxialSymPoint>(name_, a, axis);
  Blame(1, TExpect::PointOrLine);
  return nullptr;
}

std::unique_ptr<TGeoObject> TStatement::ThroughTwoPoints(uint8_t kind) {
  const std::string first = Arg(0);
  // A new first point joins the construction before the second name is read, and it stays there
  // even if the second fails.
  TGeoPoint *a = PointOrImplicit(first);
  const std::string second = Arg(1);
  TGeoPoint *b = PointOrImplicit(second);
  if (!a || !b) {
    // Blames the first name that gave no point, with the token it came from.
    BlameImplicit(a ? 1 : 0, a ? second : first);
    return nullptr;
  }
  return std::make_unique<TLine>(name_, kind, a, b);
}

std::unique_ptr<TGeoObject> TStatement::Parallel() {
  TLine *line = LineNamed(Arg(0));
  TGeoPoint *a = PointNamed(Arg(1));
  if (!line || !a) {
    // With both arguments wrong, the line is blamed, as it comes first in the text.
    Blame(line ? 1 : 0, line ? TExpect::Point : TExpect::Line);
    return nullptr;
  }
  return std::make_unique<TParallel>(name_, line, a);
}

std::unique_ptr<TGeoObject> TStatement::Perpendicular() {
  TLine *line = LineNamed(Arg(0));
  TGeoPoint *a = PointNamed(Arg(1));
  if (!line || !a) {
    Blame(line ? 1 : 0, line ? TExpect::Point : TExpect::Line);
    return nullptr;
  }
  return std::make_unique<TPerpendicular>(name_, line, a);
}

std::unique_ptr<TGeoObject> TStatement::Circle() {
  TGeoPoint *centre = PointNamed(Arg(0));
  const std::string second = Arg(1);
  if (!centre) {
    Blame(0, TExpect::Point);
    return nullptr;
  }
  // A number is tried first, so a point or segment whose name reads as a number cannot be used as
  // a radius here.
  if (const auto radius = ParseNumber(second)) return std::make_unique<TCircleByRadius>(name_, centre, *radius);
  if (TGeoPoint *through = PointNamed(second)) return std::make_unique<TCircleByPoint>(name_, centre, through);
  if (TLine *segment = SegmentNamed(second)) return std::make_unique<TCircleBySegment>(name_, centre, segment);
  Blame(1, TExpect::Radius);
  return nullptr;
}

std::unique_ptr<TGeoObject> TStatement::Rotation() {
  TGeoPoint *a = PointNamed(Arg(0));
  TGeoPoint *b = PointNamed(Arg(1));
  const auto degrees = ParseNumber(Arg(2));
  // The constructor takes the second point before the first, unlike THomothetyPoint below, so the
  // two calls must not be made alike.
  if (a && b && degrees) return std::make_unique<TRotationPoint>(name_, b, a, *degrees);
  // The first misfit in reading order is blamed: index 0, then 1, then 2, where the last is the
  // only place for a number.
  Blame(!a ? 0 : !b ? 1 : 2, !a || !b ? TExpect::Point : TExpect::Number);
  return nullptr;
}

std::unique_ptr<TGeoObject> TStatement::Translation() {
  TGeoPoint *a = PointNamed(Arg(0));
  TGeoPoint *b = PointNamed(Arg(1));
  TGeoPoint *c = PointNamed(Arg(2));
  if (a && b && c) return std::make_unique<TTranslationPoint>(name_, a, b, c);
  Blame(!a ? 0 : !b ? 1 : 2, TExpect::Point);
  return nullptr;
}

std::unique_ptr<TGeoObject> TStatement::Homothety() {
  TGeoPoint *a = PointNamed(Arg(0));
  TGeoPoint *b = PointNamed(Arg(1));
  const auto ratio = ParseNumber(Arg(2));
  if (a && b && ratio) return std::make_unique<THomothetyPoint>(name_, a, b, *ratio);
  Blame(!a ? 0 : !b ? 1 : 2, !a || !b ? TExpect::Point : TExpect::Number);
  return nullptr;
}

std::unique_ptr<TGeoObject> TStatement::Projection() {
  TGeoPoint *a = PointNamed(Arg(0));
  TLine *line = LineNamed(Arg(1));
  // Both arguments have been read by now, so if neither fits, the point is blamed as the first of
  // them.
  if (a && line) return std::make_unique<TProjectionPoint>(name_, a, line);
  Blame(a ? 1 : 0, a ? TExpect::Line : TExpect::Point);
  return nullptr;
}

// The choice argument of an intersection: its first character, accepted up to the
// digit 2, so 1 and 2 select and 0 or lower codes wrap into the unsigned index.
bool ReadChoice(const std::string &token, uint8_t &index) {
  if (token.empty()) return false;
  const auto c = static_cast<unsigned char>(token[0]);
  // Only the first character counts: "2" gives 2 and "12" gives 1. The code 45 of "-" passes this
  // test, and 45 - 48 = -3 is stored as 253.
  if (c > '2') return false;
  index = static_cast<uint8_t>(c - '0');
  return true;
}

std::unique_ptr<TGeoObject> TStatement::Intersection() {
  const std::string first = Arg(0);
  uint8_t index = 0;
  if (TLine *line1 = LineNamed(first)) {
    const std::string second = Arg(1);
    // Two lines need no choice, so this returns before a third argument is read.
    if (TLine *line2 = LineNamed(second)) return std::make_unique<TLineLineIntersection>(name_, line1, line2);
    TCircle *circle2 = CircleNamed(second);
    // The choice is read before circle2 is tested; the fault is then put on the choice only if the
    // second argument was a circle.
    const bool choice = ReadChoice(Arg(2), index);
    if (circle2 && choice) return std::make_unique<TLineCircleIntersection>(name_, line1, circle2, index);
    Blame(circle2 ? 2 : 1, circle2 ? TExpect::Choice : TExpect::LineOrCircle);
    return nullptr;
  }
  TCircle *circle1 = CircleNamed(first);
  if (!circle1) {
    Blame(0, TExpect::LineOrCircle);
    return nullptr;
  }
  const std::string second = Arg(1);
  TLine *line2 = LineNamed(second);
  // A name is tried as a line first, and as a circle only when no line has it, so at most one of
  // the two pointers is set.
  TCircle *circle2 = line2 ? nullptr : CircleNamed(second);
  if (!ReadChoice(Arg(2), index)) {
    // A missing choice is blamed only when the second argument fits; otherwise that argument is
    // the earlier fault.
    Blame(line2 || circle2 ? 2 : 1, line2 || circle2 ? TExpect::Choice : TExpect::LineOrCircle);
    return nullptr;
  }
  // The line is passed first even when the circle was written first, as the constructor expects
  // that order.
  if (line2) return std::make_unique<TLineCircleIntersection>(name_, line2, circle1, index);
  if (circle2) return std::make_unique<TCircleCircleIntersection>(name_, circle1, circle2, index);
  Blame(1, TExpect::LineOrCircle);
  return nullptr;
}

std::unique_ptr<TGeoObject> TStatement::PointOn() {
  const std::string carrierName = Arg(0);
  TLine *line = LineNamed(carrierName);
  TCircle *circle = line ? nullptr : CircleNamed(carrierName);
  std::string value = reader_.NextToken();
  // A value must begin with a digit; anything else is a label such as T or A.
  if (!value.empty() && !(value[0] >= '0' && value[0] <= '9')) value = reader_.NextToken();
  const auto number = ParseNumber(value);
  if (readBack_ && !number) return nullptr;
  if (line) {
    double t;
    if (number) {
      t = *number;
    } else if (line->Kind == KindSegment) {
      t = RandomInteger(100) / 100.0;
      if (t < 0.2) t = 0.2;
      if (t > 0.8) t = 0.8;
    } else {
      t = 2.0 * RandomInteger(100) / 100.0;
      if (line->Kind == KindLine && RandomInteger(2) == 1) t = -t;
    }
    return std::make_unique<TPointOnLine>(name_, t, line);
  }
  if (circle) {
    const double degrees = number ? *number : 10 + RandomInteger(340);
    return std::make_unique<TPointOnCircle>(name_, circle, degrees);
  }
  Blame(0, TExpect::LineOrCircle);
  return nullptr;
}

// Appends the sides itself instead of returning an object, so a polygon is a chain of unnamed
// segments. For A, B, C it makes AB, then BC, and closes with CA.
void TStatement::Polygon() {
  const std::string token = Arg(0);
  TGeoPoint *first = PointOrImplicit(token);
  if (!first) {
    BlameImplicit(0, token);
    return;
  }
  TGeoPoint *previous = first;
  for (;;) {
    TGeoPoint *next = nullptr;
    // The separator is tested before reading, so nothing is taken from beyond the closing
    // parenthesis. An empty or unwritable name also leaves next null, and the polygon is closed
    // with the points it has.
    if (reader_.CurrentChar() != ')') next = PointOrImplicit(reader_.NextToken());
    if (!next) {
      c_.Append(std::make_unique<TLine>(std::string_view(), KindSegment, previous, first));
      return;
    }
    c_.Append(std::make_unique<TLine>(std::string_view(), KindSegment, previous, next));
    previous = next;
  }
}

std::unique_ptr<TGeoObject> TStatement::Measure() {
  TGeoPoint *a = PointNamed(Arg(0));
  TGeoPoint *b = PointNamed(Arg(1));
  TGeoPoint *c = PointNamed(Arg(2));
  if (a && b && c) return std::make_unique<TAngleMeasure>(a, b, c);
  if (a && b) return std::make_unique<TDistanceMeasure>(a, b);
  Blame(a ? 1 : 0, TExpect::Point);
  return nullptr;
}

}  // namespace

double RandomCoordinate() {
  // The size is drawn first, in [0, 8), and the sign second, so a coordinate lies strictly between
  // -8 and 8 and takes two draws.
  const double r = RandomUnit() * 8;
  return RandomInteger(2) == 1 ? r : -r;
}

int RandomInteger(int n) { return static_cast<int>(NextRandom() % static_cast<uint64_t>(n)); }

void SetRandomState(uint64_t state) {
  StateSet = true;
  State = state;
}

std::unique_ptr<TGeoObject> ReadBack(std::string_view line, TConstruction &construction, uint32_t before) {
  if (line.empty() || text::IsCommentLine(line)) return nullptr;
  return TStatement(line, construction, nullptr).ReadBack(before);
}

// diagnosis may be null, and the line then runs without any record. Otherwise it should come in
// fresh: a problem already in it would silence Blame. A line of spaces alone passes the test below
// and is found blank in Diagnose.
void ExecuteStatement(std::string_view line, TConstruction &construction, TDiagnosis *diagnosis) {
  if (line.empty() || text::IsCommentLine(line)) {
    if (diagnosis) diagnosis->Outcome = TRAMIX_OUTCOME_BLANK;
    return;
  }
  TStatement(line, construction, diagnosis).Run();
}

}  // namespace tramix
