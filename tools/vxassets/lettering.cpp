/*
 * Turns text into stroked shapes using a built-in vector alphabet. Glyphs holds each character as
 * polylines in grid units, and Walk sets them side by side in pixels, which both TextSegments and
 * TextWidth rely on, so that measured and drawn text agree. TextAt gives the segments their
 * thickness, and CentredText shifts the start by half the measured width. Letters of either case
 * share one capital form.
 */
#include "tools/vxassets/lettering.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>

namespace vxassets {

namespace {

// Glyphs live on a grid where a capital is 6 units high, y grows downward
// from the cap line (0) to the base line (6).
using Pt = std::array<float, 2>;
using Line = std::vector<Pt>;

struct Glyph {
  float width = 4;
  std::vector<Line> lines;
};

constexpr float kPi = 3.14159265f;

// An elliptical arc from angle a0 to a1 in degrees (0 = right, 90 = up).
Line Arc(float cx, float cy, float rx, float ry, float a0, float a1) {
  Line l;
  // One step for each 10 degrees, but at least 4: a half circle from 90 to -90 becomes 18 steps
  // and 19 points.
  const int n = std::max(4, static_cast<int>(std::fabs(a1 - a0) / 10));
  for (int i = 0; i <= n; ++i) {
    const float a = (a0 + (a1 - a0) * float(i) / float(n)) * kPi / 180;
    // The sine is subtracted because y grows downward, while angles count upward from the right.
    // An a1 below a0 runs the arc clockwise.
    l.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
  }
  return l;
}

// Joins a polyline and an arc (or two arcs) into one line.
Line Join(Line a, const Line& b) {
  // The end of a and the start of b become neighbours, so a straight segment links them if they
  // differ. If they coincide, the link has no length and changes nothing visible.
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::map<char, Glyph>& Glyphs() {
  // Built once, on the first call, and never changed afterwards, so the pointers that Find returns
  // stay valid.
  static const std::map<char, Glyph> g = [] {
    std::map<char, Glyph> m;
    m['A'] = {4.4f, {{{0, 6}, {2.2f, 0}, {4.4f, 6}}, {{0.8f, 3.9f}, {3.6f, 3.9f}}}};
    m['B'] = {
        4.2f,
        {Join(Join({{0, 3}, {0, 0}, {2.5f, 0}}, Arc(2.5f, 1.5f, 1.5f, 1.5f, 90, -90)), {{0, 3}}),
         Join(Join({{0, 3}, {2.6f, 3}}, Arc(2.6f, 4.5f, 1.6f, 1.5f, 90, -90)), {{0, 6}, {0, 3}})}};
    m['C'] = {4.2f, {Arc(2.4f, 3, 2.4f, 3, 50, 310)}};
    m['D'] = {4.4f,
              {Join(Join({{0, 6}, {0, 0}, {1.6f, 0}}, Arc(1.6f, 3, 2.8f, 3, 90, -90)), {{0, 6}})}};
    m['E'] = {3.8f, {{{3.8f, 0}, {0, 0}, {0, 6}, {3.8f, 6}}, {{0, 3}, {3.0f, 3}}}};
    m['F'] = {3.8f, {{{3.8f, 0}, {0, 0}, {0, 6}}, {{0, 3}, {3.0f, 3}}}};
    m['G'] = {4.6f, {Join(Arc(2.4f, 3, 2.4f, 3, 50, 360), {{4.8f, 3.2f}, {2.6f, 3.2f}})}};
    m['H'] = {4.2f, {{{0, 0}, {0, 6}}, {{4.2f, 0}, {4.2f, 6}}, {{0, 3}, {4.2f, 3}}}};
    m['I'] = {0, {{{0, 0}, {0, 6}}}};
    m['J'] = {3.6f, {Join({{3.6f, 0}, {3.6f, 4.2f}}, Arc(1.8f, 4.2f, 1.8f, 1.8f, 0, -180))}};
    m['K'] = {4.2f, {{{0, 0}, {0, 6}}, {{4.2f, 0}, {0, 3.8f}}, {{1.5f, 2.7f}, {4.2f, 6}}}};
    m['L'] = {3.6f, {{{0, 0}, {0, 6}, {3.6f, 6}}}};
    m['M'] = {5.2f, {{{0, 6}, {0, 0}, {2.6f, 4.2f}, {5.2f, 0}, {5.2f, 6}}}};
    m['N'] = {4.2f, {{{0, 6}, {0, 0}, {4.2f, 6}, {4.2f, 0}}}};
    m['O'] = {5.0f, {Arc(2.5f, 3, 2.5f, 3, 0, 360)}};
    m['P'] = {4.0f,
              {Join(Join({{0, 6}, {0, 0}, {2.4f, 0}}, Arc(2.4f, 1.65f, 1.6f, 1.65f, 90, -90)),
                    {{0, 3.3f}})}};
    m['Q'] = {5.0f, {Arc(2.5f, 3, 2.5f, 3, 0, 360), {{3.0f, 4.3f}, {5.0f, 6.4f}}}};
    m['R'] = {4.2f,
              {Join(Join({{0, 6}, {0, 0}, {2.4f, 0}}, Arc(2.4f, 1.65f, 1.6f, 1.65f, 90, -90)),
                    {{0, 3.3f}}),
               {{2.2f, 3.3f}, {4.2f, 6}}}};
    // The upper arc runs over the top and down the left side to (2, 3.1); the lower one starts at
    // (2, 3.05) and goes round the right side, so the two meet in the middle.
    m['S'] = {
        4.0f,
        {Join(Arc(2.0f, 1.55f, 1.9f, 1.55f, 25, 270), Arc(2.0f, 4.5f, 2.0f, 1.45f, 90, -155))}};
    m['T'] = {4.4f, {{{0, 0}, {4.4f, 0}}, {{2.2f, 0}, {2.2f, 6}}}};
    m['U'] = {
        4.2f,
        {Join(Join({{0, 0}, {0, 3.9f}}, Arc(2.1f, 3.9f, 2.1f, 2.1f, 180, 360)), {{4.2f, 0}})}};
    m['V'] = {4.6f, {{{0, 0}, {2.3f, 6}, {4.6f, 0}}}};
    m['W'] = {6.0f, {{{0, 0}, {1.5f, 6}, {3.0f, 1.2f}, {4.5f, 6}, {6.0f, 0}}}};
    m['X'] = {4.4f, {{{0, 0}, {4.4f, 6}}, {{4.4f, 0}, {0, 6}}}};
    m['Y'] = {4.4f, {{{0, 0}, {2.2f, 3.1f}, {4.4f, 0}}, {{2.2f, 3.1f}, {2.2f, 6}}}};
    m['Z'] = {4.0f, {{{0, 0}, {4.0f, 0}, {0, 6}, {4.0f, 6}}}};
    m['0'] = {4.0f, {Arc(2.0f, 3, 2.0f, 3, 0, 360)}};
    m['1'] = {2.4f, {{{0, 1.3f}, {1.6f, 0}, {1.6f, 6}}}};
    m['2'] = {4.0f, {Join(Arc(2.0f, 1.8f, 1.9f, 1.8f, 160, -38), {{0, 6}, {4.0f, 6}})}};
    m['3'] = {
        4.0f,
        {Join(Arc(1.9f, 1.5f, 1.9f, 1.5f, 155, -90), Arc(1.9f, 4.45f, 2.1f, 1.55f, 90, -155))}};
    m['4'] = {4.4f, {{{3.2f, 6}, {3.2f, 0}, {0, 4.2f}, {4.4f, 4.2f}}}};
    m['5'] = {4.0f,
              {Join({{3.8f, 0}, {0.4f, 0}, {0.1f, 2.8f}}, Arc(1.9f, 4.1f, 2.1f, 1.9f, 140, -150))}};
    m['6'] = {4.0f, {Arc(2.0f, 4.2f, 2.0f, 1.8f, 0, 360), {{0.05f, 4.0f}, {2.6f, 0}}}};
    m['7'] = {4.0f, {{{0, 0}, {4.0f, 0}, {1.4f, 6}}}};
    m['8'] = {4.0f, {Arc(2.0f, 1.5f, 1.7f, 1.5f, 0, 360), Arc(2.0f, 4.45f, 2.0f, 1.55f, 0, 360)}};
    m['9'] = {4.0f, {Arc(2.0f, 1.8f, 2.0f, 1.8f, 0, 360), {{3.95f, 2.0f}, {1.4f, 6}}}};
    // A dot is a line of only 0.05 units, since a stroke needs two points; the round ends give it
    // its size.
    m['.'] = {0, {{{0, 5.9f}, {0, 5.95f}}}};
    m[','] = {0.4f, {{{0.4f, 5.6f}, {0, 6.9f}}}};
    m[':'] = {0, {{{0, 1.9f}, {0, 1.95f}}, {{0, 5.9f}, {0, 5.95f}}}};
    m['-'] = {2.4f, {{{0, 3.4f}, {2.4f, 3.4f}}}};
    m['+'] = {3.4f, {{{0, 3.2f}, {3.4f, 3.2f}}, {{1.7f, 1.5f}, {1.7f, 4.9f}}}};
    m['\''] = {0, {{{0, 0}, {0, 1.6f}}}};
    m['/'] = {3.0f, {{{0, 6.4f}, {3.0f, -0.4f}}}};
    m['!'] = {0, {{{0, 0}, {0, 4.2f}}, {{0, 5.9f}, {0, 5.95f}}}};
    m['?'] = {3.8f,
              {Join(Arc(1.9f, 1.7f, 1.9f, 1.7f, 160, -70), {{1.9f, 3.6f}, {1.9f, 4.3f}}),
               {{1.9f, 5.9f}, {1.9f, 5.95f}}}};
    m['('] = {1.6f, {Arc(3.0f, 3.0f, 3.0f, 3.6f, 145, 215)}};
    m[')'] = {1.6f, {Arc(-1.4f, 3.0f, 3.0f, 3.6f, 35, -35)}};
    m['&'] = {4.6f,
              {{{4.6f, 6},
                {1.0f, 2.4f},
                {0.9f, 1.0f},
                {1.8f, 0},
                {2.8f, 0.7f},
                {2.6f, 2.0f},
                {0.3f, 3.7f},
                {0.2f, 5.2f},
                {1.4f, 6},
                {2.8f, 5.8f},
                {4.4f, 3.8f}}}};
    return m;
  }();
  return g;
}

const Glyph* Find(char c) {
  const auto& g = Glyphs();
  // The cast to unsigned char is required: toupper is undefined for negative values, which plain
  // char can hold for codes above 127.
  const auto it = g.find(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  return it == g.end() ? nullptr : &it->second;
}

constexpr float kSpace = 2.6f;  // the width of a space, in glyph units

// Glyph units in pixels: the ink stays within the cap height.
float Inner(const TextStyle& st) {
  // Half a stroke sticks out beyond the centre lines at the top and at the bottom, so one full
  // weight is taken off first. With cap 26 and weight 2 a unit is 4 pixels: 6 units make 24, and
  // the ink adds 2. Marks that leave the grid, such as the comma or the tail of Q, still go beyond
  // the cap height.
  return (st.cap - st.weight) / 6;
}

// Walks the text, calling f(glyph, left) with each glyph's left ink centre
// line in pixels from the text's start; returns the end of the last one.
template <typename F>
float Walk(std::string_view text, const TextStyle& st, F&& f) {
  const float inner = Inner(st);
  // Measured between centre lines, so the weight makes up for the two half strokes facing each
  // other. With cap 26, weight 2 and tracking 0.1 the gap is 4.6, which leaves 2.6 pixels of air.
  const float gap = st.tracking * st.cap + st.weight;  // ink plus air between letters
  float x = 0, end = 0;
  for (char c : text) {
    const Glyph* g = Find(c);
    // A space, like any character without a glyph, only moves x on. Because end is not touched,
    // trailing spaces add nothing to the result, while leading ones do.
    if (g == nullptr) {
      x += kSpace * inner;
      continue;
    }
    f(*g, x);
    end = x + g->width * inner;
    x = end + gap;
  }
  return end;
}

}  // namespace

// False for a space as well, although Walk lays it out as a gap.
bool HasGlyph(char c) {
  return Find(c) != nullptr;
}

std::vector<Segment> TextSegments(std::string_view text, float x, float y, const TextStyle& st) {
  // Strokes have round ends half a weight wide: move the ink to start at x.
  const float left = x + st.weight / 2, top = y - st.cap + st.weight / 2;
  const float inner = Inner(st);
  std::vector<Segment> segs;
  Walk(text, st, [&](const Glyph& g, float gx) {
    for (const Line& l : g.lines) {
      // A line of n points gives n - 1 segments. Writing the test as i + 1 < size keeps an empty
      // line from wrapping the unsigned size.
      for (std::size_t i = 0; i + 1 < l.size(); ++i) {
        segs.push_back({left + gx + l[i][0] * inner, top + l[i][1] * inner,
                        left + gx + l[i + 1][0] * inner, top + l[i + 1][1] * inner});
      }
    }
  });
  return segs;
}

float TextWidth(std::string_view text, const TextStyle& st) {
  bool any = false;
  const float end = Walk(text, st, [&](const Glyph&, float) { any = true; });
  // The end alone cannot tell empty text from a lone I, as both give 0; the flag makes the first 0
  // wide and the second one weight wide. For the values above, HI measures 16.8 + 4.6 + 2 = 23.4
  // pixels.
  return any ? end + st.weight : 0;
}

Shape TextAt(std::string_view text, float x, float y, const TextStyle& st) {
  return Strokes(TextSegments(text, x, y, st), st.weight);
}

Shape CentredText(std::string_view text, float cx, float y, const TextStyle& st) {
  // The measured width includes the half strokes at both ends, so the ink itself is centred on cx.
  // Leading spaces count too and push it to the right.
  return TextAt(text, cx - TextWidth(text, st) / 2, y, st);
}

}  // namespace vxassets
