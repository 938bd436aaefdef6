#include "engine/cmd_draw.h"

#include "common/text.h"
#include "engine/cmd_args.h"
#include "engine/expr.h"
#include "engine/program.h"
#include "engine/run.h"
#include "platform/kit.h"
#include "toolkit/dialog.h"
#include "toolkit/draw.h"
#include "toolkit/graphics.h"
#include "toolkit/imagecache.h"
#include "toolkit/vxclip.h"

namespace vxrun {

namespace kit = platform::kit;

namespace {

// Coordinates and colours are narrowed to 16 bits, as the kit takes them.
Integer IntArg(Args& a) {
  return static_cast<Integer>(a.Num());
}

struct Corners {
  Integer x1, y1, x2, y2;
};
Corners RectArgs(Args& a) {
  Corners c;
  c.x1 = IntArg(a);
  c.y1 = IntArg(a);
  c.x2 = IntArg(a);
  c.y2 = IntArg(a);
  a.End();
  return c;
}

// The items of a list joined into one text; numbers as their decimal text.
String JoinedItems(Args& a) {
  String s;
  while (a.Read()) s += PStr.view();
  return s;
}

// Keeps the mouse cursor off a rectangle while a command draws into it.
class Protect {
 public:
  Protect(Integer x1, Integer y1, Integer x2, Integer y2) {
    kit::rect r;
    kit::SetRect(r, x1, y1, x2, y2);
    kit::ProtectRect(r);
  }
  ~Protect() { kit::ProtectRect(vxbutton::NilRect); }
};

// Draws `text` with the script's pen: the pen becomes the kit's state for
// the drawing and is stored back afterwards, the replaced state restored.
void WriteWithPen(const String& text) {
  kit::grafPort saved;
  kit::GetPenState(saved);
  kit::SetPenState(Pen);
  kit::DrawString(text.view());
  kit::GetPenState(Pen);
  kit::SetPenState(saved);
}

}  // namespace

void DoWrite(int) {
  Args a;
  WriteWithPen(JoinedItems(a));
}

void DoWriteln(int) {
  Args a;
  WriteWithPen(JoinedItems(a));
  Pen.state.pnLoc.X = 3;
  Pen.state.pnLoc.Y = static_cast<Integer>(Pen.state.pnLoc.Y + 24);
}

void DoGotoXY(int) {
  Args a;
  const Integer x = IntArg(a);
  const Integer y = IntArg(a);
  a.End();
  Pen.state.pnLoc.X = x;
  Pen.state.pnLoc.Y = y;
}

void DoClrscr(int) {
  Args a;
  a.End();
  kit::HideCursor();
  vxbutton::ClearScreen();
  kit::ShowCursor();
}

void DoSetColor(int) {
  Args a;
  CurrentColor = static_cast<Byte>(IntArg(a));
  a.End();
}

void DoTextColor(int) {
  Args a;
  DEFTEXTCOLOR = static_cast<Byte>(IntArg(a));
  a.End();
}

void DoLine(int) {
  Args a;
  const Corners c = RectArgs(a);
  Protect p(c.x1, c.y1, c.x2, c.y2);
  kit::PenColor(CurrentColor);
  kit::MoveTo(c.x1, c.y1);
  kit::LineTo(c.x2, c.y2);
}

namespace {
// SETPIXEL and GETPIXEL: the point, with the cursor kept off the pixels
// around it.
struct PixelArgs {
  Integer x, y;
};
PixelArgs ReadPixel() {
  Args a;
  const Integer x = IntArg(a);
  const Integer y = IntArg(a);
  a.End();
  return {x, y};
}
Protect AroundPixel(const PixelArgs& p) {
  return Protect(static_cast<Integer>(p.x - 1), static_cast<Integer>(p.y - 1),
                 static_cast<Integer>(p.x + 1), static_cast<Integer>(p.y + 1));
}
}  // namespace

void DoSetPixel(int) {
  const PixelArgs at = ReadPixel();
  const Protect p = AroundPixel(at);
  kit::SetPixel(at.x, at.y, CurrentColor);
}

void DoGetPixel(int) {
  const PixelArgs at = ReadPixel();
  Integer v;
  {
    const Protect p = AroundPixel(at);
    v = kit::GetPixel(at.x, at.y);
  }
  ReturnNum(v);
}

namespace {
// RECTANGLE and BAR: the outline or the whole rectangle in CurrentColor.
void CurrentColorRect(void (*draw)(const kit::rect&)) {
  Args a;
  const Corners c = RectArgs(a);
  Protect p(c.x1, c.y1, c.x2, c.y2);
  kit::rect r;
  kit::SetRect(r, c.x1, c.y1, c.x2, c.y2);
  kit::PenColor(CurrentColor);
  draw(r);
}
}  // namespace

void DoRectangle(int) {
  CurrentColorRect(kit::FrameRect);
}

void DoBar(int) {
  CurrentColorRect(kit::PaintRect);
}

void DoHalfBright(int) {
  Args a;
  const Corners c = RectArgs(a);
  Protect p(c.x1, c.y1, c.x2, c.y2);
  vxbutton::HalfBrightArea(c.x1, c.y1, c.x2, c.y2);
}

void DoClearArea(int) {
  Args a;
  const Corners c = RectArgs(a);
  Protect p(c.x1, c.y1, c.x2, c.y2);
  vxbutton::ClearArea(c.x1, c.y1, c.x2, c.y2);
}

void DoDrawButton(int) {
  Args a;
  const Corners c = RectArgs(a);
  // The drop shadow reaches 10 pixels beyond the face.
  Protect p(c.x1, c.y1, static_cast<Integer>(c.x2 + 10), static_cast<Integer>(c.y2 + 10));
  kit::rect r;
  kit::SetRect(r, c.x1, c.y1, c.x2, c.y2);
  kit::PenColor(24);
  kit::PaintRect(r);
  vxbutton::DrawButtonUp(c.x1, c.y1, c.x2, c.y2);
}

void DoDialogString(int) {
  Args a;
  const Integer x = IntArg(a);
  const Integer y = IntArg(a);
  const String text = JoinedItems(a);
  vxbutton::MoveDialogTo(x, y);
  Protect p(x, static_cast<Integer>(y - 15), 639, static_cast<Integer>(y + 15));
  vxbutton::DialogString(text.view(), true);
}

void DoShadowString(int) {
  Args a;
  const Integer x = IntArg(a);
  const Integer y = IntArg(a);
  const String text = JoinedItems(a);
  Protect p(x, static_cast<Integer>(y - 15), 639, static_cast<Integer>(y + 15));
  vxclip::ShadowText(x, y, text.view());
}

void DoDialogLength(int) {
  Args a;
  const String text = a.Str();
  a.End();
  ReturnNum(vxbutton::DialogLength(text.view()));
}

void DoLoadPCX(int) {
  Args a;
  const Integer x = IntArg(a);
  const Integer y = IntArg(a);
  const String file = a.Str();
  a.End();
  vxbutton::LoadPCX(x, y, file.view());
}

void DoSetTitle(int) {
  Args a;
  ProgramTitle1 = a.Str();
  if (a.Read()) {
    ProgramTitle2 = PStr;
    a.End();
  } else {
    ProgramTitle2 = "";
  }
}

}  // namespace vxrun
