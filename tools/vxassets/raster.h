// A small software rasteriser for the program's pictures: shapes are
// described by signed distance functions (negative inside), painted in
// full colour with analytic edge coverage, and finally mapped onto palette
// entries. Drawing in colour first and choosing indices last keeps every
// edge smooth without hand-picked in-between colours.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace vxassets {

struct Rgb {
  float r = 0, g = 0, b = 0;  // 0..255
};
Rgb Mix(const Rgb& a, const Rgb& b, float t);  // t = 0 gives a, 1 gives b
Rgb Scale(const Rgb& a, float k);

// 256 colours of 8 bits, the form a PCX file stores.
using Palette8 = std::array<std::uint8_t, 768>;
Rgb PalColour(const Palette8& p, int index);
void SetPalColour(Palette8& p, int index, const Rgb& c);
// Fills entries first..first+count-1 with a ramp from a to b.
void PalRamp(Palette8& p, int first, int count, const Rgb& a, const Rgb& b);
// The kit's start-up palette (16-bit components) in 8 bits.
Palette8 StartupPalette8();

// A signed distance at a point, with the unit direction in which it grows
// (the outward normal at the nearest edge).
struct Dist {
  float d = 1e9f;
  float nx = 0, ny = 0;
};
using Shape = std::function<Dist(float x, float y)>;

// Shapes, coordinates in pixels (pixel centres at x + 0.5).
Shape Circle(float cx, float cy, float r);
Shape Box(float x0, float y0, float x1, float y1, float radius = 0);  // rounded box
Shape Polygon(std::vector<std::array<float, 2>> pts);                 // any simple polygon
Shape Union(Shape a, Shape b);
Shape Subtract(Shape a, Shape b);  // a without b
Shape Offset(Shape a, float dx, float dy);
Shape Grow(Shape a, float by);  // by > 0 makes it fatter

// Thick lines: the distance to a set of segments minus half the width.
struct Segment {
  float x0, y0, x1, y1;
};
Shape Strokes(std::vector<Segment> segs, float width);

class Canvas {
 public:
  Canvas(int w, int h, const Rgb& fill = {});
  int width() const { return w_; }
  int height() const { return h_; }
  Rgb& at(int x, int y) { return px_[static_cast<std::size_t>(y) * w_ + x]; }
  const Rgb& at(int x, int y) const { return px_[static_cast<std::size_t>(y) * w_ + x]; }
  // Ordered dithering strength when the pixel is mapped to the palette
  // (0: none, 1: about half a ramp step); smooth gradients set it.
  float& dither(int x, int y) { return dith_[static_cast<std::size_t>(y) * w_ + x]; }
  float dither(int x, int y) const { return dith_[static_cast<std::size_t>(y) * w_ + x]; }

  void FillRect(int x0, int y0, int x1, int y1, const Rgb& c);  // inclusive corners
  // Vertical gradient over rows y0..y1 from top to bottom, dithered.
  void VGradient(int x0, int y0, int x1, int y1, const Rgb& top, const Rgb& bottom);
  // Paints the shape in `colour`, blending by edge coverage; the colour
  // function sees the pixel and the distance record.
  void Paint(const Shape& s, const std::function<Rgb(int x, int y, const Dist&)>& colour,
             int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1);
  void Paint(const Shape& s, const Rgb& c, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1);
  // A soft dark copy of the shape, moved by (dx, dy), `strength` 0..1.
  void DropShadow(const Shape& s, float dx, float dy, float softness, float strength, int x0 = 0,
                  int y0 = 0, int x1 = -1, int y1 = -1);
  // A shape lit from the top left: the face colour, brighter on edges that
  // face the light and darker on the others, within `bevel` pixels.
  void Emboss(const Shape& s, const Rgb& face, const Rgb& light, const Rgb& dark, float bevel,
              int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1);
  // A raised (or sunken) rectangular frame `depth` pixels deep with the
  // outer edge at the given corners, lit from the top left.
  void Bevel(int x0, int y0, int x1, int y1, int depth, const Rgb& light, const Rgb& dark,
             bool sunken = false);

 private:
  int w_, h_;
  std::vector<Rgb> px_;
  std::vector<float> dith_;
};

// Maps every pixel onto the nearest of the allowed palette entries (in a
// perceptually weighted RGB distance); `allowed(x, y)` may narrow the set
// per pixel and returns a list of indices.
std::vector<std::uint8_t> Quantise(const Canvas& c, const Palette8& pal,
                                   const std::vector<int>& allowed);
std::vector<std::uint8_t> Quantise(
    const Canvas& c, const Palette8& pal,
    const std::function<const std::vector<int>&(int x, int y)>& allowed);

std::vector<int> IndexRange(int first, int last);

}  // namespace vxassets
