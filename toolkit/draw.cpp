/*
 * Paints the toolkit's bevels and shadows on the current port and restores areas from the
 * background bitmap ScreenB. A raised button darkens its shadow first and then lays frames, corner
 * blocks and edge lines over the rectangle; a sunken one redraws the same border in place.
 * Darkening reads pixels back, maps each through HalfBright and writes them again, relying on
 * palette entries 128 to 255 being the dim copies of 0 to 127.
 */
#include "toolkit/draw.h"

#include <algorithm>
#include <vector>

#include "toolkit/graphics.h"

namespace vxbutton {

namespace {

kit::rect Rect(Integer x1, Integer y1, Integer x2, Integer y2) {
  kit::rect r;
  kit::SetRect(r, x1, y1, x2, y2);
  return r;
}

void Frame(Integer x1, Integer y1, Integer x2, Integer y2) {
  kit::FrameRect(Rect(x1, y1, x2, y2));
}

void Row(Integer y, Integer x1, Integer x2) {
  Line(x1, y, x2, y);
}
void Column(Integer x, Integer y1, Integer y2) {
  Line(x, y1, x, y2);
}

// The corner blocks of the raised frame.
constexpr Byte kUpTopLeft[16] = {26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 16};
constexpr Byte kUpTopRight[16] = {26, 26, 24, 22, 26, 24, 22, 20, 24, 22, 20, 18, 16, 20, 18, 18};
constexpr Byte kUpBottomLeft[16] = {26, 26, 24, 16, 26, 24, 22, 20, 24, 22, 20, 18, 22, 20, 18, 18};
constexpr Byte kUpBottomRight[16] = {16, 18, 18, 18, 18, 18, 18, 18,
                                     18, 18, 18, 18, 18, 18, 18, 18};

// The corner blocks of the sunken frame.
constexpr Byte kDownTopLeft[36] = {16, 16, 16, 16, 16, 16,  //
                                   16, 18, 18, 18, 18, 18,  //
                                   16, 18, 20, 20, 20, 20,  //
                                   16, 18, 20, 22, 22, 22,  //
                                   16, 18, 20, 22, 24, 24,  //
                                   16, 18, 20, 22, 24, 16};
// This block is 2 wide and 6 high, the bottom-left one 6 wide and 2 high. Both hold 12 bytes, so
// swapped dimensions would still compile but scramble the corner.
constexpr Byte kDownTopRight[12] = {16, 16, 18, 18, 20, 20, 22, 22, 24, 20, 16, 18};
constexpr Byte kDownBottomLeft[12] = {16, 18, 20, 22, 24, 16, 16, 18, 20, 22, 20, 18};

constexpr Integer kBandColours[5] = {16, 18, 20, 22, 24};

}  // namespace

void Line(Integer x1, Integer y1, Integer x2, Integer y2) {
  kit::MoveTo(x1, y1);
  kit::LineTo(x2, y2);
}

void DrawConst(Integer px, Integer py, Integer dx, Integer dy, const Byte* D) {
  for (Integer y = 0; y < dy; ++y) {
    for (Integer x = 0; x < dx; ++x) {
      // D is read as dx * dy bytes with no check, so the sizes passed must match the table: in a
      // block 4 wide, x = 1 and y = 2 picks D[9].
      kit::SetPixel(static_cast<Integer>(px + x), static_cast<Integer>(py + y), D[y * dx + x]);
    }
  }
}

void DrawButtonUp(Integer x1, Integer y1, Integer x2, Integer y2) {
  // The shadow comes first because HalfBrightRect moves the cursor protection to its own area; the
  // ProtectRect below brings it back to the button before the frame is drawn.
  ShadowArea(x1, y1, x2, y2);
  kit::PenColor(kBlack);
  kit::ProtectRect(Rect(x1, y1, x2, y2));
  Frame(x1, y1, x2, y2);
  Frame(x1 + 4, y1 + 4, x2 - 4, y2 - 4);
  // These two grey rings cover the innermost band and the black inner line that a sunken frame
  // leaves 5 and 6 pixels in from the left and top.
  kit::PenColor(kFaceGrey);
  Frame(x1 + 5, y1 + 5, x2 - 5, y2 - 5);
  Frame(x1 + 6, y1 + 6, x2 - 6, y2 - 6);

  DrawConst(x1 + 1, y1 + 1, 4, 4, kUpTopLeft);
  DrawConst(x2 - 4, y1 + 1, 4, 4, kUpTopRight);
  DrawConst(x1 + 1, y2 - 4, 4, 4, kUpBottomLeft);
  DrawConst(x2 - 4, y2 - 4, 4, 4, kUpBottomRight);

  kit::PenColor(kLightGrey);
  // The lines run between the corner blocks, which take up pixels 1 to 4 from each edge, hence the
  // start and end at 5.
  for (Integer i = 1; i <= 3; ++i) {
    Row(y1 + i, x1 + 5, x2 - 5);
    Column(x1 + i, y1 + 5, y2 - 5);
  }
  kit::PenColor(kDarkGrey);
  for (Integer i = 1; i <= 3; ++i) {
    Row(y2 - i, x1 + 5, x2 - 5);
    Column(x2 - i, y1 + 5, y2 - 5);
  }
}

void DrawButtonDown(Integer x1, Integer y1, Integer x2, Integer y2) {
  kit::PenColor(kBlack);
  kit::ProtectRect(Rect(x1, y1, x2, y2));
  Frame(x1, y1, x2, y2);
  Frame(x1 + 6, y1 + 6, x2 - 2, y2 - 2);

  DrawConst(x1 + 1, y1 + 1, 6, 6, kDownTopLeft);
  DrawConst(x2 - 2, y1 + 1, 2, 6, kDownTopRight);
  DrawConst(x1 + 1, y2 - 2, 6, 2, kDownBottomLeft);

  for (Integer i = 0; i < 5; ++i) {
    // Band i lies i + 1 pixels inside the left and top edges, so colour 16 is outermost and 24 is
    // next to the black inner line.
    kit::PenColor(kBandColours[i]);
    Row(y1 + 1 + i, x1 + 7, x2 - 3);
    Column(x1 + 1 + i, y1 + 7, y2 - 3);
  }
  kit::PenColor(kBlack);
  Row(y2 - 1, x1 + 7, x2 - 1);
  // Face grey replaces the raised frame's inner black line at x2 - 4 and y2 - 4, which would
  // otherwise show inside the pressed button.
  kit::PenColor(kFaceGrey);
  Row(y2 - 4, x1 + 7, x2 - 3);
  Column(x2 - 4, y1 + 7, y2 - 4);
  Column(x2 - 3, y1 + 7, y2 - 4);
  kit::PenColor(kBlack);
  Column(x2 - 1, y1 + 3, y2 - 3);
}

Byte HalfBright(Byte v) {
  // Returning dark pixels unchanged makes darkening repeatable: a button raised again does not
  // deepen its shadow. Colour 40 becomes 168 and then stays 168; colour 24 becomes 152 only while
  // ShadowAll is true.
  if (v >= 128) return v;
  if (!ShadowAll && v <= 31) return v;
  return static_cast<Byte>(v + 128);
}

void HalfBrightRect(const kit::rect& R) {
  // Only the part on the port can change; the rest needs no buffer.
  const kit::grafPort* port = kit::GetPort();
  kit::rect area;
  kit::SetRect(area, std::max<Integer>(R.Xmin, 0), std::max<Integer>(R.Ymin, 0),
               std::min<Integer>(R.Xmax, static_cast<Integer>(port->width - 1)),
               std::min<Integer>(R.Ymax, static_cast<Integer>(port->height - 1)));
  // An area wholly off the port ends here, which also guarantees a width of at least 1 for the
  // division below.
  if (area.Xmax < area.Xmin || area.Ymax < area.Ymin) return;
  kit::ProtectRect(R);
  // As many whole rows as one image block of at most 65535 bytes holds.
  const Longint width = Longint{area.Xmax} - area.Xmin + 1;
  // At one byte a pixel, a strip 640 wide can hold at most 102 rows, because 103 would need 65920
  // bytes.
  const Longint rowsPerStrip = (kit::kMaxImageSize - kit::kImageHeaderSize) / width;
  std::vector<Byte> buffer;
  for (Longint top = area.Ymin; top <= area.Ymax; top += rowsPerStrip) {
    kit::rect strip = area;
    strip.Ymin = static_cast<Integer>(top);
    strip.Ymax = static_cast<Integer>(std::min<Longint>(area.Ymax, top + rowsPerStrip - 1));
    const Longint size = kit::ImageSize(strip);
    buffer.assign(static_cast<std::size_t>(size), 0);
    // A strip that cannot be read is left as it is, and the loop goes on with the next.
    if (!kit::ReadImage(strip, buffer.data())) continue;
    // The block starts with a header that WriteImage needs intact, so only the bytes after it are
    // darkened.
    for (Longint i = kit::kImageHeaderSize; i < size; ++i) buffer[i] = HalfBright(buffer[i]);
    kit::WriteImage(strip, buffer.data());
  }
}

void HalfBrightArea(Integer x1, Integer y1, Integer x2, Integer y2) {
  HalfBrightRect(Rect(x1, y1, x2, y2));
}

void ShadowArea(Integer x1, Integer y1, Integer x2, Integer y2) {
  // For a button from (100, 50) to (200, 89) this darkens x 110 to 210, y 90 to 99, and the next
  // call x 201 to 210, y 60 to 99. They overlap in the corner, which HalfBright does not darken
  // twice.
  HalfBrightArea(x1 + ShadowDepth, y2 + 1, x2 + ShadowDepth, y2 + ShadowDepth);
  HalfBrightArea(x2 + 1, y1 + ShadowDepth, x2 + ShadowDepth, y2 + ShadowDepth);
}

void ClearB() {
  kit::grafPort* saved = kit::GetPort();
  kit::SetPort(ScreenB);
  kit::PenColor(kFaceGrey);
  kit::PaintRect(Rect(1, 1, 639, 479));
  kit::PenColor(kWhite);
  // The frame follows the fill because its right and bottom lines, at 638 and 478, lie inside the
  // painted area.
  kit::FrameRect(Rect(0, 0, 638, 478));
  kit::SetPort(saved);
}

void ClearScreen() {
  ClearArea(0, 0, 639, 479);
}

void ClearArea(Integer x1, Integer y1, Integer x2, Integer y2) {
  const kit::rect r = Rect(x1, y1, x2, y2);
  // Source and target use the same coordinates. To erase a raised button with its shadow, the
  // rectangle must reach ShadowDepth further right and down.
  kit::CopyBlit(ScreenB, kit::GetPort(), r, r);
}

}  // namespace vxbutton
