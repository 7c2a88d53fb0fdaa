// What is true in a figure, one line per relation:
//   FILE: vrai en général: G, H et O sont alignés
#ifndef TRAMIX_TOOLS_RELATIONS_H
#define TRAMIX_TOOLS_RELATIONS_H

#include <cstdio>
#include <string>

#include "tramix.h"

namespace tramix {

// Runs the search to its end on the built figure and prints each relation in
// UTF-8, then the engine's note when it looked at less than the whole figure.
void PrintRelations(FigureHandle handle, const std::string &file, bool evident, std::FILE *out);

}  // namespace tramix

#endif
