// Shared by the fuzz targets: a scratch directory, a figure holding objects of
// every kind, and the drawing and dragging each input ends with. Anything the
// engine does wrong beyond what the sanitizers see (a drawing object leaked or
// misused on the surface) aborts, so that libFuzzer keeps the input.
#ifndef TRAMIX_FUZZ_COMMON_H
#define TRAMIX_FUZZ_COMMON_H

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "api/figure.h"
#include "lang/writer.h"
#include "testing/recording_surface.h"
#include "tramix.h"
#include "tramix.hpp"

namespace tramix::fuzz {

// Macros a fuzzed line can call, in the shapes users write them: auxiliary
// objects, a nested call, a call without arguments and one that calls itself.
inline constexpr std::string_view MacroText =
    "Macros for the fuzz targets\r\n"
    "MACRO DIAMETRE(A,B)\r\n"
    "DEBUT\r\n"
    "AUX1 = MILIEU(P1, P2)\r\n"
    "RESULT = CERCLE(AUX1, P1)\r\n"
    "CACHER(AUX1)\r\n"
    "FIN\r\n"
    "MACRO MEDIATRICE(A,B)\r\n"
    "DEBUT\r\n"
    "AUX1 = SEGMENT(P1, P2)\r\n"
    "AUX2 = MILIEU(P1, P2)\r\n"
    "RESULT = PERPENDICULAIRE(AUX1, AUX2)\r\n"
    "FIN\r\n"
    "MACRO IMBRIQUE(A,B)\r\n"
    "DEBUT\r\n"
    "AUX1 = DIAMETRE(P1, P2)\r\n"
    "AUX2 = INTERSECTION(AUX1, P3, 1)\r\n"
    "RESULT = POINTSUR(AUX1, A=P4)\r\n"
    "FIN\r\n"
    "MACRO BOUCLE\r\n"
    "DEBUT\r\n"
    "BOUCLE\r\n"
    "POLYGONE(P1, P2, P3)\r\n"
    "FIN\r\n";

// Objects of every kind, with styles, a hidden, a pinned, a traced and a
// highlighted one, and a macro call.
inline constexpr std::string_view EveryKind[] = {
    "A = POINT(1, 1)",          "B = POINT(-3, 2)",          "C = POINT(2, -3)",
    "O = POINT(0, 0)",          "D = DROITE(A, B)",          "S = SEGMENT(B, C)",
    "R = DEMIDROITE(C, A)",     "PA = PARALLELE(D, C)",      "PE = PERPENDICULAIRE(S, A)",
    "K = CERCLE(O, A)",         "K2 = CERCLE(B, 2.5)",       "K3 = CERCLE(C, S)",
    "M = MILIEU(A, B)",         "MS = MILIEU(S)",            "SC = SYMETRIQUE(A, O)",
    "SA = SYMETRIQUE(C, D)",    "RO = ROTATION(A, O, 45)",   "TR = TRANSLATION(A, B, C)",
    "HO = HOMOTHETIE(A, O, -1.5)", "PR = PROJECTION(C, D)",  "I1 = INTERSECTION(D, S)",
    "I2 = INTERSECTION(D, K, 1)", "I3 = INTERSECTION(K, K2, 2)", "T = POINTSUR(S, T=0.3)",
    "U = POINTSUR(K, A=30)",    "V = POINTSUR(R)",           "MESURER(A, B)",
    "MESURER(A, O, B)",         "POLYGONE(A, B, C)",         "EPAIS(D)",
    "POINTILLE(S)",             "MIXTE(PA)",                 "TRACE(T)",
    "FIXER(C)",                 "CHOISIR(K)",                "CACHER(PE)",
    "COULEURDESSIN = BLEU",     "Q = DIAMETRE(A, B)",
};

// Names the figure above defines, for GETINFO.
inline constexpr std::string_view Names[] = {"A", "D", "S", "R", "K", "K3", "I3", "T", "U", "Q", "OBJ1", "RESULT"};

// A private directory that lives as long as the fuzzing process; its path stays
// short enough for a macro file name (80 characters). The name is never freed,
// so the exit handler that removes the directory can still read it.
inline const std::string &ScratchDir() {
  static const std::string *dir = [] {
    char pattern[] = "/tmp/tramix-fuzz-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    return new std::string(pattern);
  }();
  return *dir;
}

inline std::string ScratchPath(std::string_view name) { return ScratchDir() + "/" + std::string(name); }

inline void WriteFile(const std::string &path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void RemoveScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(ScratchDir(), ignored);
}

// The figure every input runs on: one handle for the whole process, as the
// editor keeps one per page.
inline FigureHandle Figure() {
  static const FigureHandle h = [] {
    const FigureHandle made = CREATEFIG(400, 300);
    if (made == 0) std::abort();
    return made;
  }();
  return h;
}

inline void Check(const testing::RecordingSurface &surface) {
  const auto faults = surface.Audit();
  if (faults.empty()) return;
  for (const auto &fault : faults) std::fprintf(stderr, "surface fault: %s\n", fault.c_str());
  std::abort();
}

inline void DrawAndCheck(FigureHandle h) {
  testing::RecordingSurface surface;
  DRAWFIG(h, &surface);
  Check(surface);
}

// Holds the engine to the same rules as the recording surface but keeps no
// record of the drawing, for the many frames of a drag: a figure a macro grew
// to thousands of objects would otherwise spend the fuzzer's time recording.
class TAuditSurface : public SurfaceBase {
 public:
  TAuditSurface() : SurfaceBase(Reuse::Never) {}
  ~TAuditSurface() override {
    if (!Unfinished().empty()) Fail(Unfinished().front().c_str());
  }
  void Rectangle(int, int, int, int) override {}
  void MoveTo(int, int) override {}
  void LineTo(int, int) override {}
  void Ellipse(int, int, int, int) override {}
  void SetPixel(int, int, uint32_t) override {}
  void TextExtent(const char *text, int length, int *width, int *height) override {
    if (length < 0 || (length > 0 && text == nullptr)) Fail("a text of negative length or without bytes");
    *width = 8 * length;
    *height = 16;
  }
  void TextOut(int, int, const char *text, int length) override {
    if (length < 0 || (length > 0 && text == nullptr)) Fail("a text of negative length or without bytes");
  }
  void SetTextColour(uint32_t) override {}
  void SetTextBackground(uint32_t) override {}
  void SetTransparentBackground() override {}
  void SetTextAlign(TextAlign) override {}

 private:
  [[noreturn]] static void Fail(const char *fault) {
    std::fprintf(stderr, "surface fault: %s\n", fault);
    std::abort();
  }
  void Fault(const char *what, Object) override { Fail(what); }
};

// Reads little-endian 16-bit values from a byte range, 0 once it runs out.
class TControls {
 public:
  TControls(const uint8_t *data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ >= size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  int16_t Pixel() {
    const uint16_t low = Byte();
    const uint16_t high = Byte();
    return static_cast<int16_t>(low | (high << 8));
  }
  std::size_t Left() const { return at_ < size_ ? size_ - at_ : 0; }

 private:
  const uint8_t *data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Scales from the usual to the degenerate, so that the mapping to pixels meets
// coordinates far outside the drawing area.
inline constexpr double Scales[] = {10, 1, 37.5, 0.001, 1e-300, 1e6, 1e300, -4, 0, 123.456, 5e-7, 2e4};

// The view and drawing options one control byte picks.
inline void ApplyOptions(FigureHandle h, uint8_t scaleByte, uint8_t optionByte) {
  ECHELLE(h, Scales[scaleByte % std::size(Scales)]);
  if (optionByte & 1) MODENOIRETBLANC(h); else MODECOULEUR(h);
  if (optionByte & 2) LIEUCROIX(h); else LIEUPOINTS(h);
  SETPENWIDTH(h, static_cast<int16_t>((optionByte >> 2) & 3));
  SETFONTSIZE(h, (optionByte & 16) ? 0 : 16);
  if (optionByte & 32) SETDIM(h, 1, 0); else SETDIM(h, 400, 300);
  // The figure outlives one input; a view panned by the last one must not
  // change what this one does.
  CENTREVUE(h, 0, 0);
}

// The pane's pointing and view calls at the pixels left in the controls: a
// look and a grab with a reach, a pan and a zoom about a pixel, each followed
// by a drawing, and the figure's bounds.
inline void PointAndView(FigureHandle h, TControls &controls, TramixSurface &surface) {
  if (controls.Left() < 8) return;
  const int16_t x = controls.Pixel();
  const int16_t y = controls.Pixel();
  const int16_t reach = controls.Pixel();
  tramix::PointAt(h, x, y, reach);
  tramix::SelectPointNear(h, x, y, reach, &surface);
  MOVESELECT(h, y, x);
  DESELECTIONPOINT(h, &surface);
  DECALERVUE(h, x, y);
  DRAWFIG(h, &surface);
  ECHELLEAUTOUR(h, Scales[static_cast<uint16_t>(controls.Pixel()) % std::size(Scales)], x, y);
  DRAWFIG(h, &surface);
  double left = 0, bottom = 0, right = 0, top = 0;
  if (LIMITESFIG(h, &left, &bottom, &right, &top)) CENTREVUE(h, (left + right) / 2, (bottom + top) / 2);
  DRAWFIG(h, &surface);
}

// A drawing, then a grab, a few moves each followed by a drawing as in the
// editor, and a release. With no control bytes left the grab lands on A, the
// point at (1, 1), and the moves run to a few fixed places and the device limit.
inline void DragAndDraw(FigureHandle h, TControls &controls) {
  TAuditSurface surface;
  // The recording keeps every call, and each frame draws the figure whole: a
  // figure that macros grew to a hundred thousand objects is drawn once, or
  // its frames would take the fuzzer's time and memory for one input. The
  // drag and the view are the small figures' to try.
  const TFigure *figure = FigureOf(h);
  if (figure && figure->Construction->Objects().size() > 5000) {
    DRAWFIG(h, &surface);
    return;
  }
  DrawAndCheck(h);
  const bool fixed = controls.Left() < 4;
  int16_t x = fixed ? 210 : controls.Pixel();
  int16_t y = fixed ? 140 : controls.Pixel();
  tramix::SelectPoint(h, x, y, &surface);
  constexpr int16_t Path[][2] = {{250, 100}, {200, 150}, {INT16_MIN, INT16_MAX}, {201, 151}};
  for (int move = 0; move < 8; ++move) {
    if (fixed) {
      if (move >= static_cast<int>(std::size(Path))) break;
      x = Path[move][0];
      y = Path[move][1];
    } else {
      if (controls.Left() < 4) break;
      x = controls.Pixel();
      y = controls.Pixel();
    }
    MOVESELECT(h, x, y);
    DRAWFIG(h, &surface);
  }
  DESELECTIONPOINT(h, &surface);
  PointAndView(h, controls, surface);
}

// Reads back what the figure now holds through every way out of the engine,
// its line diagnoses included: each has its range within the line and a name
// an object could bear.
inline void ReadBack(FigureHandle h) {
  std::array<unsigned char, TRAMIX_INFO_SIZE> info{};
  for (std::string_view name : Names) tramix::GetInfo(h, name, info);
  const int32_t count = DIAGNOSTIC(h, 0, nullptr);
  for (int32_t i = 0; i < count; ++i) {
    TramixDiagnostic d{};
    DIAGNOSTIC(h, i, &d);
    if (d.First < 0 || d.First > d.Last || d.Last > TRAMIX_MAX_LINE_BYTES || d.Name[0] > 8) std::abort();
    std::array<unsigned char, 256> text{};
    STATEMENTOF(h, d.Name, text.data());
  }
  if (const TFigure *figure = FigureOf(h)) ConstructionText(*figure->Construction, figure->ScaleX);
}

}  // namespace tramix::fuzz

#endif
