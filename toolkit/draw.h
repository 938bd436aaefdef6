// Drawing primitives of the toolkit: lines, pixel blocks, the raised and
// sunken bevel frames with the drop shadow, half-bright darkening and
// clearing from the background bitmap. Rectangles include both corners.
#pragma once

#include "common/types.h"
#include "platform/kit.h"

namespace vxbutton {

inline constexpr Integer ShadowDepth = 10;

// MoveTo then LineTo in the pen colour.
void Line(Integer x1, Integer y1, Integer x2, Integer y2);
// A dx by dy block of colours D (row by row) with its top-left at (px, py).
void DrawConst(Integer px, Integer py, Integer dx, Integer dy, const Byte* D);

// The raised bevel (with its drop shadow) and the sunken one. Neither
// fills the face; both leave the cursor protection over the rectangle.
void DrawButtonUp(Integer x1, Integer y1, Integer x2, Integer y2);
void DrawButtonDown(Integer x1, Integer y1, Integer x2, Integer y2);

// The colour a pixel takes when darkened under the current ShadowAll rule:
// 128..255 are already dark; with ShadowAll false 0..31 keep their colour.
Byte HalfBright(Byte v);
// Darkens a rectangle of the current port. Areas whose image block would
// exceed 65535 bytes are done in horizontal strips.
void HalfBrightRect(const platform::kit::rect& R);
void HalfBrightArea(Integer x1, Integer y1, Integer x2, Integer y2);
// The drop shadow below and to the right of a rectangle.
void ShadowArea(Integer x1, Integer y1, Integer x2, Integer y2);

// Redraws the plain background (grey face, white line) into ScreenB.
void ClearB();
// Copies ScreenB, whole or a rectangle of it, to the current port.
void ClearScreen();
void ClearArea(Integer x1, Integer y1, Integer x2, Integer y2);

}  // namespace vxbutton
