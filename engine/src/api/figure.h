// The record behind one figure handle, and the table of figures.
#ifndef TRAMIX_API_FIGURE_H
#define TRAMIX_API_FIGURE_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "store/construction.h"

namespace tramix {

class TFreePoint;

constexpr int MaxFigures = 50;
constexpr std::size_t MaxMacroPath = 80;
constexpr std::size_t MaxFontName = 40;
constexpr double DefaultScale = 10.0;

struct TFigure {
  std::unique_ptr<TConstruction> Construction = std::make_unique<TConstruction>();
  int16_t Width = 0;
  int16_t Height = 0;
  double Left = 0;
  double Right = 0;
  double Bottom = 0;
  double Top = 0;
  double ScaleX = DefaultScale;
  double ScaleY = DefaultScale;
  TFreePoint *Selected = nullptr;
  std::string MacroPath = "tramix.mac";
  bool ColourMode = true;
  int8_t TraceMark = 0;
  int16_t PenWidth = 1;
  // Device pixels per screen pixel for marks and pens.
  double DeviceScale = 1;
  std::string FontName = "Arial";
  int16_t FontSize = 16;
};

// The figure a handle names, or null.
TFigure *FigureOf(int16_t handle);

// The macro file the interpreter opens for macro calls: the figure's own while
// one of its exports runs.
extern std::string_view CurrentMacroFile;

}  // namespace tramix

#endif
