// Drawing helpers the pictures share: the start-up palette's colours, the
// palette entries each kind of picture may use, and the program's emblem,
// gold lettering and rules.
#pragma once

#include <vector>

#include "tools/vxassets/pictures.h"
#include "tools/vxassets/raster.h"

namespace vxassets {

constexpr float kPi = 3.14159265f;

const Palette8& Startup();
// A colour of the start-up palette.
Rgb S(int i);
// What the main screen and everything drawn over it may use: black, white,
// the grey ramp and the picture colours. The fifteen bright standard
// colours are left out so that no in-between shade lands on them.
const std::vector<int>& MainColours();
// What the button icons and the slider may use: the same, less 32..47,
// which a definition's background picture takes over while its pages (and
// the field arrows, help buttons and dialog slider on them) are shown.
const std::vector<int>& PageSafeColours();

Picture Finish(const Canvas& c, const Palette8& pal, const std::vector<int>& allowed);
// A four-pointed star inside a ring: the program's emblem.
Shape Emblem(float cx, float cy, float r);
// A shape in gold (or any metal) with a soft shadow, lit from the top left.
void GoldShape(Canvas& c, const Shape& s, const Rgb& face, const Rgb& light, const Rgb& dark,
               float bevel, float shadow, int x0, int y0, int x1, int y1);
// A one-pixel rule that fades out at both ends.
void Rule(Canvas& c, float x0, float x1, float y, const Rgb& col);

}  // namespace vxassets
