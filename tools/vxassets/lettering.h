// The pictures' own lettering: a geometric stroke alphabet (capitals,
// digits and a little punctuation) drawn as thick lines, so titles scale to
// any size and keep smooth edges.
#pragma once

#include <string_view>
#include <vector>

#include "tools/vxassets/raster.h"

namespace vxassets {

struct TextStyle {
  float cap = 12;         // height of a capital in pixels
  float weight = 2;       // stroke width in pixels
  float tracking = 0.3f;  // extra space between letters, in cap heights
};

// The strokes of `text` with its left edge at x and its base line at y.
// Lower-case letters are drawn as capitals; characters the alphabet lacks
// are left out as a space.
std::vector<Segment> TextSegments(std::string_view text, float x, float y, const TextStyle& st);
// The advance of the text (from the left edge of the first letter's ink to
// the right edge of the last one's).
float TextWidth(std::string_view text, const TextStyle& st);
// The text centred on cx as one shape.
Shape CentredText(std::string_view text, float cx, float y, const TextStyle& st);
Shape TextAt(std::string_view text, float x, float y, const TextStyle& st);
// Whether the alphabet has a glyph for c.
bool HasGlyph(char c);

}  // namespace vxassets
