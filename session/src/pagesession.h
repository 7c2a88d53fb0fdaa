// TPageSession: the page behind tramix_session.h.
#ifndef TRAMIX_SESSION_PAGESESSION_H
#define TRAMIX_SESSION_PAGESESSION_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pagetext.h"
#include "tramix_session.h"

namespace tramix::session {

// How far, in device pixels, a pointer of that kind reaches.
inline int16_t ReachOf(int kind) {
  return kind == TRAMIX_POINTER_TOUCH ? TRAMIX_SESSION_REACH_TOUCH : TRAMIX_SESSION_REACH_MOUSE;
}

class TPageSession {
 public:
  TPageSession(FigureHandle figure, int16_t width, int16_t height);
  ~TPageSession();
  TPageSession(const TPageSession &) = delete;
  TPageSession &operator=(const TPageSession &) = delete;

  FigureHandle Figure() const { return figure_; }
  void SetClock(TramixSessionClock now, void *context);

  void SetText(std::string_view text);
  void Replace(std::size_t begin, std::size_t end, std::string_view replacement);
  const std::string &Text() const { return text_; }
  int Run(int how);
  bool OverBudget() const;
  uint64_t Seed() const { return seed_; }
  void SetSeed(uint64_t seed) { seed_ = seed; }

  struct TMark {
    int32_t line;
    int32_t begin;
    int32_t end;
    int16_t severity;
    int16_t problem;
    std::string message;  // UTF-8
  };
  const std::vector<TMark> &Marks() const { return marks_; }
  int32_t FindMark(int32_t line, int direction) const;
  std::string ProblemCount() const;
  std::string Status() const;
  // The line that made the first object of the name, in the engine's bytes.
  int32_t LineOf(std::string_view engineName) const;
  bool PointPlace(std::string_view engineName, double *x, double *y) const;
  bool ObjectInfo(std::string_view engineName, TramixObject &out) const;

  // The place of the object of any kind under (x, y) within the kind's
  // reach, as the engine picks it; -1 when none.
  int32_t PlaceAt(int kind, int32_t x, int32_t y) const;
  bool ObjectAt(int kind, int32_t x, int32_t y, TramixObjectAt &out) const;

  void Hover(int kind, int32_t x, int32_t y, TramixHover &out) const;
  int PointerDown(int32_t id, int kind, int button, int32_t x, int32_t y);
  int PointerMove(int32_t id, int32_t x, int32_t y);
  int PointerUp(int32_t id);
  int LongPress(int32_t id, int32_t x, int32_t y);
  const std::string &HeldName() const { return drag_.name; }
  bool Holding() const { return mode_ == TMode::Drag; }
  bool TakeEdit(TramixEdit &out);
  int MovePoint(std::string_view engineName, double x, double y);
  const TramixHover &Menu() const { return menu_; }
  // The engine's counted list of names, or empty to clear.
  int Highlight(std::string list);
  // The objects line made highlighted, looked up again after every run; -1
  // clears. REDRAW only when what is highlighted changed.
  int HighlightLine(int32_t line);
  // The names of the objects a line made (a macro call's line: its body's).
  std::vector<std::string> ObjectsOfLine(int32_t line) const;

  int ShowHidden(bool show);
  bool HiddenShown() const { return hiddenShown_; }

  int SetSize(int16_t width, int16_t height);
  int16_t Width() const { return width_; }
  int16_t Height() const { return height_; }
  int Zoom(int steps);
  int ZoomAt(double factor, double x, double y);
  int Wheel(double notches, int32_t x, int32_t y);
  int Pan(double dx, double dy);
  int Fit();

 private:
  enum class TMode { None, Drag, Pan, Pinch, Done };
  struct TPointer {
    int32_t id;
    int kind;
    double x;
    double y;
  };
  struct TMade {
    std::array<char, 8> name;
    uint8_t length;
    bool measure;
  };
  struct TDrag {
    int32_t pointer = -1;
    std::string name;  // engine bytes
    double offsetX = 0;
    double offsetY = 0;
    bool moved = false;
  };
  struct TPinch {
    double x, y, distance;
  };

  void SplitLines();
  // Live runs over the budget: the lines appended since the last run, run on
  // the figure as it stands, when nothing else changed.
  int RunAppended();
  // Runs the lines from ranLines_ on, keeping what the engine says of each.
  void RunLines();
  std::string_view LineText(std::size_t line) const;
  int64_t Now() const;
  // The point a pointer of that kind at (x, y) would take, in engine bytes.
  std::string PointUnder(int kind, int32_t x, int32_t y) const;
  void FillHover(const std::string &name, TramixHover &out) const;
  // The menu of what stands under (x, y), any kind.
  void AskMenu(int kind, int32_t x, int32_t y);
  int Press(int32_t id, int kind, int button, int32_t x, int32_t y);
  int EndDrag();
  // The numbers of the point's line as the engine now writes them, as the
  // edit that waits for the host.
  int WriteBack(const std::string &name);
  TPointer *PointerOf(int32_t id);
  TPinch PinchOf() const;

  FigureHandle figure_;
  TramixSessionClock clock_ = nullptr;
  void *clockContext_ = nullptr;
  std::string text_;
  // Where each line starts in text_; one more entry for the end.
  std::vector<std::size_t> lineStarts_;
  uint64_t seed_;
  std::vector<int64_t> durations_;  // the last three runs, oldest first
  std::vector<TMark> marks_;
  std::vector<TMade> made_;  // by line; length 0 when the line made no named object
  // How many lines of each text went before: the occurrence that tells two
  // identical lines' random values apart.
  std::unordered_map<uint64_t, uint32_t> seen_;
  // The text the runs since the last whole one read, how many of its lines
  // ran, and whether they ran as the text has them (no drag's edit waited).
  std::string ran_;
  std::size_t ranLines_ = 0;
  bool ranWhole_ = false;
  int errors_ = 0;
  int warnings_ = 0;

  TMode mode_ = TMode::None;
  std::vector<TPointer> pointers_;
  TDrag drag_;
  TPinch pinch_{};
  std::optional<TramixEdit> edit_;
  TramixHover menu_{};
  int16_t width_;
  int16_t height_;
  TEngineLine scratch_;
  // Set again after each run's RESETFIG, which clears it in the engine.
  std::string highlight_;
  // The caret's line whose objects are highlighted, or -1 when highlight_
  // holds names the host gave.
  int32_t highlightLine_ = -1;
  bool hiddenShown_ = false;
};

}  // namespace tramix::session

#endif
