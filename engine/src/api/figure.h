// The record behind one figure handle, and the table of figures.
#ifndef TRAMIX_API_FIGURE_H
#define TRAMIX_API_FIGURE_H

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "api/trial.h"
#include "lang/diagnosis.h"
#include "relations/relations.h"
#include "tramix_text.hpp"
#include "view/view.h"

namespace tramix {

using text::MaxFigures;
using text::MaxFontName;
using text::MaxLineBytes;
using text::MaxMacroPath;

// A figure: what its view draws and what its last run of lines did.
struct TFigure : TView {
  TDiagnosisLog Diagnoses;
  TTrial Trial;
  // Times the construction was emptied, so that a diagnosis never reaches
  // for an object of an earlier construction.
  uint32_t Generation = 0;
  // By place in the construction: the object is the one its line's own
  // statement made, so it has a statement line of its own.
  std::vector<bool> OwnLines;
  // By place in the construction: the statement that made the object (the
  // EXECSTR since the construction was emptied, or the line of the file), a
  // macro call's for the objects of its body.
  std::vector<int32_t> MadeBy;
  int32_t Statements = 0;
  // The line EXECSTR ran last.
  std::array<char, MaxLineBytes> LastLine;
  std::size_t LastLineLength = 0;
  // The search of what is true in the figure, and the construction it began on.
  std::unique_ptr<TRelationJob> Relations;
  uint32_t RelationsGeneration = 0;
  // The counted list of names to highlight as last set, and the construction
  // (its generation and object count) TView::Highlighted was resolved for:
  // names are looked up once per change of the construction, never per frame.
  std::string HighlightNames;
  uint32_t HighlightGeneration = 0;
  std::size_t HighlightObjects = 0;
};

// The figure a handle names, or null.
TFigure *FigureOf(int16_t handle);

}  // namespace tramix

#endif
