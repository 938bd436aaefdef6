/*
 * Supplies colours by palette index and turns finished drawings into palette pictures. Shapes are
 * painted on a Canvas in full colour, and Finish then maps each pixel to an entry from the
 * caller's allowed list. The palette and both lists are built on first use and shared by reference
 * afterwards.
 */
#include "tools/vxassets/paint.h"

#include <algorithm>
#include <cmath>

namespace vxassets {

const Palette8& Startup() {
  static const Palette8 p = StartupPalette8();
  return p;
}

Rgb S(int i) {
  return PalColour(Startup(), i);
}

const std::vector<int>& MainColours() {
  static const std::vector<int> v = [] {
    std::vector<int> r = {0, 15};
    for (int i = 16; i <= 127; ++i) r.push_back(i);
    return r;
  }();
  return v;
}

const std::vector<int>& PageSafeColours() {
  static const std::vector<int> v = [] {
    std::vector<int> r = {0, 15};
    for (int i = 16; i <= 31; ++i) r.push_back(i);
    for (int i = 48; i <= 127; ++i) r.push_back(i);
    return r;
  }();
  return v;
}

Picture Finish(const Canvas& c, const Palette8& pal, const std::vector<int>& allowed) {
  Picture p;
  p.width = c.width();
  p.height = c.height();
  p.pixels = Quantise(c, pal, allowed);
  p.palette = pal;
  return p;
}

Shape Emblem(float cx, float cy, float r) {
  std::vector<std::array<float, 2>> star;
  for (int k = 0; k < 8; ++k) {
    const float a = float(k) * kPi / 4 - kPi / 2;
    // Even corners are the long points, odd ones the waist between them; k = 0 points straight up.
    const float rad = (k % 2 == 0) ? r : r * 0.28f;
    star.push_back({cx + rad * std::cos(a), cy + rad * std::sin(a)});
  }
  const Shape ring = Subtract(Circle(cx, cy, r * 0.72f), Circle(cx, cy, r * 0.58f));
  return Union(Polygon(std::move(star)), ring);
}

void GoldShape(Canvas& c, const Shape& s, const Rgb& face, const Rgb& light, const Rgb& dark,
               float bevel, float shadow, int x0, int y0, int x1, int y1) {
  // The shadow goes under the shape and needs a larger box: a shadow of 4 adds 8 pixels right and
  // down.
  c.DropShadow(s, shadow, shadow, shadow * 0.8f, 0.55f, x0, y0, x1 + int(shadow) + 4,
               y1 + int(shadow) + 4);
  c.Emboss(s, face, light, dark, bevel, x0, y0, x1, y1);
}

void Rule(Canvas& c, float x0, float x1, float y, const Rgb& col) {
  const Shape line = Box(x0, y - 0.6f, x1, y + 0.6f, 0.6f);
  c.Paint(
      line,
      [&](int x, int, const Dist&) {
        const float t = (float(x) - x0) / (x1 - x0);
        // Full strength is reached a sixth of the way in from either end; t = 0.1 gives 0.6. The
        // ends must differ, as t divides by their distance.
        const float fade = std::min(1.0f, std::min(t, 1 - t) * 6);
        return Mix(c.at(x, int(y)), col, std::max(0.0f, fade));
      },
      int(x0), int(y) - 2, int(x1) + 1, int(y) + 2);
}

}  // namespace vxassets
