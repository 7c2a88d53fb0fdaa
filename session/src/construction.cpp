/*
 * Turns clicks, keys and typed numbers into statements of the page, and works out the edits that
 * delete, rename or restyle an object. A tool is a row of a table of steps: Move finds the objects
 * under the pointer, Click and Key pass the chosen one to Take, and once the steps are filled
 * Finish writes the lines and Placed finds where they go. The text is not changed here: an edit
 * waits in edit_ until TakeEdit hands it over, and a newer one replaces it. Delete, Rename and
 * MenuCommand leave theirs in the same place. Names are held in the engine's encoding and compared
 * folded, while the edits are UTF-8.
 */
#include "construction.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <locale>
#include <sstream>

#include "pagetext.h"
#include "tramix.hpp"
#include "tramix_text.hpp"

namespace tramix::session {

namespace {

// What a step takes, beyond the TRAMIX_KIND_ bits of the objects.
constexpr int Points = TRAMIX_KIND_FREE_POINT | TRAMIX_KIND_DEPENDENT_POINT;
// Kinds are single bits, so a mask is a sum of them and one & tells whether a step takes an
// object.
constexpr int LineLike = TRAMIX_KIND_LINE | TRAMIX_KIND_SEGMENT | TRAMIX_KIND_RAY;
// NewPoint and Typed lie above these six bits, so mask & AnyObject leaves just what the engine can
// look for.
constexpr int AnyObject = 63;
constexpr int NewPoint = 256;  // a click on the background makes a point
constexpr int Typed = 512;     // a typed number

// One thing a tool waits for: what may be given, and the sentence shown meanwhile.
struct TStep {
  int mask;
  const char *status;
};

// One tool: the word it writes, how the new object is named and what it asks for. Steps from count
// on are empty, with a null status, so readers hold the index at count - 1.
struct TToolShape {
  const char *keyword;
  const char *prefix;  // of the new name: "" a point, null for a command
  std::array<TStep, 3> steps;
  int count;
};

constexpr const char *FirstPoint = "Cliquez le premier point";
constexpr const char *SecondPoint = "Cliquez le second point";

// By TRAMIX_TOOL_ number.
const TToolShape Shapes[TRAMIX_TOOL_COUNT] = {
    {"", nullptr, {}, 0},
    {"POINT", "", {{{Points | LineLike | TRAMIX_KIND_CIRCLE | NewPoint, "Cliquez où placer le point, ou sur une ligne"}}}, 1},
    {"MILIEU", "", {{{Points | TRAMIX_KIND_SEGMENT | NewPoint, "Cliquez le premier point ou un segment"}, {Points | NewPoint, SecondPoint}}}, 2},
    {"DROITE", "D", {{{Points | NewPoint, FirstPoint}, {Points | NewPoint, SecondPoint}}}, 2},
    {"SEGMENT", "S", {{{Points | NewPoint, FirstPoint}, {Points | NewPoint, SecondPoint}}}, 2},
    {"DEMIDROITE", "R", {{{Points | NewPoint, "Cliquez l'origine"}, {Points | NewPoint, SecondPoint}}}, 2},
    {"PARALLELE", "D", {{{LineLike, "Cliquez une droite"}, {Points | NewPoint, "Cliquez le point de passage"}}}, 2},
    {"PERPENDICULAIRE", "D", {{{LineLike, "Cliquez une droite"}, {Points | NewPoint, "Cliquez le point de passage"}}}, 2},
    {"CERCLE", "K", {{{Points | NewPoint, "Cliquez le centre"}, {Points | NewPoint, "Cliquez un point du cercle"}}}, 2},
    {"CERCLE", "K", {{{Points | NewPoint, "Cliquez le centre"}, {TRAMIX_KIND_SEGMENT | Typed, "Cliquez un segment ou tapez le rayon"}}}, 2},
    {"INTERSECTION", "", {{{LineLike | TRAMIX_KIND_CIRCLE, "Cliquez le premier objet"}, {LineLike | TRAMIX_KIND_CIRCLE, "Cliquez le second objet près du point voulu"}}}, 2},
    {"SYMETRIQUE", "", {{{Points | NewPoint, "Cliquez le point"}, {Points | LineLike | NewPoint, "Cliquez le centre ou l'axe"}}}, 2},
    {"PROJECTION", "", {{{Points | NewPoint, "Cliquez le point"}, {LineLike, "Cliquez la droite"}}}, 2},
    {"ROTATION", "", {{{Points | NewPoint, "Cliquez le point"}, {Points | NewPoint, "Cliquez le centre"}, {Typed, "Tapez l'angle en degrés"}}}, 3},
    {"HOMOTHETIE", "", {{{Points | NewPoint, "Cliquez le point"}, {Points | NewPoint, "Cliquez le centre"}, {Typed, "Tapez le rapport"}}}, 3},
    {"TRANSLATION", "", {{{Points | NewPoint, "Cliquez le point"}, {Points | NewPoint, "Cliquez l'origine du vecteur"}, {Points | NewPoint, "Cliquez l'extrémité du vecteur"}}}, 3},
    {"SEGMENT", "S", {{{Points | NewPoint, "Cliquez le premier sommet"}, {Points | NewPoint, "Cliquez le sommet suivant, ou le premier pour fermer"}}}, 2},
    {"MESURER", nullptr, {{{Points | NewPoint, FirstPoint}, {Points | NewPoint, SecondPoint}, {Points | NewPoint, "Cliquez un troisième point pour un angle, ou Entrée"}}}, 3},
    {"CACHER", nullptr, {{{AnyObject, "Cliquez l'objet à cacher"}}}, 1},
    {"CHOISIR", nullptr, {{{AnyObject, "Cliquez l'objet à choisir"}}}, 1},
    {"FIXER", nullptr, {{{TRAMIX_KIND_FREE_POINT, "Cliquez le point à fixer"}}}, 1},
    {"TRACE", nullptr, {{{Points, "Cliquez le point à suivre"}}}, 1},
    {"POINTILLE", nullptr, {{{LineLike, "Cliquez la ligne"}}}, 1},
    {"EPAIS", nullptr, {{{LineLike, "Cliquez la ligne"}}}, 1},
    {"MIXTE", nullptr, {{{LineLike, "Cliquez la ligne"}}}, 1},
};

// Brings a pixel into the 16 bits the engine takes. 40000 becomes 32767, where a bare cast would
// give a negative place on the far side of the figure.
int16_t Pixel(double v) { return static_cast<int16_t>(std::clamp(std::lround(v), -32768L, 32767L)); }

// The form in which names and words are compared throughout this code; it is not the form written
// to the page.
std::string Folded(std::string_view engine) {
  std::string out;
  for (char c : engine) out += static_cast<char>(text::Fold(static_cast<unsigned char>(c)));
  return out;
}

// A coordinate to the pixel's precision, without trailing zeros.
std::string Number(double v, double pixelsPerUnit) {
  // Enough decimals for one unit of the last to be no more than a pixel: at 50 pixels per unit,
  // log10 is about 1.7, so 2 decimals and steps of half a pixel. A scale of 1 or less gives whole
  // numbers, and 6 decimals is the limit.
  const int decimals = std::clamp(static_cast<int>(std::ceil(std::log10(std::max(pixelsPerUnit, 1.0)))), 0, 6);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
  std::string s = buffer;
  // Zeros go only after a decimal point, so that "100" written without decimals keeps its own.
  // "2.50" becomes "2.5", and "3.00" loses the point as well.
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  // A tiny negative value such as -0.001 is printed as "-0.00" and would be left as "-0".
  if (s == "-0") s = "0";
  return s;
}

// Call("DROITE", {"A", "B"}) gives "DROITE(A, B)"; TakeNamesOut later relies on such separators
// being plain text between words.
std::string Call(std::string_view keyword, const std::vector<std::string> &args) {
  std::string out(keyword);
  out += '(';
  for (std::size_t i = 0; i < args.size(); ++i) out += (i ? ", " : "") + args[i];
  return out + ')';
}

// The caller must look at found before it reads anything from the block.
std::array<unsigned char, TRAMIX_INFO_SIZE> Info(FigureHandle figure, std::string_view name, bool &found) {
  std::array<unsigned char, TRAMIX_INFO_SIZE> info{};
  found = GetInfo(figure, name, info);
  return info;
}

// The commands whose arguments Supprimer takes a name out of.
bool StyleCommand(std::string_view folded) {
  for (std::string_view word : {"CACHER", "CHOISIR", "FIXER", "TRACE", "EPAIS", "POINTILLE", "MIXTE"})
    if (folded == word) return true;
  return false;
}

// The tokens of a page line as the engine reads it, with their UTF-8 ranges.
struct TWord {
  std::size_t begin, end;  // UTF-8, in the line
  std::string folded;
  text::TTokenKind kind;
};
// Offsets are brought back from the engine's bytes to UTF-8, so callers can cut the page's line
// with them directly. The folded text is copied, since the token is filled again at the next turn.
std::vector<TWord> WordsOf(std::string_view utf8Line) {
  TEngineLine line;
  ToEngineLine(utf8Line, line);
  std::vector<TWord> words;
  text::TTokenizer tokens(line.View());
  text::TToken token;
  while (tokens.Next(token))
    words.push_back({line.OffsetOf(token.Begin), line.OffsetOf(token.End), std::string(token.Folded()), token.Kind});
  return words;
}

}  // namespace

// Tells whether the engine would read the bytes, given in its own encoding, as one plain name.
// FreshName tests its proposals with it and Rename tests what the user typed.
bool AcceptedName(std::string_view name) {
  if (name.empty() || name.size() > text::MaxNameLength) return false;
  for (char c : name)
    if (text::CharClassOf(static_cast<unsigned char>(c)) != text::CharOrdinary || c == ' ') return false;
  const std::string folded = Folded(name);
  // rfind from position 0 compares at the start alone: it asks whether the name begins with the
  // prefix.
  if (folded.rfind(text::ColourRolePrefix, 0) == 0) return false;
  // A name made of good characters may still be read as something else, such as a command keyword.
  return text::ClassifyToken(folded) == text::TTokenKind::Word;
}

// ---- Lines, names and the view ----

std::vector<std::string> TTools::UsedNames() const {
  // Gathers names from the figure, the macros and each word of the page. The words matter because
  // a line can mention a name that no object bears at present, and a new object of that name would
  // be picked up by it. The result is folded, sorted and without duplicates, as the binary
  // searches need.
  std::vector<std::string> used;
  const FigureHandle figure = page_.Figure();
  // A counted name is a length byte and up to 255 bytes after it.
  std::array<unsigned char, 256> name{};
  for (int32_t i = 0, n = tramix_object_count(figure); i < n; ++i) {
    tramix_object_name(figure, i, name.data());
    used.push_back(Folded(FromCounted(name.data())));
  }
  // Never a macro's name, which the page would read as the macro's word.
  for (int32_t i = 0, n = tramix_macro_name(figure, 0, nullptr); i < n; ++i) {
    tramix_macro_name(figure, i, name.data());
    used.push_back(Folded(FromCounted(name.data())));
  }
  const std::string &all = page_.Text();
  // <= and not <, so that an empty page, or the empty line after a last line end, is still
  // visited; begin then moves past the size and the loop ends.
  for (std::size_t begin = 0; begin <= all.size();) {
    std::size_t end = all.find('\n', begin);
    if (end == std::string::npos) end = all.size();
    for (TWord &w : WordsOf(std::string_view(all).substr(begin, end - begin))) used.push_back(std::move(w.folded));
    begin = end + 1;
  }
  // The sort has to come first: unique drops only neighbours that are equal, and binary_search
  // needs the order.
  std::sort(used.begin(), used.end());
  used.erase(std::unique(used.begin(), used.end()), used.end());
  return used;
}

// Finds the first free name and adds it to used, so the next call of the same construction cannot
// give it again. With no prefix it goes from A to Z, then A1, B1 and so on: i = 27 gives 'A' + 1
// and 27 / 26, that is "B1". With a prefix it counts D1, D2, D3.
std::string TTools::FreshName(std::string_view prefix, std::vector<std::string> &used) const {
  for (long i = prefix.empty() ? 0 : 1;; ++i) {
    std::string name;
    if (prefix.empty()) {
      name = std::string(1, static_cast<char>('A' + i % 26));
      if (i >= 26) name += std::to_string(i / 26);
    } else {
      name = std::string(prefix) + std::to_string(i);
    }
    // Numbers only get longer, so this is where the search ends when nothing is free. Callers must
    // take the empty name as a refusal.
    if (name.size() > text::MaxNameLength) return {};
    if (!AcceptedName(name) || std::binary_search(used.begin(), used.end(), name)) continue;
    // Inserted in its place in the order, since the binary search above runs on this list again.
    used.insert(std::upper_bound(used.begin(), used.end(), name), name);
    return name;
  }
}

// -1 when no object has the name. Finish takes the largest of these lines, and -1 leaves that
// maximum alone.
int32_t TTools::LineOfObject(std::string_view engineName) const {
  const int32_t place = tramix_object_place(page_.Figure(), CountedText(engineName).data(), 127);
  return place < 0 ? -1 : tramix_object_statement(page_.Figure(), place);
}

int32_t TTools::LineAt(int kind, int32_t x, int32_t y) const {
  const int32_t place = page_.PlaceAt(kind, x, y);
  return place < 0 ? -1 : tramix_object_statement(page_.Figure(), place);
}

// From a pixel to the figure's coordinates, counting from the middle of the view. With a width of
// 400, a centre at 0 and 50 pixels per unit, pixel 300 is (300 - 200) / 50 = 2.
double TTools::FigureX(double px) const {
  double cx = 0;
  GETCENTRE(page_.Figure(), &cx, nullptr);
  return cx + (px - page_.Width() / 2.0) / GETUNIT(page_.Figure());
}

// The sign is turned, because pixels count downwards and the figure upwards: at a height of 300
// with 50 pixels per unit, pixel 50 lies 2 units above the centre.
double TTools::FigureY(double py) const {
  double cy = 0;
  GETCENTRE(page_.Figure(), nullptr, &cy);
  return cy - (py - page_.Height() / 2.0) / GETUNIT(page_.Figure());
}

std::string TTools::NameAt(int32_t place) const {
  std::array<unsigned char, 256> name{};
  tramix_object_name(page_.Figure(), place, name.data());
  return FromCounted(name.data());
}

// The kind is the result of the call that reads the name; the name itself is dropped.
int TTools::KindAt(int32_t place) const {
  std::array<unsigned char, 256> name{};
  return tramix_object_name(page_.Figure(), place, name.data());
}

// ---- The state machine ----

void TTools::Reset() {
  // Drops what the current construction has gathered. The tool stays selected, so another can
  // follow at once, and edit_ stays, because Finish resets while its edit still waits to be taken.
  picks_.clear();
  candidates_.clear();
  chosen_ = 0;
  preview_ = TramixPreview{};
}

void TTools::Restate() {
  // Sets the status afresh from the state, which also wipes a refusal. It must run after picks_
  // has changed, since the number of picks is the index of the step. Row 0 has no sentence, so the
  // case of no tool comes first.
  if (tool_ == TRAMIX_TOOL_NONE) {
    status_.clear();
  } else if (readOnly_) {
    status_ = readOnlyReason_;
  } else {
    const TToolShape &shape = Shapes[tool_];
    // Held at the last step, which the polygon repeats for each vertex after the first.
    status_ = shape.steps[std::min<std::size_t>(picks_.size(), static_cast<std::size_t>(shape.count - 1))].status;
  }
}

// Uses the same index as Restate, so what is accepted agrees with the sentence shown.
int TTools::StepMask() const {
  const TToolShape &shape = Shapes[tool_];
  return shape.steps[std::min<std::size_t>(picks_.size(), static_cast<std::size_t>(shape.count - 1))].mask;
}

// An unknown number means no tool, which keeps tool_ a valid index of Shapes. Selecting the
// current tool again drops its picks and starts over.
int TTools::Select(int tool) {
  tool_ = tool > 0 && tool < TRAMIX_TOOL_COUNT ? tool : TRAMIX_TOOL_NONE;
  Reset();
  Restate();
  return TRAMIX_SESSION_STATUS | TRAMIX_SESSION_REDRAW;
}

// Picks are dropped both on locking and on unlocking, so a construction half made does not go on
// afterwards.
int TTools::SetReadOnly(bool readOnly, std::string_view reason) {
  readOnly_ = readOnly;
  readOnlyReason_ = reason.empty() ? "Page en lecture seule" : std::string(reason);
  Reset();
  Restate();
  return TRAMIX_SESSION_STATUS | TRAMIX_SESSION_REDRAW;
}

// Lists the objects a step takes under the pointer, the default one first. Where a point lies on a
// segment and both are allowed, the engine's choice comes first, the searches by kind add the
// other, and a place already found is not listed twice.
std::vector<int32_t> TTools::CandidatesAt(int kind, int32_t x, int32_t y, int mask) const {
  const int16_t reach = ReachOf(kind);
  std::vector<int32_t> found;
  // The engine's choice first, then the nearest of each other kind, for the
  // arrow keys.
  for (int kinds : {mask & AnyObject, mask & Points, mask & TRAMIX_KIND_LINE, mask & TRAMIX_KIND_SEGMENT,
                    mask & TRAMIX_KIND_RAY, mask & TRAMIX_KIND_CIRCLE}) {
    // NewPoint and Typed pass none of these masks, so a step that takes just a number finds no
    // candidate.
    if (kinds == 0) continue;
    const int32_t place = tramix_object_at(page_.Figure(), Pixel(x), Pixel(y), reach, kinds);
    if (place >= 0 && std::find(found.begin(), found.end(), place) == found.end()) found.push_back(place);
  }
  return found;
}

std::string TTools::Candidate() const {
  return chosen_ < candidates_.size() ? NameAt(candidates_[chosen_]) : std::string();
}

// A pick with no name is a click on the background: its point is not in the figure yet, so its own
// coordinates serve. A named one is asked of the page, and false means that it has no place there.
bool TTools::PointPlace(const TPick &pick, double &x, double &y) const {
  if (pick.name.empty()) {
    x = pick.x;
    y = pick.y;
    return true;
  }
  return page_.PointPlace(pick.name, &x, &y);
}

void TTools::UpdatePreview(double x, double y) {
  // Cleared first, so that each early return below leaves nothing drawn.
  preview_ = TramixPreview{};
  if (picks_.empty()) return;
  double ax = 0, ay = 0;
  const TPick &first = picks_.front();
  switch (tool_) {
    case TRAMIX_TOOL_DROITE:
    case TRAMIX_TOOL_SEGMENT:
    case TRAMIX_TOOL_DEMIDROITE:
    case TRAMIX_TOOL_POLYGONE:
      // The last pick, not the first: a polygon draws from its latest vertex. The other three
      // tools have one pick while they wait, so it makes no difference to them.
      if (!PointPlace(picks_.back(), ax, ay)) return;
      preview_.Kind = tool_ == TRAMIX_TOOL_DROITE ? TRAMIX_KIND_LINE
                      : tool_ == TRAMIX_TOOL_DEMIDROITE ? TRAMIX_KIND_RAY
                                                        : TRAMIX_KIND_SEGMENT;
      break;
    case TRAMIX_TOOL_CERCLE_POINT:
      if (!PointPlace(first, ax, ay)) return;
      preview_.Kind = TRAMIX_KIND_CIRCLE;
      preview_.Radius = std::hypot(x - ax, y - ay);
      break;
    case TRAMIX_TOOL_MILIEU:
      if (!PointPlace(first, ax, ay)) return;
      preview_.Kind = TRAMIX_KIND_FREE_POINT;
      // The middle itself is shown: a first point at (0, 0) and the pointer at (4, 2) give (2, 1).
      ax = (ax + x) / 2;
      ay = (ay + y) / 2;
      break;
    case TRAMIX_TOOL_INTERSECTION: {
      if (candidates_.empty()) return;
      const int32_t a = tramix_object_place(page_.Figure(), CountedText(first.name).data(), LineLike | TRAMIX_KIND_CIRCLE);
      // Puts the solution nearest to the pointer in ax and ay; 0 means that the two objects do not
      // meet and there is nothing to show.
      if (tramix_nearest_solution(page_.Figure(), a, candidates_[chosen_], x, y, &ax, &ay) == 0) return;
      preview_.Kind = TRAMIX_KIND_FREE_POINT;
      break;
    }
    default:
      return;
  }
  // The first pair is where the shape starts or the point it shows; the second is the pointer.
  preview_.X1 = ax;
  preview_.Y1 = ay;
  preview_.X2 = x;
  preview_.Y2 = y;
}

// Keeps the pointer in figure units, for Enter, which comes without a position, and for Click,
// which compares its own with it.
int TTools::Move(int kind, int32_t x, int32_t y) {
  if (tool_ == TRAMIX_TOOL_NONE || readOnly_) return 0;
  pointerX_ = FigureX(x);
  pointerY_ = FigureY(y);
  const std::vector<int32_t> before = candidates_;
  candidates_ = CandidatesAt(kind, x, y, StepMask());
  // The arrow keys' choice lasts while the pointer moves over the same objects; with a different
  // list the index could mean another object or none.
  if (candidates_ != before) chosen_ = 0;
  // Comes after the candidates, because the preview of an intersection reads the chosen one.
  UpdatePreview(pointerX_, pointerY_);
  return TRAMIX_SESSION_REDRAW;
}

// Changes the status and nothing else: picks and tool stay, so the user can try the same step
// again. The sentence lasts until the next Restate or refusal.
int TTools::Refuse(std::string text) {
  status_ = std::move(text);
  return TRAMIX_SESSION_STATUS;
}

// The secondary button stands for Escape, even on a read-only page. A primary click becomes a
// named pick when a candidate is there, otherwise a new point if the step allows one, otherwise a
// refusal.
int TTools::Click(int kind, int button, int32_t x, int32_t y) {
  if (tool_ == TRAMIX_TOOL_NONE) return 0;
  if (button == TRAMIX_BUTTON_SECONDARY) return Key(TRAMIX_KEY_ESCAPE);
  if (button != TRAMIX_BUTTON_PRIMARY) return 0;
  if (readOnly_) return Refuse(readOnlyReason_);
  const int reach = ReachOf(kind);
  if (x < -reach || y < -reach || x > page_.Width() + reach || y > page_.Height() + reach)
    return Refuse("Cliquez dans la figure");
  const double fx = FigureX(x), fy = FigureY(y);
  // The candidate the arrow keys chose stays when the click is where it was
  // shown and the same objects stand there: a run since may have changed them.
  const bool same = std::fabs(fx - pointerX_) * GETUNIT(page_.Figure()) < 0.5 &&
                    std::fabs(fy - pointerY_) * GETUNIT(page_.Figure()) < 0.5;
  // The list the last Move showed is set aside before the new search, so the two can be compared.
  const std::vector<int32_t> shown = std::move(candidates_);
  candidates_ = CandidatesAt(kind, x, y, StepMask());
  if (!same || candidates_ != shown) chosen_ = 0;
  // Set only now: the test above needs the position of the last Move. Finish reads these two to
  // place a point on a line or circle.
  pointerX_ = fx;
  pointerY_ = fy;
  const int mask = StepMask();
  if (chosen_ < candidates_.size()) {
    const int32_t place = candidates_[chosen_];
    return Take({NameAt(place), KindAt(place), fx, fy});
  }
  // An empty name and kind 0 mark a point still to be made; Finish gives it a name and writes its
  // line.
  if (mask & NewPoint) return Take({std::string(), 0, fx, fy});
  // Something the step does not take, or nothing usable.
  const int32_t any = tramix_object_at(page_.Figure(), Pixel(x), Pixel(y), static_cast<int16_t>(reach), AnyObject);
  return Refuse(any >= 0 ? "Cet objet ne convient pas ici" : "Aucun objet utilisable ici");
}

// Checks a pick, adds it and decides whether the construction is complete. The refusals for the
// pick itself return before it is added, so the step stays open.
int TTools::Take(const TPick &pick) {
  const TToolShape &shape = Shapes[tool_];
  // A candidate the arrow keys kept through a run may have lost its place.
  TramixObject info;
  if (!pick.name.empty() && (!page_.ObjectInfo(pick.name, info) || (info.Flags & TRAMIX_FLAG_DEFINED) == 0))
    return Refuse("Cet objet n'est pas défini");
  if (tool_ == TRAMIX_TOOL_POLYGONE) {
    // A click on the first vertex closes the polygon, even one not yet
    // written.
    const TPick &first = picks_.empty() ? pick : picks_.front();
    // A first vertex not yet written has no name to compare, so closeness decides. The distance is
    // turned into pixels: 0.1 units at 50 pixels per unit is 5, compared with the reach of a
    // finger. A named pick closes the polygon just by having the first one's name.
    const bool onFirst = pick.name.empty() ? first.name.empty() && std::hypot(pick.x - first.x, pick.y - first.y) *
                                                                           GETUNIT(page_.Figure()) <=
                                                                       TRAMIX_SESSION_REACH_TOUCH
                                           : pick.name == first.name;
    // The closing click is not added: Finish joins the last vertex to the first by itself.
    if (picks_.size() >= 3 && onFirst) return Finish({});
    if (!picks_.empty() && onFirst) return Refuse("Il faut au moins trois sommets");
    if (!pick.name.empty())
      for (const TPick &p : picks_)
        if (p.name == pick.name) return Refuse("Ce sommet est déjà pris");
    picks_.push_back(pick);
    candidates_.clear();
    UpdatePreview(pick.x, pick.y);
    Restate();
    return TRAMIX_SESSION_STATUS | TRAMIX_SESSION_REDRAW;
  }
  if (tool_ == TRAMIX_TOOL_INTERSECTION && picks_.size() == 1) {
    // The name decides, not the place clicked: the same object twice gives no crossing.
    if (pick.name == picks_[0].name) return Refuse("Cliquez un autre objet");
  }
  picks_.push_back(pick);
  candidates_.clear();
  chosen_ = 0;
  UpdatePreview(pick.x, pick.y);
  // A segment is enough for a middle, so the second step is skipped; a point goes on to ask for
  // another.
  const bool segmentMiddle = tool_ == TRAMIX_TOOL_MILIEU && pick.kind == TRAMIX_KIND_SEGMENT;
  if (segmentMiddle || static_cast<int>(picks_.size()) >= shape.count) return Finish({});
  Restate();
  return TRAMIX_SESSION_STATUS | TRAMIX_SESSION_REDRAW;
}

// Escape drops the picks but keeps the tool. The arrow keys choose among the objects under the
// pointer, and Enter takes the chosen one as a click would.
int TTools::Key(int key) {
  if (tool_ == TRAMIX_TOOL_NONE) return 0;
  switch (key) {
    case TRAMIX_KEY_ESCAPE:
      Reset();
      Restate();
      return TRAMIX_SESSION_STATUS | TRAMIX_SESSION_REDRAW;
    case TRAMIX_KEY_NEXT:
    case TRAMIX_KEY_PREVIOUS:
      // Nothing to go round with one candidate, and with none the remainder below would divide by
      // zero.
      if (candidates_.size() < 2) return 0;
      // Going back adds size - 1 in place of taking 1 from an unsigned 0: among 3, from index 0,
      // (0 + 2) % 3 = 2, the last.
      chosen_ = (chosen_ + (key == TRAMIX_KEY_NEXT ? 1 : candidates_.size() - 1)) % candidates_.size();
      UpdatePreview(pointerX_, pointerY_);
      return TRAMIX_SESSION_REDRAW;
    case TRAMIX_KEY_ENTER:
      if (readOnly_) return Refuse(readOnlyReason_);
      // A candidate comes before ending a measurement: with two points picked, Enter over a third
      // takes it, and measures two only when nothing is there.
      if (chosen_ < candidates_.size()) {
        const int32_t place = candidates_[chosen_];
        return Take({NameAt(place), KindAt(place), pointerX_, pointerY_});
      }
      if (tool_ == TRAMIX_TOOL_MESURER && picks_.size() == 2) return Finish({});
      return 0;
    default:
      return 0;
  }
}

// Takes the number that ends a construction. Anything else the tool still needs must be picked
// already.
int TTools::Value(std::string_view utf8) {
  if (tool_ == TRAMIX_TOOL_NONE) return 0;
  if (readOnly_) return Refuse(readOnlyReason_);
  // The number has to be the last thing missing: one pick for a circle's radius, two for a
  // rotation or a homothety.
  if (!(StepMask() & Typed) || picks_.size() + 1 != static_cast<std::size_t>(Shapes[tool_].count))
    return Refuse("Aucune valeur attendue ici");
  std::string number(utf8);
  // Both French habits are accepted: "2,5" becomes "2.5" and "1 000" becomes "1000".
  std::replace(number.begin(), number.end(), ',', '.');
  number.erase(std::remove(number.begin(), number.end(), ' '), number.end());
  // The number as the engine will read it from the line: its own grammar, and
  // a value read whatever the host's locale.
  text::TNumberParts parts;
  double v = 0;
  std::istringstream in(number);
  in.imbue(std::locale::classic());
  if (!text::ScanNumber(number, &parts) || !(in >> v) || !std::isfinite(v)) return Refuse("Nombre attendu");
  // The mantissa catches zero however it is written, "0" or "0.00". An angle or a ratio may be
  // negative, so this holds for the radius alone.
  if (tool_ == TRAMIX_TOOL_CERCLE_RAYON && (parts.Negative || parts.Mantissa == 0))
    return Refuse("Le rayon doit être positif");
  // The text goes on, not v, so the statement keeps the digits that were typed.
  return Finish(number);
}

// ---- Writing the statement ----

TTextEdit TTools::Placed(const std::vector<std::string> &lines, int32_t after, const std::string &made) const {
  // Makes one insertion out of the new lines. They go after the caret's line when the page has the
  // focus, but not before the last line that defines one of their parents, as the statements are
  // read from top to bottom; otherwise they go at the end.
  const std::string &all = page_.Text();
  std::vector<std::size_t> starts{0};
  // A text that ends with a line end counts an empty last line: "A\nB\n" has starts 0, 2 and 4, so
  // 3 lines.
  for (std::size_t at = all.find('\n'); at != std::string::npos; at = all.find('\n', at + 1)) starts.push_back(at + 1);
  const int32_t count = static_cast<int32_t>(starts.size());
  int32_t at = count;  // insert before this line; count: at the end
  if (caretFocused_ && caretLine_ >= 0 && caretLine_ + 1 < count) at = std::max(caretLine_, after) + 1;
  std::string block;
  for (const std::string &line : lines) block += line + "\n";
  TTextEdit edit;
  if (at >= count) {
    // At the end: after the last line end, or after a line end of its own.
    edit.Begin = edit.End = all.size();
    if (all.empty()) {
      // On an empty page the block is the whole text and needs no line end after it.
      block.pop_back();
      edit.Line = 0;
    } else if (all.back() == '\n') {
      // The block starts on the empty last line, whose number is count - 1, and keeps its own line
      // end, so the page still finishes with one.
      edit.Line = count - 1;
    } else {
      // The page's last line has no end yet, so the block brings one before it and gives up its
      // own; the page still finishes without one.
      block.insert(0, "\n");
      block.pop_back();
      edit.Line = count;
    }
  } else {
    edit.Begin = edit.End = starts[static_cast<std::size_t>(at)];
    edit.Line = at;
  }
  edit.Text = block;
  // Looks for the line that defines made, so the host can select its name for the user to retype.
  // It may follow the lines of new points, hence the line end in the search.
  std::size_t name = block.rfind("\n" + made + " = ");
  // The first line has no line end before it and is tested apart; for the others, + 1 steps over
  // the one that was found.
  name = block.rfind(made + " = ", 0) == 0 ? 0 : name == std::string::npos ? name : name + 1;
  // Offsets count in the page as it is after the insertion. With no new name the selection is
  // empty, at the start of the block.
  edit.SelectBegin = edit.Begin + (made.empty() || name == std::string::npos ? 0 : name);
  edit.SelectEnd = edit.SelectBegin + (name == std::string::npos ? 0 : made.size());
  return edit;
}

// Writes a line for each point made by a click, then the statement that uses them, and leaves the
// whole as one edit. The value is what was typed, or empty when the construction ended with a
// pick.
int TTools::Finish(std::string_view value) {
  const FigureHandle figure = page_.Figure();
  const double unit = GETUNIT(figure);
  // One list serves the whole construction: FreshName adds to it, so two new points cannot get the
  // same name.
  std::vector<std::string> used = UsedNames();
  std::vector<std::string> lines;
  int32_t after = -1;  // the last line defining a parent
  std::vector<std::string> args;
  for (TPick &pick : picks_) {
    if (pick.name.empty()) {
      pick.name = FreshName("", used);
      if (pick.name.empty()) return Refuse("Plus de nom libre");
      // These lines are added before the statement, which needs the points defined above it. Unit
      // sets the decimals, so no more digits are written than the click can tell apart.
      lines.push_back(pick.name + " = POINT(" + Number(pick.x, unit) + " , " + Number(pick.y, unit) + ")");
    } else {
      // A point made just above needs no such line, as it moves with the block.
      after = std::max(after, LineOfObject(pick.name));
    }
    args.push_back(FromWindows1252(pick.name));
  }
  const TToolShape &shape = Shapes[tool_];
  std::string made;  // the new name, selected after the edit
  // Leaves the name in made, for Placed to select, and answers false when no name is free.
  auto named = [&](std::string_view prefix, const std::string &statement) {
    made = FreshName(prefix, used);
    if (made.empty()) return false;
    lines.push_back(made + " = " + statement);
    return true;
  };
  bool ok = true;
  switch (tool_) {
    case TRAMIX_TOOL_POINT: {
      const TPick &p = picks_[0];
      if (p.kind == 0) {
        // The loop above wrote the line of a background click already, so the name is read back
        // from it: "A = POINT(..." up to the first space is "A".
        made = lines.back().substr(0, lines.back().find(' '));
        break;
      }
      if (p.kind & Points) return Refuse("Ce point existe déjà");
      bool found = false;
      const auto info = Info(figure, p.name, found);
      if (!found) return Refuse("Aucun objet utilisable ici");
      std::string where;
      if (p.kind == TRAMIX_KIND_CIRCLE) {
        // The place on a circle is the angle from its centre to the pointer, in degrees: straight
        // above the centre, atan2 gives a quarter turn and the line says A=90.
        const double cx = InfoReal(info.data() + 13), cy = InfoReal(info.data() + 19);
        where = "A=" + Number(std::atan2(pointerY_ - cy, pointerX_ - cx) * 180 / 3.141592653589793, 100);
      } else {
        // The engine's parameter runs from the line's first point by its
        // direction vector: read them off two trial points.
        std::string t0 = FreshName("", used), t1 = FreshName("", used);
        // The trial points are given to the engine directly, without a line in the page, and the
        // figure is drawn before their places are read.
        Exec(figure, t0 + " = POINTSUR(" + p.name + ", T=0)");
        Exec(figure, t1 + " = POINTSUR(" + p.name + ", T=1)");
        DRAWFIG(figure, nullptr);
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        const bool placed = page_.PointPlace(t0, &x0, &y0) && page_.PointPlace(t1, &x1, &y1);
        // The trial points leave the figure as they came.
        page_.Run(TRAMIX_RUN_NOW);
        DRAWFIG(figure, nullptr);
        if (!placed) return Refuse("Ligne non définie");
        // The trial names are given back, so the real point can take the first of them. The order
        // of the others stays, as the binary searches need.
        used.erase(std::remove_if(used.begin(), used.end(), [&](const std::string &n) { return n == t0 || n == t1; }),
                   used.end());
        const double dx = x1 - x0, dy = y1 - y0, d2 = dx * dx + dy * dy;
        // The foot of the perpendicular from the pointer, counted in steps of the vector: from (0,
        // 0) to (4, 0) with the pointer at (1, 2), t = 4 / 16 = 0.25. A vector of length zero
        // gives 0 and no division. T is written with the vector's length in pixels as its scale.
        double t = d2 > 0 ? ((pointerX_ - x0) * dx + (pointerY_ - y0) * dy) / d2 : 0;
        // A ray and a segment begin at 0, and a segment also ends at 1; a line has no end, so t
        // stays free there.
        if (t < 0 && p.kind != TRAMIX_KIND_LINE) t = 0;
        if (t > 1 && p.kind == TRAMIX_KIND_SEGMENT) t = 1;
        where = "T=" + Number(t, unit * std::sqrt(d2));
      }
      ok = named("", "POINTSUR(" + args[0] + ", " + where + ")");
      break;
    }
    case TRAMIX_TOOL_INTERSECTION: {
      // The lookup keeps to lines and circles, since a point may bear the same name.
      const int32_t a = tramix_object_place(figure, CountedText(picks_[0].name).data(), LineLike | TRAMIX_KIND_CIRCLE);
      const int32_t b = tramix_object_place(figure, CountedText(picks_[1].name).data(), LineLike | TRAMIX_KIND_CIRCLE);
      // The click on the second object says which solution is meant, the nearest one.
      const int32_t solution = tramix_nearest_solution(figure, a, b, picks_[1].x, picks_[1].y, nullptr, nullptr);
      if (solution == 0) {
        // Only the second object is dropped, so the user can try another with the first. Refuse
        // comes after Restate, which would wipe its sentence.
        picks_.pop_back();
        Restate();
        return Refuse("Ces objets ne se coupent pas");
      }
      // A line before a circle, as the statement takes them.
      if (picks_[0].kind == TRAMIX_KIND_CIRCLE && (picks_[1].kind & LineLike) != 0) std::swap(args[0], args[1]);
      // Two lines meet in one point at most, so the number is written only when a circle takes
      // part, as in INTERSECTION(D1, K1, 2).
      if ((picks_[0].kind & LineLike) == 0 || (picks_[1].kind & LineLike) == 0) args.push_back(std::to_string(solution));
      ok = named("", Call(shape.keyword, args));
      break;
    }
    case TRAMIX_TOOL_CERCLE_RAYON:
      // Empty when a segment was clicked for the radius; its name is among the arguments already.
      if (!value.empty()) args.push_back(std::string(value));
      ok = named(shape.prefix, Call(shape.keyword, args));
      break;
    case TRAMIX_TOOL_ROTATION:
    case TRAMIX_TOOL_HOMOTHETIE:
      // The last step of both tools takes no pick, so they arrive here through Value with a
      // number.
      args.push_back(std::string(value));
      ok = named(shape.prefix, Call(shape.keyword, args));
      break;
    case TRAMIX_TOOL_POLYGONE: {
      std::string first;
      for (std::size_t i = 0; i < args.size() && ok; ++i) {
        // The remainder closes the figure: A, B and C give the segments A to B, B to C and C to A.
        ok = named(shape.prefix, Call(shape.keyword, {args[i], args[(i + 1) % args.size()]}));
        if (i == 0) first = made;
      }
      // Each call of named overwrote made, and the first side is the one to select.
      made = first;
      break;
    }
    default:
      // A tool without a prefix writes a bare command such as CACHER(D1); made stays empty, so
      // nothing is selected.
      if (shape.prefix)
        ok = named(shape.prefix, Call(shape.keyword, args));
      else
        lines.push_back(Call(shape.keyword, args));
      break;
  }
  if (!ok) return Refuse("Plus de nom libre");
  for (const std::string &line : lines) {
    TEngineLine engine;
    ToEngineLine(line, engine);
    // Checked before edit_ is set: the engine would read such a line without its end, so no part
    // of the construction is handed over.
    if (engine.Cut) return Refuse("Ligne trop longue (plus de 255 octets) : construction refusée");
  }

  TTextEdit edit = Placed(lines, after, made);
  // Replaces an edit the host has not taken yet.
  edit_ = std::move(edit);
  Reset();
  Restate();
  return TRAMIX_SESSION_EDIT | TRAMIX_SESSION_STATUS | TRAMIX_SESSION_REDRAW;
}

// Gives the waiting edit once: it is moved out and forgotten, and out is untouched when there is
// none.
bool TTools::TakeEdit(TTextEdit &out) {
  if (!edit_) return false;
  out = std::move(*edit_);
  edit_.reset();
  return true;
}

// ---- Supprimer and Renommer ----

namespace {

struct TLines {
  std::vector<std::size_t> starts;  // and one past the end
  explicit TLines(const std::string &text) {
    starts.push_back(0);
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
      starts.push_back(at + 1);
    starts.push_back(text.size() + 1);
  }
  std::size_t Count() const { return starts.size() - 1; }
  std::string_view Line(const std::string &text, std::size_t i) const {
    return std::string_view(text).substr(starts[i], starts[i + 1] - 1 - starts[i]);
  }
};

// One edit from the changed lines: the span from the first to the last
// change, so that every other byte stays.
bool SpanEdit(const std::string &text, const TLines &lines, const std::vector<std::optional<std::string>> &changed,
              const std::vector<bool> &removed, TTextEdit &out) {
  // Changed and removed have one entry per line, and removal wins where both are set. First starts
  // beyond the last line, which is how "no change" is told below.
  std::size_t first = lines.Count(), last = 0;
  for (std::size_t i = 0; i < lines.Count(); ++i)
    if (removed[i] || changed[i]) first = std::min(first, i), last = i;
  if (first == lines.Count()) return false;
  std::string middle;
  for (std::size_t i = first; i <= last; ++i) {
    if (removed[i]) continue;
    // A line between two changes is copied as it stands, since the edit covers a single span.
    middle += changed[i] ? *changed[i] : std::string(lines.Line(text, i));
    middle += '\n';
  }
  std::size_t begin = lines.starts[first];
  // For the last line the start of the next is one past the text, hence the min.
  std::size_t end = std::min(lines.starts[last + 1], text.size());
  const bool lastHasEnd = lines.starts[last + 1] <= text.size();
  // The loop added a line end after the last line, where the page has none.
  if (!lastHasEnd && !middle.empty()) middle.pop_back();
  // The last line of the page removed: the line end before it goes with it.
  if (!lastHasEnd && middle.empty() && begin > 0) --begin;
  out = TTextEdit{begin, end, middle, begin, begin, static_cast<int32_t>(first)};
  return true;
}

// Takes the names (folded) out of the arguments of the lines from `from` on
// whose command `takes` (given the folded command word); a line left with no
// argument goes. Each argument goes with the separator before it (after it
// for the first), the rest stays as written.
template <typename Takes>
void TakeNamesOut(const std::string &text, const TLines &lines, std::size_t from,
                  const std::vector<std::string> &names, Takes takes, std::vector<std::optional<std::string>> &changed,
                  std::vector<bool> &removed) {
  for (std::size_t i = from; i < lines.Count(); ++i) {
    if (removed[i]) continue;
    const std::string_view line = lines.Line(text, i);
    const std::vector<TWord> words = WordsOf(line);
    // A line that defines an object starts with its name and is passed over; what counts here is a
    // command word with at least one argument.
    if (words.size() < 2 || words[0].kind != text::TTokenKind::CommandKeyword || !takes(words[0].folded)) continue;
    std::vector<std::size_t> keep;
    for (std::size_t w = 1; w < words.size(); ++w)
      if (std::find(names.begin(), names.end(), words[w].folded) == names.end()) keep.push_back(w);
    // Nothing was taken out, so the line is not marked; marking it would only widen the span of
    // the edit.
    if (keep.size() + 1 == words.size()) continue;
    if (keep.empty()) {
      removed[i] = true;
      continue;
    }
    // Taking A out of "CACHER(A, B, C)" keeps "CACHER(", then B, then the ", " before C, then C
    // and the bracket: "CACHER(B, C)". The separator before the first name kept is left out, as
    // the text up to the first argument stands in for it.
    std::string out(line.substr(0, words[1].begin));
    bool firstKept = true;
    for (std::size_t w : keep) {
      if (!firstKept) out += line.substr(words[w - 1].end, words[w].begin - words[w - 1].end);
      out += line.substr(words[w].begin, words[w].end - words[w].begin);
      firstKept = false;
    }
    out += line.substr(words.back().end);
    changed[i] = out;
  }
}

}  // namespace

// Works out what goes with an object, without preparing an edit, so DeletePlan announces exactly
// what Delete does: the defining lines of the object and its dependents, and their names in the
// style commands.
TTools::TDeletion TTools::DeletionOf(int32_t place) const {
  const FigureHandle figure = page_.Figure();
  // Asked twice: with no array for the number alone, then with one of that size.
  std::vector<int32_t> gone(static_cast<std::size_t>(tramix_dependents(figure, place, nullptr, 0)));
  tramix_dependents(figure, place, gone.data(), static_cast<int32_t>(gone.size()));
  // Put first, so the plan names the object asked for before those that follow from it.
  gone.insert(gone.begin(), place);
  const std::string &text = page_.Text();
  const TLines lines(text);
  TDeletion deletion{std::vector<bool>(lines.Count(), false), std::vector<std::optional<std::string>>(lines.Count()),
                     {}};
  std::vector<std::string> folded;
  for (int32_t p : gone) {
    const int32_t l = tramix_object_statement(figure, p);
    // An object need not have a line of its own in the page, hence the test. Several may share
    // one, which is then marked again without harm to the count.
    if (l >= 0 && static_cast<std::size_t>(l) < lines.Count()) deletion.removed[static_cast<std::size_t>(l)] = true;
    const std::string name = NameAt(p);
    if (name.empty() || std::find(folded.begin(), folded.end(), Folded(name)) != folded.end()) continue;
    folded.push_back(Folded(name));
    deletion.names.push_back(name);
  }
  // The defining lines are marked already, so this leaves them alone and looks at the rest of the
  // page from its first line.
  TakeNamesOut(text, lines, 0, folded, StyleCommand, deletion.changed, deletion.removed);
  return deletion;
}

// Writes the sentence that announces a deletion, such as "A, D1 et S1 : 3 lignes": a comma between
// names, "et" before the last, then the number of lines.
std::string TTools::DeletePlan(std::string_view engineName) const {
  const FigureHandle figure = page_.Figure();
  const int32_t place = tramix_object_place(figure, CountedText(engineName).data(), 127);
  if (place < 0) return {};
  const TDeletion deletion = DeletionOf(place);
  std::string out;
  for (std::size_t i = 0; i < deletion.names.size(); ++i)
    out += (i == 0 ? "" : i + 1 == deletion.names.size() ? " et " : ", ") + FromWindows1252(deletion.names[i]);
  // Every line that goes, the style lines left with no name among them.
  const auto count = std::count(deletion.removed.begin(), deletion.removed.end(), true);
  out += " : " + std::to_string(count) + (count > 1 ? " lignes" : " ligne");
  // An object of a macro body goes with the whole call.
  const TLines lines(page_.Text());
  const int32_t own = tramix_object_statement(figure, place);
  if (own >= 0 && static_cast<std::size_t>(own) < lines.Count()) {
    const std::string_view line = lines.Line(page_.Text(), static_cast<std::size_t>(own));
    const std::vector<TWord> words = WordsOf(line);
    const std::size_t equals = line.find('=');
    // The statement's own word is the second when a name and "=" come before it, as in "D1 = ...",
    // otherwise the first. A plain word there, not a command keyword, is a macro's name.
    const std::size_t word = !words.empty() && equals != std::string_view::npos && words[0].end <= equals ? 1 : 0;
    if (word < words.size() && words[word].kind == text::TTokenKind::Word && !words[word].folded.empty())
      out += " (l'appel de macro de la ligne " + std::to_string(own + 1) + ")";
  }
  return out;
}

// Why must point to a string. In the refusals the comma stores the reason first and then gives
// false to return; edit_ is left as it was.
bool TTools::Delete(std::string_view engineName, std::string *why) {
  const FigureHandle figure = page_.Figure();
  const int32_t place = tramix_object_place(figure, CountedText(engineName).data(), 127);
  if (readOnly_) return *why = readOnlyReason_, false;
  if (place < 0) return *why = "Aucun objet de ce nom", false;
  const TDeletion deletion = DeletionOf(place);
  const std::string &text = page_.Text();
  TTextEdit edit;
  if (!SpanEdit(text, TLines(text), deletion.changed, deletion.removed, edit))
    return *why = "Rien à supprimer", false;
  edit_ = std::move(edit);
  return true;
}

// Changes the name where the object is defined and in the later lines that mean this object, in
// one edit. Refusals go to why, as in Delete.
bool TTools::Rename(std::string_view engineName, std::string_view newEngineName, std::string *why) {
  const FigureHandle figure = page_.Figure();
  if (readOnly_) return *why = readOnlyReason_, false;
  const int32_t place = tramix_object_place(figure, CountedText(engineName).data(), 127);
  if (place < 0) return *why = "Aucun objet de ce nom", false;
  if (!AcceptedName(newEngineName)) return *why = "Ce nom n'est pas valide", false;
  const std::string fresh = Folded(newEngineName);
  const std::vector<std::string> used = UsedNames();
  // The object's own name is in this list, so a new name that differs from the old only in folding
  // counts as taken.
  if (std::binary_search(used.begin(), used.end(), fresh)) return *why = "Ce nom est déjà pris", false;
  const std::string old = Folded(engineName);
  const int kind = KindAt(place);
  // A point, a line and a circle may share a name, so the lookup below is made within the object's
  // own family.
  const int group = kind & Points ? Points : kind & LineLike ? LineLike : kind;
  const int32_t defined = tramix_object_statement(figure, place);
  // The first object of the name in the same family is the one the words
  // after its line resolve to.
  const int32_t resolved = tramix_object_place(figure, CountedText(engineName).data(), group);
  const std::string &text = page_.Text();
  const TLines lines(text);
  std::vector<std::optional<std::string>> changed(lines.Count());
  const std::vector<bool> removed(lines.Count(), false);
  const std::string replacement = FromWindows1252(newEngineName);
  for (std::size_t i = 0; i < lines.Count(); ++i) {
    const int32_t at = static_cast<int32_t>(i);
    // A word above the definition cannot mean this object.
    if (at < defined) continue;
    const std::string_view line = lines.Line(text, i);
    const std::vector<TWord> words = WordsOf(line);
    std::string out;
    std::size_t from = 0;
    for (std::size_t w = 0; w < words.size(); ++w) {
      if (words[w].folded != old) continue;
      // The word is being defined when it opens the line and nothing but spaces stands between it
      // and "=".
      const bool defining = w == 0 && words.size() > 1 && line.find('=', words[0].end) != std::string_view::npos &&
                            line.substr(words[0].end, line.find('=', words[0].end) - words[0].end)
                                    .find_first_not_of(' ') == std::string_view::npos;
      // A defining word changes on the object's own line and nowhere else. Another mention changes
      // when it lies on a later line and the name there leads to this object; when an earlier one
      // of the family has the name, the mentions are its own.
      if (defining ? at != defined : (at == defined || resolved != place)) continue;
      // Copies what lies between two mentions byte for byte, so spacing and comments stay as
      // written.
      out += line.substr(from, words[w].begin - from);
      out += replacement;
      from = words[w].end;
    }
    // A replaced word ends past 0, so 0 means that the line has no mention to change.
    if (from == 0) continue;
    out += line.substr(from);
    changed[i] = out;
  }
  TTextEdit edit;
  // Happens when the page does not write the name itself, for instance for an object that a macro
  // made.
  if (!SpanEdit(text, lines, changed, removed, edit)) return *why = "Aucune mention à changer", false;
  edit_ = std::move(edit);
  return true;
}

// ---- The object menu ----

namespace {

// The toggles by TRAMIX_MENU_ number, and the words of their lines.
constexpr std::string_view ToggleWords[] = {"", "CACHER", "CHOISIR", "FIXER", "TRACE", "POINTILLE", "EPAIS", "MIXTE"};

// These three exclude one another, so LineStyleOf reads them together as one setting.
bool LineStyleCommand(std::string_view folded) {
  return folded == ToggleWords[TRAMIX_MENU_POINTILLE] || folded == ToggleWords[TRAMIX_MENU_EPAIS] ||
         folded == ToggleWords[TRAMIX_MENU_MIXTE];
}

// The record starts zeroed and one byte is kept back, so the caption has its closing zero even
// when it is cut.
TramixMenuItem Item(int command, bool checked, std::string_view caption) {
  TramixMenuItem item{};
  item.Command = command;
  item.Checked = checked;
  std::memcpy(item.Caption, caption.data(), std::min(caption.size(), sizeof item.Caption - 1));
  return item;
}

}  // namespace

std::string TTools::LineStyleOf(std::string_view folded, int32_t defined) const {
  // Each of the three commands replaces the style the one before gave: the
  // last line naming the object tells.
  const std::string &text = page_.Text();
  const TLines lines(text);
  std::string style;
  // Starts below the object's own line, since a style line above it cannot mean this object. With
  // no such line, -1 + 1 starts at the top.
  for (std::size_t i = static_cast<std::size_t>(std::max(defined + 1, 0)); i < lines.Count(); ++i) {
    const std::vector<TWord> words = WordsOf(lines.Line(text, i));
    if (words.size() < 2 || words[0].kind != text::TTokenKind::CommandKeyword || !LineStyleCommand(words[0].folded))
      continue;
    // There is no early exit, so a later line overwrites what an earlier one gave.
    for (std::size_t w = 1; w < words.size(); ++w)
      if (words[w].folded == folded) style = words[0].folded;
  }
  return style;
}

// The items that suit the object's kind; an empty list means that there is no such object.
// MenuCommand relies on both, to refuse a name or a command.
std::vector<TramixMenuItem> TTools::MenuOf(std::string_view engineName) const {
  std::vector<TramixMenuItem> items;
  const int32_t place = tramix_object_place(page_.Figure(), CountedText(engineName).data(), AnyObject);
  TramixObject info;
  if (place < 0 || !page_.ObjectInfo(engineName, info)) return items;
  const int kind = KindAt(place);
  // The caption says what the command does, so it is never ticked.
  const bool hidden = (info.Flags & TRAMIX_FLAG_VISIBLE) == 0;
  items.push_back(Item(TRAMIX_MENU_CACHER, false, hidden ? "Montrer" : "Cacher"));
  items.push_back(Item(TRAMIX_MENU_CHOISIR, info.Flags & TRAMIX_FLAG_CHOSEN, "Choisir"));
  if (kind == TRAMIX_KIND_FREE_POINT)
    items.push_back(Item(TRAMIX_MENU_FIXER, (info.Flags & TRAMIX_FLAG_MOVABLE) == 0, "Fixer"));
  if (kind & Points) items.push_back(Item(TRAMIX_MENU_TRACE, info.Flags & TRAMIX_FLAG_TRACED, "Trace"));
  if (kind & LineLike) {
    // The style is read from the lines of the page, while the ticks above come from the object's
    // flags.
    const std::string style = LineStyleOf(Folded(engineName), tramix_object_statement(page_.Figure(), place));
    items.push_back(Item(TRAMIX_MENU_POINTILLE, style == ToggleWords[TRAMIX_MENU_POINTILLE], "Pointillé"));
    items.push_back(Item(TRAMIX_MENU_EPAIS, style == ToggleWords[TRAMIX_MENU_EPAIS], "Épais"));
    items.push_back(Item(TRAMIX_MENU_MIXTE, style == ToggleWords[TRAMIX_MENU_MIXTE], "Mixte"));
  }
  // Delete and Rename carry these two out; MenuCommand deals with the toggles alone.
  items.push_back(Item(TRAMIX_MENU_SUPPRIMER, false, "Supprimer…"));
  items.push_back(Item(TRAMIX_MENU_RENOMMER, false, "Renommer…"));
  return items;
}

// Turns a toggle on by adding a line such as CACHER(D1) below the object's own, or off by taking
// its name out of the lines that set it. The edit then waits for TakeEdit like the others.
int TTools::MenuCommand(std::string_view engineName, int command) {
  // A refusal answers 0, as the host's "false", with the reason in the status.
  auto Refused = [&](std::string why) {
    status_ = std::move(why);
    return 0;
  };
  // Also keeps the number within ToggleWords, which is indexed with it below.
  if (command < TRAMIX_MENU_CACHER || command > TRAMIX_MENU_MIXTE) return 0;
  if (readOnly_) return Refused(readOnlyReason_);
  const std::vector<TramixMenuItem> items = MenuOf(engineName);
  if (items.empty()) return Refused("Aucun objet de ce nom");
  const auto item = std::find_if(items.begin(), items.end(), [&](const TramixMenuItem &i) { return i.Command == command; });
  if (item == items.end()) return Refused("Cet objet ne convient pas ici");
  const int32_t place = tramix_object_place(page_.Figure(), CountedText(engineName).data(), AnyObject);
  const int32_t defined = tramix_object_statement(page_.Figure(), place);
  const std::string_view word = ToggleWords[command];
  // Whether the object is so already, the command undoing it: the figure
  // tells for CACHER, whose item is never checked.
  TramixObject info;
  const bool undo = command == TRAMIX_MENU_CACHER
                        ? page_.ObjectInfo(engineName, info) && (info.Flags & TRAMIX_FLAG_VISIBLE) == 0
                        : item->Checked != 0;
  if (!undo) {
    // The name as the engine keeps it, written as the tools write.
    edit_ = Placed({std::string(word) + "(" + FromWindows1252(NameAt(place)) + ")"}, defined, std::string());
  } else {
    const std::string &text = page_.Text();
    const TLines lines(text);
    std::vector<std::optional<std::string>> changed(lines.Count());
    std::vector<bool> removed(lines.Count(), false);
    // Touches only lines of this command below the definition. Other names on them stay, and a
    // line left with none goes altogether.
    TakeNamesOut(text, lines, static_cast<std::size_t>(std::max(defined + 1, 0)), {Folded(engineName)},
                 [&](std::string_view folded) { return folded == word; }, changed, removed);
    TTextEdit edit;
    // Set by a macro's body, or by nothing the page says.
    if (!SpanEdit(text, lines, changed, removed, edit)) return Refused("Aucune ligne de la page à changer");
    edit_ = std::move(edit);
  }
  // Puts the tool's own sentence back over an earlier refusal. The picks are not reset, so a
  // construction under way goes on.
  Restate();
  return TRAMIX_SESSION_EDIT | TRAMIX_SESSION_STATUS;
}

}  // namespace tramix::session
