// What both picture formats do before drawing.
#ifndef TRAMIX_PICTURES_PICTUREFRAME_H
#define TRAMIX_PICTURES_PICTUREFRAME_H

#include <optional>
#include <string>
#include <string_view>

#include "tramix_pictures.h"

namespace tramix::pictures {

// Checks the handle and the size and sets the figure's drawing area to the
// picture's frame; the reason when the picture cannot be made.
std::optional<std::string> PrepareFigure(FigureHandle figure, const PictureOptions &options);

// Puts the corners of a box in order; false when it is empty.
bool NormaliseBox(int &left, int &top, int &right, int &bottom);

// The XML id of an object's name: letters and digits stay, every other byte
// (a leading digit too) becomes _ and two hex digits, so that different names
// give different ids and every id starts as XML requires.
void MangleId(std::string_view name, std::string &id);

}  // namespace tramix::pictures

#endif
