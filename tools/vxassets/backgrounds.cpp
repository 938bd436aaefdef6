// Background pictures and tiles for definitions, in 16 colours.
#include "tools/vxassets/pictures.h"

#include <algorithm>
#include <cmath>

#include "tools/vxassets/lettering.h"
#include "tools/vxassets/paint.h"

namespace vxassets {

// ---- Backgrounds ------------------------------------------------------------------------

namespace {

// Reduces a canvas to palette indices 0 to 15, the range that a 16-colour background may use. The
// canvas's per-pixel dither values must be set before this call.
Background16 From16(const Canvas& c, const Palette8& pal) {
  Background16 b;
  b.width = c.width();
  b.height = c.height();
  b.palette = pal;
  b.pixels = Quantise(c, pal, IndexRange(0, 15));
  return b;
}

// A repeatable small hash for texture.
unsigned Hash(unsigned x, unsigned y) {
  // Unsigned arithmetic wraps around on overflow, which is well defined, so equal inputs give
  // equal values and the pictures come out the same on each run.
  unsigned h = x * 374761393u + y * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

}  // namespace

Background16 DuskPicture() {
  Palette8 pal{};
  PalRamp(pal, 0, 8, {8, 12, 44}, {196, 110, 96});  // sky, night to dusk
  SetPalColour(pal, 8, {96, 70, 110});              // far hills
  SetPalColour(pal, 9, {70, 52, 92});
  SetPalColour(pal, 10, {50, 38, 72});
  SetPalColour(pal, 11, {30, 24, 48});  // near hills
  SetPalColour(pal, 12, {20, 16, 34});
  SetPalColour(pal, 13, {10, 8, 20});
  SetPalColour(pal, 14, {230, 230, 210});  // stars
  SetPalColour(pal, 15, {250, 236, 190});  // moon
  Canvas c(640, 480);
  // The sky can stop at row 359 because the far hills, drawn later, start at row 356 at the lowest
  // (330 + 26) and fill everything below.
  c.VGradient(0, 0, 639, 359, PalColour(pal, 0), PalColour(pal, 7));
  for (int y = 0; y < 360; ++y)
    for (int x = 0; x < 640; ++x) c.dither(x, y) = 2.4f;
  // Stars fall in rows 0 to 219, above the highest possible hill top at row 304. Their dither is
  // set to 0 so that each remains a single clean point.
  for (int i = 0; i < 90; ++i) {
    const int x = int(Hash(i, 1) % 640), y = int(Hash(i, 2) % 220);
    c.at(x, y) = PalColour(pal, 14);
    c.dither(x, y) = 0;
  }
  c.Paint(Circle(500, 86, 24), PalColour(pal, 15));
  auto hills = [&](float base, float amp, float f, float phase, const Rgb& top, const Rgb& bottom) {
    for (int x = 0; x < 640; ++x) {
      // The two waves weigh 0.6 and 0.4, so together they never move the ridge further than amp
      // from base.
      const float h = base - amp * (0.6f * std::sin(x * f + phase) +
                                    0.4f * std::sin(x * f * 2.7f + phase * 1.9f));
      // Starts at the row the ridge passes through. For h = 320.25, row 320 gets coverage 0.75 and
      // is blended with what lies behind it, and row 321 is covered fully. The colour reaches
      // bottom 120 pixels below the ridge.
      for (int y = std::max(0, int(h)); y < 480; ++y) {
        const Rgb col = Mix(top, bottom, std::min(1.0f, (y - h) / 120));
        const float cov = std::min(1.0f, y + 1 - h);
        c.at(x, y) = Mix(c.at(x, y), col, std::max(0.0f, cov));
        c.dither(x, y) = cov < 1 ? 0 : 1.6f;
      }
    }
  };
  // The far range must be drawn first, since the near one paints over it.
  hills(330, 26, 0.011f, 0.7f, PalColour(pal, 8), PalColour(pal, 10));
  hills(410, 34, 0.007f, 2.1f, PalColour(pal, 11), PalColour(pal, 13));
  return From16(c, pal);
}

Background16 WeaveTile() {
  Palette8 pal{};
  PalRamp(pal, 0, 8, {70, 44, 20}, {220, 176, 112});  // strands across
  PalRamp(pal, 8, 8, {54, 34, 16}, {190, 146, 88});   // strands down
  Background16 b;
  b.width = 64;
  b.height = 48;
  b.palette = pal;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      // Cells of 16 by 12 give 4 columns and 4 rows. Both counts are even, so the alternation of
      // strands carries on unbroken where the tile repeats.
      const int cx = x / 16, cy = y / 12;
      const bool across = (cx + cy) % 2 == 0;
      const int u = x % 16, v = y % 12;
      // Each strand is 4 pixels thick, brightest along its middle, and
      // darker where it dips under the crossing strands.
      const float along = across ? float(u) / 15 : float(v) / 11;
      const float t = float(across ? v % 4 : u % 4);
      // On the middle lines of a strand (t = 1 or 2) the level is 7 halfway along and 5 at the
      // ends; on its outer lines (t = 0 or 3) it falls from 3 to 2.
      const float profile =
          std::sin((t + 0.5f) / 4 * kPi) * (0.75f + 0.25f * std::sin(along * kPi));
      const int level = std::clamp(int(profile * 7.99f), 0, 7);
      b.pixels.push_back(static_cast<std::uint8_t>(across ? level : 8 + level));
    }
  }
  return b;
}

Background16 StoneTile() {
  Palette8 pal{};
  PalRamp(pal, 0, 12, {62, 68, 84}, {150, 158, 172});  // stone
  PalRamp(pal, 12, 4, {16, 18, 24}, {52, 56, 64});     // mortar
  Background16 b;
  // The pattern itself is 64 by 48; the modulo below makes the last column and row copies of the
  // first. This suits TileRect, which leaves out the column Xmax and the row Ymax of its
  // rectangle.
  b.width = 65;
  b.height = 49;
  b.palette = pal;
  for (int y = 0; y < 49; ++y) {
    for (int x = 0; x < 65; ++x) {
      const int px = x % 64, py = y % 48;
      const int row = py / 12, shift = row % 2 == 1 ? 16 : 0;
      // Odd rows are shifted by half a brick. The modulo 2 gives a brick cut by the tile's edge
      // one number on both sides: in a shifted row, columns 48 to 63 and 0 to 15 both belong to
      // brick 0, so its tone matches across the seam.
      const int bx = (px + shift) % 32, by = py % 12, brick = ((px + shift) / 32) % 2;
      int v;
      if (bx < 2 || by < 2) {
        v = 12 + int(Hash(unsigned(px), unsigned(py)) % 3);
      } else {
        // The tone is 3 to 6, so lit edges reach 7 to 10, dark edges 1 to 4 and faces 3 to 7, all
        // within the stone colours 0 to 11. Mortar uses 12 to 14.
        const int tone = 3 + int(Hash(unsigned(brick), unsigned(row)) % 4);  // each brick its own
        if (by < 4 || bx < 4) {
          v = tone + 4;  // edges facing the light
        } else if (by > 9 || bx > 29) {
          v = tone - 2;
        } else {
          v = tone + int(Hash(unsigned(px) * 7, unsigned(py) * 3) % 3 == 0);
        }
      }
      b.pixels.push_back(static_cast<std::uint8_t>(std::clamp(v, 0, 15)));
    }
  }
  return b;
}

Background16 DiamondTile() {
  Palette8 pal{};
  PalRamp(pal, 0, 8, {24, 36, 84}, {84, 110, 176});  // blue diamonds
  PalRamp(pal, 8, 8, {20, 44, 70}, {70, 116, 150});  // sea blue between them
  Background16 b;
  b.width = 41;
  b.height = 41;
  b.palette = pal;
  for (int y = 0; y < 41; ++y) {
    for (int x = 0; x < 41; ++x) {
      const int u = x % 40 - 20, v = y % 40 - 20;
      const bool inner = std::abs(u) + std::abs(v) < 20;
      // The facet a pixel lies on decides its light: facets facing the top
      // left are brightest.
      int au = inner ? u : (u < 0 ? u + 20 : u - 20), av = inner ? v : (v < 0 ? v + 20 : v - 20);
      int shade;
      // Outside the inner diamond, au and av are measured from the nearest tile corner, so the
      // four corner pieces join into one whole diamond when tiled. For example, u = -15 becomes 5.
      if (std::abs(au) >= std::abs(av)) {
        shade = au < 0 ? 6 : 2;
      } else {
        shade = av < 0 ? 7 : 1;
      }
      // These pixels are the border between the diamonds. They do not count as inner, so they get
      // index 8, the darkest of the second ramp.
      if (std::abs(std::abs(u) + std::abs(v) - 20) == 0) shade = 0;
      b.pixels.push_back(static_cast<std::uint8_t>(inner ? shade : 8 + shade));
    }
  }
  return b;
}

}  // namespace vxassets
