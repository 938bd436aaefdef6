#include "engine/cmd_draw.h"

#include "common/text.h"
#include "engine/expr.h"
#include "engine/program.h"
#include "engine/run.h"
#include "images/vxclip.h"
#include "platform/kit.h"
#include "toolkit/dialog.h"
#include "toolkit/draw.h"
#include "toolkit/graphics.h"
#include "toolkit/imagecache.h"

namespace vxrun {

namespace kit = platform::kit;

namespace {

// Coordinates and colours are narrowed to 16 bits, as the kit takes them.
Integer IntArg() {
  GetP();
  return static_cast<Integer>(PNum);
}
String StrArg() {
  GetP();
  return PStr;
}
void EndOfList() { GetP(); }

struct Corners {
  Integer x1, y1, x2, y2;
};
Corners RectArgs() {
  Corners c;
  c.x1 = IntArg();
  c.y1 = IntArg();
  c.x2 = IntArg();
  c.y2 = IntArg();
  EndOfList();
  return c;
}

// The items of a list joined into one text; numbers as their decimal text.
String JoinedItems() {
  String s;
  while (!QuitDef && GetP() != 0) s += PStr.view();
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

void DoWrite(int) { WriteWithPen(JoinedItems()); }

void DoWriteln(int) {
  WriteWithPen(JoinedItems());
  Pen.state.pnLoc.X = 3;
  Pen.state.pnLoc.Y = static_cast<Integer>(Pen.state.pnLoc.Y + 24);
}

void DoGotoXY(int) {
  const Integer x = IntArg();
  const Integer y = IntArg();
  EndOfList();
  Pen.state.pnLoc.X = x;
  Pen.state.pnLoc.Y = y;
}

void DoClrscr(int) {
  EndOfList();
  kit::HideCursor();
  vxbutton::ClearScreen();
  kit::ShowCursor();
}

void DoSetColor(int) {
  CurrentColor = static_cast<Byte>(IntArg());
  EndOfList();
}

void DoTextColor(int) {
  DEFTEXTCOLOR = static_cast<Byte>(IntArg());
  EndOfList();
}

void DoLine(int) {
  const Corners c = RectArgs();
  Protect p(c.x1, c.y1, c.x2, c.y2);
  kit::PenColor(CurrentColor);
  kit::MoveTo(c.x1, c.y1);
  kit::LineTo(c.x2, c.y2);
}

void DoSetPixel(int) {
  const Integer x = IntArg();
  const Integer y = IntArg();
  EndOfList();
  Protect p(static_cast<Integer>(x - 1), static_cast<Integer>(y - 1), static_cast<Integer>(x + 1),
            static_cast<Integer>(y + 1));
  kit::SetPixel(x, y, CurrentColor);
}

void DoGetPixel(int) {
  const Integer x = IntArg();
  const Integer y = IntArg();
  EndOfList();
  Integer v;
  {
    Protect p(static_cast<Integer>(x - 1), static_cast<Integer>(y - 1),
              static_cast<Integer>(x + 1), static_cast<Integer>(y + 1));
    v = kit::GetPixel(x, y);
  }
  ReturnNum(v);
}

void DoRectangle(int) {
  const Corners c = RectArgs();
  Protect p(c.x1, c.y1, c.x2, c.y2);
  kit::rect r;
  kit::SetRect(r, c.x1, c.y1, c.x2, c.y2);
  kit::PenColor(CurrentColor);
  kit::FrameRect(r);
}

void DoBar(int) {
  const Corners c = RectArgs();
  Protect p(c.x1, c.y1, c.x2, c.y2);
  kit::rect r;
  kit::SetRect(r, c.x1, c.y1, c.x2, c.y2);
  kit::PenColor(CurrentColor);
  kit::PaintRect(r);
}

void DoHalfBright(int) {
  const Corners c = RectArgs();
  Protect p(c.x1, c.y1, c.x2, c.y2);
  vxbutton::HalfBrightArea(c.x1, c.y1, c.x2, c.y2);
}

void DoClearArea(int) {
  const Corners c = RectArgs();
  Protect p(c.x1, c.y1, c.x2, c.y2);
  vxbutton::ClearArea(c.x1, c.y1, c.x2, c.y2);
}

void DoDrawButton(int) {
  const Corners c = RectArgs();
  // The drop shadow reaches 10 pixels beyond the face.
  Protect p(c.x1, c.y1, static_cast<Integer>(c.x2 + 10), static_cast<Integer>(c.y2 + 10));
  kit::rect r;
  kit::SetRect(r, c.x1, c.y1, c.x2, c.y2);
  kit::PenColor(24);
  kit::PaintRect(r);
  vxbutton::DrawButtonUp(c.x1, c.y1, c.x2, c.y2);
}

void DoDialogString(int) {
  const Integer x = IntArg();
  const Integer y = IntArg();
  const String text = JoinedItems();
  vxbutton::MoveDialogTo(x, y);
  Protect p(x, static_cast<Integer>(y - 15), 639, static_cast<Integer>(y + 15));
  vxbutton::DialogString(text.view(), true);
}

void DoShadowString(int) {
  const Integer x = IntArg();
  const Integer y = IntArg();
  const String text = JoinedItems();
  Protect p(x, static_cast<Integer>(y - 15), 639, static_cast<Integer>(y + 15));
  vxclip::ShadowText(x, y, text.view());
}

void DoDialogLength(int) {
  const String text = StrArg();
  EndOfList();
  ReturnNum(vxbutton::DialogLength(text.view()));
}

void DoLoadPCX(int) {
  const Integer x = IntArg();
  const Integer y = IntArg();
  const String file = StrArg();
  EndOfList();
  vxbutton::LoadPCX(x, y, file.view());
}

void DoSetTitle(int) {
  GetP();
  ProgramTitle1 = PStr;
  if (GetP() != 0) {
    ProgramTitle2 = PStr;
    EndOfList();
  } else {
    ProgramTitle2 = "";
  }
}

}  // namespace vxrun
