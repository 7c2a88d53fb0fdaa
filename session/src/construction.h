// Building by pointing: the tools that write statements into the page, and
// the object menu's edits (Supprimer, Renommer), over the engine's public
// interface only.
#ifndef TRAMIX_SESSION_CONSTRUCTION_H
#define TRAMIX_SESSION_CONSTRUCTION_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pagesession.h"
#include "tramix_session.h"

namespace tramix::session {

// One edit of the page text, as one step of undo, and what to select after.
struct TTextEdit {
  std::size_t Begin;
  std::size_t End;
  std::string Text;  // UTF-8
  std::size_t SelectBegin;  // in the text once the edit is made
  std::size_t SelectEnd;
  int32_t Line;
};

class TTools {
 public:
  explicit TTools(TPageSession &page) : page_(page) {}

  int Select(int tool);
  int Tool() const { return tool_; }
  int SetReadOnly(bool readOnly, std::string_view reason);
  void SetCaret(int32_t line, bool focused) {
    caretLine_ = line;
    caretFocused_ = focused;
  }
  int Move(int kind, int32_t x, int32_t y);
  int Click(int kind, int button, int32_t x, int32_t y);
  int Key(int key);
  int Value(std::string_view utf8);
  const std::string &Status() const { return status_; }
  void Say(std::string text) { status_ = std::move(text); }
  // The candidate a click would take, in engine bytes.
  std::string Candidate() const;
  const TramixPreview &Preview() const { return preview_; }
  bool TakeEdit(TTextEdit &out);

  // The object menu's edits; false, with the reason in *why, when refused.
  // DeletePlan says what Supprimer would remove.
  std::string DeletePlan(std::string_view engineName) const;
  bool Delete(std::string_view engineName, std::string *why);
  bool Rename(std::string_view engineName, std::string_view newEngineName, std::string *why);

  // The object menu's items in order, and one of its toggles carried out as
  // an edit (TRAMIX_SESSION_EDIT), or refused with the reason in the status.
  std::vector<TramixMenuItem> MenuOf(std::string_view engineName) const;
  int MenuCommand(std::string_view engineName, int command);

  // The line that made the object of that name (a macro call's for its
  // objects).
  int32_t LineOfObject(std::string_view engineName) const;
  // The line of what stands under a pixel, any kind.
  int32_t LineAt(int kind, int32_t x, int32_t y) const;

 private:
  struct TPick {
    std::string name;  // engine bytes; empty for a new point
    int kind = 0;      // TRAMIX_KIND_...; 0 for a new point
    double x = 0, y = 0;  // where it was clicked, figure units
  };

  void Reset();
  void Restate();
  int StepMask() const;
  double FigureX(double px) const;
  double FigureY(double py) const;
  std::vector<int32_t> CandidatesAt(int kind, int32_t x, int32_t y, int mask) const;
  std::string NameAt(int32_t place) const;
  int KindAt(int32_t place) const;
  int Take(const TPick &pick);
  int Finish(std::string_view value);
  // The edit that writes lines where the tools write: after the caret's line
  // when the text has the focus, never before line after, else at the end;
  // made is the name to select.
  // POINTILLE, EPAIS or MIXTE, whichever the page's lines after the
  // object's line (defined) set last for that folded name; empty for none.
  std::string LineStyleOf(std::string_view folded, int32_t defined) const;
  TTextEdit Placed(const std::vector<std::string> &lines, int32_t after, const std::string &made) const;
  // What Supprimer of the object at place does to the page, by line: the
  // lines that go (its own, those of what is built on it, the style lines
  // left with no name) and the lines that only lose names; and the names
  // that go (engine bytes, its own first), for the plan to say.
  struct TDeletion {
    std::vector<bool> removed;
    std::vector<std::optional<std::string>> changed;
    std::vector<std::string> names;
  };
  TDeletion DeletionOf(int32_t place) const;
  int Refuse(std::string text);
  bool PointPlace(const TPick &pick, double &x, double &y) const;
  void UpdatePreview(double x, double y);
  // Names no object nor word of the page folds to, the language accepts.
  std::vector<std::string> UsedNames() const;
  std::string FreshName(std::string_view prefix, std::vector<std::string> &used) const;

  TPageSession &page_;
  int tool_ = TRAMIX_TOOL_NONE;
  bool readOnly_ = false;
  std::string readOnlyReason_;
  int32_t caretLine_ = -1;
  bool caretFocused_ = false;
  std::vector<TPick> picks_;
  std::vector<int32_t> candidates_;
  std::size_t chosen_ = 0;
  double pointerX_ = 0, pointerY_ = 0;  // figure units
  std::string status_;
  TramixPreview preview_{};
  std::optional<TTextEdit> edit_;
};

// Whether a name (engine bytes) is one the language takes as a name.
bool AcceptedName(std::string_view engineName);

}  // namespace tramix::session

#endif
