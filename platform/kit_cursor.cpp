// The mouse cursor: drawn over each shown frame, never into the screen port.
#include <algorithm>

#include "platform/kit.h"
#include "platform/kit_internal.h"

namespace platform::kit {

using detail::S;

namespace {

// 'B' outline (the back colour), 'F' fill (the fore colour), ' ' clear.
constexpr const char* kArrow[] = {
    "B           ", "BB          ", "BFB         ", "BFFB        ", "BFFFB       ", "BFFFFB      ",
    "BFFFFFB     ", "BFFFFFFB    ", "BFFFFFFFB   ", "BFFFFFFFFB  ", "BFFFFFBBBBB ", "BFFBFFB     ",
    "BFB BFFB    ", "BB  BFFB    ", "B    BFFB   ", "     BFFB   ", "      BB    ",
};
constexpr const char* kHourglass[] = {
    "BBBBBBBBBBBB", "BFFFFFFFFFFB", " BFFFFFFFFB ", " BFFBBBBFFB ", "  BFFFFFFB  ", "   BFFFFB   ",
    "    BFFB    ", "     BB     ", "     BB     ", "    BFFB    ", "   BFFFFB   ", "  BFFBBFFB  ",
    " BFBBBBBBFB ", " BFBBBBBBFB ", "BFFFFFFFFFFB", "BBBBBBBBBBBB",
};

// height must equal the number of strings in rows, and each string must have kShapeWidth
// characters, because OverlayCursor indexes them without a check.
struct Shape {
  const char* const* rows;
  int height;
  int hotX, hotY;
};

// The hourglass is held near its centre, the arrow by its tip; any style but 7 gives the arrow.
Shape CurrentShape() {
  if (S().cursor.style == 7) return {kHourglass, 16, 6, 8};
  return {kArrow, 17, 0, 0};
}

constexpr int kShapeWidth = 12;

}  // namespace

void HideCursor() {
  ++S().cursor.hideLevel;
}
void ShowCursor() {
  // Hides nest, so two calls of HideCursor need two of ShowCursor. Surplus shows stop at 0 and
  // can't cancel a later hide.
  if (S().cursor.hideLevel > 0) --S().cursor.hideLevel;
}

// A rectangle of four zeros turns the protection off, so the single pixel at 0,0 can't be
// protected alone.
void ProtectRect(const rect& r) {
  const bool none = r.Xmin == 0 && r.Ymin == 0 && r.Xmax == 0 && r.Ymax == 0;
  S().cursor.protectOn = !none;
  S().cursor.protect = r;
}

void CursorStyle(Integer style) {
  S().cursor.style = style;
}
void CursorColor(Integer fore, Integer back) {
  S().cursor.fore = fore;
  S().cursor.back = back;
}

namespace detail {

bool CursorVisibleAt(int x, int y) {
  const CursorState& c = S().cursor;
  if (!c.mouseOn || c.hideLevel > 0) return false;
  if (c.protectOn) {
    const Shape s = CurrentShape();
    // The whole box counts, clear cells included. An arrow at 100,50 covers 100..111 by 50..66,
    // and sharing one pixel with the protected rectangle hides it.
    const int x1 = x - s.hotX, y1 = y - s.hotY;
    const int x2 = x1 + kShapeWidth - 1, y2 = y1 + s.height - 1;
    const rect& p = c.protect;
    if (x1 <= p.Xmax && x2 >= p.Xmin && y1 <= p.Ymax && y2 >= p.Ymin) return false;
  }
  return true;
}

// rgb must already hold a full frame as RenderRgb lays it out; its size isn't checked here.
void OverlayCursor(std::vector<Byte>& rgb, int x, int y) {
  if (!CursorVisibleAt(x, y)) return;
  const Shape s = CurrentShape();
  const CursorState& c = S().cursor;
  for (int row = 0; row < s.height; ++row) {
    for (int col = 0; col < kShapeWidth; ++col) {
      const char k = s.rows[row][col];
      if (k == ' ') continue;
      const int px = x - s.hotX + col, py = y - s.hotY + row;
      // Cuts the shape at the screen edges: an hourglass at x = 2 starts at -4, so its first four
      // columns are skipped.
      if (px < 0 || py < 0 || px >= kScreenW || py >= kScreenH) continue;
      // The cast keeps the index within the 256 palette entries; a colour of -1 becomes 255.
      const palData& pal = S().palette[static_cast<Byte>(k == 'F' ? c.fore : c.back)];
      Byte* out = &rgb[(static_cast<std::size_t>(py) * kScreenW + px) * 3];
      out[0] = static_cast<Byte>(pal.palRed >> 8);
      out[1] = static_cast<Byte>(pal.palGreen >> 8);
      out[2] = static_cast<Byte>(pal.palBlue >> 8);
    }
  }
}

}  // namespace detail

}  // namespace platform::kit
