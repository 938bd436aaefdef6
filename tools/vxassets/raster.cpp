/*
 * Turns shapes, given as functions from a point to a Dist, into rows of palette indices. The shape
 * builders return closures that own their inputs, so combined shapes nest and are evaluated afresh
 * at each pixel a Canvas call visits. Canvas keeps a colour and a dither strength per pixel, and
 * painting calls blend over whatever earlier calls left there, so their order matters. Quantise
 * comes last: it reads both values and picks an index per pixel, so the palette must be complete
 * before it runs.
 */
#include "tools/vxassets/raster.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "platform/palette.h"

namespace vxassets {

namespace {

float Clamp01(float v) {
  return std::min(1.0f, std::max(0.0f, v));
}

// Distance from p to the segment a-b and the nearest point on it.
float SegDist(float px, float py, float ax, float ay, float bx, float by, float& qx, float& qy) {
  const float dx = bx - ax, dy = by - ay;
  const float len2 = dx * dx + dy * dy;
  // A segment of zero length takes t = 0 and acts as a point, which Strokes then draws as a round
  // dot.
  float t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
  t = Clamp01(t);
  qx = ax + t * dx;
  qy = ay + t * dy;
  return std::hypot(px - qx, py - qy);
}

// The unit vector from q to p, or up-left when they meet (any direction
// serves on the very edge).
void Direction(float px, float py, float qx, float qy, float& nx, float& ny) {
  const float l = std::hypot(px - qx, py - qy);
  if (l < 1e-6f) {
    nx = ny = -0.70710678f;
    return;
  }
  nx = (px - qx) / l;
  ny = (py - qy) / l;
}

// 4x4 ordered-dither thresholds, -0.5..0.5.
float Bayer(int x, int y) {
  static constexpr int kM[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  // The offsets run from -0.46875 to 0.46875 and sum to zero over a 4x4 block, so dithering does
  // not shift the average brightness.
  return (kM[y & 3][x & 3] + 0.5f) / 16.0f - 0.5f;
}

}  // namespace

Rgb Mix(const Rgb& a, const Rgb& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb Scale(const Rgb& a, float k) {
  return {a.r * k, a.g * k, a.b * k};
}

Rgb PalColour(const Palette8& p, int index) {
  return {float(p[index * 3]), float(p[index * 3 + 1]), float(p[index * 3 + 2])};
}

void SetPalColour(Palette8& p, int index, const Rgb& c) {
  auto b = [](float v) {
    // Clamping comes before the narrowing, since a mixed or scaled value above 255 would otherwise
    // wrap round to a dark one.
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f)));
  };
  p[index * 3] = b(c.r);
  p[index * 3 + 1] = b(c.g);
  p[index * 3 + 2] = b(c.b);
}

void PalRamp(Palette8& p, int first, int count, const Rgb& a, const Rgb& b) {
  for (int i = 0; i < count; ++i) {
    // Dividing by count - 1 makes the last entry exactly b: with count 20, i = 19 gives t = 1. A
    // single entry gets a.
    SetPalColour(p, first + i, Mix(a, b, count > 1 ? float(i) / float(count - 1) : 0.0f));
  }
}

Palette8 StartupPalette8() {
  Palette8 p{};
  for (int i = 0; i < 256; ++i) {
    const auto& c = platform::palette::kStartupPalette[i];
    p[i * 3] = static_cast<std::uint8_t>(c.r >> 8);
    p[i * 3 + 1] = static_cast<std::uint8_t>(c.g >> 8);
    p[i * 3 + 2] = static_cast<std::uint8_t>(c.b >> 8);
  }
  return p;
}

Shape Circle(float cx, float cy, float r) {
  return [=](float x, float y) {
    Dist k;
    k.d = std::hypot(x - cx, y - cy) - r;
    Direction(x, y, cx, cy, k.nx, k.ny);
    return k;
  };
}

Shape Box(float x0, float y0, float x1, float y1, float radius) {
  const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  // The half sizes of a core shrunk by the radius, which must not exceed half the shorter side.
  // Box(90, 90, 550, 390, 18) has hx = 230 - 18 = 212, so at (550, 240) qx is 18 and the distance
  // is 18 - 18 = 0, right on the edge.
  const float hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
  return [=](float x, float y) {
    const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    const float sx = x < cx ? -1.0f : 1.0f, sy = y < cy ? -1.0f : 1.0f;
    Dist k;
    if (qx > 0 || qy > 0) {
      const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
      const float l = std::hypot(ox, oy);
      k.d = l - radius;
      k.nx = sx * ox / std::max(l, 1e-6f);
      k.ny = sy * oy / std::max(l, 1e-6f);
    } else {
      // Within the core the nearest side decides. Both branches give -radius on the core's border,
      // so the distance has no jump there.
      k.d = std::max(qx, qy) - radius;
      if (qx > qy) {
        k.nx = sx;
      } else {
        k.ny = sy;
      }
    }
    return k;
  };
}

Shape Polygon(std::vector<std::array<float, 2>> pts) {
  return [pts = std::move(pts)](float x, float y) {
    Dist k;
    float best = std::numeric_limits<float>::max(), bqx = x, bqy = y;
    bool inside = false;
    const std::size_t n = pts.size();
    // j trails i and starts at the last point, so the closing edge is included. An empty list
    // skips the loop and leaves a huge distance, which paints nothing.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
      const auto& a = pts[j];
      const auto& b = pts[i];
      float qx, qy;
      const float d = SegDist(x, y, a[0], a[1], b[0], b[1], qx, qy);
      if (d < best) {
        best = d;
        bqx = qx;
        bqy = qy;
      }
      // Crossing count of a ray to the right.
      if ((a[1] > y) != (b[1] > y) && x < (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]) + a[0]) {
        inside = !inside;
      }
    }
    if (inside) {
      k.d = -best;
      // The arguments are swapped against the outside case, so that the normal still points
      // outwards, from the inner point towards the edge.
      Direction(bqx, bqy, x, y, k.nx, k.ny);
    } else {
      k.d = best;
      Direction(x, y, bqx, bqy, k.nx, k.ny);
    }
    return k;
  };
}

Shape Union(Shape a, Shape b) {
  return [a = std::move(a), b = std::move(b)](float x, float y) {
    const Dist p = a(x, y), q = b(x, y);
    return p.d <= q.d ? p : q;
  };
}

Shape Subtract(Shape a, Shape b) {
  return [a = std::move(a), b = std::move(b)](float x, float y) {
    const Dist p = a(x, y);
    Dist q = b(x, y);
    // Negating b turns its inside into outside, and its normal then points into the hole. With a
    // box from 90 to 550 less one from 100 to 540, x = 95 at mid-height gives -5 from both, the
    // middle of the 10-pixel frame.
    q.d = -q.d;
    q.nx = -q.nx;
    q.ny = -q.ny;
    return p.d >= q.d ? p : q;
  };
}

Shape Offset(Shape a, float dx, float dy) {
  return [a = std::move(a), dx, dy](float x, float y) { return a(x - dx, y - dy); };
}

Shape Grow(Shape a, float by) {
  return [a = std::move(a), by](float x, float y) {
    Dist k = a(x, y);
    k.d -= by;
    return k;
  };
}

Shape Strokes(std::vector<Segment> segs, float width) {
  const float half = width / 2;
  return [segs = std::move(segs), half](float x, float y) {
    Dist k;
    float best = std::numeric_limits<float>::max(), bqx = x, bqy = y;
    for (const Segment& s : segs) {
      // A segment whose bounding box is farther than the best so far
      // cannot be nearer: most are passed over this way.
      const float lx = s.x0 < s.x1 ? s.x0 : s.x1, hx = s.x0 < s.x1 ? s.x1 : s.x0;
      const float ly = s.y0 < s.y1 ? s.y0 : s.y1, hy = s.y0 < s.y1 ? s.y1 : s.y0;
      if (lx - x >= best || x - hx >= best || ly - y >= best || y - hy >= best) continue;
      float qx, qy;
      const float d = SegDist(x, y, s.x0, s.y0, s.x1, s.y1, qx, qy);
      if (d < best) {
        best = d;
        bqx = qx;
        bqy = qy;
      }
    }
    k.d = best - half;
    // No swap is needed inside the line, as in Polygon: the nearest point lies on the centre line,
    // so the direction away from it is outward on both sides of the edge.
    Direction(x, y, bqx, bqy, k.nx, k.ny);
    return k;
  };
}

Canvas::Canvas(int w, int h, const Rgb& fill)
    : w_(w),
      h_(h),
      px_(static_cast<std::size_t>(w) * h, fill),
      dith_(static_cast<std::size_t>(w) * h, 0.0f) {}

void Canvas::FillRect(int x0, int y0, int x1, int y1, const Rgb& c) {
  for (int y = std::max(0, y0); y <= std::min(h_ - 1, y1); ++y) {
    for (int x = std::max(0, x0); x <= std::min(w_ - 1, x1); ++x) {
      at(x, y) = c;
      dither(x, y) = 0;
    }
  }
}

void Canvas::VGradient(int x0, int y0, int x1, int y1, const Rgb& top, const Rgb& bottom) {
  for (int y = std::max(0, y0); y <= std::min(h_ - 1, y1); ++y) {
    // The fraction uses the unclipped y0 and y1, so a gradient that starts off the canvas keeps
    // its slope instead of being squeezed into the visible rows.
    const Rgb c = Mix(top, bottom, y1 > y0 ? float(y - y0) / float(y1 - y0) : 0.0f);
    for (int x = std::max(0, x0); x <= std::min(w_ - 1, x1); ++x) {
      at(x, y) = c;
      dither(x, y) = 1;
    }
  }
}

void Canvas::Paint(const Shape& s, const std::function<Rgb(int, int, const Dist&)>& colour, int x0,
                   int y0, int x1, int y1) {
  // Any negative x1 or y1 means up to the last column or row. The rectangle only limits which
  // pixels are visited, so it must enclose the shape and its soft edge or the shape is cut off.
  if (x1 < 0) x1 = w_ - 1;
  if (y1 < 0) y1 = h_ - 1;
  for (int y = std::max(0, y0); y <= std::min(h_ - 1, y1); ++y) {
    for (int x = std::max(0, x0); x <= std::min(w_ - 1, x1); ++x) {
      const Dist k = s(x + 0.5f, y + 0.5f);
      // Coverage falls from 1 to 0 over one pixel across the edge: d = -0.5 gives 1, d = 0 gives
      // 0.5 and d = 0.5 gives 0.
      const float cov = Clamp01(0.5f - k.d);
      if (cov <= 0) continue;
      at(x, y) = Mix(at(x, y), colour(x, y, k), cov);
      // Painted colour takes over the dithering in step with the coverage: a fully covered pixel
      // ends at 0, while a half-covered one of strength 1.2 keeps 0.6.
      dither(x, y) *= 1 - cov;
    }
  }
}

void Canvas::Paint(const Shape& s, const Rgb& c, int x0, int y0, int x1, int y1) {
  Paint(
      s, [&](int, int, const Dist&) { return c; }, x0, y0, x1, y1);
}

void Canvas::DropShadow(const Shape& s, float dx, float dy, float softness, float strength, int x0,
                        int y0, int x1, int y1) {
  if (x1 < 0) x1 = w_ - 1;
  if (y1 < 0) y1 = h_ - 1;
  for (int y = std::max(0, y0); y <= std::min(h_ - 1, y1); ++y) {
    for (int x = std::max(0, x0); x <= std::min(w_ - 1, x1); ++x) {
      const Dist k = s(x + 0.5f - dx, y + 0.5f - dy);
      // The softness, which must be above 0, is the width of the fade in pixels: 5 fades from d =
      // 2.5 to d = -2.5. The area under the shape itself darkens too, so the shape is to be
      // painted after its shadow.
      const float cov = Clamp01(0.5f - k.d / softness);
      if (cov <= 0) continue;
      at(x, y) = Scale(at(x, y), 1 - strength * cov);
    }
  }
}

void Canvas::Emboss(const Shape& s, const Rgb& face, const Rgb& light, const Rgb& dark, float bevel,
                    int x0, int y0, int x1, int y1) {
  Paint(
      s,
      [&](int, int, const Dist& k) {
        const float depth = -k.d;
        if (depth >= bevel) return face;
        // The tint is full at the edge and gone at `bevel`: with bevel 4, depth 1 gives 0.75. The
        // max holds the outer half pixel, where depth is negative, at 1.
        const float w = 1 - std::max(0.0f, depth) / bevel;
        const float f = -(k.nx + k.ny) * 0.70710678f;  // facing the top-left light
        return f > 0 ? Mix(face, light, f * w) : Mix(face, dark, -f * w);
      },
      x0, y0, x1, y1);
}

void Canvas::Bevel(int x0, int y0, int x1, int y1, int depth, const Rgb& light, const Rgb& dark,
                   bool sunken) {
  const Rgb& top = sunken ? dark : light;
  const Rgb& bottom = sunken ? light : dark;
  for (int y = std::max(0, y0); y <= std::min(h_ - 1, y1); ++y) {
    for (int x = std::max(0, x0); x <= std::min(w_ - 1, x1); ++x) {
      const int l = x - x0, t = y - y0, r = x1 - x, b = y1 - y;
      const int k = std::min(std::min(l, t), std::min(r, b));
      if (k >= depth) continue;
      // Top and left bands take the light side; the corners split on the
      // diagonal so the frame reads as one chamfered edge.
      const bool lit =
          std::min(l, t) < std::min(r, b) || (std::min(l, t) == std::min(r, b) && l < r);
      // The outermost ring takes the full colour and inner ones let more of the old pixel through:
      // with depth 4, k = 3 gives 0.7375.
      const float fade = 1.0f - 0.35f * float(k) / float(depth);
      const Rgb& c = lit ? top : bottom;
      at(x, y) = Mix(at(x, y), c, fade);
      dither(x, y) = 0;
    }
  }
}

std::vector<int> IndexRange(int first, int last) {
  std::vector<int> v;
  for (int i = first; i <= last; ++i) v.push_back(i);
  return v;
}

std::vector<std::uint8_t> Quantise(const Canvas& c, const Palette8& pal,
                                   const std::vector<int>& allowed) {
  // The reference returned is the same for every pixel, so the whole picture shares one set id and
  // one group of remembered answers.
  return Quantise(c, pal, [&](int, int) -> const std::vector<int>& { return allowed; });
}

std::vector<std::uint8_t> Quantise(
    const Canvas& c, const Palette8& pal,
    const std::function<const std::vector<int>&(int x, int y)>& allowed) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(c.width()) * c.height());
  // Pictures repeat their colours a lot: remember the answer for each
  // (colour set, colour rounded to whole steps).
  std::unordered_map<std::uint64_t, std::uint8_t> memo;
  // Sets are told apart by address, so `allowed` must return references to lists that stay alive
  // and unchanged for the whole call. A rebuilt list at a reused address would get stale answers.
  std::unordered_map<const std::vector<int>*, std::uint64_t> setIds;
  for (int y = 0; y < c.height(); ++y) {
    for (int x = 0; x < c.width(); ++x) {
      Rgb p = c.at(x, y);
      // At strength 1 this moves a pixel by at most about 6.6 levels, equally in the three
      // channels.
      const float n = Bayer(x, y) * 14.0f * c.dither(x, y);
      auto step = [](float v) { return std::clamp(static_cast<int>(std::lround(v)), -64, 319); };
      const int qr = step(p.r + n), qg = step(p.g + n), qb = step(p.b + n);
      // The search uses the rounded colour, not the exact one, so a remembered answer does not
      // depend on which pixel asked first.
      p = {float(qr), float(qg), float(qb)};
      const std::vector<int>& set = allowed(x, y);
      const std::uint64_t id = setIds.try_emplace(&set, setIds.size()).first->second;
      // Ten bits per channel suffice because -64..319 becomes 0..383 after adding 64. The set id
      // starts at bit 30, clear of them.
      const std::uint64_t key = (id << 30) | (std::uint64_t(qr + 64) << 20) |
                                (std::uint64_t(qg + 64) << 10) | std::uint64_t(qb + 64);
      if (const auto hit = memo.find(key); hit != memo.end()) {
        out[static_cast<std::size_t>(y) * c.width() + x] = hit->second;
        continue;
      }
      float best = std::numeric_limits<float>::max();
      int bi = 0;
      for (int i : set) {
        const Rgb q = PalColour(pal, i);
        const float dr = p.r - q.r, dg = p.g - q.g, db = p.b - q.b;
        // Green errors weigh most: a difference of 10 costs 400 in green, 300 in blue and 200 in
        // red.
        const float d = 2 * dr * dr + 4 * dg * dg + 3 * db * db;
        // On a tie the entry listed first wins, so the order of the set matters. An empty set
        // yields index 0.
        if (d < best) {
          best = d;
          bi = i;
        }
      }
      memo.emplace(key, static_cast<std::uint8_t>(bi));
      out[static_cast<std::size_t>(y) * c.width() + x] = static_cast<std::uint8_t>(bi);
    }
  }
  return out;
}

}  // namespace vxassets
