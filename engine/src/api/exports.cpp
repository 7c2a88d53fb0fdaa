// The exported functions and the table of figures behind their handles.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api/figure.h"
#include "lang/interpreter.h"
#include "lang/macros.h"
#include "lang/writer.h"
#include "objects/intersections.h"
#include "objects/points.h"
#include "tramix.h"
#include "view/bounds.h"
#include "view/drag.h"
#include "view/draw.h"
#include "view/info.h"
#include "view/view.h"

namespace tramix {

namespace {

// The figure's object at place, or null.
const TGeoObject *ObjectOf(const TFigure &figure, int32_t place) {
  // A negative place must be caught before the cast, which would turn it into a huge unsigned
  // index.
  const auto &objects = figure.Construction->Objects();
  return place >= 0 && static_cast<std::size_t>(place) < objects.size() ? objects[static_cast<std::size_t>(place)].get()
                                                                        : nullptr;
}

// How far a figure position lies from what the object draws: a segment and a
// half-line end where they are drawn, unlike the hit test of a line.
long double DrawnDistance(const TGeoObject &object, long double x, long double y) {
  // The kind is tested before the cast to TLine. A segment or half-line that is not usable falls
  // through to ShapeDistance like the other kinds.
  if ((object.Kind == KindSegment || object.Kind == KindRay) && IsUsable(&object)) {
    const auto &line = static_cast<const TLine &>(object);
    const TGeoPoint *a = line.Ref1;
    const TGeoPoint *b = line.Point2();
    const long double dx = static_cast<long double>(b->X) - a->X, dy = static_cast<long double>(b->Y) - a->Y;
    const long double length2 = dx * dx + dy * dy;
    // Two end points at the same place give a zero length, which the next line would divide by.
    if (length2 > 0) {
      // t is where the foot of the perpendicular falls, as a fraction of the way from a to b. With
      // a (0,0), b (4,0) and position (6,3), t is 24/16 = 1.5: a segment cuts it to 1 and measures
      // to (4,0), about 3.6, while a half-line keeps it and measures 3.
      long double t = ((x - a->X) * dx + (y - a->Y) * dy) / length2;
      if (t < 0) t = 0;
      if (object.Kind == KindSegment && t > 1) t = 1;
      return PointDistance(a->X + t * dx, a->Y + t * dy, x, y);
    }
  }
  return object.ShapeDistance(x, y);
}

// Callback that tramix_dependents installs for one recomputation; context is its vector of
// (parent, child) pairs. A null parent adds no pair.
void NoteParent(void *context, const TGeoObject &child, const TGeoObject *parent) {
  if (parent) static_cast<std::vector<std::pair<uint32_t, uint32_t>> *>(context)->push_back({parent->Sequence, child.Sequence});
}

// Owns the figures. Slot i belongs to handle i + 1, which leaves 0 to mean no figure, and a null
// slot is free for CREATEFIG.
std::array<std::unique_ptr<TFigure>, MaxFigures> FigureTable;

// A counted text's length byte reaches 255, and so do the copies made of one.
static_assert(MaxLineBytes == 255);

// Reads a length byte followed by that many characters: 3 'A' 'B' 'C' gives "ABC". The view
// borrows the caller's bytes, so whatever must outlive the call has to be copied. A null text
// reads as empty.
std::string_view Counted(const unsigned char *text) {
  if (!text) return std::string_view();
  return std::string_view(reinterpret_cast<const char *>(text + 1), text[0]);
}

// Writes the length byte and the characters, with no terminator. Longer text is cut at 255, so a
// result buffer of 256 bytes holds whatever comes. A null result is ignored.
void WriteCounted(unsigned char *result, std::string_view text) {
  if (!result) return;
  const std::size_t length = text.size() < MaxLineBytes ? text.size() : MaxLineBytes;
  result[0] = static_cast<unsigned char>(length);
  // An empty view may carry a null data pointer, which must not be handed to memcpy.
  if (length != 0) std::memcpy(result + 1, text.data(), length);
}

// Runs an export's work so that no exception reaches a C caller; the only one the
// engine can meet is running out of memory, after which the figure stays usable.
template <typename Result, typename Work>
Result Guarded(Result fallback, Work work) {
  try {
    return work();
  } catch (...) {
    // Only the return value falls back; what the work had already changed stays changed.
    return fallback;
  }
}

// The same guard for exports that return nothing: an exception simply ends the work early.
template <typename Work>
void Guarded(Work work) {
  try {
    work();
  } catch (...) {
  }
}

// The last line's diagnosis, complete: it may have left the rest until asked,
// and must be finished before its objects go.
void FinishLastLine(TFigure &figure) {
  TDiagnosis *line = figure.Diagnoses.Line();
  // The rest is worked out from the figure's copy of the line and from the live objects, so it is
  // done only while the log and the figure carry the same generation.
  if (line && line->Pending && figure.Diagnoses.Generation() == figure.Generation)
    FinishLine(*line, std::string_view(figure.LastLine.data(), figure.LastLineLength), *figure.Construction);
}

// The held point goes with the objects it belongs to.
void ClearConstruction(TFigure &figure) {
  // Must come first: it reads the objects cleared below, and it would skip the work once the
  // generation had moved on.
  FinishLastLine(figure);
  // Selected points at one of the objects about to go.
  figure.Selected = nullptr;
  figure.Trial.Forget(0);
  // Marks whatever was recorded against the old objects as stale: the relation search, the
  // highlight and the log each keep the generation they were made under and are compared with this
  // one.
  ++figure.Generation;
  figure.OwnLines.clear();
  figure.MadeBy.clear();
  figure.Statements = 0;
  figure.Construction->Clear();
}

// Records that diagnosis number index of the log made an object of its own.
void NoteOwnLine(TFigure &figure, std::size_t index) {
  // OwnLines is indexed by the object's place in the construction. A line that made no object of
  // its own leaves it untouched.
  std::size_t created = 0;
  if (!figure.Diagnoses.OwnLine(index) || !figure.Diagnoses.CreatedAt(index, created)) return;
  // Grows at least twofold, so a long run of statements does not resize at each one: with 4
  // entries, place 4 gives 8 entries and place 20 gives 21. The added entries are false.
  if (figure.OwnLines.size() <= created) figure.OwnLines.resize(std::max(created + 1, 2 * figure.OwnLines.size()));
  figure.OwnLines[created] = true;
}

// Marks the objects the highlighted names find as the construction now
// stands; objects made after are looked up at the next drawing.
void ResolveHighlight(TFigure &figure) {
  const TConstruction &construction = *figure.Construction;
  // Both values are stored before the early return, so an empty highlight also counts as up to
  // date in RefreshHighlight.
  figure.HighlightGeneration = figure.Generation;
  figure.HighlightObjects = construction.Objects().size();
  figure.Highlighted.clear();
  if (figure.HighlightNames.empty()) return;
  figure.Highlighted.resize(figure.HighlightObjects);
  // The list is a count byte followed by counted names. For 2, 1 'A', 2 'B' 'C', at goes from 1 to
  // 3 to 6, where the list ends.
  const auto *list = reinterpret_cast<const unsigned char *>(figure.HighlightNames.data());
  std::size_t at = 1;
  for (int k = 0; k < list[0]; ++k) {
    const std::string_view name = Counted(list + at);
    at += 1 + name.size();
    // A name that finds nothing is passed over. It stays in HighlightNames and may match once more
    // objects are made.
    if (const TGeoObject *object = construction.FindByName(name, MaskAnyButMeasures))
      figure.Highlighted[object->Sequence] = true;
  }
}

// Before anything is drawn: cheap unless the construction changed.
void RefreshHighlight(TFigure &figure) {
  // The count is compared as well because EXECSTR adds objects without changing the generation.
  if (figure.HighlightGeneration != figure.Generation ||
      figure.HighlightObjects != figure.Construction->Objects().size())
    ResolveHighlight(figure);
}

void ForgetHighlight(TFigure &figure) {
  // With the names gone, the call below takes its early exit: it drops the marks and records the
  // present state.
  figure.HighlightNames.clear();
  ResolveHighlight(figure);
}

// The figure with the values its objects had before any diagnosis computed
// them, for the exports that read those values.
TFigure *SettledFigure(int16_t handle) {
  // Gives null for a handle without a figure, so callers test the result just as they do that of
  // FigureOf.
  TFigure *figure = FigureOf(handle);
  if (figure) figure->Trial.Settle();
  return figure;
}

}  // namespace

// Handles run from 1 to MaxFigures. Anything outside that range, or a slot whose figure was
// destroyed, gives null, and the exports turn that into doing nothing or returning their fallback.
TFigure *FigureOf(int16_t handle) {
  if (handle < 1 || handle > MaxFigures) return nullptr;
  return FigureTable[static_cast<std::size_t>(handle - 1)].get();
}

}  // namespace tramix

using namespace tramix;

extern "C" {

// Takes the lowest free slot, so the handle of a destroyed figure is given out again. Returns 0
// when the table is full or the figure could not be built.
FigureHandle CREATEFIG(int16_t width, int16_t height) {
  return Guarded<FigureHandle>(0, [&]() -> FigureHandle {
    for (int slot = 0; slot < MaxFigures; ++slot) {
      if (FigureTable[static_cast<std::size_t>(slot)]) continue;
      auto figure = std::make_unique<TFigure>();
      figure->Width = width;
      figure->Height = height;
      SetScale(*figure, DefaultScale);
      // The figure enters the table only once it is set up; an exception before this leaves the
      // slot free.
      FigureTable[static_cast<std::size_t>(slot)] = std::move(figure);
      return static_cast<FigureHandle>(slot + 1);
    }
    return 0;
  });
}

// The caller's variable is set to 0 even if it named no figure, so a second call with it does
// nothing.
void DESTROYFIG(int16_t *handle) {
  if (!handle) return;
  if (FigureOf(*handle)) FigureTable[static_cast<std::size_t>(*handle - 1)].reset();
  *handle = 0;
}

// True says that the figure exists and the line was run, not that the statement was correct; the
// caller learns that from DIAGNOSTIC.
bool EXECSTR(FigureHandle h, const unsigned char *line) {
  return Guarded(false, [&] {
    TFigure *figure = FigureOf(h);
    if (!figure) return false;
    // The figure's own copy: a line is at most MaxLineBytes long, this runs for
    // every line of every figure, and the line's diagnosis is finished from it
    // when asked for.
    const std::string_view source = Counted(line);
    if (!source.empty()) std::memcpy(figure->LastLine.data(), source.data(), source.size());
    figure->LastLineLength = source.size();
    const std::string_view text(figure->LastLine.data(), source.size());
    TDiagnosis diagnosis;
    // Lets the interpreter leave part of the diagnosis pending. FinishLastLine completes it later
    // from LastLine, which is why the statement runs on the figure's copy and not on the caller's
    // buffer.
    diagnosis.MayDefer = true;
    ExecuteStatement(text, *figure->Construction, &diagnosis);
    figure->Diagnoses.SetLine(std::move(diagnosis), figure->Generation);
    // The line just recorded is number 0 of the log.
    NoteOwnLine(*figure, 0);
    // Resizing fills only the new places, so earlier objects keep their statement number. If
    // statement 0 makes two objects and statement 1 makes one, MadeBy is 0, 0, 1. A statement that
    // makes nothing still uses up a number.
    figure->MadeBy.resize(figure->Construction->Objects().size(), figure->Statements++);
    return true;
  });
}

void DRAWFIG(FigureHandle h, TramixSurface *dc) {
  Guarded([&] {
    if (TFigure *figure = FigureOf(h)) {
      // Every object is computed afresh, whatever a diagnosis left.
      figure->Trial.Forget(0);
      // Picks up objects made since the last drawing whose names are on the highlight list.
      RefreshHighlight(*figure);
      DrawFigure(*figure, dc);
      figure->Trial.Forget(figure->Construction->Objects().size());
    }
  });
}

void SELECTIONPOINT(FigureHandle h, int16_t x, int16_t y, TramixSurface *dc, unsigned char *result256) {
  Guarded([&] {
    // Emptied first, so a bad handle or an exception leaves an empty text rather than the buffer's
    // old content.
    WriteCounted(result256, std::string_view());
    if (TFigure *figure = SettledFigure(h)) {
      RefreshHighlight(*figure);
      WriteCounted(result256, SelectPoint(*figure, x, y, dc));
    }
  });
}

void DESELECTIONPOINT(FigureHandle h, TramixSurface *dc) {
  Guarded([&] {
    if (TFigure *figure = SettledFigure(h)) {
      RefreshHighlight(*figure);
      DeselectPoint(*figure, dc);
    }
  });
}

void MOVESELECT(FigureHandle h, int16_t x, int16_t y) {
  Guarded([&] {
    if (TFigure *figure = SettledFigure(h)) {
      // The trial is told which object is about to change before the move itself, the same order
      // as in tramix_move_point.
      if (figure->Selected) figure->Trial.Moved(figure->Selected->Sequence);
      MoveSelected(*figure, x, y);
    }
  });
}

// False for a bad handle or a null info37, otherwise whatever GetObjectInfo answers. The name is
// copied before info37 is written.
bool GETINFO(FigureHandle h, const unsigned char *name, unsigned char *info37) {
  return Guarded(false, [&] {
    const std::string text(Counted(name));
    const TFigure *figure = SettledFigure(h);
    if (!figure || !info37) return false;
    return GetObjectInfo(*figure, text, info37);
  });
}

void SETDIM(FigureHandle h, int16_t width, int16_t height) {
  if (TFigure *figure = FigureOf(h)) SetDimensions(*figure, width, height);
}

void ECHELLE(FigureHandle h, double scale) {
  if (TFigure *figure = FigureOf(h)) SetScale(*figure, scale);
}

void CHARGEFICHIER(FigureHandle h, const unsigned char *fileName) {
  Guarded([&] {
    const std::string name(Counted(fileName));
    TFigure *figure = FigureOf(h);
    if (!figure) return;
    // The held point, the trial values and the own-line marks all refer to the objects being
    // replaced, so they are dropped before the load.
    figure->Selected = nullptr;
    figure->Trial.Forget(0);
    ++figure->Generation;
    figure->OwnLines.clear();
    ForgetHighlight(*figure);
    // The log is emptied under the new generation, so the diagnoses the load records match the
    // objects it builds.
    figure->Diagnoses.Clear(figure->Generation);
    LoadFigureFile(name, *figure->Construction, &figure->Diagnoses);
    figure->MadeBy.clear();
    figure->Statements = 0;
    for (std::size_t i = 0; i < figure->Diagnoses.Count(); ++i) {
      NoteOwnLine(*figure, i);
      // A line's objects run up to the last one it made.
      std::size_t last = 0;
      if (figure->Diagnoses.CreatedAt(i, last)) figure->MadeBy.resize(last + 1, figure->Statements);
      ++figure->Statements;
    }
  });
}

void RESETFIG(FigureHandle h) {
  if (TFigure *figure = FigureOf(h)) {
    // The log itself is kept. Its last line is finished here while its objects still exist, so
    // DIAGNOSTIC can go on reporting it after the reset.
    ClearConstruction(*figure);
    // Done after the clearing, so the object count it records is that of the emptied construction.
    ForgetHighlight(*figure);
    figure->Construction->RestoreDefaults();
  }
}

double GETUNIT(FigureHandle h) {
  const TFigure *figure = FigureOf(h);
  // The horizontal scale, in pixels per figure unit; 0 means there is no such figure.
  return figure ? figure->ScaleX : 0.0;
}

bool SAUVERFIG(FigureHandle h, const unsigned char *fileName) {
  return Guarded(false, [&] {
    const std::string name(Counted(fileName));
    const TFigure *figure = SettledFigure(h);
    if (!figure) return false;
    return WriteConstruction(name, *figure->Construction, figure->ScaleX);
  });
}

void SETMACROPATH(FigureHandle h, const unsigned char *path) {
  Guarded([&] {
    // A path longer than MaxMacroPath is cut short, not refused.
    if (TFigure *figure = FigureOf(h)) figure->Construction->MacroFile = std::string(Counted(path).substr(0, MaxMacroPath));
  });
}

void SETPENWIDTH(FigureHandle h, int16_t width) {
  if (TFigure *figure = FigureOf(h)) figure->PenWidth = width;
}

void MODECOULEUR(FigureHandle h) {
  if (TFigure *figure = FigureOf(h)) figure->ColourMode = true;
}

void MODENOIRETBLANC(FigureHandle h) {
  if (TFigure *figure = FigureOf(h)) figure->ColourMode = false;
}

void LIEUPOINTS(FigureHandle h) {
  if (TFigure *figure = FigureOf(h)) figure->TraceMark = 0;
}

void LIEUCROIX(FigureHandle h) {
  if (TFigure *figure = FigureOf(h)) figure->TraceMark = 1;
}

void SETFONTSIZE(FigureHandle h, int16_t size) {
  if (TFigure *figure = FigureOf(h)) figure->FontSize = size;
}

int16_t GETFONTSIZE(FigureHandle h) {
  const TFigure *figure = FigureOf(h);
  return figure ? figure->FontSize : 0;
}

void SETFONTNAME(FigureHandle h, const unsigned char *name) {
  Guarded([&] {
    if (TFigure *figure = FigureOf(h)) figure->FontName = std::string(Counted(name).substr(0, MaxFontName));
  });
}

void GETFONTNAME(FigureHandle h, unsigned char *result256) {
  const TFigure *figure = FigureOf(h);
  WriteCounted(result256, figure ? std::string_view(figure->FontName) : std::string_view());
}

// Does nothing: a figure is released by DESTROYFIG, or along with the table.
void WEP(void) {}

int32_t DIAGNOSTIC(FigureHandle h, int32_t index, TramixDiagnostic *out) {
  return Guarded<int32_t>(0, [&]() -> int32_t {
    TFigure *figure = FigureOf(h);
    if (!figure) return 0;
    const std::size_t count = figure->Diagnoses.Count();
    // With a null out or an index outside the log, the call only asks for the number of diagnoses.
    if (!out || index < 0 || static_cast<std::size_t>(index) >= count) return static_cast<int32_t>(count);
    const auto i = static_cast<std::size_t>(index);
    // Only the last line run can still be pending, and it has to be complete before Expand reads
    // it.
    FinishLastLine(*figure);
    TramixDiagnostic d;
    figure->Diagnoses.Expand(i, d);
    std::size_t created = 0;
    // A line without any problem may still have made an object that has no position. This is
    // looked into only while the generations match, since created is a place in the construction
    // the log was made for.
    if (d.Severity == TRAMIX_SEVERITY_NONE && figure->Diagnoses.Generation() == figure->Generation &&
        figure->Diagnoses.CreatedAt(i, created) &&
        figure->Trial.UndefinedAtOnce(*figure->Construction, created)) {
      const TGeoObject &object = *figure->Construction->Objects()[created];
      std::string message(object.Name.Empty() ? std::string_view("l'objet") : object.Name.View());
      // E9 is e acute in Latin-1. The literal is split after it because the f that follows is a
      // hexadecimal digit and would be read as part of the escape.
      message += " n'est pas d\xE9" "fini : ";
      message += object.UndefinedReason();
      d.Problem = TRAMIX_PROBLEM_UNDEFINED;
      d.Severity = TRAMIX_SEVERITY_WARNING;
      WriteMessage(d.Message, message);
    }
    *out = d;
    return static_cast<int32_t>(count);
  });
}

bool STATEMENTOF(FigureHandle h, const unsigned char *name, unsigned char *result256) {
  return Guarded(false, [&] {
    const std::string_view text = Counted(name);
    const TFigure *figure = SettledFigure(h);
    if (!figure) return false;
    const TGeoObject *object = figure->Construction->FindByName(text, MaskAnyButMeasures);
    // OwnLines reaches only as far as the last object noted, so a place beyond its end counts as
    // not own. On false, result256 is left untouched.
    if (!object || object->Sequence >= figure->OwnLines.size() || !figure->OwnLines[object->Sequence]) return false;
    WriteCounted(result256, object->SourceText(figure->ScaleX));
    return true;
  });
}

void SETDEVICESCALE(FigureHandle h, double factor) {
  // Written as a negated range so that NaN, which fails every comparison, is refused too. A
  // refused factor leaves the previous one in force.
  if (!(factor >= 1 && factor <= TRAMIX_MAX_DEVICE_SCALE)) return;
  if (TFigure *figure = FigureOf(h)) figure->DeviceScale = factor;
}

// Looks for a point without selecting it. The return value tells a point with an empty name from
// no point at all, which the text alone could not.
bool CHERCHEPOINT(FigureHandle h, int16_t x, int16_t y, int16_t reach, unsigned char *result256) {
  return Guarded(false, [&] {
    WriteCounted(result256, std::string_view());
    const TFigure *figure = SettledFigure(h);
    if (!figure) return false;
    const TFreePoint *point = PointAt(*figure, x, y, reach);
    if (!point) return false;
    WriteCounted(result256, point->Name.View());
    return true;
  });
}

void SELECTIONPROCHE(FigureHandle h, int16_t x, int16_t y, int16_t reach, TramixSurface *dc,
                     unsigned char *result256) {
  Guarded([&] {
    WriteCounted(result256, std::string_view());
    if (TFigure *figure = SettledFigure(h)) {
      RefreshHighlight(*figure);
      WriteCounted(result256, SelectPointNear(*figure, x, y, reach, dc));
    }
  });
}

void CENTREVUE(FigureHandle h, double x, double y) {
  if (TFigure *figure = FigureOf(h)) SetCentre(*figure, x, y);
}

void GETCENTRE(FigureHandle h, double *x, double *y) {
  const TFigure *figure = FigureOf(h);
  // Without a figure the outputs are set to 0; either pointer may be null if that coordinate is
  // not wanted.
  if (x) *x = figure ? figure->CentreX : 0.0;
  if (y) *y = figure ? figure->CentreY : 0.0;
}

void DECALERVUE(FigureHandle h, int16_t dx, int16_t dy) {
  if (TFigure *figure = FigureOf(h)) PanView(*figure, dx, dy);
}

void ECHELLEAUTOUR(FigureHandle h, double scale, int16_t x, int16_t y) {
  if (TFigure *figure = FigureOf(h)) ScaleAbout(*figure, scale, x, y);
}

bool LIMITESFIG(FigureHandle h, double *left, double *bottom, double *right, double *top) {
  return Guarded(false, [&] {
    TFigure *figure = FigureOf(h);
    if (!figure) return false;
    // Every object is computed afresh, as for a drawing, whatever a diagnosis left.
    figure->Trial.Forget(0);
    TFigureBounds bounds{};
    const bool found = FigureBounds(*figure, bounds);
    figure->Trial.Forget(figure->Construction->Objects().size());
    // When there is nothing to bound, the four outputs keep their old values.
    if (!found) return false;
    if (left) *left = bounds.Left;
    if (bottom) *bottom = bounds.Bottom;
    if (right) *right = bounds.Right;
    if (top) *top = bounds.Top;
    return true;
  });
}

const char *tramix_version(void) { return TRAMIX_VERSION_STRING; }

void tramix_set_random_state(uint64_t state) { SetRandomState(state); }

bool tramix_held_pixel(FigureHandle h, double *x, double *y) {
  const TFigure *figure = FigureOf(h);
  if (!figure || !figure->Selected) return false;
  const TFreePoint &point = *figure->Selected;
  // Pixels count from the left and top edges, and y grows downwards, hence Top minus Y. At scale
  // 40 with Left -5 and Top 4, the point (1, 1) lies at pixel (240, 120). The result is not
  // rounded.
  if (x) *x = static_cast<double>(static_cast<long double>(figure->ScaleX) * (static_cast<long double>(point.X) - figure->Left));
  if (y) *y = static_cast<double>(static_cast<long double>(figure->ScaleY) * (static_cast<long double>(figure->Top) - point.Y));
  return true;
}

bool tramix_relations_start(FigureHandle h, int32_t options) {
  return Guarded(false, [&] {
    TFigure *figure = SettledFigure(h);
    if (!figure) return false;
    // The old search goes before the new one is built, so a failure here leaves no search rather
    // than an outdated one.
    figure->Relations.reset();
    figure->Relations = std::make_unique<TRelationJob>(*figure->Construction, figure->Left, figure->Bottom,
                                                       figure->Right, figure->Top,
                                                       (options & TRAMIX_RELATIONS_EVIDENT) != 0);
    // The step and result calls compare this with the figure's generation, to notice that the
    // objects were replaced in between.
    figure->RelationsGeneration = figure->Generation;
    return true;
  });
}

// Runs the search for a limited time and returns true while work remains. False means finished,
// given up or never started; tramix_relation gives results only in the first case.
bool tramix_relations_step(FigureHandle h, int32_t microseconds) {
  TFigure *figure = SettledFigure(h);
  if (!figure || !figure->Relations) return false;
  // The search holds the objects of the construction it began on.
  if (figure->RelationsGeneration != figure->Generation) {
    figure->Relations.reset();
    return false;
  }
  // Zero, negative and overlong times all become the longest step allowed.
  if (microseconds <= 0 || microseconds > TRAMIX_RELATIONS_MAX_STEP) microseconds = TRAMIX_RELATIONS_MAX_STEP;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds);
  const bool more = Guarded(false, [&] { return figure->Relations->Step(*figure->Construction, deadline); });
  // Out of memory midway: the search is given up rather than left half done.
  if (more || figure->Relations->Done()) return more;
  figure->Relations.reset();
  return false;
}

int32_t tramix_relation(FigureHandle h, int32_t index, TramixRelation *out) {
  const TFigure *figure = FigureOf(h);
  // 0 can therefore mean that the search is still running, as well as that it found nothing.
  if (!figure || !figure->Relations || !figure->Relations->Done() || figure->RelationsGeneration != figure->Generation)
    return 0;
  const auto &relations = figure->Relations->Relations();
  if (out && index >= 0 && static_cast<std::size_t>(index) < relations.size()) {
    const TRelation &r = relations[static_cast<std::size_t>(index)];
    out->Status = r.Status;
    out->Kind = r.Kind;
    out->Evident = r.Evident ? 1 : 0;
    // Names takes the layout tramix_highlight reads: a count byte, then counted names. "AB" and
    // "C" give 2, 2 'A' 'B', 1 'C', and at ends at 6.
    std::size_t at = 1, count = 0;
    for (const std::string &name : r.Names) {
      // The first name that does not fit ends the list, so no name is cut in two.
      if (at + 1 + name.size() > TRAMIX_RELATION_NAMES_SIZE) break;
      WriteCounted(out->Names + at, name);
      at += 1 + name.size();
      ++count;
    }
    // Written last, as only the loop knows how many names went in.
    out->Names[0] = static_cast<unsigned char>(count);
    WriteCounted(out->Sentence, r.Sentence);
  }
  return static_cast<int32_t>(relations.size());
}

void tramix_relations_note(FigureHandle h, unsigned char *result256) {
  WriteCounted(result256, std::string_view());
  const TFigure *figure = FigureOf(h);
  // Unlike the relations, the note can be read before the search is done.
  if (figure && figure->Relations && figure->RelationsGeneration == figure->Generation)
    WriteCounted(result256, figure->Relations->Note());
}

bool tramix_move_point(FigureHandle h, const unsigned char *name, double x, double y) {
  return Guarded(false, [&] {
    const std::string_view text = Counted(name);
    TFigure *figure = SettledFigure(h);
    // NaN and infinite coordinates are refused here, before they can reach the point and whatever
    // is built on it.
    if (!figure || text.empty() || text.size() > MaxNameLength || !std::isfinite(x) || !std::isfinite(y)) return false;
    TGeoObject *object = figure->Construction->FindByName(text, MaskMovablePoints);
    if (!object || !IsMovable(object)) return false;
    // A point on a carrier projects onto it as it now stands.
    figure->Trial.Forget(0);
    // Drawing without a surface brings each object up to date, the carrier included.
    DrawFigure(*figure, nullptr);
    figure->Trial.Forget(figure->Construction->Objects().size());
    // Asked only after the recomputation, since the point may have become undefined through it.
    if (!IsUsable(object)) return false;
    figure->Trial.Moved(object->Sequence);
    static_cast<TFreePoint *>(object)->MoveTo(x, y);
    return true;
  });
}

bool tramix_highlight(FigureHandle h, const unsigned char *names) {
  return Guarded(false, [&] {
    TFigure *figure = FigureOf(h);
    if (!figure) return false;
    figure->HighlightNames.clear();
    if (names && names[0] > 0) {
      std::size_t size = 1;
      // Walks from one length byte to the next to find the size of the whole list: for 2, 1 'A', 2
      // 'B' 'C' it goes 1, 3, 6. The list is then copied, as ResolveHighlight reads it again at
      // later drawings.
      for (int k = 0; k < names[0]; ++k) size += 1 + names[size];
      figure->HighlightNames.assign(reinterpret_cast<const char *>(names), size);
    }
    // Also run for a null or empty list, where it removes the marks. The export returns true even
    // when none of the names finds an object.
    ResolveHighlight(*figure);
    return true;
  });
}

// ---- Extensions: pointing at objects, their statements and dependents ----

int32_t tramix_object_count(FigureHandle h) {
  const TFigure *figure = FigureOf(h);
  return figure ? static_cast<int32_t>(figure->Construction->Objects().size()) : 0;
}

// Returns the object's kind, or 0 with an empty text when the place holds none.
int32_t tramix_object_name(FigureHandle h, int32_t place, unsigned char *result256) {
  WriteCounted(result256, std::string_view());
  const TFigure *figure = FigureOf(h);
  const TGeoObject *object = figure ? ObjectOf(*figure, place) : nullptr;
  if (!object) return 0;
  WriteCounted(result256, object->Name.View());
  return object->Kind;
}

int32_t tramix_object_place(FigureHandle h, const unsigned char *name, int32_t mask) {
  return Guarded(-1, [&]() -> int32_t {
    const TFigure *figure = FigureOf(h);
    if (!figure || !name) return -1;
    const TGeoObject *object = figure->Construction->FindByName(Counted(name), static_cast<uint8_t>(mask));
    // An object's Sequence is its place in the list, so the result can be passed to the exports
    // that take a place.
    return object ? static_cast<int32_t>(object->Sequence) : -1;
  });
}

int32_t tramix_object_statement(FigureHandle h, int32_t place) {
  const TFigure *figure = FigureOf(h);
  // Statements are numbered from 0 since the last clearing or load; -1 stands for a place with no
  // statement recorded.
  if (!figure || place < 0 || static_cast<std::size_t>(place) >= figure->MadeBy.size()) return -1;
  return figure->MadeBy[static_cast<std::size_t>(place)];
}

int32_t tramix_object_at(FigureHandle h, int16_t x, int16_t y, int16_t reach, int32_t mask) {
  return Guarded(-1, [&]() -> int32_t {
    const TFigure *figure = SettledFigure(h);
    if (!figure) return -1;
    const TFigurePosition at = DeviceToFigure(*figure, x, y);
    // The scale is divided by below, so it must be above zero; the negated test refuses NaN as
    // well.
    if (!std::isfinite(at.X) || !std::isfinite(at.Y) || !(figure->ScaleX > 0)) return -1;
    const int pixels = std::clamp<int>(reach, 0, TRAMIX_MAX_REACH);
    // The reach in figure units, never less than half a pixel: at scale 40, a reach of 8 gives 0.2
    // and a reach of 0 gives 0.0125.
    const long double within = std::max<long double>(pixels, 0.5L) / static_cast<long double>(figure->ScaleX);
    // Points first: a point on a line is what a click there means.
    for (const uint8_t kinds : {static_cast<uint8_t>(MaskPoints), static_cast<uint8_t>(~MaskPoints)}) {
      const TGeoObject *best = nullptr;
      long double bestDistance = within;
      for (const auto &object : figure->Construction->Objects()) {
        // The object must belong to this pass and to the kinds the caller asked for; measures are
        // left out whatever the mask.
        if ((object->Kind & kinds & mask) == 0 || object->Kind == KindMeasure) continue;
        if (!IsUsable(object.get()) || (!IsVisible(object.get()) && !figure->ShowHidden)) continue;
        const long double d = DrawnDistance(*object, at.X, at.Y);
        // A negative distance or NaN is no hit. At equal distances the object later in the list
        // wins.
        if (d >= 0 && d <= bestDistance) {
          best = object.get();
          bestDistance = d;
        }
      }
      if (best) return static_cast<int32_t>(best->Sequence);
    }
    return -1;
  });
}

int32_t tramix_nearest_solution(FigureHandle h, int32_t first, int32_t second, double x, double y, double *sx,
                                double *sy) {
  return Guarded(0, [&]() -> int32_t {
    const TFigure *figure = SettledFigure(h);
    if (!figure) return 0;
    // The intersection classes take non-const operands. The points built from them below are
    // temporary and do not join the construction.
    TGeoObject *a = const_cast<TGeoObject *>(ObjectOf(*figure, first));
    TGeoObject *b = const_cast<TGeoObject *>(ObjectOf(*figure, second));
    if (!IsUsable(a) || !IsUsable(b) || a == b) return 0;
    const bool aLine = (a->Kind & MaskLineLike) != 0, bLine = (b->Kind & MaskLineLike) != 0;
    const bool aCircle = a->Kind == KindCircle, bCircle = b->Kind == KindCircle;
    if (!(aLine || aCircle) || !(bLine || bCircle)) return 0;
    int32_t found = 0;
    long double nearest = 0;
    // Two lines meet in one point at most; as soon as a circle is involved there are two
    // candidates, numbered 1 and 2.
    for (uint8_t index = 1; index <= (aLine && bLine ? 1 : 2); ++index) {
      std::unique_ptr<TGeoPoint> p;
      if (aLine && bLine)
        p = std::make_unique<TLineLineIntersection>("", static_cast<TLine *>(a), static_cast<TLine *>(b));
      else if (aLine)
        p = std::make_unique<TLineCircleIntersection>("", static_cast<TLine *>(a), static_cast<TCircle *>(b), index);
      else if (bLine)
        p = std::make_unique<TLineCircleIntersection>("", static_cast<TLine *>(b), static_cast<TCircle *>(a), index);
      else
        p = std::make_unique<TCircleCircleIntersection>("", static_cast<TCircle *>(a), static_cast<TCircle *>(b), index);
      p->Compute();
      if (!IsUsable(p.get())) continue;
      const long double d = PointDistance(p->X, p->Y, x, y);
      // The first usable solution is taken whatever its distance, as nearest has no meaning yet. A
      // tie keeps the lower number, and sx and sy stay untouched if neither is usable.
      if (found != 0 && d >= nearest) continue;
      found = index;
      nearest = d;
      if (sx) *sx = p->X;
      if (sy) *sy = p->Y;
    }
    return found;
  });
}

// Finds what depends on an object, directly or through others. The whole construction is
// recomputed with a witness that notes each parent used, and the noted pairs are then followed
// from place.
int32_t tramix_dependents(FigureHandle h, int32_t place, int32_t *places, int32_t capacity) {
  return Guarded(0, [&]() -> int32_t {
    TFigure *figure = FigureOf(h);
    if (!figure || !ObjectOf(*figure, place)) return 0;
    std::vector<std::pair<uint32_t, uint32_t>> edges;
    figure->Trial.Forget(0);
    ParentWitness = NoteParent;
    ParentWitnessContext = &edges;
    // Takes the witness away on every way out, an exception included; otherwise later computations
    // would write to a vector that no longer exists.
    struct TStop {
      ~TStop() { ParentWitness = nullptr; }
    } stop;
    figure->Construction->RecomputeAll();
    figure->Trial.Forget(figure->Construction->Objects().size());
    // A child always stands after its parents, so one pass in list order
    // reaches every descendant.
    std::vector<bool> reached(figure->Construction->Objects().size(), false);
    reached[static_cast<std::size_t>(place)] = true;
    // Sorted by child, so the pairs leading to an object are seen before those leading on from it.
    // From place 0, the pairs (2,3) and (0,2) become (0,2), (2,3) and reach both 2 and 3;
    // unsorted, 3 would be missed.
    std::sort(edges.begin(), edges.end(), [](const auto &l, const auto &r) { return l.second < r.second; });
    int32_t count = 0;
    for (const auto &[parent, child] : edges) {
      if (!reached[parent] || reached[child]) continue;
      reached[child] = true;
    }
    for (std::size_t i = 0; i < reached.size(); ++i) {
      if (!reached[i] || static_cast<int32_t>(i) == place) continue;
      // count goes on past capacity, so a call with null places tells how much room is needed.
      if (places && count < capacity) places[count] = static_cast<int32_t>(i);
      ++count;
    }
    return count;
  });
}

bool tramix_show_hidden(FigureHandle h, bool show) {
  TFigure *figure = FigureOf(h);
  if (!figure) return false;
  // Besides the drawing state, this decides whether tramix_object_at finds hidden objects.
  figure->ShowHidden = show;
  return true;
}

bool tramix_release_point(FigureHandle h, TramixSurface *dc) {
  return Guarded(false, [&] {
    TFigure *figure = SettledFigure(h);
    if (!figure) return false;
    RefreshHighlight(*figure);
    return ReleasePoint(*figure, dc);
  });
}

int32_t tramix_macro_name(FigureHandle h, int32_t index, unsigned char *result256) {
  return Guarded(0, [&]() -> int32_t {
    WriteCounted(result256, std::string_view());
    const TFigure *figure = FigureOf(h);
    if (!figure) return 0;
    const std::vector<std::string> &names = MacroNames(figure->Construction->MacroFile);
    // An index outside the list, such as -1, leaves the text empty and just asks for the number of
    // macros.
    if (index >= 0 && static_cast<std::size_t>(index) < names.size())
      WriteCounted(result256, std::string_view(names[static_cast<std::size_t>(index)]).substr(0, MaxLineBytes));
    return static_cast<int32_t>(names.size());
  });
}

}  // extern "C"
